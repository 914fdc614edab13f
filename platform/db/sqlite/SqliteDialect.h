// SQLite as the emitter's target (SqliteDialect.cpp).
#pragma once

#include "db/oracle/Dialect.h"

namespace db::sqlite {

// SQLite with the engine's run-time functions (Runtime.h).
extern const oracle::Dialect kSqliteDialect;

} // namespace db::sqlite

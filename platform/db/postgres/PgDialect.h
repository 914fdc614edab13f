// PostgreSQL as the emitter's target (PgDialect.cpp).
#pragma once

#include "db/oracle/Dialect.h"

namespace db::postgres {

// PostgreSQL with the run-time functions of the schema vorta_ora (Runtime.h).
extern const oracle::Dialect kPostgresDialect;

} // namespace db::postgres

// The accounting database's tables and indexes, each described once: the emitter of the database
// layer writes them in the SQL of either engine. What a column is for (an amount, the day the
// triggers read, a text of digits, a classification compared byte by byte) becomes the checks and
// collation each engine needs for it.
#pragma once

#include "db/Engine.h"
#include "db/oracle/TableDefinition.h"

#include <QString>
#include <vector>

namespace server {

// The statements that create every table, then every index, on the engine.
std::vector<QString> TableStatements(db::Engine engine);
std::vector<QString> IndexStatements(db::Engine engine);

} // namespace server

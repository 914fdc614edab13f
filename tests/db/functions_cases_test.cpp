// The case tables of the ora_* functions on the SQLite engine.
#include "functions_support.h"

namespace functionstest {

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, OracleFunctions, Db);

} // namespace functionstest

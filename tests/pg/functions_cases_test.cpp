// The case tables of the ora_* functions on the PostgreSQL run-time (cases only SQLite can run
// are left out).
#include "functions_support.h"

namespace functionstest::pg {

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, OracleFunctions, Session);

} // namespace functionstest::pg

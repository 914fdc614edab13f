#include "OraFunctions.h"

namespace db::sqlite::ora {

void RegisterNumberFunctions(sqlite3*, SessionState&) {}

} // namespace db::sqlite::ora

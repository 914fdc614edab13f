#include "OraFunctions.h"

namespace db::sqlite::ora {

void RegisterStringFunctions(sqlite3*, SessionState&) {}

} // namespace db::sqlite::ora

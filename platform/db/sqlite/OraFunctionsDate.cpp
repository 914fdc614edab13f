#include "OraFunctions.h"

namespace db::sqlite::ora {

void RegisterDateFunctions(sqlite3*, SessionState&) {}

} // namespace db::sqlite::ora

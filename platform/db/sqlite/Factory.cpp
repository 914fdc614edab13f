// SQLite is the engine of every database of the program: its driver is the connection factory
// from the moment the library is loaded, until a host installs another.
#include "SqliteDriver.h"

namespace {
[[maybe_unused]] const bool installed = (db::SetConnectionFactory(&db::sqlite::OpenFromParams), true);
}

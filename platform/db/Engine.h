// The database engines a connection can be made with, named as the settings and parameter lists
// name them.
#pragma once

#include <QString>
#include <optional>

namespace db {

enum class Engine { Sqlite, Postgres };

QString EngineName(Engine engine);  // "sqlite", "postgres"
// "sqlite", "postgres" or "postgresql" in any case; nothing for another name.
std::optional<Engine> EngineNamed(const QString& name);

} // namespace db

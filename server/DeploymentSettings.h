// Where the module's deployment settings live (database file, user, passwords) and how the file
// is read and written: an INI file readable by its owner only, section [database], in the format
// of the database layer's client settings (db::ClientSettings), which the module reads.
#pragma once

#include <QString>

namespace server {

struct DeploymentSettings {
    QString server;        // absolute path of the database file
    QString user;
    QString password;
    QString rolePassword;  // password of the role VORTA_USER
};

// $VORTA_SETTINGS if set, else $XDG_CONFIG_HOME/vorta/balancete.ini (default ~/.config/vorta/...).
QString DeploymentSettingsPath();

// False with a message in `error` when the file is missing, unreadable, readable by others than
// its owner, or names no database.
bool ReadDeploymentSettings(const QString& path, DeploymentSettings& settings, QString* error = nullptr);

// Writes the whole file with mode 0600 (replacing it atomically), creating its folder (0700).
bool WriteDeploymentSettings(const QString& path, const DeploymentSettings& settings, QString* error = nullptr);

} // namespace server

// Deployment settings of a database client: where the database is and how to log on. Kept in an
// INI file that only its owner may read, never in the code.
#pragma once

#include <QString>

namespace db {

struct ClientSettings {
    QString server;        // the database: for the embedded engine, the database file's path
    QString user;
    QString password;
    QString rolePassword;  // password of the application role set after logon
    int statementTimeout = 0;  // seconds a statement may run before it is cancelled; 0: no limit

    // Where a program keeps its settings file: $`environmentVariable` when set, else
    // `relativePath` under $XDG_CONFIG_HOME (~/.config).
    static QString PathIn(const char* environmentVariable, const QString& relativePath);

    // Reads section [database] (server, user, password, role_password, statement_timeout).
    // Throws EDatabaseError naming the file when it is missing, unreadable or readable by others
    // than its owner, or when a value is not what it should be.
    static ClientSettings Load(const QString& path);

    // Writes the file atomically with permissions 0600, creating its folder. Throws EDatabaseError.
    void Save(const QString& path) const;
};

} // namespace db

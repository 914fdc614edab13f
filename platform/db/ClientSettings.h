// Deployment settings of a database client: where the database is and how to log on. Kept in an
// INI file that only its owner may read, never in the code.
#pragma once

#include "Engine.h"
#include "ServerAccess.h"

#include <QString>

namespace db {

// The texts of the settings file's errors (%1: the file or folder, %2: why). The program sets
// them in its own language.
struct ClientSettingsTexts {
    QString notFound = QStringLiteral("Connection settings file not found: %1");
    QString readableByOthers = QStringLiteral("The connection settings file %1 can be read by other users; "
                                              "restrict it to its owner (chmod 600).");
    QString unreadable = QStringLiteral("Could not read the connection settings file %1: %2");
    QString invalid = QStringLiteral("Invalid connection settings file: %1");
    QString noServer = QStringLiteral("The connection settings file %1 does not name the server (server).");
    QString badEngine = QStringLiteral("The connection settings file %1 names an unknown database engine "
                                       "(engine=%2): use sqlite or postgres.");
    QString badPort = QStringLiteral("The connection settings file %1 gives an invalid port (port=%2).");
    // %2: the setting as written ("statement_timeout=..."), %3: the longest limit
    QString badTimeout = QStringLiteral("The connection settings file %1 gives an invalid time limit "
                                        "(%2): use whole seconds from 0 (none) to %3.");
    QString badTlsMode = QStringLiteral("The connection settings file %1 names an unknown TLS mode (sslmode=%2): "
                                        "use disable, allow, prefer, require, verify-ca or verify-full.");
    QString folderNotMade = QStringLiteral("Could not create the folder %1");
    QString notWritten = QStringLiteral("Could not write %1: %2");
};

struct ClientSettings {
    QString server;        // the database: the database file's path, or the database's name on a server
    QString user;
    QString password;
    QString rolePassword;  // password of the application role set after logon
    int statementTimeout = 0;  // seconds a statement may run before it is cancelled; 0: no limit
    // seconds reaching the server and logging on (the role, the session's settings) may take; 0: no limit
    int connectTimeout = kDefaultConnectTimeoutSeconds;
    Engine engine = Engine::Sqlite;  // a database file, or a server
    QString host{};  // postgres: the server's name or the folder of its socket; empty: libpq's default
    int port = 0;  // postgres: 0 is libpq's default
    TlsOptions tls{};  // postgres

    // Where a program keeps its settings file: $`environmentVariable` when set, else
    // `relativePath` under $XDG_CONFIG_HOME (~/.config).
    static QString PathIn(const char* environmentVariable, const QString& relativePath);

    // Reads section [database] (engine, server, host, port, user, password, role_password,
    // statement_timeout, connect_timeout, sslmode, sslrootcert, sslcrl, sslcert, sslkey, sslpassword).
    // Throws EDatabaseError naming the file when it is missing, unreadable or readable by others
    // than its owner, or when a value is not what it should be.
    static ClientSettings Load(const QString& path, const ClientSettingsTexts& texts = {});

    // Writes the file atomically with permissions 0600, creating its folder. Throws EDatabaseError.
    void Save(const QString& path, const ClientSettingsTexts& texts = {}) const;
};

} // namespace db

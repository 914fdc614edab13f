// The SQLite driver of the database layer: connections that speak the Oracle dialect.
#pragma once

#include "Runtime.h"
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db::oracle {
struct TranslateOptions;  // Translator.h
}

namespace db::sqlite {

// A connection to one SQLite database file. Statements given to Execute are in the Oracle
// dialect and are translated (and cached) before they run; ExecNative runs SQLite's own SQL
// (schema scripts, triggers) unchanged.
class SqliteConnection : public db::Connection {
public:
    ~SqliteConnection() override;

    QString SessionName() const override;
    ResultSet Execute(const QString& sql, const std::vector<BoundParam>& params) override;
    QString UserName() const override;
    void SetProgressHandler(ProgressHandler handler) override;

    void ExecNative(const QString& sql);  // one or more statements; throws EDatabaseError
    // Translates (or finds the cached translation of) a statement and prepares what it runs,
    // without running it: a statement's errors show before its parameters are known.
    void Prepare(const QString& sql);
    sqlite3* Native() const;
    SessionState& State();
    const QString& FilePath() const;

    // Forget cached translations and statements (after the schema changed behind our back).
    void ResetCaches();

    // Ends the running statement (ORA-01013, nothing of it kept); safe from any thread.
    void Cancel();
    // Every statement from now on ends with ORA-01013 after `ms` milliseconds (0: no limit).
    void SetStatementTimeout(int64_t ms);
    // How long a statement waits for another connection's lock before ORA-00054.
    void SetBusyTimeout(int ms);
    // Opened for reading only: the file or its folder cannot be written by this user.
    bool ReadOnly() const;

    // For code that builds a schema through Native(): takes it in as Open takes in the schema of
    // a file it opens: this connection's copies of the global temporary tables and, once the file
    // is one of the routine library's databases, the routines and the connect hooks (the
    // connection stays the user it was opened as, the schema owner when none). True when the file
    // is one of the library's.
    bool AdoptSchema();

    // How statements are translated from now on (plain translations, to compare results with).
    void SetTranslateOptions(const oracle::TranslateOptions& options);

    struct Impl;

private:
    friend std::unique_ptr<SqliteConnection> Open(const QString&, const QString&, const QString&, const QString&);
    explicit SqliteConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Opens (creating when missing) the database file. Installs the ora_* functions and creates the
// connection's copies of the global temporary tables. On a database of the registry's routine
// library it also installs the routines, checks the password of a user name with the logon hook
// (without one the connection is the schema owner's) and runs the connect hooks. Throws
// EDatabaseError.
std::unique_ptr<SqliteConnection> Open(const QString& path, const QString& user = {},
                                       const QString& password = {},
                                       const QString& sessionName = QStringLiteral("Default"));

// SQLite's error as the accounting database words it, naming the file where it matters
// (not a database, damaged, I/O, disk full, locked, read-only, cancelled); other messages as they
// are. `cause` (IoErrorCause) says which file an I/O error was about and why.
QString DescribeSqliteError(int code, const QString& message, const QString& file, const QString& cause = {});

// Runs one Oracle-dialect schema statement (CREATE [GLOBAL TEMPORARY] TABLE, CREATE INDEX,
// CREATE VIEW, DROP) on a connection opened below the driver, keeping the catalog as the driver
// does: for code that builds a database file. Throws EDatabaseError.
void ExecuteSchemaStatement(sqlite3* db, const QString& sql);

// Connection factory of the database layer: "SERVER NAME" is the file, "USER NAME", "PASSWORD".
std::unique_ptr<db::Connection> OpenFromParams(const QStringList& params, const QString& sessionName);

} // namespace db::sqlite

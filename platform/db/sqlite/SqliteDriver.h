// The SQLite driver of the database layer: connections to a database file that speak the Oracle
// dialect.
#pragma once

#include "Runtime.h"
#include "db/ConnectionCore.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db::sqlite {

// A connection to one SQLite database file. Statements given to Execute are in the Oracle
// dialect and are translated (and cached) before they run; ExecNative runs SQLite's own SQL
// (schema scripts, triggers) unchanged.
class SqliteConnection : public db::ConnectionCore {
public:
    ~SqliteConnection() override;

    QString UserName() const override;

    void ExecNative(const QString& sql);  // one or more statements; throws EDatabaseError
    // Translates (or finds the cached translation of) a statement and prepares what it runs,
    // without running it: a statement's errors show before its parameters are known.
    void Prepare(const QString& sql);
    sqlite3* Native() const;
    SessionState& State();
    const QString& FilePath() const;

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

    struct Impl;

protected:
    void RunStep(const oracle::Step& step, const std::vector<BoundParam>& params, ResultSet& result) override;
    void RunSchemaStep(const oracle::Step& step) override;
    bool InTransaction() const override;
    void BeginAtomic(bool nested) override;
    void CommitAtomic(bool nested) override;
    void RollbackAtomic(bool nested) noexcept override;
    void SetRole(const QString& role, const QString& password) override;
    const oracle::NlsSettings& Nls() const override;
    void ChangeNls(const oracle::NlsSettings& changed) override;
    void BeforeStatement() override;
    void AfterSchemaChange() override;
    void DropPrepared() override;

private:
    friend std::unique_ptr<SqliteConnection> Open(const QString&, const QString&, const QString&, const QString&);
    SqliteConnection(const QString& sessionName, std::unique_ptr<Impl> impl);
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

// The driver of the database file: a client connects to a file that exists (a mistyped name is
// never created) with a user name. Throws EDatabaseError.
std::unique_ptr<db::Connection> Connect(const ConnectionParams& params);
// Registers Connect as the driver of Engine::Sqlite.
void RegisterDriver();

} // namespace db::sqlite

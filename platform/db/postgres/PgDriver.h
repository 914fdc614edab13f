// The PostgreSQL driver of the database layer: connections that speak the Oracle dialect on a
// PostgreSQL server. Statements are translated by the same front end as on SQLite and written
// in PostgreSQL's SQL (PgDialect.h), calling the run-time functions of the schema vorta_ora
// (Runtime.h); the checker reads the server's catalog (PgCatalog.h).
#pragma once

#include "PgSession.h"
#include "db/ConnectionCore.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db::postgres {

// One session on the server. Every statement commits on its own, as on the database file; a
// block (BEGIN ... END;) and a schema change run whole or not at all. A statement's time limit
// is the server's (statement_timeout), and the client's too should the server not answer; a
// cancel reaches the server at once.
class PgConnection : public db::ConnectionCore {
public:
    ~PgConnection() override;

    // upper(session_user): the logon, whatever role was set after it
    QString UserName() const override;

    // The session below, for PostgreSQL's own SQL (schema scripts). Call ResetCaches after
    // changing the schema through it.
    PgSession& Session();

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
    void DropPrepared() override;
    void InterruptStatement() override;
    void ApplyStatementTimeout(int64_t ms) override;
    bool RunAgainAfter(const EDatabaseError& e) const override;

private:
    friend std::unique_ptr<PgConnection> Open(const PgConnectInfo&, const QString&);
    PgConnection(const QString& sessionName, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Connects and creates the session's copies of the global temporary tables, all within the
// connect timeout, and leaves the session under the statement limit of `info`. Throws
// EDatabaseError (ORA-01017 for a wrong user or password, ORA-12541 for a server out of reach,
// ORA-12170 for a logon that took too long).
std::unique_ptr<PgConnection> Open(const PgConnectInfo& info, const QString& sessionName = QStringLiteral("Default"));

// Runs one Oracle-dialect schema statement (CREATE [GLOBAL TEMPORARY] TABLE, CREATE INDEX,
// CREATE VIEW, DROP) on a session below the driver, keeping the catalog of global temporary
// tables as the driver does: for code that builds a database on a server. Throws EDatabaseError.
void ExecuteSchemaStatement(PgSession& session, const QString& sql);

// The driver of the server: the database, its server (or the folder of its socket) and port, a
// user name and password, the time limits and TLS. Throws EDatabaseError.
std::unique_ptr<db::Connection> Connect(const ConnectionParams& params);
// Registers Connect as the driver of Engine::Postgres.
void RegisterDriver();

} // namespace db::postgres

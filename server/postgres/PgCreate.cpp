#include "server/postgres/PgCreate.h"

#include "server/BenchData.h"
#include "server/Credentials.h"
#include "server/DemoData.h"
#include "server/postgres/PgDataWriter.h"
#include "server/postgres/PgRoles.h"
#include "server/postgres/PgRoutines.h"
#include "server/postgres/PgSchema.h"

#include "db/Identifiers.h"
#include "db/postgres/Runtime.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace server::postgres {

using db::postgres::PgConnectInfo;
using db::postgres::PgParam;
using db::SqlIdentifier;
using db::postgres::PgSession;

namespace {

bool DatabaseExists(PgSession& s, const QString& name)
{
    return s.Scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1"), {PgParam{name.toUtf8()}})
        .has_value();
}

// The maintenance database of the same server, where databases are created and renamed.
PgConnectInfo Maintenance(const PgConnectInfo& admin)
{
    PgConnectInfo info = admin;
    info.database = QStringLiteral("postgres");
    return info;
}

// The server's steps, run as the owner: the schemas and tables in PostgreSQL's SQL, the books in
// batches, the routines and the role check as server functions, the role's hash in the database
// (the demo user logs on with the server's own password).
class ServerTarget final : public BuildTarget {
public:
    ServerTarget(PgSession& s, const PgRoleNames& names) : s_(s), names_(names) {}
    void CreateTables() override { CreatePgTables(s_, names_.owner); }
    std::unique_ptr<BookWriter> Books() override { return std::make_unique<PgDataWriter>(s_); }
    void RebuildBalances() override { RebuildPgBalances(s_); }
    void CreateIndexes() override { CreatePgIndexes(s_); }
    void CreateRoutines() override
    {
        CreatePgRoutines(s_);
        CreateRoleChecks(s_);
    }
    void StorePasswords(const CreatedDatabase& created) override { SetPgRolePassword(s_, created.role, created.rolePassword); }

private:
    PgSession& s_;
    const PgRoleNames& names_;
};

// Everything in one transaction, run as the owner but for the run-time's installation, which is
// then given to the owner, and the catalog's marks the row policies need: the run-time, the
// schemas, tables, books, routines and privileges are the owner's, and a failure anywhere leaves
// nothing.
void Fill(PgSession& s, const PgCreateRequest& request, const PgRoleNames& names, CreatedDatabase& created)
{
    s.Exec(QStringLiteral("BEGIN"));
    // some of the run-time's functions only a superuser may create
    db::postgres::InstallOracleRuntime(s);
    db::postgres::GiveRuntimeTo(s, names.owner);
    PrepareRowSecurity(s);
    s.Script(QStringLiteral("SET LOCAL ROLE %1").arg(SqlIdentifier(names.owner)));
    PrepareOwner(s);
    ServerTarget server(s, names);
    BuildDatabase(server, request, created.user);
    if (request.halfWay)
        request.halfWay(s);
    server.StorePasswords(created);
    GrantPgPrivileges(s, names);
    s.Exec(QStringLiteral("COMMIT"));
    s.Script(QStringLiteral("ANALYZE"));
}

} // namespace

CreatedDatabase CreatePgDatabase(const PgCreateRequest& request)
{
    CheckContents(request);
    const QString target = request.admin.database;
    if (target.isEmpty())
        throw db::EDatabaseError(QStringLiteral("o endereço do servidor não nomeia o banco de dados a criar (dbname)"));
    if (target == QLatin1String("postgres") || target.startsWith(QLatin1String("template")))
        throw db::EDatabaseError(QStringLiteral("%1 é um banco de dados do próprio servidor").arg(target));

    QElapsedTimer clock;
    clock.start();
    PgConnectInfo where = request.admin;
    where.password.clear();
    CreatedDatabase created = NewCredentials(where.Describe());

    auto maintenance = PgSession::Connect(Maintenance(request.admin));
    // One creation of a database at a time on this server.
    maintenance->Exec(QStringLiteral("SELECT pg_advisory_lock(hashtextextended('vorta-db create ' || $1, 0))"),
                      {PgParam{target.toUtf8()}});
    if (DatabaseExists(*maintenance, target) && !request.force)
        throw server::DatabaseExists(QStringLiteral("o banco de dados %1 já existe").arg(target));

    // Built under a name of its own and renamed into place once complete.
    const QString temporary = QStringLiteral("%1_criando_%2").arg(target.left(40)).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const PgRoleNames names = EnsurePgRoles(*maintenance, target);
    if (names.demo != PgRoleNames().demo) {
        created.user = names.demo.toUpper();
        created.notice = QStringLiteral("O usuário %1 já é de outro banco deste servidor e não foi alterado; o usuário de demonstração deste banco é %2")
                             .arg(kDemoUser, created.user);
    }
    try {
        maintenance->Script(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                                .arg(SqlIdentifier(temporary), SqlIdentifier(names.owner)));
        {
            PgConnectInfo info = request.admin;
            info.database = temporary;
            auto s = PgSession::Connect(info);
            Fill(*s, request, names, created);
        }
        if (DatabaseExists(*maintenance, target)) {
            // Refused while anyone works in it: their work would go on in a database nobody sees.
            try {
                maintenance->Script(QStringLiteral("DROP DATABASE %1").arg(SqlIdentifier(target)));
            } catch (const db::EDatabaseError& e) {
                throw db::EDatabaseError(QStringLiteral("o banco de dados %1 não pode ser substituído: %2").arg(target, e.Message()));
            }
        }
        maintenance->Script(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(SqlIdentifier(temporary), SqlIdentifier(target)));
    } catch (...) {
        try {
            maintenance->Script(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(SqlIdentifier(temporary)));
        } catch (const db::EDatabaseError&) {
        }
        // A demo user made for a database that never came to be would be left on the server
        // with a login and no password; the owner and the application role are every
        // database's, and stay.
        if (names.demoIsNew) {
            try {
                maintenance->Script(QStringLiteral("DROP ROLE IF EXISTS %1").arg(SqlIdentifier(names.demo)));
            } catch (const db::EDatabaseError&) {
            }
        }
        throw;
    }
    // Only now: a database that could not be replaced keeps its demo user's logon.
    SetPgUserPassword(*maintenance, names.demo, created.userPassword);
    created.milliseconds = clock.elapsed();
    return created;
}

} // namespace server::postgres

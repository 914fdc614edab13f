// Creating the accounting database on a server: the roles of the cluster reused by a second
// database, the demo user's rights before and after it enables the application role with the
// role's password, and an existing database kept unless replaced, never one in use.
#include "ServerPg.h"

#include "server/postgres/PgCreate.h"
#include "db/Identifiers.h"

#include <tuple>

using namespace pgservertest;
using server::postgres::CreatePgDatabase;
using server::postgres::PgCreateRequest;

namespace {

PgCreateRequest Request(const pgtest::ScratchDatabase& scratch, bool demo)
{
    PgCreateRequest request;
    request.admin = scratch.Info();
    request.demo = demo;
    request.force = true;  // the scratch database exists, empty
    return request;
}

db::postgres::PgConnectInfo As(const pgtest::ScratchDatabase& scratch, const QString& user, const QString& password)
{
    auto info = scratch.Info();
    info.user = user;
    info.password = password;
    return info;
}

// SET ROLE r IDENTIFIED BY p as the driver sends it: one transaction.
void EnableRole(PgSession& s, const QString& role, const QString& password)
{
    s.Exec(QStringLiteral("BEGIN"));
    try {
        s.Exec(QStringLiteral("SELECT vorta_ora.enable_role($1, $2)"), {{role.toUtf8()}, {password.toUtf8()}});
        s.Script(QStringLiteral("SET ROLE %1").arg(db::SqlIdentifier(role.toLower())));
        s.Exec(QStringLiteral("SELECT vorta_ora.enable_role_done($1)"), {{role.toUtf8()}});
        s.Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        s.Exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

bool IsMember(PgSession& s, const QString& role, const QString& user)
{
    return s.Scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles r ON r.oid = m.roleid"
                                   " JOIN pg_catalog.pg_roles u ON u.oid = m.member WHERE r.rolname = $1 AND u.rolname = $2"),
                    {{role.toUtf8()}, {user.toUtf8()}})
        .has_value();
}

TEST(PgCreate, TheDemoUserHasTheModulesRightsOnlyWithTheRolesPassword)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("cria"));
    const server::CreatedDatabase created = CreatePgDatabase(Request(scratch, true));
    EXPECT_EQ(created.user, QStringLiteral("DEMO"));
    EXPECT_EQ(created.role, QStringLiteral("VORTA_USER"));
    EXPECT_FALSE(created.path.contains(pgtest::Superuser().password));

    {
        // The server checks the hashes the program makes: RFC 7914's PBKDF2-HMAC-SHA256 vector
        // (two output blocks), and a hash stored by the file engine (120,000 iterations).
        auto admin = PgSession::Connect(scratch.Info());
        EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT encode(vorta_ora.pbkdf2_sha256('passwd', 'salt', 1, 64), 'hex')")),
                  QStringLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                 "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
        const QString earlier = QStringLiteral("pbkdf2-sha256$120000$AAECAwQFBgcICQoLDA0ODw==$wWaRCpQ417J7PUYw5v8yVXPe0IMUHHjV+wnuECKktXE=");
        for (const auto& [password, stored, expected] :
             {std::tuple{"S3nha", earlier, "true"}, std::tuple{"S3nhA", earlier, "false"},
              std::tuple{"S3nha", QStringLiteral("pbkdf2-sha256$0$AAEC$AAEC"), "false"},
              std::tuple{"S3nha", QStringLiteral("texto qualquer"), "false"}})
            EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT vorta_ora.verify_password($1, $2)::text"),
                                    {{QByteArray(password)}, {stored.toUtf8()}}),
                      QLatin1String(expected)) << password << " " << stored.toStdString();
        // the role's password is stored only as a salted hash
        const auto hash = admin->Scalar(QStringLiteral("SELECT \"SENHA\" FROM \"VORTA\".\"CREDENCIAL\" WHERE \"NOME\" = 'VORTA_USER'"));
        ASSERT_TRUE(hash.has_value());
        EXPECT_TRUE(hash->startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
        EXPECT_FALSE(hash->contains(created.rolePassword));
    }

    auto demo = PgSession::Connect(As(scratch, QStringLiteral("demo"), created.userPassword));
    const QString noRights = QStringLiteral("ORA-01031");
    for (const char* sql : {"SELECT count(*) FROM \"VORTA_FIS\".\"EMPRESA\"", "SELECT count(*) FROM \"VORTA\".\"CREDENCIAL\"",
                            "SELECT \"VORTA\".\"PKG_VORTA.GET_EMPRESA\"()", "SET ROLE vorta_user", "SET ROLE vorta"})
        EXPECT_TRUE(ErrorOf([&] { demo->Script(QString::fromUtf8(sql)); }).startsWith(noRights)) << sql;

    EXPECT_EQ(ErrorOf([&] { EnableRole(*demo, QStringLiteral("VORTA_USER"), QStringLiteral("ERRADA")); }),
              QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    EXPECT_TRUE(ErrorOf([&] { EnableRole(*demo, QStringLiteral("VORTA"), created.rolePassword); }).startsWith(QStringLiteral("ORA-01919")));
    EXPECT_TRUE(ErrorOf([&] { demo->Script(QStringLiteral("SET ROLE vorta_user")); }).startsWith(noRights));

    EnableRole(*demo, QStringLiteral("VORTA_USER"), created.rolePassword);
    {
        auto admin = PgSession::Connect(scratch.Info());
        EXPECT_FALSE(IsMember(*admin, QStringLiteral("vorta_user"), QStringLiteral("demo")));
        // another session of the same user cannot set the role without the password
        auto second = PgSession::Connect(As(scratch, QStringLiteral("demo"), created.userPassword));
        EXPECT_TRUE(ErrorOf([&] { second->Script(QStringLiteral("SET ROLE vorta_user")); }).startsWith(noRights));
    }
    // what the module does, with the run-time functions the created database has
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT vorta_ora.ora_user()"))), QStringList{"DEMO"});
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT count(*) FROM \"VORTA\".\"EMPRESAS_PERMITIDAS\""))), QStringList{"5"});
    demo->Exec(QStringLiteral("SELECT \"VORTA\".\"SET_NLS_PARAMETERS\"(), \"VORTA\".\"PKG_VORTA.SET_EMPRESA\"(1)"));
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT \"VORTA\".\"PKG_VORTA.GET_EMPRESA\"()"))), QStringList{"1"});
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral(
                  "SELECT count(*) > 0, sum(\"VORTA_FIS\".\"PKG_CONTA_CONTABIL.SALDO_ANTERIOR\"(c.\"CODIGO_CONTA_CONTABIL\", now()::timestamp, 1)) = 0"
                  " FROM \"VORTA_FIS\".\"CONTA_CONTABIL\" c WHERE c.\"CODIGO_EMPRESA\" = 1"
                  " AND \"VORTA_FIS\".\"PKG_CONTA_CONTABIL.POSSUI_FILHOS\"(c.\"CODIGO_CONTA_CONTABIL\") = 0"))),
              QStringList{"t|t"});  // the books balance
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("UPDATE \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" SET \"ULTIMA_PAGINA\" = 7"
                                             " WHERE \"CODIGO_EMPRESA\" = 1 RETURNING 1"))).size(), 3);
    demo->Exec(QStringLiteral("SELECT \"VORTA_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()"));
    demo->Exec(QStringLiteral("DELETE FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\""));
    // and no more
    for (const char* sql : {"SELECT count(*) FROM \"VORTA\".\"CREDENCIAL\"", "SELECT count(*) FROM \"VORTA\".\"USUARIO_EMPRESA\"",
                            "UPDATE \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" SET \"NUMERO_LIVRO\" = 1",
                            "DELETE FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\"", "UPDATE \"VORTA_FIS\".\"SALDO_CONTA\" SET \"TOTAL_DEBITO\" = 0",
                            "SELECT vorta_ora.verify_password('x', 'y')", "SELECT \"VORTA_FIS\".soma_saldo_conta(NULL)",
                            "CREATE TABLE \"VORTA\".\"X\" (a int)"})
        EXPECT_TRUE(ErrorOf([&] { demo->Script(QString::fromUtf8(sql)); }).startsWith(noRights)) << sql;
}

TEST(PgCreate, ASecondDatabaseOnTheClusterReusesTheRoles)
{
    pgtest::ScratchDatabase first(QStringLiteral("cria"));
    pgtest::ScratchDatabase second(QStringLiteral("cria"));
    const server::CreatedDatabase one = CreatePgDatabase(Request(first, false));
    const server::CreatedDatabase two = CreatePgDatabase(Request(second, false));
    auto admin = PgSession::Connect(second.Info());
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT rolname, rolcanlogin FROM pg_catalog.pg_roles"
                                              " WHERE rolname IN ('vorta', 'vorta_user', 'demo') ORDER BY 1"))),
              (QStringList{"demo|t", "vorta|f", "vorta_user|f"}));
    EXPECT_FALSE(IsMember(*admin, QStringLiteral("vorta_user"), QStringLiteral("demo")));
    // the demo user's password is the cluster's, the role's each database's own
    EXPECT_TRUE(ErrorOf([&] { PgSession::Connect(As(first, QStringLiteral("demo"), one.userPassword)); }).startsWith(QStringLiteral("ORA-01017")));
    auto demo = PgSession::Connect(As(first, QStringLiteral("demo"), two.userPassword));
    EXPECT_TRUE(ErrorOf([&] { EnableRole(*demo, QStringLiteral("VORTA_USER"), two.rolePassword); }).startsWith(QStringLiteral("ORA-01979")));
    EnableRole(*demo, QStringLiteral("VORTA_USER"), one.rolePassword);
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"EMPRESA\""))), QStringList{"0"});
}

TEST(PgCreate, AnExistingDatabaseIsKeptUnlessReplacedAndNeverWhileInUse)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("cria"));
    PgCreateRequest request = Request(scratch, false);
    request.force = false;
    EXPECT_THROW(CreatePgDatabase(request), server::DatabaseExists);

    request.force = true;
    auto user = PgSession::Connect(scratch.Info());  // someone works in it
    user->Script(QStringLiteral("CREATE TABLE trabalho (a int)"));
    const QString error = ErrorOf([&] { CreatePgDatabase(request); });
    EXPECT_TRUE(error.contains(QStringLiteral("não pode ser substituído"))) << error.toStdString();
    EXPECT_EQ(Rows(user->Exec(QStringLiteral("SELECT count(*) FROM trabalho"))), QStringList{"0"});
    auto admin = PgSession::Connect(pgtest::Superuser());
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_database WHERE datname LIKE $1"),
                               {{(scratch.Name() + QStringLiteral("_criando_%")).toUtf8()}})),
              QStringList{"0"});
    user.reset();
    CreatePgDatabase(request);
    auto created = PgSession::Connect(scratch.Info());
    EXPECT_EQ(Rows(created->Exec(QStringLiteral("SELECT to_regclass('trabalho') IS NULL, to_regclass('\"VORTA_FIS\".\"EMPRESA\"') IS NOT NULL"))),
              QStringList{"t|t"});
}

} // namespace

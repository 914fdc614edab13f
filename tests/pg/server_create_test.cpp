// Creating the accounting database on a server: one transaction whose objects are all the
// owner's, the roles of the cluster shared by a second database, the demo user's rights before
// and after it enables the application role with the role's password, a grant of the role that
// never outlives its transaction, the role check refused to anyone but the module's users and
// slowed after failures, each user kept by the server to the rows of its companies, and an existing
// database kept unless replaced, never one in use.
#include "ServerPg.h"

#include "server/Credentials.h"
#include "server/postgres/PgCreate.h"
#include "server/postgres/PgRoles.h"

#include "db/Identifiers.h"

#include <QElapsedTimer>

#include <thread>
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
    EXPECT_TRUE(created.user == QStringLiteral("DEMO") || created.user.startsWith(QStringLiteral("DEMO_"))) << created.user.toStdString();
    EXPECT_EQ(created.role, QStringLiteral("VORTA_USER"));
    EXPECT_FALSE(created.path.contains(pgtest::Superuser().password));

    {
        // The server checks its own blowfish hashes and those that earlier versions stored:
        // RFC 7914's PBKDF2-HMAC-SHA256 vector (two output blocks), and a hash as the file engine
        // stores it (120,000 iterations).
        auto admin = PgSession::Connect(scratch.Info());
        EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT encode(vorta_ora.pbkdf2_sha256('passwd', 'salt', 1, 64), 'hex')")),
                  QStringLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                 "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
        const QString earlier = QStringLiteral("pbkdf2-sha256$120000$AAECAwQFBgcICQoLDA0ODw==$wWaRCpQ417J7PUYw5v8yVXPe0IMUHHjV+wnuECKktXE=");
        const QString blowfish = QStringLiteral("$2a$04$abcdefghijklmnopqrstuuPuwKtWf8bIJ7vfX1v65322qlp3Ups2a");
        for (const auto& [password, stored, expected] :
             {std::tuple{"S3nha", earlier, "true"}, std::tuple{"S3nhA", earlier, "false"},
              std::tuple{"S3nha", blowfish, "true"}, std::tuple{"S3nhA", blowfish, "false"},
              // another scheme's text, which the server's crypt() would read as a DES salt
              std::tuple{"S3nha", QStringLiteral("$2b$04$abcdefghijklmnopqrstuuPuwKtWf8bIJ7vfX1v65322qlp3Ups2a"), "false"},
              std::tuple{"S3nha", QStringLiteral("$2SzPyr.3pPtk"), "false"},
              std::tuple{"S3nha", QStringLiteral("pbkdf2-sha256$0$AAEC$AAEC"), "false"},
              std::tuple{"S3nha", QStringLiteral("texto qualquer"), "false"}})
            EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT vorta_ora.verify_password($1, $2)::text"),
                                    {{QByteArray(password)}, {stored.toUtf8()}}),
                      QLatin1String(expected)) << password << " " << stored.toStdString();
        // the role's password is stored only as a salted hash
        const auto hash = admin->Scalar(QStringLiteral("SELECT \"SENHA\" FROM \"VORTA\".\"CREDENCIAL\" WHERE \"NOME\" = 'VORTA_USER'"));
        ASSERT_TRUE(hash.has_value());
        EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$"))) << hash->toStdString();
        EXPECT_FALSE(hash->contains(created.rolePassword));
    }

    auto demo = PgSession::Connect(As(scratch, created.user.toLower(), created.userPassword));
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
        EXPECT_FALSE(IsMember(*admin, QStringLiteral("vorta_user"), created.user.toLower()));
        // another session of the same user cannot set the role without the password
        auto second = PgSession::Connect(As(scratch, created.user.toLower(), created.userPassword));
        EXPECT_TRUE(ErrorOf([&] { second->Script(QStringLiteral("SET ROLE vorta_user")); }).startsWith(noRights));
    }
    // what the module does, with the run-time functions the created database has
    EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT vorta_ora.ora_user()"))), QStringList{created.user});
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

TEST(PgCreate, ASecondDatabaseOnTheClusterSharesTheRolesAndLeavesTheFirstsLogonAlone)
{
    pgtest::ScratchDatabase first(QStringLiteral("cria"));
    pgtest::ScratchDatabase second(QStringLiteral("cria"));
    const server::CreatedDatabase one = CreatePgDatabase(Request(first, false));
    const server::CreatedDatabase two = CreatePgDatabase(Request(second, false));
    // each database has a demo user of its own (the first one made on a cluster is DEMO)
    ASSERT_NE(one.user, two.user);
    EXPECT_TRUE(two.user.startsWith(QStringLiteral("DEMO_"))) << two.user.toStdString();
    EXPECT_TRUE(two.notice.contains(two.user)) << two.notice.toStdString();
    auto admin = PgSession::Connect(second.Info());
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT rolname = 'vorta_user', rolcanlogin FROM pg_catalog.pg_roles"
                                              " WHERE rolname IN ('vorta', 'vorta_user', $1, $2) ORDER BY 1, 2"),
                               {{one.user.toLower().toUtf8()}, {two.user.toLower().toUtf8()}})),
              (QStringList{"f|f", "f|t", "f|t", "t|f"}));

    // Both log on with their own passwords and set the role with their database's password, not
    // with the other's; replacing the first database leaves the second's logon as it was.
    const auto logsOn = [&](const pgtest::ScratchDatabase& db, const server::CreatedDatabase& created,
                            const server::CreatedDatabase& other) {
        auto demo = PgSession::Connect(As(db, created.user.toLower(), created.userPassword));
        EXPECT_TRUE(ErrorOf([&] { EnableRole(*demo, QStringLiteral("VORTA_USER"), other.rolePassword); }).startsWith(QStringLiteral("ORA-01979")));
        EnableRole(*demo, QStringLiteral("VORTA_USER"), created.rolePassword);
        EXPECT_EQ(Rows(demo->Exec(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"EMPRESA\""))), QStringList{"0"});
    };
    logsOn(first, one, two);
    logsOn(second, two, one);
    const server::CreatedDatabase again = CreatePgDatabase(Request(first, false));
    EXPECT_EQ(again.user, one.user);
    EXPECT_TRUE(ErrorOf([&] { PgSession::Connect(As(first, one.user.toLower(), one.userPassword)); }).startsWith(QStringLiteral("ORA-01017")));
    logsOn(first, again, two);
    logsOn(second, two, again);
}

// A user granted one company sees nothing of another company, its branches, journal, balances,
// fiscal years, inconsistency rows and closing releases, and changes none of them, whatever it
// sends: the server keeps it to the companies of USUARIO_EMPRESA and their branches. Its own
// companies' rows are all there.
TEST(PgCreate, AUserSeesAndChangesOnlyTheRowsOfItsCompanies)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("cria"));
    const server::CreatedDatabase created = CreatePgDatabase(Request(scratch, true));
    auto admin = PgSession::Connect(scratch.Info());
    // company 6, of its own, beside the demo's group (1 with its branches 2 and 3 and the affiliate 4) and 5
    admin->Script(QStringLiteral(R"SQL(
INSERT INTO "VORTA_FIS"."EMPRESA" ("CODIGO_EMPRESA", "RAZAO_SOCIAL") VALUES (6, 'OUTRA EMPRESA LTDA');
INSERT INTO "VORTA_FIS"."FILIAL" ("ID_FILIAL", "CODIGO_EMPRESA", "CODIGO_EMPRESA_FILIAL", "CODIGO_FILIAL") VALUES (900001, 6, 6, 1);
INSERT INTO "VORTA_FIS"."CONTA_CONTABIL" ("CODIGO_CONTA_CONTABIL", "CODIGO_EMPRESA", "CLASSIFICACAO", "DESCRICAO", "CONTA")
  VALUES (900001, 6, '1', 'CAIXA', '1'), (900002, 6, '2', 'CAPITAL', '2');
INSERT INTO "VORTA_FIS"."LANCAMENTO_CONTABIL" ("ID_LANCAMENTO_CONTABIL", "CODIGO_EMPRESA", "DATA", "HISTORICO")
  VALUES (900001, 6, '2024-03-05', 'Capital da outra');
INSERT INTO "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" ("ID_LANCAMENTO_CONTABIL", "CODIGO_CONTA_CONTABIL", "TIPO", "VALOR")
  VALUES (900001, 900001, 'D', 500), (900001, 900002, 'C', 500);
INSERT INTO "VORTA_FIS"."CONFIGURACAO_EXERCICIO" ("CODIGO_EMPRESA", "DATA_INICIO", "DATA_FINAL", "ULTIMA_PAGINA")
  VALUES (6, '2024-01-01', '2024-12-31', 40);
INSERT INTO "VORTA_FIS"."INCONSISTENCIA_CONTABILIZACAO" ("CODIGO_EMPRESA", "CHAVE", "DESCRICAO_ERRO") VALUES (6, 900001, 'da outra');
INSERT INTO "VORTA_FIS"."LIBERACAO_FECHAMENTO" ("CODIGO_EMPRESA", "DATA") VALUES (6, '2024-03-05');
)SQL"));
    // a module user of this database granted company 1 only, as an administrator makes one
    const QString name = QStringLiteral("contador_%1").arg(scratch.Name().right(8));
    admin->Script(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Contador1';"
                                 "GRANT EXECUTE ON FUNCTION vorta_ora.enable_role(text, text), vorta_ora.enable_role_done(text) TO %1;")
                      .arg(db::SqlIdentifier(name)));
    admin->Exec(QStringLiteral("INSERT INTO \"VORTA\".\"USUARIO_EMPRESA\" (\"USUARIO\", \"CODIGO_EMPRESA\") VALUES ($1, 1)"),
                {{name.toUpper().toUtf8()}});
    auto user = PgSession::Connect(As(scratch, name, QStringLiteral("Contador1")));
    EnableRole(*user, QStringLiteral("VORTA_USER"), created.rolePassword);
    const auto both = [&](const QString& sql) { return std::pair{Rows(admin->Exec(sql)), Rows(user->Exec(sql))}; };

    // Nothing of companies 5 and 6, through any table or routine: what the administrator sees,
    // the user does not.
    for (const char* sql : {
             "SELECT count(*) FROM \"VORTA_FIS\".\"EMPRESA\" WHERE \"CODIGO_EMPRESA\" IN (5, 6)",
             "SELECT count(*) FROM \"VORTA_FIS\".\"FILIAL\" WHERE \"CODIGO_EMPRESA\" = 6",
             "SELECT count(*) FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" WHERE \"CODIGO_EMPRESA\" IN (5, 6)",
             "SELECT count(*) FROM \"VORTA_FIS\".\"SALDO_CONTA\" s JOIN \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
             " ON c.\"CODIGO_CONTA_CONTABIL\" = s.\"CODIGO_CONTA_CONTABIL\" WHERE c.\"CODIGO_EMPRESA\" IN (5, 6)",
             "SELECT count(*) FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" s JOIN \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
             " ON c.\"CODIGO_CONTA_CONTABIL\" = s.\"CODIGO_CONTA_CONTABIL\" WHERE c.\"CODIGO_EMPRESA\" = 6",
             "SELECT count(*) FROM \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" i JOIN \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
             " ON c.\"CODIGO_CONTA_CONTABIL\" = i.\"CODIGO_CONTA_CONTABIL\" WHERE c.\"CODIGO_EMPRESA\" IN (5, 6)",
             "SELECT count(*) FROM \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" WHERE \"CODIGO_EMPRESA\" IN (5, 6)",
             "SELECT count(*) FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" WHERE \"CODIGO_EMPRESA\" = 6",
             "SELECT count(*) FROM \"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\" WHERE \"CODIGO_EMPRESA\" = 6",
         }) {
        const auto [all, own] = both(QString::fromUtf8(sql));
        EXPECT_NE(all, QStringList{"0"}) << sql;
        EXPECT_EQ(own, QStringList{"0"}) << sql;
    }
    EXPECT_EQ(both(QStringLiteral("SELECT \"VORTA_FIS\".\"PKG_CONTABILIZACAO.VERIFICA_LIBERACAO\"(6, '2024-03-01')")),
              std::pair(QStringList{"05/03/2024"}, QStringList{"null"}));
    EXPECT_EQ(ErrorOf([&] { user->Exec(QStringLiteral("SELECT \"VORTA_FIS\".\"PKG_CONTABILIZACAO.CONTABILIZA\"(900001)")); }),
              QStringLiteral("ORA-20002: Lançamento contábil 900001 não encontrado."));

    // ... and it changes none of their rows: an update or a delete finds none, an insert is refused.
    EXPECT_EQ(Rows(user->Exec(QStringLiteral("UPDATE \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" SET \"ULTIMA_PAGINA\" = 99"
                                             " WHERE \"CODIGO_EMPRESA\" = 6 RETURNING 1"))),
              QStringList{});
    EXPECT_TRUE(ErrorOf([&] {
                    user->Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" (\"CODIGO_EMPRESA\", \"DESCRICAO_ERRO\")"
                                              " VALUES (6, 'de fora')"));
                }).startsWith(QStringLiteral("ORA-01031")));
    user->Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" (\"CODIGO_EMPRESA\", \"DESCRICAO_ERRO\")"
                              " VALUES (1, 'da própria')"));
    user->Exec(QStringLiteral("DELETE FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\""));
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT \"CODIGO_EMPRESA\", \"DESCRICAO_ERRO\" FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\""))),
              QStringList{"6|da outra"});
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT \"ULTIMA_PAGINA\" FROM \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" WHERE \"CODIGO_EMPRESA\" = 6"))),
              QStringList{"40"});

    // All of company 1 and its branches: the same rows as the administrator's, and its book pages written.
    for (const char* sql : {
             "SELECT \"CODIGO_EMPRESA\", \"RAZAO_SOCIAL\" FROM \"VORTA_FIS\".\"EMPRESA\" WHERE \"CODIGO_EMPRESA\" <= 4 ORDER BY 1",
             "SELECT \"CODIGO_EMPRESA_FILIAL\" FROM \"VORTA_FIS\".\"FILIAL\" WHERE \"CODIGO_EMPRESA\" = 1 ORDER BY 1",
             "SELECT \"CODIGO_EMPRESA\", count(*) FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" WHERE \"CODIGO_EMPRESA\" <= 4 GROUP BY 1 ORDER BY 1",
             "SELECT count(*), sum(s.\"TOTAL_DEBITO\") FROM \"VORTA_FIS\".\"SALDO_CONTA\" s JOIN \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
             " ON c.\"CODIGO_CONTA_CONTABIL\" = s.\"CODIGO_CONTA_CONTABIL\" WHERE c.\"CODIGO_EMPRESA\" = 1",
             "SELECT count(*), sum(s.\"SALDO_CENTAVOS\") FROM \"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\" s JOIN \"VORTA_FIS\".\"CONTA_CONTABIL\" c"
             " ON c.\"CODIGO_CONTA_CONTABIL\" = s.\"CODIGO_CONTA_CONTABIL\" WHERE c.\"CODIGO_EMPRESA\" = 1",
             "SELECT count(*), sum(i.\"VALOR\") FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" l JOIN \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" i"
             " ON i.\"ID_LANCAMENTO_CONTABIL\" = l.\"ID_LANCAMENTO_CONTABIL\" WHERE l.\"CODIGO_EMPRESA\" <= 4",
             "SELECT count(*) FROM \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" WHERE \"CODIGO_EMPRESA\" <= 4",
             "SELECT count(*) FROM \"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\" WHERE \"CODIGO_EMPRESA\" <= 4",
         }) {
        const auto [all, own] = both(QString::fromUtf8(sql));
        EXPECT_EQ(own, all) << sql;
    }
    EXPECT_EQ(Rows(user->Exec(QStringLiteral("UPDATE \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" SET \"ULTIMA_PAGINA\" = 7"
                                             " WHERE \"CODIGO_EMPRESA\" = 1 RETURNING 1"))).size(), 3);

    // The user's own condition on a number still reaches an index below the policy: without it
    // the trial balance runs for minutes.
    const QStringList plan = Rows(user->Exec(QStringLiteral(
        "EXPLAIN SELECT * FROM \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" WHERE \"ID_LANCAMENTO_CONTABIL\" = 900001")));
    EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("Index Cond"))) << plan.join(QLatin1Char('\n')).toStdString();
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

// Every object of the session's database that `owner` does not own: the database, its schemas,
// relations (tables, views, indexes, sequences), types, functions (the triggers' too) and
// extensions; what an extension brings is the extension's.
QStringList NotOwnedBy(PgSession& s, const QString& owner)
{
    return Rows(s.Exec(QStringLiteral(R"SQL(
WITH o(kind, name, owner, oid, class) AS (
  SELECT 'database', datname::text, datdba, oid, 'pg_database'::regclass FROM pg_database WHERE datname = current_database()
  UNION ALL
  SELECT 'schema', nspname::text, nspowner, oid, 'pg_namespace'::regclass FROM pg_namespace
  WHERE nspname !~ '^pg_' AND nspname NOT IN ('information_schema', 'public')
  UNION ALL
  SELECT 'relation', n.nspname || '.' || c.relname, c.relowner, c.oid, 'pg_class'::regclass
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
  UNION ALL
  SELECT 'type', n.nspname || '.' || t.typname, t.typowner, t.oid, 'pg_type'::regclass
  FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
  UNION ALL
  SELECT 'function', n.nspname || '.' || p.proname, p.proowner, p.oid, 'pg_proc'::regclass
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'
  UNION ALL
  SELECT 'extension', extname::text, extowner, oid, 'pg_extension'::regclass FROM pg_extension WHERE extname <> 'plpgsql')
SELECT o.kind || ' ' || o.name || ': ' || pg_get_userbyid(o.owner) FROM o
WHERE pg_get_userbyid(o.owner) <> $1
  AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = o.class AND d.objid = o.oid AND d.deptype = 'e')
ORDER BY 1)SQL"),
                       {{owner.toUtf8()}}));
}

// The schemas, relations and functions of the session's database, other than the server's own.
QStringList Objects(PgSession& s)
{
    return Rows(s.Exec(QStringLiteral(
        "SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'"
        " UNION ALL SELECT n.nspname || '.' || p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
        " WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'"
        " UNION ALL SELECT nspname::text FROM pg_namespace WHERE nspname !~ '^pg_' AND nspname NOT IN ('information_schema', 'public')"
        " ORDER BY 1")));
}

TEST(PgCreate, EveryObjectIsTheOwnersAndTheBuildIsOneTransaction)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("cria"));
    CreatePgDatabase(Request(scratch, true));
    auto admin = PgSession::Connect(scratch.Info());
    EXPECT_EQ(Lines(NotOwnedBy(*admin, QStringLiteral("vorta"))), "");
    // among them the functions that run with their owner's rights, the triggers' included
    EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT count(*) FILTER (WHERE prosecdef) >= 14 AND bool_and(pg_get_userbyid(proowner) = 'vorta')"
                                           " FROM pg_proc WHERE (prosecdef OR prorettype = 'trigger'::regtype)"
                                           " AND pronamespace::regnamespace::text IN ('\"VORTA\"', '\"VORTA_FIS\"', 'vorta_ora')")),
              QStringLiteral("t"));

    // A failure half-way: until then nothing was visible outside the build's transaction, and
    // afterwards nothing is left of it.
    PgCreateRequest request = Request(scratch, true);
    request.admin.database = scratch.Name() + QStringLiteral("_novo");
    request.force = false;
    QStringList inside, outside;
    request.halfWay = [&](PgSession& building) {
        inside = Objects(building);
        auto info = pgtest::Superuser();
        info.database = building.Info().database;
        outside = Objects(*PgSession::Connect(info));
        throw db::EDatabaseError(QStringLiteral("falha de teste"));
    };
    EXPECT_EQ(ErrorOf([&] { CreatePgDatabase(request); }), QStringLiteral("falha de teste"));
    EXPECT_TRUE(inside.contains(QStringLiteral("VORTA_FIS.LANCAMENTO_CONTABIL"))) << Lines(inside);
    EXPECT_EQ(Lines(outside), "");
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE starts_with(datname, $1)"),
                               {{request.admin.database.toUtf8()}})),
              QStringList{});
    // nor a demo user made for it
    EXPECT_EQ(Rows(admin->Exec(QStringLiteral("SELECT rolname FROM pg_catalog.pg_roles WHERE shobj_description(oid, 'pg_authid') = $1"),
                               {{QStringLiteral("vorta-db: usuário de demonstração do banco %1").arg(request.admin.database).toUtf8()}})),
              QStringList{});
}

TEST(PgCreate, TheRolesGrantNeverOutlivesItsTransactionNorReachesAnotherDatabase)
{
    pgtest::ScratchDatabase first(QStringLiteral("cria")), second(QStringLiteral("cria"));
    const server::CreatedDatabase one = CreatePgDatabase(Request(first, true));
    CreatePgDatabase(Request(second, true));
    const QString user = one.user.toLower();
    auto admin = PgSession::Connect(pgtest::Superuser());
    // Nobody may set the role without the password: a new session in either database.
    const auto noOneElseHasIt = [&](const char* after) {
        EXPECT_FALSE(IsMember(*admin, QStringLiteral("vorta_user"), user)) << after;
        for (const pgtest::ScratchDatabase* db : {&first, &second}) {
            auto other = PgSession::Connect(As(*db, user, one.userPassword));
            EXPECT_TRUE(ErrorOf([&] { other->Script(QStringLiteral("SET ROLE vorta_user")); }).startsWith(QStringLiteral("ORA-01031")))
                << after << " in " << db->Name().toStdString();
        }
    };
    auto demo = PgSession::Connect(As(first, user, one.userPassword));
    const QString enable = QStringLiteral("SELECT vorta_ora.enable_role('VORTA_USER', $1)");
    const std::vector<db::postgres::PgParam> password{{one.rolePassword.toUtf8()}};

    EXPECT_FALSE(ErrorOf([&] { demo->Exec(enable, password); }).isEmpty());  // in a transaction of its own
    noOneElseHasIt("a call outside a transaction block");

    demo->Exec(QStringLiteral("BEGIN"));
    demo->Exec(enable, password);
    demo->Script(QStringLiteral("SET ROLE vorta_user"));
    EXPECT_FALSE(ErrorOf([&] { demo->Exec(QStringLiteral("COMMIT")); }).isEmpty());  // the grant not given back
    EXPECT_FALSE(demo->InTransaction());
    EXPECT_EQ(demo->Scalar(QStringLiteral("SELECT current_user")), user);
    noOneElseHasIt("a transaction that kept the grant");

    EnableRole(*demo, QStringLiteral("VORTA_USER"), one.rolePassword);  // as the driver does it
    EXPECT_EQ(demo->Scalar(QStringLiteral("SELECT current_user")), QStringLiteral("vorta_user"));
    EXPECT_EQ(demo->Scalar(QStringLiteral("SELECT count(*) > 0 FROM \"VORTA_FIS\".\"EMPRESA\"")), QStringLiteral("t"));
    noOneElseHasIt("the role set as the driver sets it");
}

TEST(PgCreate, TheRoleCheckIsTheModuleUsersOnlyHashesInCompiledCodeAndSlowsFailures)
{
    pgtest::ScratchDatabase scratch(QStringLiteral("cria"));
    const server::CreatedDatabase created = CreatePgDatabase(Request(scratch, true));
    const QString user = created.user.toLower();
    auto admin = PgSession::Connect(scratch.Info());

    // a role of the cluster that is not a user of this database's module
    const QString stranger = QStringLiteral("estranho_%1").arg(scratch.Name().right(8));
    admin->Script(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Estranho1'").arg(db::SqlIdentifier(stranger)));
    {
        auto other = PgSession::Connect(As(scratch, stranger, QStringLiteral("Estranho1")));
        EXPECT_TRUE(ErrorOf([&] { EnableRole(*other, QStringLiteral("VORTA_USER"), created.rolePassword); }).startsWith(QStringLiteral("ORA-01031")));
    }
    admin->Script(QStringLiteral("DROP ROLE %1").arg(db::SqlIdentifier(stranger)));

    // blowfish crypt, salted
    const QString stored = QStringLiteral("SELECT \"SENHA\" FROM \"VORTA\".\"CREDENCIAL\" WHERE \"NOME\" = 'VORTA_USER'");
    const QString hash = admin->Scalar(stored).value_or(QString());
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$2a$%1$").arg(server::postgres::kRoleHashCost, 2, 10, QLatin1Char('0')))) << hash.toStdString();
    // a hash of the earlier kind still opens the role, and is replaced by the new kind then
    admin->Exec(QStringLiteral("UPDATE \"VORTA\".\"CREDENCIAL\" SET \"SENHA\" = $1 WHERE \"NOME\" = 'VORTA_USER'"),
                {{server::HashPassword(created.rolePassword, 1000).toUtf8()}});
    auto demo = PgSession::Connect(As(scratch, user, created.userPassword));
    EnableRole(*demo, QStringLiteral("VORTA_USER"), created.rolePassword);
    EXPECT_TRUE(admin->Scalar(stored).value_or(QString()).startsWith(QStringLiteral("$2a$")));
    auto again = PgSession::Connect(As(scratch, user, created.userPassword));
    EnableRole(*again, QStringLiteral("VORTA_USER"), created.rolePassword);
    // so is a blowfish hash of another cost: the cost in force is the one every logon pays
    admin->Exec(QStringLiteral("UPDATE \"VORTA\".\"CREDENCIAL\" SET \"SENHA\" = vorta_crypto.crypt($1, vorta_crypto.gen_salt('bf', 4))"
                               " WHERE \"NOME\" = 'VORTA_USER'"),
                {{created.rolePassword.toUtf8()}});
    {
        auto cheaper = PgSession::Connect(As(scratch, user, created.userPassword));
        EnableRole(*cheaper, QStringLiteral("VORTA_USER"), created.rolePassword);
    }
    EXPECT_TRUE(admin->Scalar(stored).value_or(QString()).startsWith(hash.left(7))) << admin->Scalar(stored).value_or(QString()).toStdString();

    // Wrong passwords of one user are checked one at a time, each answered after a delay.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> tries;
    std::vector<QString> errors(3);
    for (QString& error : errors)
        tries.emplace_back([&] {
            auto s = PgSession::Connect(As(scratch, user, created.userPassword));
            error = ErrorOf([&] { EnableRole(*s, QStringLiteral("VORTA_USER"), QStringLiteral("ERRADA")); });
        });
    for (std::thread& t : tries)
        t.join();
    EXPECT_GE(clock.elapsed(), 3 * server::postgres::kRoleFailureDelayMs);
    for (const QString& error : errors)
        EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-01979"))) << error.toStdString();
}

} // namespace

// The accounting routines and the logon and role checks belong to accounting databases: a program
// that links the library and opens any other file through the driver gets none of them, and a
// connection to an accounting database gets all of them without asking.
#include "ServerDb.h"

#include "db/sqlite/SqliteDriver.h"

namespace {

QString ErrorOf(db::sqlite::SqliteConnection& connection, const QString& sql)
{
    try {
        connection.Execute(sql, {});
    } catch (const db::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

TEST(RoutineLibrary, OnlyAccountingDatabasesGetTheRoutinesAndTheChecks)
{
    server::RegisterRoutines();
    testsupport::TempDir dir;
    const QString accounting = dir.Path(QStringLiteral("contabil.db"));
    {
        servertest::ServerDb schema(accounting);
    }
    const QString getEmpresa = QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL");

    auto owner = db::sqlite::Open(accounting);
    EXPECT_EQ(owner->UserName(), QStringLiteral("VORTA"));
    EXPECT_EQ(ErrorOf(*owner, getEmpresa), QString());
    const QString setRole = QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ERRADA");
    EXPECT_TRUE(ErrorOf(*owner, setRole).startsWith("ORA-01919")) << ErrorOf(*owner, setRole).toStdString();  // no such role here
    EXPECT_THROW(db::sqlite::Open(accounting, QStringLiteral("MARIA"), QStringLiteral("x")), db::EDatabaseError);

    // Any other file: no routines, no owner, no password check of the library's.
    auto other = db::sqlite::Open(dir.Path(QStringLiteral("outro.db")), QStringLiteral("MARIA"), QStringLiteral("x"));
    EXPECT_EQ(other->UserName(), QStringLiteral("MARIA"));
    EXPECT_FALSE(ErrorOf(*other, getEmpresa).isEmpty());
    EXPECT_EQ(ErrorOf(*other, setRole), QString());
    EXPECT_EQ(db::sqlite::Open(dir.Path(QStringLiteral("terceiro.db")))->UserName(), QString());
}

// A connection that builds the schema itself takes the library in once the schema says it is an
// accounting database, and not before.
TEST(RoutineLibrary, AConnectionThatBuildsTheSchemaAdoptsIt)
{
    server::RegisterRoutines();
    auto connection = db::sqlite::Open(QStringLiteral(":memory:"));
    const QString getEmpresa = QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL");
    connection->ExecNative(QStringLiteral("CREATE TABLE NOTAS (TEXTO TEXT)"));
    EXPECT_FALSE(connection->AdoptSchema());
    EXPECT_EQ(connection->UserName(), QString());
    EXPECT_FALSE(ErrorOf(*connection, getEmpresa).isEmpty());

    server::CreateSchema(connection->Native());
    EXPECT_TRUE(connection->AdoptSchema());
    EXPECT_EQ(connection->UserName(), QStringLiteral("VORTA"));
    EXPECT_EQ(ErrorOf(*connection, getEmpresa), QString());
    // and the connection's copies of the session tables
    EXPECT_EQ(ErrorOf(*connection, QStringLiteral("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN")), QString());
    EXPECT_TRUE(connection->AdoptSchema());  // once is enough; again changes nothing
    EXPECT_EQ(ErrorOf(*connection, getEmpresa), QString());
}

} // namespace

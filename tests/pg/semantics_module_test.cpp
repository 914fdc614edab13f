// The module's statements (tests/db/translator_module_cases.h) on a PostgreSQL server, with the
// stand-in routines written as the server's functions ("SCHEMA"."PKG.NAME"): the same rows as on
// the database file.
#include "db/translator_module_suite.h"
#include "driver_support.h"
#include "module_stand_ins.h"

namespace {

class PgModuleStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the checker reads the routines' signatures from the registry, as it does on the file
        server.withChildren = {1, 2, 5};
        server.previousBalance = {{{3, 1}, 10.0}, {{4, 2}, 5.0}};
        server.Install();
        db.conn->Session().Script(QString::fromUtf8(pgtest::kModuleStandIns));
        trtest::CreateModuleSchema(*db.conn);
        db.conn->Session().Script(QString::fromUtf8(pgtest::kModuleRoleRights));
    }

    trtest::ModuleRun<pgtest::PgTestDb> run()
    {
        return {db, trtest::ModuleStatementsWithLookups(),
                [this] { return db.Native("SELECT coalesce(string_agg(\"CALL\", ',' ORDER BY \"N\"), '') "
                                          "FROM \"VORTA\".\"STUB_CALLS\""); },
                db.conn->UserName()};
    }

    // the role the module sets is the session's role from then on, its logon the user; its own
    // copies of the global temporary tables (made before the role was set) stay its own
    void AfterSessionHandover()
    {
        EXPECT_EQ(db.Native("SELECT current_user"), "vorta_user");
        EXPECT_EQ(db.Rows("SELECT USER FROM DUAL"), db.Scratch().Info().user.toUpper());
        EXPECT_TRUE(db.Error("SET ROLE VORTA_USER IDENTIFIED BY errada").startsWith("ORA-01979"));
        EXPECT_EQ(db.Native("SELECT current_user"), "vorta_user");
    }

    trtest::ScopedRegistry registry;
    trtest::StubServer server;
    pgtest::PgTestDb db;
};

} // namespace

namespace trtest {
INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, ModuleSuite, PgModuleStatements);
} // namespace trtest

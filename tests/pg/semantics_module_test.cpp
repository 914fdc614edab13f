// The module's statements (tests/db/translator_module_cases.h) on a PostgreSQL server, with the
// stand-in routines written as the server's functions ("SCHEMA"."PKG.NAME"): the same rows as on
// the database file.
#include "db/translator_module_suite.h"
#include "driver_support.h"

namespace {

// The stand-ins of translator_module_support.h's StubServer, answering as it does with its
// companies with children {1, 2, 5} and previous balances (3, 1) = 10, (4, 2) = 5. Procedures
// note their calls in a table.
const char* const kStandIns = R"sql(
CREATE TABLE "VORTA"."STUB_CALLS" ("N" serial, "CALL" text);
CREATE FUNCTION "VORTA"."SET_NLS_PARAMETERS"() RETURNS void LANGUAGE sql
  AS $$ INSERT INTO "VORTA"."STUB_CALLS" ("CALL") VALUES ('VORTA.SET_NLS_PARAMETERS') $$;
CREATE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"() RETURNS void LANGUAGE sql
  AS $$ INSERT INTO "VORTA"."STUB_CALLS" ("CALL") VALUES ('VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA') $$;
CREATE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"() RETURNS void LANGUAGE sql
  AS $$ INSERT INTO "VORTA"."STUB_CALLS" ("CALL") VALUES ('VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA') $$;
CREATE FUNCTION "VORTA"."PKG_VORTA.SET_EMPRESA"(numeric) RETURNS text LANGUAGE sql
  AS $$ SELECT set_config('vorta_test.empresa', $1::text, false); SELECT NULL::text $$;
CREATE FUNCTION "VORTA"."PKG_VORTA.GET_EMPRESA"() RETURNS numeric LANGUAGE sql
  AS $$ SELECT coalesce(nullif(current_setting('vorta_test.empresa', true), ''), '1')::numeric $$;
CREATE FUNCTION "VORTA"."PKG_ERRO.MENSAGEM_ERRO"(text) RETURNS text LANGUAGE sql
  AS $$ SELECT 'Mensagem: ' || coalesce($1, 'NULL') $$;
CREATE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.NIVEL"(text) RETURNS numeric LANGUAGE sql
  AS $$ SELECT (length(coalesce($1, 'NULL')) - length(replace(coalesce($1, 'NULL'), '.', '')) + 1)::numeric $$;
CREATE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.POSSUI_FILHOS"(numeric) RETURNS numeric LANGUAGE sql
  AS $$ SELECT CASE WHEN $1 IN (1, 2, 5) THEN 1 ELSE 0 END::numeric $$;
CREATE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.CLASSIFICACAO"(text) RETURNS numeric LANGUAGE sql
  AS $$ SELECT 4::numeric $$;
CREATE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.SALDO_ANTERIOR"(numeric, timestamp, numeric, text, text, text)
  RETURNS numeric LANGUAGE sql
  AS $$ SELECT CASE WHEN $1 = 3 AND $3 = 1 THEN 10 WHEN $1 = 4 AND $3 = 2 THEN 5 ELSE 0 END::numeric $$;
CREATE FUNCTION "VORTA_FIS"."PKG_CONTABILIZACAO.VERIFICA_LIBERACAO"(numeric, timestamp) RETURNS text LANGUAGE sql
  AS $$ SELECT CASE WHEN $1 = 1 THEN ' 04/03, 05/03 ' END $$;
CREATE FUNCTION vorta_ora.enable_role(r text, p text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF r <> 'vorta_user' OR p IS DISTINCT FROM 'K7q2M9x4' THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(r);
  END IF;
END $$;
CREATE FUNCTION vorta_ora.enable_role_done(r text) RETURNS void LANGUAGE sql AS $$ SELECT $$;
DO $$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vorta_user') THEN
    CREATE ROLE vorta_user NOLOGIN;
  END IF;
END $$;
)sql";

// What the application role may do in the scratch database: the module's tables and routines.
const char* const kRoleRights = R"sql(
GRANT USAGE ON SCHEMA "VORTA", "VORTA_FIS", vorta_ora TO vorta_user;
GRANT ALL ON ALL TABLES IN SCHEMA "VORTA", "VORTA_FIS" TO vorta_user;
GRANT ALL ON ALL SEQUENCES IN SCHEMA "VORTA" TO vorta_user;
)sql";

class PgModuleStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the checker reads the routines' signatures from the registry, as it does on the file
        server.withChildren = {1, 2, 5};
        server.previousBalance = {{{3, 1}, 10.0}, {{4, 2}, 5.0}};
        server.Install();
        db.conn->Session().Script(QString::fromUtf8(kStandIns));
        trtest::CreateModuleSchema(*db.conn);
        db.conn->Session().Script(QString::fromUtf8(kRoleRights));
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

// Installing the run-time: once per database, again over itself, from several sessions at once;
// every function the emitter calls is there, usable by any role, and marked as the planner
// needs (nothing that reads the session's settings passes for immutable).
#include "functions_support.h"

#include "db/sqlite/SqliteDialect.h"

#include <thread>

using namespace functionstest;
using namespace functionstest::pg;
using db::postgres::PgSession;

TEST(PgRuntime, InstallsAgainAndFromSeveralSessionsAtOnce)
{
    pgtest::ScratchDatabase scratch;
    std::vector<std::string> errors(3);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < errors.size(); ++i) {
        threads.emplace_back([&, i] {
            try {
                auto session = PgSession::Connect(scratch.Info());
                db::postgres::InstallOracleRuntime(*session);
                db::postgres::InstallOracleRuntime(*session);
            } catch (const db::EDatabaseError& e) {
                errors[i] = e.Message().toStdString();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::string& e : errors)
        EXPECT_EQ(e, "");

    // inside a transaction of the caller's, which stays open and the caller's to end
    auto session = PgSession::Connect(scratch.Info());
    session->Script(QStringLiteral("BEGIN"));
    db::postgres::InstallOracleRuntime(*session);
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(session->Scalar(QStringLiteral("SELECT vorta_ora.ora_num_char(1.5)")).value_or(QString()), "1,5");
    session->Script(QStringLiteral("COMMIT"));
}

TEST(PgRuntime, EveryFunctionTheEmitterCallsExists)
{
    Session s;
    for (const char* name : db::sqlite::kSqliteDialect.functions) {
        if (std::string_view(name).rfind("ora_", 0) != 0)
            continue;
        const std::string sql = std::string("(SELECT count(*) > 0 FROM pg_proc WHERE pronamespace = 'vorta_ora'::regnamespace "
                                            "AND proname = '") + name + "')";
        EXPECT_EQ(Check({sql, I(1)}, s.Eval(sql)), "") << name;
    }
}

TEST(PgRuntime, VolatilityAsThePlannerNeedsIt)
{
    Session s;
    ExpectAll(s, {
        // every function says what it is (the default, VOLATILE, would keep indexes and
        // inlining away)
        {"(SELECT string_agg(DISTINCT proname, ' ') FROM pg_proc WHERE pronamespace = 'vorta_ora'::regnamespace "
         "AND proname LIKE 'ora\\_%' AND provolatile = 'v')",
         Null()},
        // what reads the session's settings or the clock is never IMMUTABLE
        {"(SELECT string_agg(DISTINCT proname, ' ') FROM pg_proc WHERE pronamespace = 'vorta_ora'::regnamespace "
         "AND provolatile = 'i' AND (prosrc LIKE '%current_setting%' OR prosrc ~ 'ora_nls_(decimal|group|date_format|"
         "language|currency)\\(' OR prosrc ~ 'ora_(read_date|sysdate)\\(' OR prosrc LIKE '%current_date%'))",
         Null()},
        {"(SELECT provolatile FROM pg_proc WHERE oid = 'vorta_ora.ora_sysdate()'::regprocedure)", T("s")},
        {"(SELECT provolatile FROM pg_proc WHERE oid = 'vorta_ora.ora_user()'::regprocedure)", T("s")},
        {"(SELECT proisstrict FROM pg_proc WHERE oid = 'vorta_ora.ora_concat(text[])'::regprocedure)", I(0)},
        {"(SELECT proisstrict FROM pg_proc WHERE oid = 'vorta_ora.ora_add(numeric,numeric)'::regprocedure)", I(1)},
    });
}

// Any role may call the run-time; a function of the schema that was kept from PUBLIC stays kept
// when the run-time is installed again.
TEST(PgRuntime, AnyRoleMayCallTheFunctionsAndNoOtherGrantsChange)
{
    pgtest::ScratchDatabase scratch;
    auto admin = PgSession::Connect(scratch.Info());
    db::postgres::InstallOracleRuntime(*admin);
    admin->Script(QStringLiteral("CREATE FUNCTION vorta_ora.kept_from_public() RETURNS int LANGUAGE sql AS 'SELECT 1';"
                                 "REVOKE ALL ON FUNCTION vorta_ora.kept_from_public() FROM PUBLIC"));
    db::postgres::InstallOracleRuntime(*admin);
    const QString role = QStringLiteral("ora_caller_") + scratch.Name().section(QLatin1Char('_'), -1);
    admin->Script(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role));
    admin->Script(QStringLiteral("SET ROLE %1").arg(role));
    EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT vorta_ora.ora_concat(vorta_ora.ora_user(), vorta_ora.ora_num_char(2.5))"))
                  .value_or(QString()),
              admin->ServerUser().toUpper() + QStringLiteral("2,5"));
    EXPECT_EQ(admin->Scalar(QStringLiteral("SELECT has_function_privilege('vorta_ora.kept_from_public()', 'EXECUTE')"))
                  .value_or(QString()),
              "f");
    admin->Script(QStringLiteral("RESET ROLE; DROP ROLE %1").arg(role));
}

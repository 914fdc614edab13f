// The PostgreSQL driver: schema statements and the catalog read back, values bound and read with
// their Oracle types, global temporary tables per session, errors with Oracle's codes, session
// settings, cancel and time limits, and choosing the engine from the connection parameters.
#include "driver_support.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <thread>

namespace {

using pgtest::PgTestDb;
using FT = db::FieldType;

TEST(PgDriver, TablesAreSchemaTablesWithPostgresTypesAndReadBackAsOracleTypes)
{
    PgTestDb db;
    db.Run("CREATE TABLE vorta_fis.empresa (codigo_empresa NUMBER(4), razao_social VARCHAR2(60) NOT NULL, "
           "cgc CHAR(14), abertura DATE, logotipo BLOB, obs CLOB, saldo NUMBER, PRIMARY KEY (codigo_empresa))");
    EXPECT_EQ(db.Native("SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' ORDER BY attnum) "
                        "FROM pg_attribute WHERE attrelid = '\"VORTA_FIS\".\"EMPRESA\"'::regclass AND attnum > 0"),
              "CODIGO_EMPRESA numeric(4,0), RAZAO_SOCIAL character varying(60), CGC character(14), "
              "ABERTURA timestamp(0) without time zone, LOGOTIPO bytea, OBS text, SALDO numeric");
    db::ResultSet r = db.Run("SELECT * FROM VORTA_FIS.EMPRESA");
    const std::vector<std::pair<QString, FT>> expected = {
        {"CODIGO_EMPRESA", FT::Float}, {"RAZAO_SOCIAL", FT::String}, {"CGC", FT::String}, {"ABERTURA", FT::DateTime},
        {"LOGOTIPO", FT::Blob},        {"OBS", FT::String},          {"SALDO", FT::Float},
    };
    ASSERT_EQ(r.columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.columns[i].name, expected[i].first);
        EXPECT_EQ(r.columns[i].type, expected[i].second) << r.columns[i].name;
    }
    EXPECT_EQ(r.columns[1].size, 60);
    EXPECT_EQ(r.columns[2].size, 14);

    // an index lives in its table's schema; a unique one refuses a second row, as Oracle words it
    db.Run("CREATE TABLE VORTA.L (ID NUMBER, NOME CLOB, D DATE)");
    db.Run("CREATE UNIQUE INDEX VORTA.L_NOME ON VORTA.L (NOME)");
    EXPECT_EQ(db.Native("SELECT count(*) FROM pg_indexes WHERE schemaname = 'VORTA' AND indexname = 'L_NOME'"), "1");
    db.Run("INSERT INTO VORTA.L (ID, NOME) VALUES (1, 'Acme')");
    EXPECT_TRUE(db.Error("INSERT INTO VORTA.L (ID, NOME) VALUES (2, 'Acme')").startsWith("ORA-00001"));
    db.Run("DROP INDEX VORTA.L_NOME");
    db.Run("INSERT INTO VORTA.L (ID, NOME) VALUES (2, 'Acme')");
    EXPECT_EQ(db.Rows("SELECT ID, NOME, X.D FROM VORTA.L X ORDER BY 1"), "1|Acme|NULL; 2|Acme|NULL");
    EXPECT_EQ(db.Run("DELETE VORTA.L WHERE ID > 1").rowsAffected, 1);
    EXPECT_EQ(db.Run("UPDATE VORTA.L SET D = DATE '2024-03-05'").rowsAffected, 1);
    EXPECT_EQ(db.Rows("SELECT L.D FROM VORTA.L L"), "2024-03-05 00:00:00");

    // views: the server tells the types of their columns
    db.Run("CREATE VIEW VORTA.V AS SELECT CODIGO_EMPRESA C, ABERTURA A, RAZAO_SOCIAL R FROM VORTA_FIS.EMPRESA");
    db::ResultSet v = db.Run("SELECT * FROM VORTA.V");
    ASSERT_EQ(v.columns.size(), 3u);
    EXPECT_EQ(v.columns[0].type, FT::Float);
    EXPECT_EQ(v.columns[1].type, FT::DateTime);
    EXPECT_EQ(v.columns[2].type, FT::String);
    db.Run("DROP VIEW VORTA.V");
    EXPECT_TRUE(db.Error("SELECT * FROM VORTA.V").startsWith("ORA-00942"));
    db.Run("DROP TABLE VORTA_FIS.EMPRESA");
    EXPECT_EQ(db.Native("SELECT to_regclass('\"VORTA_FIS\".\"EMPRESA\"')::text"), "NULL");
}

TEST(PgDriver, CatalogMapsPostgresTypesToOracleTypes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"numeric(15,2)", "NUMBER(15,2)"}, {"numeric", "NUMBER"}, {"integer", "NUMBER"}, {"bigint", "NUMBER"},
        {"double precision", "NUMBER"},   {"character varying(60)", "VARCHAR2(60)"}, {"character varying", "VARCHAR2"},
        {"character(1)", "CHAR(1)"},       {"timestamp(0) without time zone", "DATE"}, {"timestamp without time zone", "DATE"},
        {"date", "DATE"},                  {"bytea", "BLOB"}, {"text", "CLOB"},
    };
    for (const auto& [pg, oracle] : cases)
        EXPECT_EQ(db::postgres::OracleTypeOf(QString::fromLatin1(pg)), QString::fromLatin1(oracle)) << pg;
}

TEST(PgDriver, BoundValuesTravelWithTheirTypesAndComeBackAsTheLayersValues)
{
    PgTestDb db;
    db::ResultSet r = db.Run("SELECT :i I, :f F, :t T, :d D, :b B, :n N, :e E FROM DUAL",
                             {{"I", int64_t(42)},
                              {"f", 1.25},
                              {"t", QStringLiteral("José's; DROP TABLE x")},
                              {"d", db::DateValue{toolkit::EncodeDate(2024, 2, 29) + 0.5}},
                              {"b", QByteArray("\x00\x01\xff", 3)},
                              {"n", db::Value()},
                              {"e", QString()}});
    ASSERT_EQ(r.rows.size(), 1u);
    const auto& row = r.rows[0];
    EXPECT_EQ(std::get<QString>(row[0]), "42");  // a bind's type is text for the checker
    EXPECT_EQ(trtest::Show(row[2]), "José's; DROP TABLE x");
    EXPECT_EQ(trtest::Show(row[3]), "2024-02-29 12:00:00");
    EXPECT_EQ(std::get<QByteArray>(row[4]), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(db::IsNull(row[5]));
    EXPECT_TRUE(db::IsNull(row[6]));  // '' is NULL
    // a NULL goes as the type its parameter was given, as text when it was given none (seen in
    // the statements prepared when they come a second time)
    for (int run = 0; run < 2; ++run) {
        db.Run("SELECT :x X FROM DUAL", {{"x", db::Value(), db::ParamType::Float}});
        db.Run("SELECT :y Y FROM DUAL", {{"y", db::Value(), db::ParamType::Date}});
        db.Run("SELECT :z Z FROM DUAL", {{"z", db::Value()}});
    }
    EXPECT_EQ(db.Native("SELECT string_agg(parameter_types::text, ' ' ORDER BY statement) FROM pg_prepared_statements "
                        "WHERE cardinality(parameter_types) = 1 AND statement LIKE 'SELECT $1 AS %'"),
              "{numeric} {\"timestamp without time zone\"} {text}");
    // names bind without regard to case, one value per name; a missing one is Oracle's error
    db.Run("CREATE TABLE VORTA.P (I NUMBER, T VARCHAR2(10))");
    EXPECT_TRUE(db.Error("SELECT :a, :b FROM DUAL", {{"A", int64_t(1)}}).startsWith("ORA-01008"));
}

// NUMERIC comes back exact where the layer's values can hold it: whole numbers of up to 19
// digits as integers, never through a double; NUL travels both ways though text holds none.
// A statement that runs once costs one round trip, unnamed; one that comes again is prepared
// once and reused, with the same rows either way.
TEST(PgDriver, StatementsArePreparedWhenTheyComeAgain)
{
    PgTestDb db;
    const QString sql = QStringLiteral("SELECT :n + 1 N FROM DUAL");
    const QString prepared = QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE '%$1%'");
    EXPECT_EQ(db.Rows(sql, {{"n", int64_t(1)}}), "2");
    EXPECT_EQ(db.Native(prepared), "0");
    EXPECT_EQ(db.Rows(sql, {{"n", int64_t(2)}}), "3");
    EXPECT_EQ(db.Native(prepared), "1");
    EXPECT_EQ(db.Rows(sql, {{"n", int64_t(3)}}), "4");
    EXPECT_EQ(db.Native(prepared), "1");
    // other parameter types are another statement
    EXPECT_EQ(db.Rows(sql, {{"n", QStringLiteral("4")}}), "5");
    EXPECT_EQ(db.Rows(sql, {{"n", QStringLiteral("5")}}), "6");
    EXPECT_EQ(db.Native(prepared), "2");
}

TEST(PgDriver, NumbersAndTextComeBackWithoutLoss)
{
    PgTestDb db;
    const std::pair<const char*, db::Value> numbers[] = {
        {"9223372036854775807", int64_t(9223372036854775807LL)},
        {"-9223372036854775807 - 1", int64_t(-9223372036854775807LL - 1)},
        {"1234567890123456789", int64_t(1234567890123456789LL)},
        {"9223372036854775808", 9223372036854775808.0},
        {"-2.5", -2.5},
        {"0", int64_t(0)},
    };
    for (const auto& [sql, expected] : numbers) {
        const db::ResultSet r = db.Run(QStringLiteral("SELECT %1 FROM DUAL").arg(QLatin1String(sql)));
        EXPECT_EQ(r.rows.at(0).at(0), expected) << sql << ": " << trtest::Show(r.rows[0][0]);
    }
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(db.Rows("SELECT LENGTH(:t), INSTR(:t, CHR(0)) FROM DUAL", {{"t", nul}}), "3|2");
    EXPECT_EQ(std::get<QString>(db.Run("SELECT 'a' || CHR(0) || 'b' FROM DUAL").rows.at(0).at(0)), nul);
}

TEST(PgDriver, GlobalTemporaryTablesArePrivateToEachSession)
{
    PgTestDb db;
    auto before = db.OpenAnother();  // opened before the table exists
    db.Run("CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, "
           "CARACTER VARCHAR2(100)) ON COMMIT PRESERVE ROWS");
    db.Run("CREATE INDEX VORTA.CLAUSULA_IN_CHAVE ON VORTA.CLAUSULA_IN (CHAVE)");
    db.Run("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5)");
    auto after = db.OpenAnother();
    EXPECT_EQ(trtest::ShowRows(after->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
    after->Execute("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 6)", {});
    after->Execute("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 7)", {});
    EXPECT_EQ(trtest::ShowRows(before->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
    EXPECT_EQ(db.Rows("SELECT NUMERO FROM VORTA.CLAUSULA_IN"), "5");
    EXPECT_EQ(trtest::ShowRows(after->Execute("SELECT NUMERO FROM VORTA.CLAUSULA_IN ORDER BY NUMERO", {})), "6; 7");
    // each session's copy has the index too, and no session sees another's rows on the server
    EXPECT_EQ(trtest::ShowRows(after->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1", {})), "2");
    EXPECT_EQ(db.Native("SELECT count(*) FROM pg_class WHERE relname = 'VORTA.CLAUSULA_IN_CHAVE' "
                        "AND relnamespace = pg_my_temp_schema()"),
              "1");
    EXPECT_EQ(db.Native("SELECT count(*) FROM pg_tables WHERE schemaname = 'VORTA'"), "0");
    db.conn.reset();
    auto reopened = db.OpenAnother();
    EXPECT_EQ(trtest::ShowRows(reopened->Execute("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN", {})), "0");
    // a role set after logon (as the module sets its application role) still writes the copies
    const QString role = QStringLiteral("gtt_%1").arg(db.Scratch().Name());
    reopened->Session().Script(QStringLiteral("CREATE ROLE %1 NOLOGIN; SET ROLE %1").arg(role));
    reopened->Execute("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 9)", {});
    EXPECT_EQ(trtest::ShowRows(reopened->Execute("SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 9", {})), "9");
    reopened->Session().Script(QStringLiteral("RESET ROLE; DROP OWNED BY %1; DROP ROLE %1").arg(role));
}

// PostgreSQL never takes statistics of a temporary table by itself: a key set filled row by row
// (with other queries between the rows, as the module fills it) has them when a query reads it,
// also when the session has set a role since logon (the copy is the logon user's, and only its
// owner may analyze it), and again after it is emptied and filled anew under another role. The
// role stays set.
TEST(PgDriver, ATemporaryTableHasStatisticsOfItsRowsWhenAQueryReadsIt)
{
    PgTestDb db;
    db.Run("CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER) ON COMMIT PRESERVE ROWS");
    db.Run("CREATE INDEX VORTA.CLAUSULA_IN_CHAVE ON VORTA.CLAUSULA_IN (CHAVE, NUMERO)");
    auto c = db.OpenAnother();
    const QString role = QStringLiteral("gtt_%1").arg(db.Scratch().Name());
    c->Session().Script(QStringLiteral("CREATE ROLE %1 NOLOGIN; SET ROLE %1").arg(role));
    // the planner's estimate of the key set's rows
    const auto estimate = [&](int key) {
        const auto plan = c->Session().Scalar(
            QStringLiteral("EXPLAIN SELECT * FROM pg_temp.\"VORTA.CLAUSULA_IN\" WHERE \"CHAVE\" = %1").arg(key));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(" rows=(\\d+)")).match(plan.value_or(QString()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    for (int i = 1; i <= 60; ++i) {
        c->Execute(QStringLiteral("SELECT COUNT(*) FROM DUAL"), {});
        c->Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:k, :n)"),
                   {{QStringLiteral("k"), db::Value(int64_t(i <= 50 ? 1 : 2))}, {QStringLiteral("n"), db::Value(int64_t(i))}});
    }
    EXPECT_EQ(trtest::ShowRows(c->Execute(QStringLiteral("SELECT COUNT(*) FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1"), {})), "50");
    EXPECT_EQ(estimate(1), 50);
    EXPECT_EQ(estimate(2), 10);

    // another role set meanwhile, as a second module's session would
    c->Session().Script(QStringLiteral("RESET ROLE; CREATE ROLE %1_b NOLOGIN; SET ROLE %1_b").arg(role));
    c->Execute(QStringLiteral("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = 1"), {});
    for (int i = 1; i <= 30; ++i)
        c->Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, :n)"),
                   {{QStringLiteral("n"), db::Value(int64_t(i))}});
    EXPECT_EQ(trtest::ShowRows(c->Execute(QStringLiteral("SELECT SUM(NUMERO) FROM VORTA.CLAUSULA_IN WHERE CHAVE = 3"), {})), "465");
    EXPECT_EQ(estimate(3), 30);
    EXPECT_EQ(estimate(2), 10);
    EXPECT_EQ(c->Session().Scalar(QStringLiteral("SELECT current_user")), role + QStringLiteral("_b"));
    c->Session().Script(QStringLiteral("RESET ROLE; DROP OWNED BY %1, %1_b; DROP ROLE %1; DROP ROLE %1_b").arg(role));
}

TEST(PgDriver, ServerErrorsCarryOracleCodesAndLeaveTheSessionUsable)
{
    PgTestDb db;
    db.Run("CREATE TABLE VORTA.K (ID NUMBER PRIMARY KEY, NOME CLOB NOT NULL)");
    db.Run("INSERT INTO VORTA.K (ID, NOME) VALUES (1, 'a')");
    const std::pair<const char*, const char*> cases[] = {
        {"INSERT INTO VORTA.K (ID, NOME) VALUES (1, 'b')", "ORA-00001"},
        {"INSERT INTO VORTA.K (ID) VALUES (2)", "ORA-01400"},
        {"SELECT * FROM VORTA.NADA", "ORA-00942"},
        {"SELECT NADA FROM VORTA.K", "ORA-00904"},
        {"SELEC 1 FROM DUAL", "ORA-00900"},
    };
    for (const auto& [sql, code] : cases) {
        const QString error = db.Error(QString::fromUtf8(sql));
        EXPECT_TRUE(error.startsWith(QLatin1String(code))) << sql << ": " << error;
    }
    // a block runs whole or not at all
    EXPECT_TRUE(db.Error("BEGIN INSERT INTO VORTA.K (ID, NOME) VALUES (2, 'b'); INSERT INTO VORTA.K (ID, NOME) VALUES (1, 'c'); END;")
                    .startsWith("ORA-00001"));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.K"), "1");
    db.Run("BEGIN INSERT INTO VORTA.K (ID, NOME) VALUES (2, 'b'); INSERT INTO VORTA.K (ID, NOME) VALUES (3, 'c'); END;");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.K"), "3");
    // every statement commits: another session sees it at once
    auto other = db.OpenAnother();
    EXPECT_EQ(trtest::ShowRows(other->Execute("SELECT COUNT(*) FROM VORTA.K", {})), "3");
    db.Run("COMMIT");
    db.Run("ROLLBACK");
    EXPECT_EQ(trtest::ShowRows(other->Execute("SELECT COUNT(*) FROM VORTA.K", {})), "3");
}

TEST(PgDriver, TablesChangedByAnotherSessionAreReadAgain)
{
    PgTestDb db;
    db.Run("CREATE TABLE VORTA.C (A NUMBER)");
    db.Run("INSERT INTO VORTA.C VALUES (1)");
    const QString sql = QStringLiteral("SELECT * FROM VORTA.C");
    EXPECT_EQ(db.Run(sql).columns.size(), 1u);
    EXPECT_EQ(db.Run(sql).columns.size(), 1u);  // prepared now, with a plan of the old table
    auto other = db.OpenAnother();
    other->Execute("DROP TABLE VORTA.C", {});
    other->Execute("CREATE TABLE VORTA.C (X CLOB, Y NUMBER, Z NUMBER)", {});
    other->Execute("INSERT INTO VORTA.C (X, Y) VALUES ('x', 2)", {});
    db::ResultSet r = db.Run(sql);
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[0].name, "X");
    EXPECT_EQ(trtest::ShowRows(r), "x|2|NULL");
    // a table another session made after this one's catalog was read
    other->Execute("CREATE TABLE VORTA.D (B NUMBER)", {});
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.D"), "0");
}

TEST(PgDriver, AlterSessionWritesTheSessionsNlsSettings)
{
    PgTestDb db;
    db.Run("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
    db.Run("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");
    db.Run("ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH");
    EXPECT_EQ(db.Native("SELECT current_setting('vorta.nls_numeric_characters') || ' ' || "
                        "current_setting('vorta.nls_date_format') || ' ' || current_setting('vorta.nls_date_language') "
                        "|| ' ' || current_setting('vorta.nls_currency')"),
              "., YYYY-MM-DD ENGLISH R$");
    EXPECT_TRUE(db.Error("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = 'x'").startsWith("ORA-12705"));
    EXPECT_TRUE(db.Error("ALTER SESSION SET FROB = 1").startsWith("ORA-02248"));
    EXPECT_EQ(db.Native("SELECT current_setting('vorta.nls_numeric_characters')"), ".,");
    // another session keeps its own
    auto other = db.OpenAnother();
    EXPECT_EQ(other->Session().Scalar("SELECT current_setting('vorta.nls_date_format', true)").value_or("NULL"), "NULL");
}

// A query that runs for many seconds on a few thousand rows.
void FillSlow(PgTestDb& db)
{
    db.Run("CREATE TABLE VORTA.S (N NUMBER)");
    db.conn->Session().Script(QStringLiteral("INSERT INTO \"VORTA\".\"S\" SELECT generate_series(1, 3000)"));
}
const char* const kSlow = "SELECT COUNT(*) FROM VORTA.S A, VORTA.S B, VORTA.S C WHERE A.N <> B.N AND B.N <> C.N";

TEST(PgDriver, ProgressHandlerCanCancelAndTheSessionStaysUsable)
{
    PgTestDb db;
    FillSlow(db);
    int calls = 0;
    QElapsedTimer clock;
    clock.start();
    db.conn->SetProgressHandler([&] {
        ++calls;
        // the handler may not run statements on the session it interrupts
        EXPECT_TRUE(db.Error("SELECT 1 FROM DUAL").startsWith("ORA-03127"));
        return calls >= 3;
    });
    const QString error = db.Error(kSlow);
    EXPECT_TRUE(error.startsWith("ORA-01013")) << error;
    EXPECT_EQ(calls, 3);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
    db.conn->SetProgressHandler({});
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.S"), "3000");

    // Cancel from another thread
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db.conn->Cancel();
    });
    EXPECT_TRUE(db.Error(kSlow).startsWith("ORA-01013"));
    canceller.join();
    // one request per statement: a second one would end the statement after it when it lands
    EXPECT_NO_THROW(db.conn->Session().Script(QStringLiteral("SELECT pg_sleep(0.5)")));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.S"), "3000");
    // a cancel between statements ends nothing
    db.conn->Session().Cancel();
    EXPECT_NO_THROW(db.conn->Session().Script(QStringLiteral("SELECT pg_sleep(0.5)")));
}

TEST(PgDriver, StatementTimeoutEndsLongStatements)
{
    PgTestDb db;
    FillSlow(db);
    db.conn->SetStatementTimeout(300);
    QElapsedTimer clock;
    clock.start();
    const QString error = db.Error(kSlow);
    EXPECT_TRUE(error.startsWith("ORA-01013")) << error;
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.S"), "3000");
    // the longest limit the settings take is one the server takes, and a longer one is held to it
    for (const int64_t ms : {int64_t(db::kMaxTimeoutSeconds) * 1000, db::kMaxTimeoutMs + 1000}) {
        db.conn->SetStatementTimeout(ms);
        EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.S"), "3000") << ms;
    }
    db.conn->SetStatementTimeout(0);
}

TEST(PgDriver, ParametersChooseTheEngineAndNameTheServer)
{
    pgtest::ScratchDatabase scratch;
    const auto info = scratch.Info();
    const QStringList params = {"ENGINE=POSTGRES", "SERVER NAME=" + info.database, "HOST NAME=" + info.host,
                                "PORT=" + QString::number(info.port), "USER NAME=" + info.user,
                                "PASSWORD=" + info.password, "STATEMENT TIMEOUT=5"};
    db::postgres::RegisterDriver();
    const auto open = [](const QStringList& params, const QString& session) {
        return db::Open(db::ConnectionParams::FromList(params, session));
    };
    auto c = open(params, "Outra");
    ASSERT_NE(dynamic_cast<db::postgres::PgConnection*>(c.get()), nullptr);
    EXPECT_EQ(c->SessionName(), "Outra");
    EXPECT_EQ(c->UserName(), info.user.toUpper());
    EXPECT_EQ(trtest::ShowRows(c->Execute("SELECT COUNT(*) FROM DUAL", {})), "1");
    EXPECT_EQ(dynamic_cast<db::postgres::PgConnection*>(c.get())->Session().Scalar("SHOW statement_timeout").value_or(""), "5s");
    struct Case {
        QStringList params;
        const char* error;
    } refused[] = {
        {{"ENGINE=POSTGRES", "HOST NAME=" + info.host, "USER NAME=" + info.user}, "ORA-12162"},
        {{"ENGINE=POSTGRES", "SERVER NAME=" + info.database, "HOST NAME=" + info.host, "USER NAME="}, "ORA-01017"},
        {{"ENGINE=POSTGRES", "SERVER NAME=" + info.database, "HOST NAME=" + info.host,
          "PORT=" + QString::number(info.port), "USER NAME=" + info.user, "PASSWORD=wrong"},
         "ORA-01017"},
        {{"ENGINE=ORACLE", "SERVER NAME=x", "USER NAME=y"}, "ORA-12154: unknown database engine: ORACLE"},
    };
    for (const Case& r : refused) {
        const QString error = trtest::ErrorOf([&] { open(r.params, "Default"); });
        EXPECT_TRUE(error.startsWith(QLatin1String(r.error))) << error;
        EXPECT_FALSE(error.contains(info.password)) << error;
    }
}

} // namespace

// Every statement the module sends parses, checks and runs, with the results the module relies
// on, on a small accounting database with stand-in server routines.
#include "translator_module_suite.h"

namespace {

using db::BoundParam;
using db::Value;

// Runs the shared module suite on the SQLite engine and adds two checks of its own: that every
// statement translates, and that the trial balance is the same with and without plan rewrites.
// SetUp builds a new stub server and database for each test, so changes made by one test do not
// reach the next. The suite gets at them through run(), while the tests here also use `db` and
// `server` directly.
class ModuleStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        statements = trtest::ModuleStatementsWithLookups();
        // Accounts 1, 2 and 5 are '1', '1.1' and '2' of the chart, the ones meant as parents.
        server.withChildren = {1, 2, 5};
        // Keyed by account and selector: CAIXA starts with 10 at the head office (selector 1) and
        // BANCOS with 5 at branch 1 (selector 2).
        server.previousBalance = {{{3, 1}, 10.0}, {{4, 2}, 5.0}};
        // The routines are registered before the connection is opened and the schema created.
        server.Install();
        db = std::make_unique<trtest::TestDb>();
        trtest::CreateModuleSchema(*db->conn);
    }

    // Makes a new ModuleRun at each call, but each refers to the same database and the same call
    // log, so it must not outlive the fixture.
    trtest::ModuleRun<trtest::TestDb> run()
    {
        return {*db, statements, [this] { return server.calls.join(","); }, QStringLiteral("VORTA")};
    }
    QString Sql(const char* name) { return run().Sql(name); }
    std::vector<BoundParam> ReportParams(const QString& encerramento = "N", const QString& semMovimento = "N",
                                         Value nivel = {}, Value classificacao = {})
    {
        return run().ReportParams(encerramento, semMovimento, nivel, classificacao);
    }

    // The suite calls this for every engine, so it has to exist even though nothing is added here.
    void AfterSessionHandover() {}

    QMap<QString, QString> statements;
    // Members are destroyed in reverse order: the database goes first, while the server its
    // routines point to still exists, and the registry goes last.
    trtest::ScopedRegistry registry;
    trtest::StubServer server;
    std::unique_ptr<trtest::TestDb> db;
};

TEST_F(ModuleStatements, EveryStatementTranslates)
{
    // Keeps the loop from passing on an empty or cut-down catalogue.
    ASSERT_GE(statements.size(), 30);
    for (auto it = statements.begin(); it != statements.end(); ++it) {
        // Caught per statement, so one failure does not hide those after it and each is reported
        // under its name.
        try {
            db->Translated(it.value());
        } catch (const db::EDatabaseError& e) {
            ADD_FAILURE() << it.key() << ": " << e.Message();
        }
    }
}

TEST_F(ModuleStatements, TrialBalanceSameWithPlainTranslation)
{
    // Classifications that a prefix range could get wrong: wildcards, accents, capitals, NULL.
    for (const char* sql : {
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (7, 1, '1.1%', 'CURINGA', '103', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (8, 1, '1_1', 'SUBLINHADO', '104', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (9, 1, 'Ação', 'ACENTO', '105', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (10, 1, 'AÇÃO', 'CAPITAIS', '106', 0)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (11, 1, NULL, 'SEM CLASSIFICACAO', '107', 1)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (7, TO_DATE('11/03/2024','DD/MM/YYYY'), NULL, 7, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (8, TO_DATE('12/03/2024','DD/MM/YYYY'), 1, 0, 8)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (9, TO_DATE('13/03/2024','DD/MM/YYYY'), NULL, 9, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (10, TO_DATE('14/03/2024','DD/MM/YYYY'), 1, 10, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (11, TO_DATE('14/03/2024','DD/MM/YYYY'), NULL, 0, 11)",
         })
        db->Run(QString::fromUtf8(sql));
    server.previousBalance[{7, 1}] = 70;
    server.previousBalance[{9, 2}] = -90;

    // A second connection that translates with the rewrites off; its results are the reference for
    // the first.
    auto plain = db->OpenAnother();
    db::oracle::TranslateOptions options;
    options.planRewrites = false;
    plain->SetTranslateOptions(options);
    // Rows of a global temporary table belong to one session, so each connection needs its own key
    // set. The casts give the list one element type.
    for (auto* c : {static_cast<db::Connection*>(db->conn.get()), static_cast<db::Connection*>(plain.get())}) {
        c->Execute(Sql("LimpaClausulaIn"), {{"Chave", int64_t(1)}});
        for (const char* id : {"0", "1"})
            c->Execute(Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(1)}, {"DADOS", QString::fromLatin1(id)}});
    }
    const QString report = Sql("Q_Relatorio");
    const std::vector<std::vector<BoundParam>> runs = {
        ReportParams("N", "N"),
        ReportParams("N", "S"),
        ReportParams("S", "N"),
        ReportParams("N", "N", 2.0),
        ReportParams("N", "N", {}, QStringLiteral("1.1")),
        ReportParams("N", "N", {}, QStringLiteral("1_")),
        ReportParams("N", "N", {}, QStringLiteral("A")),
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString rows = trtest::ShowRows(db->Run(report, runs[i]));
        // Two empty results would compare equal, so each run must also give rows.
        EXPECT_FALSE(rows.isEmpty()) << "run " << i;
        EXPECT_EQ(rows, trtest::ShowRows(plain->Execute(report, runs[i]))) << "run " << i;
    }
    // By hand: 1.1 sums 1.1 itself, 1.1.01, 1.1.02 and 1.1% (100 + 0 - 50 + 7 = 57 this month).
    const auto rows = db->Run(report, ReportParams("N", "N")).rows;
    auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return trtest::Show(r[0]) == "1.1"; });
    // Guards the dereference below against a missing row 1.1.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(trtest::Show((*row)[5]), QStringLiteral("57"));
}

using SqliteModuleStatements = ModuleStatements;  // trtest::ModuleStatements is the statements' list

} // namespace

namespace trtest {
// Creates the suite's five checks for SQLite; the alias keeps the fixture apart from the function
// trtest::ModuleStatements.
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, ModuleSuite, SqliteModuleStatements);
} // namespace trtest

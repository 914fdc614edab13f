// The module's own statements that read or call the accounting objects, run through the SQL
// layer (Oracle dialect) on the demo books, as the module's connection runs them.
#include "ServerDb.h"

#include "common/DbValues.h"
#include "db/ClientSettings.h"
#include "db/Identifiers.h"
#include "db/oracle/Translator.h"
#include "db/sqlite/SqliteCatalog.h"
#include "db/sqlite/SqliteDriver.h"
#include "server/CreateCommand.h"
#include "sql/BalanceteSql.h"
#include "sql/ModuleSql.h"
#include "toolkit/DateTime.h"

#include <QDate>

namespace {

using db::BoundParam;
using db::DateValue;
using db::Value;

// One demo database serves the whole suite, and each test gets its own connection to it. Rows a
// test commits are therefore visible to later tests, whereas role, NLS settings and current
// company are set up anew for each one.
class ModuleStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new testsupport::TempDir;
        server::CreateRequest request;
        request.file = dir_->Path(QStringLiteral("demo.db"));
        request.demo = true;
        // CreateDatabase returns the user and role passwords together with the path. They are kept
        // in settings_ because the connections opened later have no other source for them.
        const server::CreatedDatabase created = server::CreateDatabase(request);
        *settings_ = {created.path, created.user, created.userPassword, created.rolePassword};
    }
    // settings_ is left allocated on purpose of the life cycle: a repeated run of the suite
    // assigns into the same object again, while dir_ gets a new TempDir.
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // Logging on comes first, then the role, the NLS settings and the company, since the later
    // statements need the connection. The current company belongs to the connection and starts as
    // null, so company 1 has to be set for each test.
    void SetUp() override
    {
        con_ = db::sqlite::Open(settings_->server, settings_->user, settings_->password);
        // Oracle's SET ROLE takes the password as part of the statement text, not as a bound
        // value, so it is quoted like an identifier before it is put in.
        Exec(module_sql::DefinePapel(db::QuoteIdentifier(settings_->rolePassword)));
        Exec(module_sql::DefineNls());
        Exec(module_sql::DefineEmpresa(), {{QStringLiteral("empresa"), 1.0}});
    }

    db::ResultSet Exec(const QString& sql, const std::vector<BoundParam>& params = {})
    {
        return con_->Execute(sql, params);
    }
    // A statement of the module, as it sends it.
    db::ResultSet Exec(const QStringList& lines, const std::vector<BoundParam>& params = {})
    {
        // The qualified name is needed: inside this class a bare Text would find the member below,
        // which renders a single value.
        return Exec(module_sql::Text(lines), params);
    }

    static Value Day(int y, int m, int d) { return DateValue{toolkit::EncodeDate(y, m, d)}; }
    // The demo books are addressed relative to today's date, so no fixed year may appear in an
    // expectation. Run in 2025, this gives 2023 as the first year, and Year() + 1 gives 2024.
    static int Year() { return QDate::currentDate().year() - 2; }

    // Doubles are written with two decimals, so a zero balance reads 0.00, while the counts and
    // codes compared below appear as plain 4 or 1. Dates and binary values become a question mark;
    // tests that need those look at the variant itself.
    static QString Text(const Value& v)
    {
        static const db::ValueTextForms forms{
            QStringLiteral("null"),
            [](double x) { return QString::number(x, 'f', 2); },
            [](toolkit::TDateTime) { return QStringLiteral("?"); },
            [](const QByteArray&) { return QStringLiteral("?"); },
            {},
        };
        return db::ValueText(v, forms);
    }

    static testsupport::TempDir* dir_;
    static db::ClientSettings* settings_;
    // GoogleTest builds a new fixture object for each test, so the connection and its session
    // settings end with the test that opened it.
    std::unique_ptr<db::sqlite::SqliteConnection> con_;
};

testsupport::TempDir* ModuleStatements::dir_ = nullptr;
// Allocated during static initialization, so it already exists when SetUpTestSuite assigns through
// it. dir_ by contrast starts null and is filled there.
db::ClientSettings* ModuleStatements::settings_ = new db::ClientSettings;

} // namespace

TEST_F(ModuleStatements, LogonAndRoleAreChecked)
{
    EXPECT_THROW(db::sqlite::Open(settings_->server, settings_->user, QStringLiteral("errada")), db::EDatabaseError);
    try {
        Exec(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ERRADA"));
        // Without this line a SET ROLE that wrongly succeeds would skip the catch block and the
        // test would pass.
        ADD_FAILURE() << "a wrong role password was accepted";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    }
    // Run on the connection whose SET ROLE was just refused: the refusal must leave it usable and
    // still logged on as DEMO.
    EXPECT_EQ(Text(Exec(QStringLiteral("SELECT TRIM(USER) U FROM DUAL")).rows.at(0).at(0)), QStringLiteral("DEMO"));
}

TEST_F(ModuleStatements, CompanyListBranchesAndHeadCompany)
{
    const auto empresas = Exec(balancete_sql::Empresa());
    ASSERT_EQ(empresas.rows.size(), 3u);
    // The third column is display text with the company code in front of the name. The literal
    // holds an accented letter, hence fromUtf8.
    EXPECT_EQ(Text(empresas.rows[0][2]), QString::fromUtf8("( 04) ALVORADA ATACADO E LOGÍSTICA S.A."));

    const auto filiais = Exec(balancete_sql::Filial(), {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    ASSERT_EQ(filiais.rows.size(), 3u);

    // One more than the three rows of the branch list above, and equal to the number of ids tried
    // next, where 0 stands for the head office.
    const auto count = Exec(balancete_sql::QuantidadeFiliais(), {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    EXPECT_EQ(Text(count.rows.at(0).at(0)), QStringLiteral("4"));

    for (const char* code : {"0", "1", "2", "3"}) {
        // The company is bound as a number and the branch id as text. The query must match exactly
        // one row even so.
        const auto id = Exec(balancete_sql::Id(), {{QStringLiteral("codigo_empresa"), 1.0}, {QStringLiteral("codigo_filial"), QString::fromLatin1(code)}});
        EXPECT_EQ(id.rows.size(), 1u) << code;
    }

    // Company 4 answers with 1, its head company. The report takes this code as a separate
    // parameter, P_CODIGO_EMPRESA_MATRIZ, because a company may use the chart of another.
    const auto matriz = Exec(module_sql::EmpresaMatriz(), {{QStringLiteral("codigo_empresa"), 4.0}});
    EXPECT_EQ(Text(matriz.rows.at(0).at(0)), QStringLiteral("1"));

    // This is the company SetUp chose through DefineEmpresa, read back on the same connection.
    EXPECT_EQ(Text(Exec(module_sql::EmpresaAtual()).rows.at(0).at(0)), QStringLiteral("1"));
    const auto logo = Exec(module_sql::LogotipoEmpresa());
    ASSERT_EQ(logo.rows.size(), 1u);
    // The logo must arrive as bytes. Text would show any binary value as a question mark, so the
    // variant's type is checked directly.
    EXPECT_TRUE(std::holds_alternative<QByteArray>(logo.rows[0][0]));
}

TEST_F(ModuleStatements, FiscalYearReleaseDaysAndErrors)
{
    const auto impressao = Exec(balancete_sql::Impressao(), {{QStringLiteral("EMPRESA"), 1.0}, {QStringLiteral("DATA"), Day(Year() + 1, 3, 1)}});
    ASSERT_EQ(impressao.rows.size(), 1u);
    EXPECT_EQ(Text(impressao.rows[0][3]), QString::fromUtf8("Marcos Antônio Ferreira"));

    // The question is asked from the first of November, and the answer is the released day as
    // DD/MM/YYYY text. With 2023 as the first year, the expected text is 14/11/2024.
    const auto liberacao = Exec(balancete_sql::Liberacao(), {{QStringLiteral("codigo_empresa"), 1.0}, {QStringLiteral("data_inicial"), Day(Year() + 1, 11, 1)}});
    EXPECT_EQ(Text(liberacao.rows.at(0).at(0)), QStringLiteral("14/11/%1").arg(Year() + 1));

    // The parameter is named 1 because the statement uses a numbered placeholder instead of a
    // word.
    const auto mensagem = Exec(module_sql::MensagemErro(), {{QStringLiteral("1"), QStringLiteral("ORA-01722: invalid number")}});
    EXPECT_EQ(Text(mensagem.rows.at(0).at(0)), QString::fromUtf8("Número inválido: um texto informado não pôde ser convertido em número."));
}

TEST_F(ModuleStatements, RefusedPostingIsRecordedListedAndCleared)
{
    // The entry gets an id of its own, 900000, so that it can be posted and removed without
    // touching the demo entries.
    Exec(QStringLiteral("INSERT INTO VORTA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA) VALUES (900000, 1, :d)"),
         {{QStringLiteral("d"), Day(Year() + 1, 12, 30)}});
    // One line breaks two rules at once: account 1 has sub-accounts, and its debit of 10 has no
    // credit against it. Hence the two rows expected below.
    Exec(QStringLiteral("INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, TIPO, VALOR) VALUES (900000, 1, 'D', 10)"));
    try {
        // Called through a PL/SQL block, so this also covers the translation of BEGIN ... END,
        // whereas the routine tests call the function from a SELECT.
        Exec(QStringLiteral("BEGIN VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(900000); END;"));
        ADD_FAILURE() << "an inconsistent posting passed";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CTB_ONLINE"))) << e.what();
    }
    Exec(module_sql::GravaInconsistencia());
    const auto rows = Exec(module_sql::Inconsistencias());
    EXPECT_EQ(rows.rows.size(), 2u);  // a parent account; debits without credits
    Exec(module_sql::ZeraInconsistencia());
    // The table is named in lower case and without quotes here, which Oracle folds to the same
    // upper-case name used elsewhere.
    EXPECT_TRUE(Exec(QStringLiteral("select * from vorta_fis.inconsistencia_contabilizacao")).rows.empty());
    // The database outlives this test, so the entry is taken out again. DELETE without FROM is
    // Oracle syntax that SQLite itself does not accept, so the line also relies on the
    // translation.
    Exec(QStringLiteral("DELETE VORTA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = 900000"));
}

// The previous balances of the trial balance: key set 1 holds the chosen branches (0 for the
// head office), summed over the branches and the head office as the report query does.
TEST_F(ModuleStatements, PreviousBalancesOverTheKeySet)
{
    // Ids left under key 1 would be added to the sum, so the set is emptied before the new ids go
    // in.
    Exec(module_sql::LimpaClausulaIn(), {{QStringLiteral("Chave"), int64_t(1)}});
    for (const char* id : {"0", "1", "2"})
        Exec(module_sql::GravaClausulaIn(QStringLiteral("NUMERO ) ")),
             {{QStringLiteral("CHAVE"), int64_t(1)}, {QStringLiteral("DADOS"), QString::fromLatin1(id)}});
    // The routine takes the branch shifted by one: the head office is passed as 1, branch 1 as 2,
    // branch 2 as 3. The first term covers the chosen rows of FILIAL, the second adds the head
    // office when 0 is in the set, and NVL turns a missing part into 0 so that it cannot make the
    // whole sum null. Only level 5 accounts without sub-accounts are summed, because a parent
    // repeats the amounts of its children.
    const auto balances = Exec(QStringLiteral(
        "SELECT /*PRG # 8364*/ SUM(NVL((SELECT SUM(VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(C.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, I.ID_FILIAL + 1, NULL, NULL, NULL))"
        "   FROM VORTA_FIS.FILIAL I WHERE I.ID_FILIAL IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)), 0)"
        " + NVL((SELECT VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(C.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, 1, NULL, NULL, NULL) FROM DUAL"
        "   WHERE 0 IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)), 0)) SALDO,"
        " COUNT(*) CONTAS"
        " FROM VORTA_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA_MATRIZ"
        " AND VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"
        " AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO) = 5"),
        {{QStringLiteral("P_DATA_INICIAL"), Day(Year() + 1, 3, 1)}, {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), 1.0}});
    ASSERT_EQ(balances.rows.size(), 1u);
    EXPECT_EQ(Text(balances.rows[0][0]), QStringLiteral("0.00"));  // the books balance to the cent
    // Shows that the zero above is the sum of more than a hundred accounts and not of a nearly
    // empty chart.
    EXPECT_GT(Text(balances.rows[0][1]).toInt(), 100);
}

// The report query of the trial balance, as the window binds it for the whole group in March of
// the second year: every row's current balance is its previous balance plus its movement, and
// the top-level groups balance out.
namespace {

// Amounts are signed: debit balances are positive and credit balances negative, which is why
// balanced books add up to zero.
struct ReportRow {
    QString classificacao;
    double anterior, movimento, atual;
    int nivel;
};

} // namespace

// Fills the key set with the branches, runs the report and checks each row before returning it.
// Since the function returns a value, its checks must be EXPECT; ASSERT compiles only in functions
// returning void.
static std::vector<ReportRow> RunTrialBalance(db::sqlite::SqliteConnection& con, const QStringList& branchIds,
                                              const Value& month, const QString& encerramento)
{
    // Tests call this several times on one connection. Without the clearing, a run for branch 3
    // after one for 0, 1 and 2 would report all four.
    con.Execute(module_sql::Text(module_sql::LimpaClausulaIn()), {{QStringLiteral("Chave"), int64_t(1)}});
    for (const QString& id : branchIds)
        con.Execute(module_sql::Text(module_sql::GravaClausulaIn(QStringLiteral("NUMERO ) "))),
                    {{QStringLiteral("CHAVE"), int64_t(1)}, {QStringLiteral("DADOS"), id}});
    // Accounts without amounts left out, as the window's option "without movement" does.
    const auto report = con.Execute(module_sql::Text(balancete_sql::Relatorio()),
                                    {{QStringLiteral("P_DATA_INICIAL"), month},
                                     {QStringLiteral("P_CODIGO_EMPRESA"), 1.0},
                                     {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), 1.0},
                                     {QStringLiteral("P_ORDEM"), QStringLiteral("C")},
                                     {QStringLiteral("CLASSIFICACAO"), Value()},
                                     {QStringLiteral("P_NIVEL"), Value()},
                                     {QStringLiteral("P_ENCERRAMENTO"), encerramento},
                                     {QStringLiteral("P_SEM_MOVIMENTO"), QStringLiteral("S")},
                                     {QStringLiteral("P_TITULO"), QStringLiteral("Balancete")},
                                     {QStringLiteral("P_REFERENCIA"), QStringLiteral("Referência")},
                                     {QStringLiteral("P_IMPRIMIR_TEXTO"), QStringLiteral("T")}});
    const auto number = testsupport::Num;
    std::vector<ReportRow> rows;
    for (const auto& row : report.rows) {
        rows.push_back({std::get<QString>(row[0]), number(row[3]), number(row[5]), number(row[7]), int(number(row[12]))});
        // Compared in whole cents, since adding doubles leaves tiny remainders: 0.1 + 0.2 is not
        // equal to 0.3, yet both round to 30 cents.
        EXPECT_EQ(qRound64((rows.back().anterior + rows.back().movimento) * 100), qRound64(rows.back().atual * 100))
            << rows.back().classificacao.toStdString();
        const QString sign = db::IsNull(row[4]) ? QString() : std::get<QString>(row[4]);
        // The letter follows the sign of the previous balance. The limit of 0.004 lies below half
        // a cent, so a remainder that prints as 0.00 needs no letter, while 0.01 must have D and
        // -0.01 must have C.
        EXPECT_EQ(sign, rows.back().anterior > 0.004 ? QStringLiteral("D") : rows.back().anterior < -0.004 ? QStringLiteral("C") : QString());
    }
    return rows;
}

// The pointer to member selects which amount column is read. A group absent from the report counts
// as 0, which fits a report that leaves out accounts without amounts.
static qint64 GroupCents(const std::vector<ReportRow>& rows, const QString& group, double ReportRow::*amount)
{
    for (const auto& r : rows)
        if (r.classificacao == group)
            return qRound64(r.*amount * 100);
    return 0;
}

TEST_F(ModuleStatements, TrialBalanceQueryRuns)
{
    // The whole group in March: the top-level groups balance out.
    const auto march = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year() + 1, 3, 1), QStringLiteral("N"));
    ASSERT_GT(march.size(), 50u);
    EXPECT_EQ(march.front().classificacao, QStringLiteral("1"));
    qint64 total = 0;
    // Only level 1 is added, because the deeper rows hold the same amounts broken down and would
    // count them again.
    for (const auto& r : march)
        if (r.nivel == 1)
            total += qRound64(r.atual * 100);
    EXPECT_EQ(total, 0);
    EXPECT_LT(GroupCents(march, QStringLiteral("4"), &ReportRow::anterior), 0);  // two months of revenue so far

    // December: with the closing entries the result accounts end at zero; leaving them out
    // shows the year's result.
    const auto closed = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year(), 12, 1), QStringLiteral("N"));
    // N keeps the closing entries in, which bring groups 4 and 5 back to zero by the end of
    // December. The same month is run again below with S, which leaves them out.
    EXPECT_EQ(GroupCents(closed, QStringLiteral("4"), &ReportRow::atual), 0);
    EXPECT_EQ(GroupCents(closed, QStringLiteral("5"), &ReportRow::atual), 0);
    const auto open = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year(), 12, 1), QStringLiteral("S"));
    EXPECT_LT(GroupCents(open, QStringLiteral("4"), &ReportRow::atual), 0);
    EXPECT_GT(GroupCents(open, QStringLiteral("5"), &ReportRow::atual), 0);
    // The closing entries do not touch group 1, so its balance must be the same with and without
    // them.
    EXPECT_EQ(GroupCents(open, QStringLiteral("1"), &ReportRow::atual), GroupCents(closed, QStringLiteral("1"), &ReportRow::atual));

    // The affiliate alone: its branch id on the group's chart.
    const auto affiliate = RunTrialBalance(*con_, {"3"}, Day(Year() + 1, 6, 1), QStringLiteral("N"));
    // Checked before the sum of the five groups, so that the zero expected there cannot come from
    // an empty report.
    EXPECT_GT(GroupCents(affiliate, QStringLiteral("1"), &ReportRow::atual), 0);
    EXPECT_EQ(GroupCents(affiliate, QStringLiteral("1"), &ReportRow::atual) + GroupCents(affiliate, QStringLiteral("2"), &ReportRow::atual)
                  + GroupCents(affiliate, QStringLiteral("3"), &ReportRow::atual) + GroupCents(affiliate, QStringLiteral("4"), &ReportRow::atual)
                  + GroupCents(affiliate, QStringLiteral("5"), &ReportRow::atual),
              0);
}

// A chart of twenty thousand accounts: the report sums every account's rows through a range of
// the classification's index. Counted by ANALYZE, such a chart made SQLite's fixed guesses (a
// range bounded by another table's column keeps 1/64 of its rows, an automatic index 20 a probe)
// swap the range for an automatic index on the company and compare every account with every
// other one: a minute and a half instead of a second.
TEST(ModuleStatementsLargeChart, TrialBalanceSeeksEachAccountsRange)
{
    testsupport::TempDir dir;
    server::CreateRequest request;
    request.file = dir.Path(QStringLiteral("chart.db"));
    request.bench = server::BenchSize{20000, 2, 31, 1};
    const server::CreatedDatabase created = server::CreateDatabase(request);
    auto con = db::sqlite::Open(created.path, created.user, created.userPassword);
    con->Execute(module_sql::Text(module_sql::DefinePapel(db::QuoteIdentifier(created.rolePassword))), {});
    con->Execute(module_sql::Text(module_sql::LimpaClausulaIn()), {{QStringLiteral("Chave"), int64_t(1)}});

    db::sqlite::SqliteCatalog catalog(con->Native());
    // The report goes through the same translator the connection uses, with the catalog of this
    // database. The last step of the translation is the query whose plan is examined.
    const auto translation = db::oracle::Translate(module_sql::Text(balancete_sql::Relatorio()), catalog);
    const QByteArray explain = "EXPLAIN QUERY PLAN " + translation->steps.back().sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // Prepared on the native handle, because the statement is already in SQLite's own dialect.
    // EXPLAIN QUERY PLAN describes the query without running it, so the test depends on the chosen
    // plan and not on the speed of the machine.
    ASSERT_EQ(sqlite3_prepare_v2(con->Native(), explain.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(con->Native());
    QStringList plan;
    // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step; the columns before it
    // are numbers that link the steps.
    while (sqlite3_step(st) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    const QString text = plan.join(QLatin1Char('\n'));
    // SQLite gives such a name to the index it builds for a UNIQUE or PRIMARY KEY constraint,
    // numbered within the table, so changing the table's constraints can change the 2. The company
    // must be matched by equality and the classification by a range, so that each account reads
    // only its own stretch of the index.
    EXPECT_TRUE(text.contains(QLatin1String("SEARCH F USING INDEX sqlite_autoindex_VORTA_FIS.CONTA_CONTABIL_2 "
                                            "(CODIGO_EMPRESA=? AND CLASSIFICACAO>? AND CLASSIFICACAO<?)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("F USING AUTOMATIC"))) << text.toStdString();
}

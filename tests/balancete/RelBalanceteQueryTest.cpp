// The trial balance window from its controls to the rows of its report query: the default branch
// memo, both validations, the branch caption, and the figures of every option, against books whose
// trial balance was worked out by hand (see BalanceteFixture.h).
#include "BalanceteFixture.h"

#include "balancete/BalanceteReport.h"
#include "report/Elements.h"
#include "gui/DBLookupComboBox.h"
#include "ui/NumEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using balancetetest::BalanceteTest;

QString Row(const QString& classification, const QString& code, int level, const QString& description,
            const QString& previous, const QString& movement, const QString& current)
{
    auto letter = [](const QString& amount) {
        return amount.startsWith('-') ? QStringLiteral("C") : amount == QLatin1String("0.00") ? QString() : QStringLiteral("D");
    };
    return QStringList{classification, code, QString(4 * (level - 1), QLatin1Char(' ')) + description,
                       previous, letter(previous), movement, letter(movement), current, letter(current)}
        .join(QLatin1Char('|'));
}

// Every branch of Alfa in March 2024 (the hand-worked figures of the fixture).
const QStringList kAlfaMarch = {
    Row("1", "", 1, "ATIVO", "1290.50", "1234867.89", "1236158.39"),
    Row("1.1", "", 2, "ATIVO CIRCULANTE", "1290.50", "1234867.89", "1236158.39"),
    Row("1.1.01", "", 3, "DISPONIVEL", "1290.50", "1234867.89", "1236158.39"),
    Row("1.1.01.001", "", 4, "CAIXA E BANCOS", "1290.50", "1234867.89", "1236158.39"),
    Row("1.1.01.001.0001", "101", 5, "Caixa Matriz", "1000.00", "300.00", "1300.00"),
    Row("1.1.01.001.0002", "102", 5, "Banco Alfa", "250.50", "1234567.89", "1234818.39"),
    Row("1.1.01.001.0003", "103", 5, "Caixa Antigo", "40.00", "0.00", "40.00"),
    Row("2", "", 1, "PASSIVO", "-1000.00", "-1234907.89", "-1235907.89"),
    Row("2.1", "", 2, "PASSIVO CIRCULANTE", "-1000.00", "-1234907.89", "-1235907.89"),
    Row("2.1.01", "201", 3, "Fornecedores", "-1000.00", "-1234907.89", "-1235907.89"),
    Row("3", "", 1, "RECEITAS", "-290.50", "40.00", "-250.50"),
    Row("3.1", "", 2, "RECEITAS OPERACIONAIS", "-290.50", "40.00", "-250.50"),
    Row("3.1.01", "301", 3, "Vendas", "-290.50", "40.00", "-250.50"),
};

TEST_F(BalanceteTest, DefaultBranchMemoFollowsTheSessionCompany)
{
    struct Case {
        int current;
        QString combo;   // the company shown
        QString memo;
        bool memoEnabled;
    } cases[] = {
        {1, QStringLiteral("( 01) Alfa Comércio Ltda"), QStringLiteral("0\n2\n5"), true},
        {2, QStringLiteral("( 01) Alfa Comércio Ltda"), QStringLiteral("0\n2\n5"), true},  // a branch: its owner
        {3, QStringLiteral("( 03) Beta Coligada S.A."), QStringLiteral("3"), false},       // affiliated: itself
        {6, QStringLiteral("( 06) Gama Serviços"), QStringLiteral("0"), true},
        {99, QString(), QString(), true},                                                  // no such company
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        TF_RelBalancete& w = Open(c.current);
        EXPECT_EQ(w.DBLookupComboBox1->currentText(), c.combo);
        EXPECT_EQ(w.MemoFilial->toPlainText(), c.memo);
        EXPECT_EQ(w.MemoFilial->isEnabled(), c.memoEnabled);
        EXPECT_EQ(w.b_filial->isEnabled(), c.memoEnabled);
    }
    EXPECT_TRUE(dialogs.Shown().empty());  // closing the earlier windows reported nothing
    // Without a company the run stops at the empty memo, and leaving the combo changes nothing.
    window->DBLookupComboBox1CloseUp(window->DBLookupComboBox1);
    EXPECT_EQ(window->MemoFilial->toPlainText(), QString());
    Run();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("É necessário informar a filial!"));
    // Branches typed before choosing a company are not taken for the first company of the list.
    SetMemo(QStringLiteral("0"));
    Run();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, QStringLiteral("É necessário informar a empresa!"));
    EXPECT_FALSE(window->Q_Relatorio->Active());
}

TEST_F(BalanceteTest, ClosingUpOnTheSameCompanyKeepsTheUsersMemo)
{
    TF_RelBalancete& w = Open();
    EXPECT_EQ(w.Label5->text(), QStringLiteral("7"));
    EXPECT_EQ(w.Label8->text(), QStringLiteral("41"));
    SetMemo(QStringLiteral("2"));
    w.NumEdit2->SetValue(2023);  // a year without configuration
    w.DBLookupComboBox1CloseUp(w.DBLookupComboBox1);
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("2"));
    EXPECT_EQ(w.Label5->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Label8->text(), QStringLiteral("1"));
}

TEST_F(BalanceteTest, ValidationsStopTheRunWithTheirMessages)
{
    TF_RelBalancete& w = Open();
    SetMemo(QStringLiteral("0\n2"));
    Run();
    ASSERT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(KeySet(), (QStringList{"0", "1"}));

    // An empty memo: message, focus, and the key set of the last run untouched.
    SetMemo(QString());
    w.activateWindow();
    Run();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("É necessário informar a filial!"));
    EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Error);
    EXPECT_EQ(QApplication::focusWidget(), w.MemoFilial);
    EXPECT_EQ(KeySet(), (QStringList{"0", "1"}));

    // A line that is no branch of the head company: the lines before it stay resolved.
    dialogs.Clear();
    SetMemo(QStringLiteral("5\n9 \n0"));
    Run();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("Filial (9 ) não cadastrada para empresa informada!"));
    EXPECT_EQ(KeySet(), (QStringList{"2"}));
    EXPECT_FALSE(w.Running());  // the next click runs again

    // A line the database cannot read as a number is named in the window's words, not left to
    // the database's conversion error; what it reads as a number is looked up as before.
    const std::pair<QString, QString> lines[] = {{QStringLiteral("2\nabc\n0"), QStringLiteral("abc")},
                                                 {QStringLiteral("2\n2.0"), QStringLiteral("2.0")}};
    for (const auto& [memo, line] : lines) {
        dialogs.Clear();
        SetMemo(memo);
        Run();
        ASSERT_EQ(dialogs.Shown().size(), 1u) << line.toStdString();
        EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("Filial (") + line
                                               + QStringLiteral(") inválida: o código da filial deve ser um número!"));
        EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Error);
        EXPECT_EQ(QApplication::focusWidget(), w.MemoFilial);
        EXPECT_EQ(KeySet(), (QStringList{"1"}));
    }
    dialogs.Clear();
    SetMemo(QStringLiteral("+2\n 0"));
    Run();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(KeySet(), (QStringList{"0", "1"}));
}

TEST_F(BalanceteTest, BranchCaptionCountsDistinctBranches)
{
    struct Case {
        int company;
        QString memo;
        QString caption;
    } cases[] = {
        // Alfa's branch total counts its affiliated company's registration (code 3) as well.
        {1, QStringLiteral("0\n2\n5\n3"), QStringLiteral("<Todas>")},
        {1, QStringLiteral("0\n2\n5"), QStringLiteral("0 / 2 / 5")},
        {1, QStringLiteral("0\n5"), QStringLiteral("0 / 5")},
        {1, QStringLiteral("\n 2\n\n0 \n"), QStringLiteral("2 / 0")},  // blank lines skipped, lines trimmed
        {1, QStringLiteral("2"), QStringLiteral("2-Alfa Filial Sul")},
        {1, QStringLiteral("0"), QStringLiteral("< Matriz >")},
        // One branch typed twice is one branch, and three lines are not every branch.
        {1, QStringLiteral("2\n2"), QStringLiteral("2-Alfa Filial Sul")},
        {1, QStringLiteral("0\n2\n2\n5"), QStringLiteral("0 / 2 / 2 / 5")},
        {6, QStringLiteral("0"), QStringLiteral("< Matriz >")},  // no branches: one of one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        Open(c.company);
        SetMemo(c.memo);
        Run();
        ASSERT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(window->LegendaFiliais(), c.caption);
        EXPECT_EQ(window->Layout->ppLabel23->Caption(), c.caption);
    }
    EXPECT_EQ(window->Layout->ppLabel29->Caption(), QStringLiteral("( 06) Gama Serviços"));
}

TEST_F(BalanceteTest, FiguresOfEveryBranchListEachAccountOnce)
{
    Open();
    Run();
    // "CAIXA E BANCOS" sums an active and an inactive sub-account: one row with all amounts.
    EXPECT_EQ(Rows(), kAlfaMarch);
    EXPECT_EQ(window->Q_Relatorio->FieldCount(), 21);
}

TEST_F(BalanceteTest, ShowingAccountsWithoutMovementAddsActiveOnesOnly)
{
    TF_RelBalancete& w = Open();
    w.CheckBox6->setChecked(false);
    Run();
    QStringList expected = kAlfaMarch;
    expected.insert(10, Row("2.1.02", "202", 3, "Emprestimos", "0.00", "0.00", "0.00"));
    EXPECT_EQ(Rows(), expected);  // the inactive "Conta Encerrada" without amounts stays out
}

TEST_F(BalanceteTest, BranchesAndClosingEntriesSelectTheMovement)
{
    TF_RelBalancete& w = Open();
    SetMemo(QStringLiteral("2"));
    Run();
    EXPECT_EQ(Rows(), (QStringList{
                          Row("1", "", 1, "ATIVO", "250.50", "0.00", "250.50"),
                          Row("1.1", "", 2, "ATIVO CIRCULANTE", "250.50", "0.00", "250.50"),
                          Row("1.1.01", "", 3, "DISPONIVEL", "250.50", "0.00", "250.50"),
                          Row("1.1.01.001", "", 4, "CAIXA E BANCOS", "250.50", "0.00", "250.50"),
                          Row("1.1.01.001.0002", "102", 5, "Banco Alfa", "250.50", "0.00", "250.50"),
                          Row("3", "", 1, "RECEITAS", "-250.50", "0.00", "-250.50"),
                          Row("3.1", "", 2, "RECEITAS OPERACIONAIS", "-250.50", "0.00", "-250.50"),
                          Row("3.1.01", "301", 3, "Vendas", "-250.50", "0.00", "-250.50"),
                      }));

    SetMemo(QStringLiteral("0"));
    Run();
    QStringList rows = Rows();
    EXPECT_TRUE(rows.contains(Row("2.1.01", "201", 3, "Fornecedores", "-1000.00", "-340.00", "-1340.00")));
    EXPECT_TRUE(rows.contains(Row("3.1.01", "301", 3, "Vendas", "-40.00", "40.00", "0.00")));

    w.CheckBox5->setChecked(true);  // without the year-end closing entry
    Run();
    rows = Rows();
    EXPECT_TRUE(rows.contains(Row("2.1.01", "201", 3, "Fornecedores", "-1000.00", "0.00", "-1000.00")));
    EXPECT_TRUE(rows.contains(Row("3.1.01", "301", 3, "Vendas", "-40.00", "-300.00", "-340.00")));
    EXPECT_TRUE(rows.contains(Row("1.1.01.001.0001", "101", 5, "Caixa Matriz", "1000.00", "300.00", "1300.00")));
}

TEST_F(BalanceteTest, LevelLimitAndClassificationFilter)
{
    TF_RelBalancete& w = Open();
    w.CheckBox4->setChecked(true);
    EXPECT_TRUE(w.NumEdit1->isVisibleTo(&w));
    w.NumEdit1->SetValue(2);
    Run();
    EXPECT_EQ(Rows(), (QStringList{kAlfaMarch[0], kAlfaMarch[1], kAlfaMarch[7], kAlfaMarch[8], kAlfaMarch[10], kAlfaMarch[11]}));
    w.CheckBox4->setChecked(false);

    // The filter keeps the matching accounts with their ancestors, which then sum only them.
    w.CheckBox8->setChecked(true);
    EXPECT_TRUE(w.Edit2->isVisibleTo(&w));
    w.Edit2->setText(QStringLiteral("1.1.01.001.0002"));
    Run();
    const QString ancestors[] = {"1", "1.1", "1.1.01", "1.1.01.001"};
    const QString names[] = {"ATIVO", "ATIVO CIRCULANTE", "DISPONIVEL", "CAIXA E BANCOS"};
    QStringList expected;
    for (int level = 1; level <= 4; ++level)
        expected << Row(ancestors[level - 1], "", level, names[level - 1], "250.50", "1234567.89", "1234818.39");
    expected << kAlfaMarch[5];
    EXPECT_EQ(Rows(), expected);

    w.Edit2->clear();  // an empty filter lists every account
    Run();
    EXPECT_EQ(Rows(), kAlfaMarch);
}

TEST_F(BalanceteTest, AlphabeticalOrderMovesOnlyDeepAccountsWithACode)
{
    TF_RelBalancete& w = Open();
    w.RadioButton2->setChecked(true);
    Run();
    EXPECT_EQ(Classifications(), (QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.001.0002", "1.1.01.001.0003",
                                              "1.1.01.001.0001", "2", "2.1", "2.1.01", "3", "3.1", "3.1.01"}));
}

TEST_F(BalanceteTest, ParametersOfTheRunReachTheRows)
{
    TF_RelBalancete& w = Open();
    Run();
    db::Query& q = *w.Q_Relatorio;
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_TITULO")).AsString(), QStringLiteral("Balancete"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_REFERENCIA")).AsString(), QStringLiteral("Referência: Março de 2024"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_EMPRESA")).AsString(), QStringLiteral("Empresa: ( 01) Alfa Comércio Ltda"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("DEMO"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_IMPRIMIR_TEXTO")).AsString(), QStringLiteral("P"));

    w.CheckBox7->setChecked(true);
    EXPECT_TRUE(w.Edit1->isEnabled());
    w.RadioButton4->setChecked(true);
    w.Edit1->setText(QStringLiteral("SALDOS INICIAIS EM 01/03/2024"));
    Run();
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_TITULO")).AsString(), QStringLiteral("Balancete de Abertura"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_REFERENCIA")).AsString(), QStringLiteral("SALDOS INICIAIS EM 01/03/2024"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P_IMPRIMIR_TEXTO")).AsString(), QStringLiteral("T"));
}

} // namespace

#include "lookup/C_PesquisaGlobal5.h"
#include "output/OutputTestSupport.h"

namespace {

TEST_F(BalanceteTest, F3InTheMemoAddsTheBranchChosenInTheLookup)
{
    TF_PesquisaGlobal5 pesquisa;
    F_PesquisaGlobal5 = &pesquisa;
    TF_RelBalancete& w = Open();
    SetMemo(QStringLiteral("2\n"));
    QStringList offered;
    auto accept = [&] {
        testoutput::WhenActive([&] { return static_cast<QWidget*>(&pesquisa); },
                               [&](QWidget*) {
                                   offered.clear();
                                   QAbstractItemModel* model = pesquisa.DBGrid1->model();
                                   for (int row = 0; row < model->rowCount(); ++row)
                                       offered << model->index(row, 0).data().toString();
                                   pesquisa.B_OK->Click();
                               });
    };
    accept();
    QTest::keyClick(w.MemoFilial, Qt::Key_F3);
    EXPECT_EQ(offered, (QStringList{"0", "2", "5"}));  // Alfa's ordinary branches and the head office
    accept();
    w.b_filial->Click();  // the same branch again: nothing checks for it
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("2\n0\n0"));
    F_PesquisaGlobal5 = nullptr;
}

} // namespace

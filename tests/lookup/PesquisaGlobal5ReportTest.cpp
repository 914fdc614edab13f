// The lookup window for report filters: marking rows, the active/inactive filter and the list of
// texts it answers.
#include "LookupFixture.h"

#include "common/KeyboardSupport.h"

#include "db/Query.h"
#include "lookup/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

using namespace lookuptest;

namespace {

const QString kSqlMarcavel = QStringLiteral("SELECT 0 SEL, CODIGO, NOME, ATIVO FROM CLIENTE");

class PesquisaGlobal5Report : public ::testing::Test {
protected:
    LookupDatabase db;
    TF_PesquisaGlobal5Report dialog;

    std::unique_ptr<QStringList> Open(std::function<void()> steps)
    {
        WhileOpen(&dialog, std::move(steps));
        return dialog.Open();
    }
    void Multiple(const QString& sql = kSqlMarcavel)
    {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog.parametrosPesquisa.ResultField = toolkit::Variant::Integer(1);  // CODIGO
    }
    int DataColumn(const QString& field)
    {
        for (int c = 1; c < 10; ++c)
            if (dialog.cxGrid1->ColumnFieldName(c) == field)
                return c;
        return -1;
    }
    QStringList Codes() { return Column(dialog.cxGrid1, DataColumn(QStringLiteral("CODIGO"))); }
    void Mark(int row)
    {
        const QRect cell = dialog.cxGrid1->visualRect(dialog.cxGrid1->model()->index(row, 0));
        QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QStringList Checks()
    {
        QStringList marks;
        const QAbstractItemModel* model = dialog.cxGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            marks << (model->data(model->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked ? "1" : "0");
        return marks;
    }
    void ExpectReset()
    {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.ToInt64(), 1);
        EXPECT_EQ(p.DefaultField.ToInt64(), 2);
        EXPECT_EQ(p.DefaultOperator.ToInt64(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }
};

} // namespace

TEST_F(PesquisaGlobal5Report, MarkedRowsAreAnswered)
{
    Multiple();
    const auto answer = Open([&] {
        // Only the active rows are listed at first; SEL and ATIVO are not offered for searching.
        EXPECT_EQ(Codes(), (QStringList{"1", "2", "4", "5"}));
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(TF_PesquisaGlobal5Report::grdAtivo));
        // Two columns to show: they share the grid's width, the last taking what the split leaves.
        EXPECT_NEAR(dialog.cxGrid1->columnWidth(1), dialog.cxGrid1->columnWidth(2), 2);
        EXPECT_EQ(dialog.cxGrid1->columnWidth(0), 41);
        Mark(1);
        Mark(3);
        EXPECT_EQ(Checks(), (QStringList{"0", "1", "0", "1"}));
        Screenshot(&dialog, QStringLiteral("PesquisaGlobal5Report"));
        Click(dialog.B_OK);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"2", "5"}));
    ExpectReset();
}

TEST_F(PesquisaGlobal5Report, MarkingButtonsKeepTheCurrentRow)
{
    Multiple();
    const auto answer = Open([&] {
        dialog.cxGrid1->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        EXPECT_EQ(dialog.Query->RecNo(), 3);
        Click(dialog.b_SelecionarTodos);
        EXPECT_EQ(Checks(), (QStringList{"1", "1", "1", "1"}));
        EXPECT_EQ(dialog.Query->RecNo(), 3);
        Mark(0);
        Click(dialog.b_InverterSelecao);
        EXPECT_EQ(Checks(), (QStringList{"1", "0", "0", "0"}));
        Click(dialog.b_DesmarcarTodos);
        EXPECT_EQ(Checks(), (QStringList{"0", "0", "0", "0"}));
        Press(Qt::Key_Return);  // nothing marked, several rows
    });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isEmpty());
}

TEST_F(PesquisaGlobal5Report, DoubleClickedRowJoinsTheMarkedOnes)
{
    Multiple();
    const auto answer = Open([&] {
        Mark(0);
        DoubleClickRow(dialog.cxGrid1, 2, DataColumn(QStringLiteral("NOME")));
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"1", "4"}));
}

TEST_F(PesquisaGlobal5Report, SearchDownToOneRowAnswersEveryColumnOfIt)
{
    Multiple();
    const auto answer = Open([&] {
        dialog.Word_Search->setText(QStringLiteral("ávila"));
        dialog.Word_Search->setFocus();
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"0", "4", "D'Ávila & Filhos", "1"}));
}

TEST_F(PesquisaGlobal5Report, ActiveFilter)
{
    const toolkit::DialogRecorder& messages = db.messages;
    Multiple();
    Open([&] {
        Click(dialog.chkAtivos);  // neither box: a message, and the rows stay
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(Codes(), (QStringList{"1", "2", "4", "5"}));
        Click(dialog.chkInativos);
        EXPECT_EQ(Codes(), (QStringList{"3", "6"}));
        // Inactive rows are drawn in red, the current row white on dark blue.
        QColor text, background;
        dialog.cxGrid1DBTableView1CustomDrawCell(2, 1, false, text, background);
        EXPECT_EQ(text, QColor(Qt::red));
        dialog.cxGrid1DBTableView1CustomDrawCell(2, 1, true, text, background);
        EXPECT_EQ(text, QColor(Qt::white));
        EXPECT_EQ(background, QColor(10, 36, 106));
        Click(dialog.chkAtivos);
        EXPECT_EQ(Codes().size(), 6);
        QColor activeText;
        dialog.cxGrid1DBTableView1CustomDrawCell(1, 1, false, activeText, background);
        EXPECT_EQ(activeText, QColor(Qt::black));
        Press(Qt::Key_Escape);
    });
    // Shown again, the boxes start over.
    Multiple();
    Open([&] {
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Report, SingleChoiceAnswersTheRowAndFitsWideResults)
{
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME, CIDADE, CODIGO * 10 DEZ FROM CLIENTE");
    const auto answer = Open([&] {
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(0));
        EXPECT_FALSE(dialog.cxGrid1->isColumnHidden(4));
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(5));
        EXPECT_TRUE(dialog.cxGrid1->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Interactive);
        EXPECT_EQ(Codes().size(), 6);
        dialog.cxGrid1->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"5", "50% Desconto", "", "50"}));
    ExpectReset();
}

TEST_F(PesquisaGlobal5Report, CancelAndFailuresAnswerNothingAndReset)
{
    Multiple();
    EXPECT_EQ(Open([&] { Press(Qt::Key_Escape); }), nullptr);
    ExpectReset();
    // More columns than the grid holds: Open fails inside, silently.
    dialog.parametrosPesquisa.Sql = QStringLiteral(
        "SELECT CODIGO A1, CODIGO A2, CODIGO A3, CODIGO A4, CODIGO A5, CODIGO A6, CODIGO A7, CODIGO A8, "
        "CODIGO A9, CODIGO A10 FROM CLIENTE");
    EXPECT_EQ(dialog.Open(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    ExpectReset();
    EXPECT_TRUE(db.errors.isEmpty());
    // ATIVO only inside a longer name: the searches fail and reach the handler; the window stays.
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME NOME_INATIVO FROM CLIENTE");
    EXPECT_EQ(Open([&] {
                  EXPECT_EQ(Codes().size(), 0);
                  Press(Qt::Key_Escape);
              }),
              nullptr);
    EXPECT_EQ(db.errors.size(), 1);
}

// The search run while the window comes up finds one row: the window stays open, and the row is
// answered only when the user accepts it.
TEST_F(PesquisaGlobal5Report, TheSearchOfTheShowingNeverClosesTheWindow)
{
    Multiple(QStringLiteral("SELECT 0 SEL, CODIGO, NOME, ATIVO FROM CLIENTE WHERE CODIGO = 4"));
    bool stayed = false;
    const auto answer = Open([&] {
        stayed = dialog.isVisible();
        EXPECT_EQ(Codes(), QStringList{"4"});
        Click(dialog.B_OK);
    });
    EXPECT_TRUE(stayed);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"0", "4", "D'Ávila & Filhos", "1"}));
}

// F3 searches from wherever the focus is; narrowed to one row, the search accepts it.
TEST_F(PesquisaGlobal5Report, F3SearchesForTheTypedWord)
{
    Multiple();
    const auto answer = Open([&] {
        dialog.Word_Search->setText(QStringLiteral("a"));  // typed, not yet searched
        dialog.cxGrid1->setFocus();
        Press(Qt::Key_F3);
        EXPECT_EQ(Codes(), (QStringList{"1", "2", "4"}));  // the active names holding an A
        EXPECT_TRUE(dialog.isVisible());
        dialog.Word_Search->setText(QStringLiteral("peças"));
        dialog.cxGrid1->setFocus();
        Press(Qt::Key_F3);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"0", "2", "Sul Peças", "1"}));
}

// A title click orders the rows in the grid, a second click the other way, and a search keeps
// the order; the row answered is the one clicked in the ordered grid.
TEST_F(PesquisaGlobal5Report, TitleClicksOrderTheRowsAndTheAnswerFollowsTheGrid)
{
    Multiple();
    const auto answer = Open([&] {
        const int name = DataColumn(QStringLiteral("NOME"));
        ClickTitle(dialog.cxGrid1, name);
        EXPECT_EQ(Column(dialog.cxGrid1, name),
                  (QStringList{"50% Desconto", "D'Ávila & Filhos", "Sul Peças", "São João Ltda"}));
        ClickTitle(dialog.cxGrid1, name);
        EXPECT_EQ(Codes(), (QStringList{"1", "2", "4", "5"}));
        Click(dialog.chkInativos);  // every row, still in the clicked order
        EXPECT_EQ(Codes(), (QStringList{"6", "1", "2", "3", "4", "5"}));
        Mark(1);
        DoubleClickRow(dialog.cxGrid1, 3, name);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"1", "3"}));
}

namespace {

// Marking by keys alone: Space on the current row, Ctrl+T, Ctrl+N and Ctrl+I for all, none and the
// others; Enter answers the marked rows.
TEST_F(PesquisaGlobal5Report, RowsAreMarkedByKeysAlone)
{
    Multiple();
    const auto answer = Open([&] {
        EXPECT_EQ(testsupport::MnemonicClashes(&dialog), "");
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        for (int i = 0; i < 5 && QApplication::focusWidget() != dialog.cxGrid1; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.cxGrid1);
        Press(Qt::Key_Space);            // the first row, whichever of its cells is current
        Press(Qt::Key_Down);
        Press(Qt::Key_Right);
        Press(Qt::Key_Space);
        EXPECT_EQ(Checks(), (QStringList{"1", "1", "0", "0"}));
        Press(Qt::Key_Space);            // again: unmarked
        EXPECT_EQ(Checks(), (QStringList{"1", "0", "0", "0"}));
        Press(Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::WaitFor([&] { return Checks() == QStringList({"0", "1", "1", "1"}); })) << Checks().join(' ').toStdString();
        Press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::WaitFor([&] { return Checks() == QStringList({"0", "0", "0", "0"}); }));
        Press(Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::WaitFor([&] { return Checks() == QStringList({"1", "1", "1", "1"}); }));
        Press(Qt::Key_Up);
        Press(Qt::Key_Space);            // the first row out again
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (QStringList{"2", "4", "5"}));
}

// The grid's width is used: columns as wide as their texts, the last one taking what is left, the
// first data column never under 50, and a column the user widens stays so.
TEST_F(PesquisaGlobal5Report, ColumnsFitTheirTextsWithinTheGrid)
{
    const QString longo = QStringLiteral("Comercial Alvorada Distribuidora Ltda ME");
    db.Run(QStringLiteral("INSERT INTO CLIENTE VALUES (7, '%1', 'Porto Alegre', 1)").arg(longo));
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME, CIDADE, CODIGO * 10 DEZ FROM CLIENTE");
    const auto answer = Open([&] {
        QHeaderView* header = dialog.cxGrid1->horizontalHeader();
        const int nome = DataColumn(QStringLiteral("NOME"));
        EXPECT_GE(header->sectionSize(DataColumn(QStringLiteral("CODIGO"))), 50);
        const QFontMetrics metrics(dialog.cxGrid1->font());
        EXPECT_GE(header->sectionSize(nome), metrics.horizontalAdvance(longo)) << "the whole name shows";
        int used = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!dialog.cxGrid1->isColumnHidden(c))
                used += header->sectionSize(c);
        EXPECT_EQ(used, dialog.cxGrid1->viewport()->width()) << "the last column takes the rest";
        EXPECT_EQ(dialog.cxGrid1->horizontalScrollBar()->maximum(), 0) << "every column in view";

        // The user widens "NOME" by its right edge; a search shows the same columns again.
        const int edge = header->sectionViewportPosition(nome) + header->sectionSize(nome) - 1;
        const int before = header->sectionSize(nome);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, header->height() / 2));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, header->height() / 2));
        EXPECT_NEAR(header->sectionSize(nome), before + 40, 2);
        dialog.Word_Search->setFocus();
        Press(Qt::Key_F3);
        EXPECT_NEAR(header->sectionSize(nome), before + 40, 2) << "the user's width is kept";
        Press(Qt::Key_Escape);
    });
    EXPECT_FALSE(answer);
}

// Texts wider than the grid: the widest column gives way, the others keep their texts whole.
TEST_F(PesquisaGlobal5Report, AColumnTooWideForTheGridGivesWay)
{
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, NOME || ' / ' || NOME || ' / ' || NOME || ' / ' || NOME LONGO, CIDADE FROM CLIENTE");
    const auto answer = Open([&] {
        const QFontMetrics metrics(dialog.cxGrid1->font());
        EXPECT_EQ(dialog.cxGrid1->horizontalScrollBar()->maximum(), 0) << "every column in view";
        EXPECT_LT(dialog.cxGrid1->columnWidth(DataColumn(QStringLiteral("LONGO"))),
                  metrics.horizontalAdvance(QStringLiteral("D'Ávila & Filhos / D'Ávila & Filhos / D'Ávila & Filhos")));
        EXPECT_GE(dialog.cxGrid1->columnWidth(DataColumn(QStringLiteral("CIDADE"))),
                  metrics.horizontalAdvance(QStringLiteral("Caxias do Sul")));
        Press(Qt::Key_Escape);
    });
    EXPECT_FALSE(answer);
}

} // namespace

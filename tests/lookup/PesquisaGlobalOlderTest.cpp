// The two older single-choice lookup windows: the one with the general caller contract that
// never closes by itself, and the one whose caller fills its query and reads every column back.
#include "LookupFixture.h"

#include "db/Query.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace lookuptest;

namespace {

// Drives two modal lookup windows that stay open after a search, even one that finds a single row,
// so the user always accepts or cancels. The first fixture passes statement, columns and operator
// to Open; the second fills the dialog's query, result column and search flag beforehand and can
// read the accepted row back afterwards. In both, the steps are registered before the blocking
// Open call and end by closing the window. A last test builds all four lookup windows and compares
// their command letters.
class PesquisaGlobal2 : public ::testing::Test {
protected:
    LookupDatabase db;
    TF_PesquisaGlobal2 dialog;

    // Operator 1 is "Contendo" in this window, while the newer window has it at 3.
    toolkit::Variant Open(std::function<void()> steps, int defaultField = 2, int defaultOperator = 1,
                          pgStyle style = pgWordSearch, const QString& sql = kSqlClientes)
    {
        WhileOpen(&dialog, std::move(steps));
        return dialog.Open(sql, 1, defaultField, defaultOperator, style);
    }
    QStringList Codes() { return Column(dialog.DBGrid1, 0); }
};

// The caller's side of this window's contract is plain state on the dialog, so the tests can
// replace the statement or the flags between SetUp and Open.
class PesquisaGlobal : public ::testing::Test {
protected:
    LookupDatabase db;
    TF_PesquisaGlobal dialog;

    // The statement must carry the :WordSearch parameter, which the window fills for each search.
    // The column is upper-cased here, so the match depends on the window upper-casing the word as
    // well. Result column 2, counted from 1, is the name.
    void SetUp() override
    {
        dialog.Query->SQL().Add(QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM CLIENTE"));
        dialog.Query->SQL().Add(QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch"));
        dialog.ResultField = 2;
        dialog.WordSearch = true;
    }
    toolkit::Variant Open(std::function<void()> steps)
    {
        WhileOpen(&dialog, std::move(steps));
        return dialog.Open();
    }
    QStringList Codes() { return Column(dialog.DBGrid1, 0); }
    void Search(const QString& word)
    {
        // Enter must arrive in the search box, since earlier steps may have left the focus in the
        // grid.
        dialog.Word_Search->setFocus();
        dialog.Word_Search->clear();
        Type(word);
        Press(Qt::Key_Return);
    }
};

} // namespace

// One session shows the whole path: typing "são" and Enter rewrites the filter line with the
// accented letter in capitals, the single row is listed without closing, and the focus moves to
// the grid, so the next Enter accepts instead of searching again.
TEST_F(PesquisaGlobal2, SearchKeepsTheWindowOpenWithTheGeneralFilter)
{
    const toolkit::Variant result = Open([&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_TRUE(dialog.Word_Search->selectedText().isEmpty());
        Type(QStringLiteral("são"));
        Press(Qt::Key_Return);  // one row, and the window stays
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Codes(), QStringList{"1"});
        // Lines are counted from 0, so this is the fifth line of the statement, the one that holds
        // the filter.
        EXPECT_EQ(dialog.Query->SQL()[4], QStringLiteral("WHERE Upper(\"Razão Social\") LIKE '%SÃO%' "));
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        Press(Qt::Key_Return);  // Enter in the grid accepts
    });
    EXPECT_EQ(result.ToDouble(), 1);
}

// Enter searches from a list or a radio button too, not only from the word box. The ordering
// chosen by a title stays through the searches that follow, and F3 repeats the last one with the
// same rows.
TEST_F(PesquisaGlobal2, EnterOnAnyPanelControlSearchesAndTitlesOrder)
{
    Open([&] {
        dialog.ComboBox1->setFocus();
        Press(Qt::Key_Return);  // empty word, "Contendo": every row with a name
        EXPECT_EQ(Codes().size(), 6);
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        ClickTitle(dialog.DBGrid1, 2);
        // Row 5 has no city and therefore comes last.
        EXPECT_EQ(Codes(), (QStringList{"2", "4", "3", "6", "1", "5"}));
        Screenshot(&dialog, QStringLiteral("PesquisaGlobal2"));
        dialog.RadioMinuscula->setFocus();
        dialog.Word_Search->setText(QStringLiteral("SUL"));
        Press(Qt::Key_Return);
        EXPECT_EQ(Codes(), (QStringList{"2", "6"}));  // the ordering stays: Caxias, Pelotas
        Press(Qt::Key_F3);
        EXPECT_EQ(Codes(), (QStringList{"2", "6"}));
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// Unlike the newer window, this one treats ROWID as an ordinary column: visible in the grid and
// first in the list. Default column 2 is thus list entry 1.
TEST_F(PesquisaGlobal2, RowIdIsShownAndOffered)
{
    Open([&] {
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(0));
        EXPECT_EQ(dialog.ComboBox1->itemText(0), QStringLiteral("ROWID"));
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
        Press(Qt::Key_Escape);
    }, 2, 1, pgWordSearch, QStringLiteral("SELECT ROWID, NOME FROM CLIENTE"));
}

TEST_F(PesquisaGlobal2, GridOnlyStyle)
{
    const toolkit::Variant result = Open([&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        // The keys left the third row current; the double click on row 4, counted from 0, must
        // win, giving code 5.
        DoubleClickRow(dialog.DBGrid1, 4, 1);
    }, 2, 1, pgSingle);
    EXPECT_EQ(result.ToDouble(), 5);
}

TEST_F(PesquisaGlobal, ShowingStartsFromAnEmptyWordAndEachModeSetsTheParameter)
{
    // Each mode is a pointer to a member, so the table names the button without a dialog and the
    // loop applies it to the fixture's own. The parameter shows where the percent signs go: "no"
    // becomes NO%, and " ltda " loses its blanks and becomes %LTDA.
    const struct {
        QRadioButton* TF_PesquisaGlobal::*mode;
        const char* word;
        const char* parameter;
        QStringList codes;
    } cases[] = {
        {&TF_PesquisaGlobal::RadioButton1, "sul", "%SUL%", {"2", "6"}},
        {&TF_PesquisaGlobal::RadioButton2, "no", "NO%", {"3"}},
        {&TF_PesquisaGlobal::RadioButton3, " ltda ", "%LTDA", {"1"}},
        {&TF_PesquisaGlobal::RadioButton1, "joão", "%JOÃO%", {"1"}},  // accented letters upper-cased
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        Open([&] {
            // The word is emptied at each showing, so every case starts from all six rows whatever
            // the last one searched.
            EXPECT_TRUE(dialog.Word_Search->text().isEmpty());
            EXPECT_EQ(Codes().size(), 6);
            ClickRadio(dialog.*c.mode);
            Search(QString::fromUtf8(c.word));
            EXPECT_TRUE(dialog.isVisible());  // never closes by itself
            EXPECT_EQ(dialog.Query->ParamByName(QStringLiteral("WordSearch")).GetValue(),
                      db::Value{QString::fromUtf8(c.parameter)});
            EXPECT_EQ(Codes(), c.codes);
            Press(Qt::Key_Escape);
        });
    }
    // The first result after showing: two percent signs for "Conteúdo", one for the others.
    Open([&] {
        EXPECT_EQ(dialog.Query->ParamByName(QStringLiteral("WordSearch")).GetValue(), db::Value{QStringLiteral("%%")});
        Press(Qt::Key_Escape);
    });
    // Set before opening, because the parameter checked here belongs to the query run while the
    // window comes up.
    dialog.RadioButton2->setChecked(true);
    Open([&] {
        EXPECT_EQ(dialog.Query->ParamByName(QStringLiteral("WordSearch")).GetValue(), db::Value{QStringLiteral("%")});
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// Result column 2 makes Open answer the name, while GetResults reaches any column of the accepted
// row, counted from 1.
TEST_F(PesquisaGlobal, AcceptedRowIsReadBackAndCancelKeepsIt)
{
    const toolkit::Variant name = Open([&] {
        Search(QStringLiteral("norte"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(name.ToString(), QStringLiteral("Norte Comércio"));
    EXPECT_EQ(dialog.GetResults(1).ToDouble(), 3);
    EXPECT_EQ(dialog.GetResults(3).ToString(), QStringLiteral("Manaus"));
    // A cancelled session answers null but leaves the earlier values in place, so a caller must
    // check the answer before reading the columns.
    EXPECT_TRUE(Open([&] { Click(dialog.B_Cancela); }).IsNull());
    EXPECT_EQ(dialog.GetResults(2).ToString(), QStringLiteral("Norte Comércio"));
    // The statement has three columns; a number past the last one raises an exception.
    EXPECT_THROW(dialog.GetResults(4), toolkit::Exception);
}

// Row 2 is missing throughout because "Sul Peças" has no "o": the statement is rewritten at each
// click, but its parameter keeps the value.
TEST_F(PesquisaGlobal, TitleClicksToggleAscendingAndDescending)
{
    Open([&] {
        Search(QStringLiteral("o"));  // the parameter survives the rewriting
        const QStringList ascending = {"5", "4", "3", "1", "6"};
        const QStringList descending = {"6", "1", "3", "4", "5"};
        ClickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(Codes(), ascending) << dialog.Query->SQL().Text().toStdString();
        ClickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(Codes(), descending);
        Screenshot(&dialog, QStringLiteral("PesquisaGlobal"));
        ClickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(Codes(), ascending);
        // Three clicks must leave one ordering clause; each click replaces the last one instead of
        // adding to it.
        EXPECT_EQ(dialog.Query->SQL().Text().count(QStringLiteral("order by")), 1);
        // A different title starts ascending again, although the click before it was ascending
        // too.
        ClickTitle(dialog.DBGrid1, 0);
        EXPECT_EQ(Codes(), (QStringList{"1", "3", "4", "5", "6"}));
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal, FailedOrderingIsUndoneWithAMessage)
{
    const toolkit::DialogRecorder& messages = db.messages;
    // SetUp has already added a statement, and lines added now would only follow it.
    dialog.Query->SQL().Clear();
    // "where" inside a name misleads the splitting: the rewritten statement names no real column.
    dialog.Query->SQL().Add(QStringLiteral("SELECT CODIGO, NOME \"Nowhere\" FROM CLIENTE WHERE NOME LIKE :WordSearch"));
    Open([&] {
        ClickTitle(dialog.DBGrid1, 0);
        // All six rows are back after the failed rewrite, so the session can go on.
        EXPECT_EQ(Codes(), (QStringList{"1", "2", "3", "4", "5", "6"}));
        Press(Qt::Key_Escape);
    });
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("Erro no filtro!"));
    // The caller's statement has to return word for word; Text ends each line with a line break,
    // hence the one at the end.
    EXPECT_EQ(dialog.Query->SQL().Text(),
              QStringLiteral("SELECT CODIGO, NOME \"Nowhere\" FROM CLIENTE WHERE NOME LIKE :WordSearch\n"));
    // The failure is answered by the message alone and does not reach the error handler.
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// The statement here has no :WordSearch parameter, which is why the flag must be false. F3 must
// not disturb the grid: Ctrl+End still finds the last of the six rows, and Enter answers its code.
TEST_F(PesquisaGlobal, WithoutWordSearchTheGridAlone)
{
    dialog.Query->SQL().Clear();
    dialog.Query->SQL().Add(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTE"));
    dialog.WordSearch = false;
    dialog.ResultField = 1;
    const toolkit::Variant result = Open([&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        Press(Qt::Key_F3);
        Press(Qt::Key_End, Qt::ControlModifier);
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(result.ToDouble(), 6);
}

#include "common/KeyboardSupport.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"

namespace {

// Every command of the four lookups has a letter of its own (they are reached by Alt+letter or by
// their menu keys: F3, Enter, Esc).
TEST(LookupWindows, NoTwoCommandsShareALetter)
{
    TF_PesquisaGlobal global;
    TF_PesquisaGlobal2 global2;
    TF_PesquisaGlobal5 global5;
    TF_PesquisaGlobal5Report report;
    // Both search buttons are switched on, because a button's Alt+letter works only while it is
    // enabled.
    report.B_Localiza->setEnabled(true);
    global5.B_Localiza->setEnabled(true);
    // The element type is spelled out because the four pointers have different types and no common
    // one would be deduced. An empty text means that no letter is used twice.
    for (QWidget* window : std::initializer_list<QWidget*>{&global, &global2, &global5, &report})
        EXPECT_EQ(testsupport::MnemonicClashes(window), "") << window->objectName().toStdString();
}

} // namespace

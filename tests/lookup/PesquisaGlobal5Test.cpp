// The general lookup window driven as a user drives it: typing, Enter, Esc, F3, title and button
// clicks, against a small customer table.
#include "LookupFixture.h"

#include "db/Query.h"
#include "lookup/C_PesquisaGlobal5.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace lookuptest;

namespace {

// Runs the modal lookup window through whole user sessions, checking what it shows while open and
// what it answers. Steps handed to Open are registered with WhileOpen before the blocking
// dialog.Open call, since nothing after that call runs until the window closes. Rows, focus and
// texts are therefore read inside the steps, and the answer is checked afterwards. A search that
// leaves one row closes the window and answers it; with none or several it stays, and the steps
// must close it. One dialog serves all sessions of a test, so its word and case rule carry over.
class PesquisaGlobal5 : public ::testing::Test {
protected:
    // Declared before the dialog, so it is built first and destroyed last: the window does not
    // outlive the database it queries.
    LookupDatabase db;
    TF_PesquisaGlobal5 dialog;

    // The result column is fixed at 1, so the answer is the code of the chosen row. Columns and
    // operators are counted from 1 here: the defaults mean "Razão Social" and "Contendo".
    toolkit::Variant Open(std::function<void()> steps, int defaultField = 2, int defaultOperator = 3,
                          pgStyle style = pgWordSearch, const QString& sql = kSqlClientes, const QString& order = {})
    {
        WhileOpen(&dialog, std::move(steps));
        return dialog.Open(sql, 1, defaultField, defaultOperator, style, order);
    }
    // The grid counts its columns from 0, so this is the column that Open calls 1.
    QStringList Codes() { return Column(dialog.DBGrid1, 0); }
    // Types the word in the search box and presses Enter there.
    void Search(const QString& word)
    {
        dialog.Word_Search->setFocus();
        // The box keeps the word of the previous session, so without clearing, the new word could
        // be added to the old one.
        dialog.Word_Search->clear();
        Type(word);
        Press(Qt::Key_Return);
    }
};

// One row of the table below. The size of codes also decides how the session must end: with
// exactly one code the window has to close by itself and answer it, with any other number it has
// to stay open.
struct Comparison {
    const char* name;
    int field;     // 2 "Razão Social", 3 "Cidade"
    int operador;  // position in the comparison list
    const char* word;
    const char* rule;  // radio button to click first
    QStringList codes;  // rows left; one row closes the window and answers it
};

} // namespace

TEST_F(PesquisaGlobal5, EachComparisonAndCaseRuleFiltersOnTheServer)
{
    // The orderings follow from the names: "<" with "c" leaves only row 5, "50% Desconto", because
    // digits sort before letters. An empty word with "Contendo" matches every text but not a null,
    // so row 5, which has no city, drops out; "=" with an empty word finds nothing, since Oracle
    // treats the empty string as null. "Idêntico" with "sul" skips "Sul Peças" because the capital
    // differs.
    const Comparison cases[] = {
        {"Contendo, several", 2, 3, "sul", "RadioMaiuscula", {"2", "6"}},
        {"Iniciado, one", 2, 1, "no", "RadioMaiuscula", {"3"}},
        {"Finalizado, one", 2, 2, "ltda", "RadioMaiuscula", {"1"}},
        {"=, accented word in small letters", 2, 4, "sul peças", "RadioMaiuscula", {"2"}},
        {"<", 2, 5, "c", "RadioMaiuscula", {"5"}},
        {"<=", 2, 6, "d'ávila & filhos", "RadioMaiuscula", {"4", "5"}},
        {">", 2, 7, "sul", "RadioMaiuscula", {"1", "2", "6"}},
        {">=", 2, 8, "sul peças", "RadioMaiuscula", {"1", "2"}},
        {"<>", 2, 9, "sul peças", "RadioMaiuscula", {"1", "3", "4", "5", "6"}},
        {"Contendo, empty word: rows with a null cell go", 3, 3, "", "RadioMaiuscula", {"1", "2", "3", "4", "6"}},
        {"=, empty word finds nothing", 3, 4, "", "RadioMaiuscula", {}},
        {"Iniciado, empty word", 3, 1, "", "RadioMaiuscula", {"1", "2", "3", "4", "6"}},
        {"Maiúsculas with accents", 2, 1, "são joão", "RadioMaiuscula", {"1"}},
        {"Minúsculas", 2, 3, "SUL", "RadioMinuscula", {"2", "6"}},
        {"Minúsculas with accents", 2, 3, "MINÚSCULO", "RadioMinuscula", {"6"}},
        {"Idêntico", 2, 3, "sul", "RadioIdentico", {"6"}},
        {"Idêntico, no row", 2, 3, "SUL", "RadioIdentico", {}},
    };
    // All the cases share one dialog, so each one sets its own case rule, column and operator
    // instead of relying on what the last one left.
    for (const Comparison& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        const toolkit::Variant result = Open(
            [&] {
                // The rule has to be chosen before the word, because Enter in Search already runs
                // the query.
                ClickRadio(dialog.findChild<QRadioButton*>(QString::fromUtf8(c.rule)));
                Search(QString::fromUtf8(c.word));
                // A single row has closed the window by now; there is nothing left to read or to
                // cancel.
                if (!dialog.isVisible())
                    return;
                // Copied while the window is open, because closing it also closes the query behind
                // the grid.
                shown = Codes();
                Press(Qt::Key_Escape);
            },
            c.field, c.operador);
        // A null answer here means the Escape in the steps ended the session, so the rows copied
        // before it are the ones to compare.
        if (c.codes.size() == 1) {
            ASSERT_FALSE(result.IsNull());
            EXPECT_EQ(result.ToString(), c.codes[0]);
        } else {
            EXPECT_TRUE(result.IsNull());
            EXPECT_EQ(shown, c.codes);
        }
    }
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// Two names hold "sul", so the window cannot decide by itself. The user moves from row 1 to row 2
// of the result, and the answer is that row's code, 6, not its position.
TEST_F(PesquisaGlobal5, SeveralRowsKeepTheWindowOpenWithTheFirstRowCurrent)
{
    const toolkit::Variant result = Open([&] {
        Search(QStringLiteral("sul"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Codes(), (QStringList{"2", "6"}));
        EXPECT_EQ(dialog.Query->RecNo(), 1);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);  // the focus move was abandoned
        Screenshot(&dialog, QStringLiteral("PesquisaGlobal5"));
        // Moving down and accepting with Enter from the grid answers the second row.
        dialog.DBGrid1->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result.ToDouble(), 6);
}

// Focus goes to the grid when nothing is found, so the second Enter reaches the grid and accepts.
// The window then ends with OK and still answers null: a caller has to look at the value, not only
// at the modal result.
TEST_F(PesquisaGlobal5, NoRowMovesTheFocusToTheEmptyGridAndOkAnswersNull)
{
    const toolkit::Variant result = Open([&] {
        Search(QStringLiteral("nada disso"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        Press(Qt::Key_Return);
    });
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(dialog.GetModalResult(), toolkit::ModalResult::OK);
}

// Quotes, comment marks, the window's own SQL markers, parameter colons and control characters
// must all be searched for as plain text. For example, x' OR '1'='1 would list all six rows if its
// quote ended the literal; the expected result is no row.
TEST_F(PesquisaGlobal5, TypedWordsOnlyChangeWhatIsSearched)
{
    const struct {
        const char* word;
        QStringList codes;
    } cases[] = {
        {"d'ávila", {"4"}},
        {"50%", {"5"}},
        {"'; DELETE FROM CLIENTE; --", {}},
        {"x' OR '1'='1", {}},
        {"/* Clausula WHERE */", {}},
        {"/* Clausula ORDER BY */ x", {}},
        {"*/ OR 1=1 /*", {}},
        {":codigo", {}},
        {"\"Razão Social\"", {}},
        {"linha\nquebrada", {}},
        {"controle\x01\x1f", {}},
        {"s_l", {"2", "6"}},  // the underscore stays a wildcard of LIKE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        QStringList shown;
        const toolkit::Variant result = Open([&] {
            // Set as a paste would: a one-line box takes no line break from the keyboard.
            dialog.Word_Search->setText(QString::fromUtf8(c.word));
            dialog.Word_Search->setFocus();
            Press(Qt::Key_Return);
            if (!dialog.isVisible())
                return;
            shown = Codes();
            Press(Qt::Key_Escape);
        });
        // One expected code means the window closed on it and the rows were not copied; otherwise
        // the rows copied before Escape are compared.
        if (c.codes.size() == 1)
            EXPECT_EQ(result.ToString(), c.codes[0]);
        else
            EXPECT_EQ(shown, c.codes);
        // The next search rewrites one filter line between the two markers.
        EXPECT_EQ(dialog.Query->SQL().Count(), 6);
    }
    // The table must still hold its six rows after the DELETE typed above. The value is a variant,
    // so the number has to be an int64_t to compare equal.
    EXPECT_EQ(db.Run("SELECT COUNT(*) FROM CLIENTE").rows.at(0).at(0), db::Value{int64_t(6)});
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// Names are ordered by character code: row 2, "Sul Peças", comes before row 1, "São João Ltda",
// because the accented letter sorts after the plain "u". Filter and ordering are independent: a
// new word keeps the order, and a new title keeps the word.
TEST_F(PesquisaGlobal5, TitleClicksOrderAscendingAndKeepTheFilter)
{
    Open([&] {
        ClickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(Codes(), (QStringList{"5", "4", "3", "2", "1", "6"}));
        ClickTitle(dialog.DBGrid1, 1);  // the same title again: the same order
        EXPECT_EQ(Codes(), (QStringList{"5", "4", "3", "2", "1", "6"}));
        Search(QStringLiteral("o"));  // the ordering stays in force
        EXPECT_EQ(Codes(), (QStringList{"5", "4", "3", "1", "6"}));
        Search(QStringLiteral("a"));
        EXPECT_EQ(Codes(), (QStringList{"4", "2", "1"}));
        ClickTitle(dialog.DBGrid1, 2);  // the filter stays in force
        // The rows are still the three holding an "a", now arranged by city.
        EXPECT_EQ(Codes(), (QStringList{"2", "4", "1"}));
        Press(Qt::Key_Escape);
    });
    // An initial ordering from the caller.
    Open([&] {
        // Row 5 has no city and comes last, as Oracle puts nulls at the end of an ascending order.
        // The column name is passed with blanks around it, which must not matter.
        EXPECT_EQ(Codes(), (QStringList{"2", "4", "3", "6", "1", "5"}));
        Press(Qt::Key_Escape);
    }, 2, 3, pgWordSearch, kSqlClientes, QStringLiteral(" Cidade "));
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

// Column numbers given to Open count every column of the statement, the hidden ROWID included.
// Result column 1 is therefore the ROWID, and default column 2 is "Razão Social", although that is
// the first entry in the list.
TEST_F(PesquisaGlobal5, RowIdIsHiddenNotOfferedAndCounted)
{
    const QString sql = QStringLiteral("SELECT ROWID, NOME \"Razão Social\", CIDADE \"Cidade\" FROM CLIENTE");
    QStringList offered;
    QString selected;
    bool rowIdHidden = false;
    const toolkit::Variant result = Open([&] {
        // Collected in variables because the search for "norte" finds one row and ends the
        // session.
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            offered << dialog.ComboBox1->itemText(i);
        selected = dialog.ComboBox1->currentText();
        rowIdHidden = dialog.DBGrid1->isColumnHidden(0);
        Search(QStringLiteral("norte"));
    }, 2, 3, pgWordSearch, sql);
    EXPECT_EQ(offered, (QStringList{"Razão Social", "Cidade"}));
    EXPECT_EQ(selected, QStringLiteral("Razão Social"));
    EXPECT_TRUE(rowIdHidden);
    const db::Value rowId = db.Run("SELECT ROWID FROM CLIENTE WHERE CODIGO = 3").rows.at(0).at(0);
    // The row id must arrive as text; std::get below would throw for any other type.
    ASSERT_TRUE(std::holds_alternative<QString>(rowId));
    EXPECT_EQ(result.ToString(), std::get<QString>(rowId));
    // DefaultField on the ROWID column itself leaves no column selected.
    Open([&] {
        EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
        Press(Qt::Key_Escape);
    }, 1, 3, pgWordSearch, sql);
}

TEST_F(PesquisaGlobal5, CancelPathsAnswerNull)
{
    // Four ways out of the same dialog, opened again for each: Escape from the search box, the
    // cancel button, closing the window, and Escape from the grid.
    const std::function<void()> cancels[] = {
        [] { Press(Qt::Key_Escape); },
        [&] { Click(dialog.B_Cancela); },
        [&] { dialog.close(); },  // the close box
        [&] {
            dialog.DBGrid1->setFocus();
            Press(Qt::Key_Escape);
        },
    };
    for (const auto& cancel : cancels)
        EXPECT_TRUE(Open(cancel).IsNull());
    // Leaving by cancel must not keep the result set open.
    EXPECT_FALSE(dialog.Query->Active());
}

// Word and case rule survive from one call to the next, but the filter does not: all six rows are
// listed again although "sul" with "Idêntico" left one. The search button is enabled because the
// box already holds a word.
TEST_F(PesquisaGlobal5, SecondCallShowsThePreviousWordSelectedOverAllRows)
{
    Open([&] {
        ClickRadio(dialog.RadioIdentico);
        Search(QStringLiteral("sul"));  // one row: closes
    });
    Open([&] {
        EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("sul"));
        EXPECT_EQ(dialog.Word_Search->selectedText(), QStringLiteral("sul"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_TRUE(dialog.RadioIdentico->isChecked());
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        EXPECT_EQ(Codes().size(), 6);
        Type(QStringLiteral("norte"));  // typing replaces the selected word
        EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("norte"));
        Press(Qt::Key_Escape);
    });
}

TEST_F(PesquisaGlobal5, DisabledSearchButtonIgnoresTheMouseButNotTheKeys)
{
    Open([&] {
        dialog.Word_Search->clear();
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        // The lists count from 0 while Open counts from 1: index 2 is column 3, and index 3 is
        // operator 4.
        dialog.ComboBox1->setCurrentIndex(2);  // Cidade
        dialog.ComboBox2->setCurrentIndex(3);  // =
        Click(dialog.B_Localiza);
        EXPECT_EQ(Codes().size(), 6);  // nothing searched
        // F3 works even with the button disabled and the focus in the grid, so the empty word is
        // really searched this time.
        dialog.DBGrid1->setFocus();
        Press(Qt::Key_F3);  // "= ''" finds nothing
        EXPECT_EQ(Codes().size(), 0);
        Press(Qt::Key_Escape);
    });
}

// With pgSingle there is no search panel and the grid has the focus from the start. One step down
// from the first row gives code 2; the double click names its row from 0, so row 3 is code 4.
TEST_F(PesquisaGlobal5, GridOnlyStyleAcceptsWithEnterAndDoubleClick)
{
    const toolkit::Variant byEnter = Open([&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        Press(Qt::Key_F3);  // no search in this style
        EXPECT_EQ(Codes().size(), 6);
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    }, 2, 3, pgSingle);
    EXPECT_EQ(byEnter.ToDouble(), 2);
    const toolkit::Variant byDoubleClick = Open([&] { DoubleClickRow(dialog.DBGrid1, 3, 1); }, 2, 3, pgSingle);
    EXPECT_EQ(byDoubleClick.ToDouble(), 4);
}

// Comparing the numeric code with "abc" raises a number conversion error inside the session. The
// error goes to the handler, the grid is left empty, and the wait cursor must be gone. Searching
// "2" then asks for codes below 2, which leaves row 1 alone, so the window accepts it.
TEST_F(PesquisaGlobal5, FailingSearchGoesToTheHandlerAndTheWindowStays)
{
    const toolkit::Variant result = Open([&] {
        ClickRadio(dialog.RadioIdentico);
        dialog.ComboBox1->setCurrentIndex(0);  // Código, a number
        dialog.ComboBox2->setCurrentIndex(4);  // <
        Search(QStringLiteral("abc"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        Search(QStringLiteral("2"));  // the next search rewrites the line again: one row, accepted
    }, 2, 3);
    ASSERT_EQ(db.errors.size(), 1);
    EXPECT_TRUE(db.errors[0].startsWith(QStringLiteral("ORA-01722"))) << db.errors[0].toStdString();
    EXPECT_EQ(result.ToDouble(), 1);
}

// Both a bad statement and a bad initial ordering leave Open as an exception, unlike a failure
// during a search. No steps are registered because no window comes up to run them.
TEST_F(PesquisaGlobal5, FaultyStatementRaisesBeforeTheWindowShows)
{
    EXPECT_THROW(dialog.Open(QStringLiteral("SELECT NADA FROM CLIENTE"), 1, 1, 1, pgWordSearch, {}), db::EDatabaseError);
    EXPECT_THROW(dialog.Open(kSqlClientes, 1, 1, 1, pgWordSearch, QStringLiteral("Nenhuma")), db::EDatabaseError);
    EXPECT_FALSE(dialog.isVisible());
}

// Runs a union with its own ORDER BY through the window. Branches 7 and 8 are active and branch 9
// is not, and the union adds 0 for the head office. "Filial Inativa do Sul" also holds "sul" but
// is already left out, so only branch 7 remains and is answered.
TEST_F(PesquisaGlobal5, BranchLookupOfTheTrialBalance)
{
    db.Run("CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60))");
    db.Run("CREATE TABLE VORTA_FIS.FILIAL (CODIGO_EMPRESA NUMBER(4), CODIGO_EMPRESA_FILIAL NUMBER(4), "
           "CODIGO_FILIAL NUMBER(4), ATIVO NUMBER(1), COLIGADA NUMBER(1))");
    for (const char* insert : {"INSERT INTO VORTA_FIS.EMPRESA VALUES (1, 'Matriz Gaúcha S.A.')",
                               "INSERT INTO VORTA_FIS.EMPRESA VALUES (11, 'Filial Sul Ltda')",
                               "INSERT INTO VORTA_FIS.EMPRESA VALUES (12, 'Filial Norte Ltda')",
                               "INSERT INTO VORTA_FIS.EMPRESA VALUES (13, 'Filial Inativa do Sul')",
                               "INSERT INTO VORTA_FIS.FILIAL VALUES (1, 11, 7, 1, 0)",
                               "INSERT INTO VORTA_FIS.FILIAL VALUES (1, 12, 8, 1, 0)",
                               "INSERT INTO VORTA_FIS.FILIAL VALUES (1, 13, 9, 0, 0)"})
        db.Run(insert);
    const QString code = QStringLiteral("1");
    // arg replaces both places of %1, giving DECODE(1,0,F.CODIGO_EMPRESA,1), which keeps company
    // 1. A code of 0 would compare the column with itself and so keep every company.
    const QString sql = QStringLiteral(
        "SELECT /*PRG # 8364*/ * FROM(\n"
        "SELECT F.CODIGO_FILIAL \"Código\", E.RAZAO_SOCIAL \"Razão Social\"\n"
        "  FROM VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E\n"
        " WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA\n"
        "   AND F.CODIGO_EMPRESA = DECODE(%1,0,F.CODIGO_EMPRESA,%1)\n"
        "   AND F.ATIVO = 1 AND F.COLIGADA = 0\n"
        "UNION ALL\n"
        "SELECT (0) \"Código\", '<Matriz>' \"Razão Social\" FROM DUAL\n"
        ") ORDER BY \"Código\"").arg(code);
    QStringList all;
    const toolkit::Variant result = Open([&] {
        all = Codes();
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Razão Social"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        Search(QStringLiteral("sul"));
    }, 2, 3, pgWordSearch, sql);
    EXPECT_EQ(all, (QStringList{"0", "7", "8"}));
    EXPECT_EQ(result.ToString(), QStringLiteral("7"));
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join('\n').toStdString();
}

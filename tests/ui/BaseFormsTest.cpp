// The base windows of consultation screens: their tool bars, Enter moving through the fields, Esc
// acting as "Sair", the search button finishing an edit, and a grid's query ordered by a title.
#include "common/TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "toolkit/Exceptions.h"
#include "gui/Desktop.h"
#include "ui/C_Consult_Form5.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A consultation window as a derived window builds one: its fields under the tool bar, its own
// handlers calling the base's first.
class TF_Consulta : public TF_Consult_Form5 {
public:
    // Fields and handlers come first and FormCreate runs last, so the base's create step meets a
    // window whose controls and click handler are already in place.
    TF_Consulta()
    {
        setWindowTitle("Consulta");
        resize(420, 330);
        Edit1 = Field<QLineEdit>("Edit1", 50);
        Memo1 = Field<QPlainTextEdit>("Memo1", 80);
        // The grid's 3 columns and 2 rows matter to the Enter test: from column 2 the next step
        // has to wrap to column 0 while row 1 stays current.
        Grid = Field<QTableView>("Grid", 150);
        model.setColumnCount(3);
        model.setRowCount(2);
        Grid->setModel(&model);
        Site = Field<QListWidget>("Site", 230);
        Site->addItems({"a", "b"});
        Edit2 = Field<QLineEdit>("Edit2", 290);
        // Both handlers lead to this class's methods, which run the base's step first and then
        // record what it left behind.
        OnShow = [this](QObject* s) { FormShow(s); };
        B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
        FormCreate(this);
    }
    // FormDestroy runs in the destructor's body, while this class's members and the base part are
    // still alive.
    ~TF_Consulta() override { FormDestroy(this); }
    void FormCreate(QObject* Sender)
    {
        TF_Consult_Form5::FormCreate(Sender);
        created = true;
    }
    void FormDestroy(QObject* Sender) { TF_Consult_Form5::FormDestroy(Sender); }
    void FormShow(QObject* Sender)
    {
        TF_Consult_Form5::FormShow(Sender);
        ++shown;
    }
    // The focus is read right after the base's step returns, before anything else can move it. The
    // search button's test expects null here.
    void B_LocalizaClick(QObject* Sender)
    {
        TF_Consult_Form5::B_LocalizaClick(Sender);
        focusedAfterBase = QApplication::focusWidget();
    }

    // The parent given to the constructor owns the widget, so nothing here deletes it. The top
    // position also picks the height: the fields at 80 and 150 are 60 high, the others 22. The
    // lowest one ends at 290 + 22 = 312, inside the window's 330.
    template <class W> W* Field(const char* name, int top)
    {
        auto* w = new W(this);
        w->setObjectName(name);
        w->setGeometry(80, top, 200, (top == 150 || top == 80) ? 60 : 22);
        return w;
    }

    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QTableView* Grid;
    QListWidget* Site;
    QLineEdit* Edit2;
    // setModel takes no ownership, so the window holds the model itself. It is destroyed before
    // the child view, which lets go of a destroyed model by itself.
    QStandardItemModel model;
    bool created = false;
    int shown = 0;
    // Starts as a pointer that is not null, so a click handler that never ran cannot pass for one
    // that found no focused control. It may be compared but never dereferenced.
    QWidget* focusedAfterBase = reinterpret_cast<QWidget*>(1);
};

// Each test gets its own window, shown and active before the body starts. Tests that need no such
// window use the plain suite name BaseForms instead.
class BaseFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. If activation fails, the fatal assertion in SetUp
        // keeps the test's body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The assertion in this helper returns only from the helper. The calling test is marked as
    // failed but goes on with its next line.
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
    }
    TF_Consulta window;
};

TEST(BaseForms, ToolBarsOfTheThreeLayers)
{
    TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(global.size(), QSize(398, 210));
    // A window that cannot be resized shows itself by equal minimum and maximum sizes; the next
    // layer is told apart by the two being different.
    EXPECT_EQ(global.minimumSize(), global.maximumSize()) << "a single border does not resize";
    EXPECT_EQ(global.palette().color(QPalette::WindowText), QColor(Qt::white));

    TF_Single_Form5 single;
    EXPECT_NE(single.minimumSize(), single.maximumSize()) << "sizeable";
    EXPECT_TRUE(single.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(single.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(single.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(single.B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(single.Sair1->text(), "&Sair");
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));

    TF_Consult_Form5 consult;
    EXPECT_TRUE(consult.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The window has to be on screen before the rows are checked, because a child of a hidden
    // window reports isVisible() as false.
    consult.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&consult));
    struct Expected {
        QWidget* button;
        int left;
        const char* caption;
        const char* hint;
    };
    // The positions follow from the widths: 1 + 65 = 66 for the separator, which takes 8 up to 74,
    // then 74 + 65 = 139 and 139 + 65 = 204. A changed button width moves every later row.
    const Expected rows[] = {
        {consult.B_Sair, 1, "&Sair", "Fechar a janela"},
        {consult.ToolButton1, 66, "", ""},
        {consult.B_Localiza, 74, "&Localizar", "Localiza um registro"},
        {consult.b_detalhe, 139, "&Detalhes", "Exibir detalhes do item selecionado"},
        {consult.b_imprime, 204, "&Imprime", "Imprimir os dados da consulta"},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        EXPECT_TRUE(row.button->isVisible());
        EXPECT_EQ(row.button->x(), row.left);
        // A control that is no TSpeedButton gets a null pointer here and is checked for place and
        // visibility only.
        if (auto* b = qobject_cast<TSpeedButton*>(row.button)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(row.caption));
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(row.hint));
            EXPECT_EQ(b->size(), QSize(65, 26));
        }
    }
    EXPECT_FALSE(consult.b_grafico->isVisible());
    EXPECT_EQ(consult.b_grafico->text(), "&Gráfico");
    EXPECT_EQ(consult.Panel_ToolBar->height(), 37);
    EXPECT_EQ(consult.Panel_ToolBar->width(), consult.width());
    consult.resize(600, 300);
    EXPECT_EQ(consult.Panel_ToolBar->width(), 600) << "the strip follows the window";
}

// SetUp has already shown the window once, hence the count of 1 at the start. Hiding and showing
// it again must run the show handler a second time, while creation happens once per window.
TEST_F(BaseFormsTest, DerivedHandlersRunWithTheirBases)
{
    EXPECT_TRUE(window.created);
    EXPECT_EQ(window.shown, 1);
    window.hide();
    window.show();
    EXPECT_EQ(window.shown, 2);
}

TEST_F(BaseFormsTest, EnterInAnEditMovesOnAndInsertsNothing)
{
    Focus(window.Edit1);
    // Beeps are compared with a reading taken just before the key, so beeps from earlier steps do
    // not matter.
    const int beeps = toolkit::BeepCount();
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    EXPECT_TRUE(window.Memo1->hasFocus());
    EXPECT_EQ(window.Edit1->text(), "");
    EXPECT_EQ(toolkit::BeepCount(), beeps);
    EXPECT_TRUE(window.isVisible()) << "Enter is no dialog's default button";

    // Edit2 covers the other half of the rule: text typed before Enter stays as it was. The test
    // does not fix which control gets the focus next.
    Focus(window.Edit2);
    QTest::keyClicks(window.Edit2, "ab");
    QTest::keyClick(window.Edit2, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_FALSE(window.Edit2->hasFocus());
    EXPECT_EQ(window.Edit2->text(), "ab");
}

TEST_F(BaseFormsTest, EnterKeepsItsMeaningInMemosGridsAndGridSites)
{
    Focus(window.Memo1);
    QTest::keyClicks(window.Memo1, "a");
    QTest::keyClick(window.Memo1, Qt::Key_Return);
    QTest::keyClicks(window.Memo1, "b");
    EXPECT_EQ(window.Memo1->toPlainText(), "a\nb");
    EXPECT_TRUE(window.Memo1->hasFocus());

    Focus(window.Grid);
    // Starting at row 1, column 0, four Enters must give columns 1, 2, 0 and 1. The third one
    // wraps within the same row instead of going down.
    window.Grid->setCurrentIndex(window.model.index(1, 0));
    const int columns[] = {1, 2, 0, 1};
    for (int expected : columns) {
        QTest::keyClick(window.Grid, Qt::Key_Return);
        EXPECT_EQ(window.Grid->currentIndex().column(), expected);
        EXPECT_EQ(window.Grid->currentIndex().row(), 1);
        EXPECT_TRUE(window.Grid->hasFocus());
    }

    // A list widget is an item view too, but it must not be treated like the table: Enter neither
    // steps through cells nor moves the focus on.
    Focus(window.Site);
    QTest::keyClick(window.Site, Qt::Key_Return);
    EXPECT_TRUE(window.Site->hasFocus()) << "another grid's own site gets Enter unchanged";
}

TEST_F(BaseFormsTest, EscActsAsTheWindowsSairButton)
{
    int clicks = 0;
    // The handler put here replaces the button's former one, so Esc can raise the count only by
    // going through B_Sair. The sender check shows that the button, not the focused field, is
    // reported as the source.
    window.B_Sair->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, window.B_Sair);
        ++clicks;
    };
    Focus(window.Edit1);
    QTest::keyClick(window.Edit1, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(window.isVisible()) << "Esc does what this window's Sair does, nothing else";
    // The grid is tried as well as the edit, since an item view handles keys of its own and could
    // swallow Esc.
    Focus(window.Grid);
    QTest::keyClick(window.Grid, Qt::Key_Escape);
    EXPECT_EQ(clicks, 2);
}

TEST(BaseForms, EscAndSairCloseAModalWindow)
{
    for (bool byEsc : {true, false}) {
        TF_Single_Form5 single;
        auto* edit = new QLineEdit(&single);
        edit->setGeometry(20, 60, 100, 22);
        // exec() blocks until the dialog closes, so the input is queued beforehand and runs inside
        // the dialog's own event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitForWindowActive(&single);
            edit->setFocus();
            if (byEsc)
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                QTest::mouseClick(single.B_Sair, Qt::LeftButton);
        });
        // The dialog is the timer's context object, so a timer still pending when it is destroyed
        // never fires.
        QTimer::singleShot(5000, &single, &QDialog::reject);  // never hang the suite
        QElapsedTimer elapsed;
        elapsed.start();
        single.exec();
        // If neither Esc nor the button closes the dialog, the fallback does so after 5000 ms and
        // this limit of 4000 turns that into a failure.
        EXPECT_LT(elapsed.elapsed(), 4000) << (byEsc ? "Esc" : "Sair");
    }
}

// QLineEdit emits editingFinished when it loses the focus. The click must bring that about exactly
// once, and the base handler must leave no control focused.
TEST_F(BaseFormsTest, LocalizaFinishesTheEditInProgress)
{
    int finished = 0;
    QObject::connect(window.Edit1, &QLineEdit::editingFinished, [&] { ++finished; });
    Focus(window.Edit1);
    QTest::keyClicks(window.Edit1, "x");
    QTest::mouseClick(window.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(window.focusedAfterBase, nullptr) << "no control is active after the base handler";
    EXPECT_EQ(finished, 1);
}

// Only the query's text is rewritten: the query has no database and is never opened. Lines are
// compared one by one, so the markers must stand on lines of their own when appended.
TEST(OrdenaPorCampo, RewritesTheOrderingTail)
{
    struct Case {
        const char* name;
        QStringList before;
        QString field;
        QStringList after;
    };
    // The third case shows two finer points. The marker inside the subselect stays untouched
    // because a later one exists, and everything behind the last marker goes, "desc" included. It
    // also has no WHERE marker and gets none, unlike the first case, where the ORDER BY marker was
    // missing too.
    const Case cases[] = {
        {"no markers: both appended, in order",
         {"select a, b from t"},
         "A",
         {"select a, b from t", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""}},
        {"markers at the end: the tail replaced, no second WHERE marker",
         {"select a from t", "/* Clausula WHERE */", "where a > 1", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
         "Razão Social",
         {"select a from t", "/* Clausula WHERE */", "where a > 1", "/* Clausula ORDER BY */",
          "ORDER BY \"Razão Social\""}},
        {"the last ORDER BY marker counts",
         {"select * from (", "select a from t /* Clausula ORDER BY */ order by a", ")", "/* Clausula ORDER BY */",
          "ORDER BY 1", "desc"},
         "A",
         {"select * from (", "select a from t /* Clausula ORDER BY */ order by a", ")", "/* Clausula ORDER BY */",
          "ORDER BY \"A\""}},
        {"a double quote in the name is doubled",
         {"select 1 \"x\"\"y\" from dual"},
         "x\"y",
         {"select 1 \"x\"\"y\" from dual", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"x\"\"y\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query query;
        for (const QString& line : c.before)
            query.SQL().Add(line);
        OrdenaPorCampo(query, c.field);
        EXPECT_EQ(query.SQL().Lines(), c.after);
    }
}

// A grid's query on a real database, ordered by one title and then another.
TEST_F(BaseFormsTest, CliqueTituloOrdersTheQueryAndReopensIt)
{
    // Locals are destroyed in reverse order, so the query, the database and the connection are
    // gone before the temporary directory that holds the file.
    testsupport::TempDir dir;
    auto connection = db::sqlite::Open(dir.Path("consulta.db"));
    db::Database database(QStringLiteral("Consulta"));
    // The database receives a bare pointer while the local connection keeps the ownership, so the
    // connection has to outlive its use.
    database.SetHandle(connection.get());
    db::Query query(database);
    // The rows are given in the order Beta, Alfa, Gama, which is neither the order by name nor the
    // one by value. Each expected list can therefore come only from the requested ordering.
    query.SQL().Add("select 'Beta' NOME, 1 VALOR from dual");
    query.SQL().Add("union all select 'Alfa', 3 from dual");
    query.SQL().Add("union all select 'Gama', 2 from dual");
    query.Open();

    // Walks the open query from first to last and leaves it at the end. The values come back in
    // result order, which is what the checks compare.
    auto column = [&](const char* name) {
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.FieldByName(name).AsString();
        return values;
    };
    window.CliqueTitulo(query, "NOME");
    ASSERT_TRUE(query.Active());
    EXPECT_EQ(column("NOME"), QStringList({"Alfa", "Beta", "Gama"}));
    window.CliqueTitulo(query, "VALOR");
    // By VALUOR the rows run 1, 2, 3, which is Beta, Gama, Alfa.
    EXPECT_EQ(column("NOME"), QStringList({"Beta", "Gama", "Alfa"}));
    // One marker and one ordering line after two calls show that the second title replaced the
    // first. The second filter includes the opening quote so that it does not count the marker
    // line.
    EXPECT_EQ(query.SQL().Lines().filter("/* Clausula ORDER BY */").size(), 1);
    EXPECT_EQ(query.SQL().Lines().filter("ORDER BY \"").size(), 1);
    // A null override cursor means that each cursor set during the calls was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A name the server does not know: the error propagates, the cursor is back, the query stays
    // closed with its new text.
    EXPECT_THROW(window.CliqueTitulo(query, "NAO_EXISTE"), std::exception);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.SQL().Lines().back(), "ORDER BY \"NAO_EXISTE\"");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The handle is detached while the connection still exists, so the database is not left with a
    // pointer to it during destruction.
    database.SetHandle(nullptr);
}

} // namespace

// The report window base: the run guard around a derived window's handler, Enter moving through
// the fields, and the captions, hints and dialog texts following the language dispatcher.
#include "OutputTestSupport.h"

#include "data/U_Datamodule_Library.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "output/C_Print_Form5.h"
#include "output/ReportTexts.h"
#include "report/Report.h"
#include "toolkit/Exceptions.h"
#include "gui/Dialogs.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A derived report window as the contract has it: one handler on both buttons, bound before
// the base captures them.
class TF_Amostra : public TF_Print_Form5 {
    Q_OBJECT
public:
    // Builds the fields and binds the handlers, with `FormCreate` as the last step. The base wraps
    // the click handlers it finds at that moment in its run guard, so a handler bound later is not
    // guarded.
    TF_Amostra()
    {
        setObjectName("F_Amostra");
        setWindowTitle("Amostra");
        setFixedSize(508, 300);
        Edit1 = Field<QLineEdit>("Edit1", 60);
        NumEdit1 = Field<TNumEdit>("NumEdit1", 90);
        NumEdit1->SetDecimals(0);
        // The range of 1 to 12 matters to the tests: 7 is accepted, 13 is refused, and the initial
        // 3 shows whether a key changed the value.
        NumEdit1->SetMinValue(1);
        NumEdit1->SetMaxValue(12);
        NumEdit1->SetValue(3);
        Memo1 = Field<QPlainTextEdit>("Memo1", 120);
        Grid = Field<QTableView>("Grid", 180);
        // Three columns let Enter walk along a row and wrap; the second row shows that it stays in
        // its row.
        model.setColumnCount(3);
        model.setRowCount(2);
        Grid->setModel(&model);
        Edit2 = Field<QLineEdit>("Edit2", 260);
        B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        FormCreate(this);
    }
    void FormCreate(QObject* Sender) { TF_Print_Form5::FormCreate(Sender); }
    // Notes the sender, the guard's state and the focused widget before `during` runs, because
    // that action may click, throw or open dialogs and so change them.
    void B_VisualizaClick(QObject* Sender)
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders.push_back(Sender);
        runningInside = Running();
        focusedInside = QApplication::focusWidget();
        // One-shot: runs during this run only.
        if (auto act = std::exchange(during, nullptr))
            act(Sender);
    }

    // Creates a named child widget at a given height in the window. The order of the calls is the
    // order in which the fields follow each other by Tab and Enter. The grid, at 180, is 70 high
    // instead of 22, ends at 250 and leaves room for the last edit at 260.
    template <class W> W* Field(const char* name, int top)
    {
        auto* w = new W(this);
        w->setObjectName(name);
        w->setGeometry(90, top, 200, top == 180 ? 70 : 22);
        return w;
    }

    QLineEdit* Edit1;
    TNumEdit* NumEdit1;
    QPlainTextEdit* Memo1;
    QTableView* Grid;
    QLineEdit* Edit2;
    QStandardItemModel model;
    std::vector<QObject*> senders;
    bool runningInside = false;
    QWidget* focusedInside = nullptr;
    // What a test wants done in the middle of a run. It is emptied before it is called, so a later
    // run does not repeat it.
    std::function<void(QObject*)> during;
};

// Shows the sample window and waits until it is active, since the focus and key checks depend on
// that. The recorder is declared first and so outlives the window whose dialogs it collects.
class PrintForm5Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TF_Amostra>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    toolkit::DialogRecorder dialogs;
    std::unique_ptr<TF_Amostra> form;
};

TEST_F(PrintForm5Test, BothButtonsRunTheOneHandlerUnderTheGuard)
{
    Click(form->B_Visualiza);
    Click(form->B_Imprime);
    ASSERT_EQ(form->senders.size(), 2u);
    EXPECT_EQ(form->senders[0], form->B_Visualiza);
    EXPECT_EQ(form->senders[1], form->B_Imprime);
    // Holds the value from the latest run, the one started by the print button.
    EXPECT_TRUE(form->runningInside);
    EXPECT_FALSE(form->Running());
}

TEST_F(PrintForm5Test, SecondClickDuringARunIsRefusedSilently)
{
    // The guard belongs to the window and not to a button, so a run started by one button has to
    // refuse a click on either.
    for (TSpeedButton* second : {form->B_Visualiza, form->B_Imprime}) {
        SCOPED_TRACE(second->objectName().toStdString());
        // The same window serves both rounds, so the senders of the first are dropped.
        form->senders.clear();
        bool stillRunning = false;
        form->during = [&](QObject*) {
            Click(second);  // arrives while the first run pumps messages
            // Read after the refused click has returned: that click must not release the guard of
            // the run it interrupted.
            stillRunning = form->Running();
        };
        Click(form->B_Visualiza);
        EXPECT_EQ(form->senders.size(), 1u);
        EXPECT_TRUE(stillRunning);
        EXPECT_FALSE(form->Running());
        EXPECT_TRUE(dialogs.Shown().empty());
    }
}

TEST_F(PrintForm5Test, WindowStaysUsableAfterTheHandlerThrows)
{
    form->during = [&](QObject*) {
        // Leaves the handler by an exception, so the guard has to be released on that path too,
        // and the error has to end in a dialog.
        throw toolkit::Exception("Falha na consulta");
    };
    Click(form->B_Visualiza);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].text.startsWith("Falha na consulta"));
    EXPECT_FALSE(form->Running());
    Click(form->B_Visualiza);
    // The first run noted its sender before it threw, and the second one finishes because the
    // action was used up: two in all.
    EXPECT_EQ(form->senders.size(), 2u);
}

TEST_F(PrintForm5Test, HandlerBoundAfterCreationRunsUnguarded)
{
    int runs = 0;
    // Replaces the guarded handler that `FormCreate` had put in place, and the guard goes with it.
    // The nested click therefore gets in, which makes two runs.
    form->B_Visualiza->OnClick = [&](QObject*) {
        // Only the first run clicks again, otherwise the handler would call itself without end.
        if (++runs == 1)
            Click(form->B_Visualiza);
    };
    Click(form->B_Visualiza);
    EXPECT_EQ(runs, 2);
}

TEST_F(PrintForm5Test, FocusedFieldIsLeftBeforeTheRun)
{
    bool exited = false;
    form->NumEdit1->OnExit = [&](QObject*) { exited = true; };
    form->NumEdit1->setFocus();
    QTest::keyClicks(form->NumEdit1, "7");
    Click(form->B_Visualiza);
    EXPECT_TRUE(exited);
    ASSERT_EQ(form->senders.size(), 1u);
    // Nothing has the focus inside the handler: the field was left first, so its exit handler had
    // run before the report could read its value.
    EXPECT_EQ(form->focusedInside, nullptr);

    // A value the field refuses keeps the focus there, and the report does not run on it.
    form->NumEdit1->setFocus();
    form->NumEdit1->selectAll();
    // Above the maximum of 12, so the field does not let the focus go and the click is dropped;
    // the count of senders stays at 1.
    QTest::keyClicks(form->NumEdit1, "13");
    Click(form->B_Visualiza);
    EXPECT_EQ(form->senders.size(), 1u);
    EXPECT_TRUE(form->NumEdit1->hasFocus());
    EXPECT_FALSE(form->Running());
}

TEST_F(PrintForm5Test, EnterMovesToTheNextFieldExceptInMemosAndGrids)
{
    // Pairs the field in which Enter is pressed with the one that should have the focus
    // afterwards. For the memo both are the same, because there Enter belongs to the text.
    struct Case {
        const char* from;
        QWidget* start;
        QWidget* focusAfter;
    } cases[] = {
        {"edit", form->Edit1, form->NumEdit1},
        {"numeric edit", form->NumEdit1, form->Memo1},
        {"memo", form->Memo1, form->Memo1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The texts are set again for each case, so that the line break added to the memo cannot
        // disturb another comparison.
        form->Edit1->setText("abc");
        form->Memo1->setPlainText("linha");
        form->Memo1->moveCursor(QTextCursor::End);
        c.start->setFocus();
        QTest::keyClick(c.start, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter);
        EXPECT_EQ(form->Edit1->text(), QString("abc"));
        EXPECT_EQ(form->NumEdit1->Value(), 3);
        // Only the memo case may gain a line break; in the other cases Enter must move the focus
        // without changing any field.
        const bool inMemo = c.start == form->Memo1;
        EXPECT_EQ(form->Memo1->toPlainText(), inMemo ? QString("linha\n") : QString("linha"));
    }

    form->Grid->setFocus();
    form->Grid->setCurrentIndex(form->model.index(1, 0));
    // Starting at column 0 of the second row, Enter goes to 1 and 2, wraps to 0 and goes on to 1,
    // without changing the row or leaving the grid.
    const int expected[] = {1, 2, 0, 1};
    for (int column : expected) {
        QTest::keyClick(form->Grid, Qt::Key_Return);
        EXPECT_EQ(form->Grid->currentIndex().column(), column);
        EXPECT_EQ(form->Grid->currentIndex().row(), 1);
        EXPECT_EQ(QApplication::focusWidget(), form->Grid);
    }
}

TEST_F(PrintForm5Test, ACharacterTheWindowReplacesReachesTheControlOnce)
{
    int calls = 0;
    form->OnKeyPress = [&](QObject*, QChar& key) {
        ++calls;
        if (key == QLatin1Char('1'))
            key = QLatin1Char('7');
        else if (key == QLatin1Char('7'))
            key = QLatin1Char('1');  // a swap: the replacement must not come back here
    };
    form->Edit1->setFocus();
    form->Edit1->setText("ab");
    form->Edit1->end(false);
    QTest::keyClick(form->Edit1, Qt::Key_1);
    // The typed 1 becomes a 7 at the end of the text. If the replacement passed through the
    // window's handler again, it would be swapped back and the text would be "ab1".
    EXPECT_EQ(form->Edit1->text(), QString("ab7"));
    form->NumEdit1->setFocus();  // selects all
    QTest::keyClick(form->NumEdit1, Qt::Key_1);
    EXPECT_EQ(form->NumEdit1->text(), QString("7"));
    // Two keys were typed, so the handler must have been called twice and not once more for each
    // replacement.
    EXPECT_EQ(calls, 2);
}

TEST_F(PrintForm5Test, SairClosesTheWindow)
{
    // The window itself is showing, so a button that is not visible has been hidden on its own
    // account.
    EXPECT_FALSE(form->B_Exportar->isVisible());
    EXPECT_FALSE(form->B_Envia->isVisible());
    Click(form->B_Sair);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PrintForm5Test, ConfiguraRunsThePrintDialogWithPageRanges)
{
    bool pageRanges = false;
    // Queued before the dialog is opened, because the call below is held in the dialog's modal
    // loop until this callback rejects it.
    testoutput::WhenActive([&]() -> QWidget* { return form->PrintDialog1; }, [&](QWidget* dialog) {
        pageRanges = form->PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange);
        static_cast<QDialog*>(dialog)->reject();
    });
    form->B_ConfiguraClick(form.get());
    EXPECT_TRUE(pageRanges);
    EXPECT_TRUE(form->isVisible());  // the result is ignored
}

// The report's query takes long: its progress dialog comes up, and its cancel button ends the
// statement and the run, with the report's message; a second click meanwhile starts nothing and
// the connection goes on working.
TEST_F(PrintForm5Test, CancellingTheReportsQueryEndsTheRunWithAMessage)
{
    // Keeps ownership of the connection, as the database is only handed the bare pointer. It is
    // declared first so that it outlives the database and the query.
    auto connection = db::sqlite::Open(QStringLiteral(":memory:"));
    connection->SetStatementTimeout(30000);  // a dialog that never came up fails the test, not hangs it
    db::Database database(QStringLiteral("Amostra_Lenta"));
    database.SetHandle(connection.get());
    db::Query consulta(database);
    // Counts through a million million generated rows, far more than can finish within the
    // timeout, so a quick end can only come from the cancel button.
    consulta.SQL().SetText(QStringLiteral("WITH C (X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C "
                                          "WHERE X < 1000000000000) SELECT COUNT(*) FROM C"));
    report::Report relatorio;
    UseModuleReportTexts(relatorio);
    QTimer poll;  // fires while the statement lets the dialog take its events
    bool clicked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the progress dialog is up there is no such modal widget, and the timer simply
        // tries again at its next tick.
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog || clicked)
            return;
        // Set before the clicks, since they may let events run and the timer could fire again in
        // the middle of them.
        clicked = true;
        // The second click comes while the statement is still running; only then is the dialog's
        // own button pressed to cancel it.
        Click(form->B_Imprime);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    poll.start(10);
    // The query is opened from inside the handler, so the whole wait takes place under the run
    // guard.
    form->during = [&](QObject*) { form->AbreConsultaDoRelatorio(&consulta, &relatorio); };
    Click(form->B_Visualiza);

    EXPECT_TRUE(clicked);
    // Only the first click reached the handler, although the print button was clicked during the
    // run.
    EXPECT_EQ(form->senders.size(), 1u);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, "Geração cancelada");
    EXPECT_FALSE(consulta.Active());
    EXPECT_FALSE(form->Running());
    // The same query and connection are used again, to show that the cancelled statement left both
    // in working order. The timer is still ticking but does nothing more, because `clicked` stays
    // true.
    consulta.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM DUAL"));
    form->during = [&](QObject*) { form->AbreConsultaDoRelatorio(&consulta, &relatorio); };
    Click(form->B_Visualiza);
    EXPECT_EQ(consulta.Fields(0).AsInteger(), 1);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST(PrintForm5Language, CaptionsHintsAndDialogTextsFollowTheDispatcher)
{
    // Created before the windows, so that it is already there under its agreed name when they are
    // built.
    toolkit::LanguageDispatcher dispatcher(kLanguageDispatcherName);
    TF_Print_Form5 base;
    TF_Amostra derived;
    // One row holds the expected texts of one language. Language 1 comes last, so its captions
    // must be put back after two others and cannot merely be left over from creation. Its dialog
    // texts are the same English ones as those of language 3.
    struct Case {
        int language;
        const char* window;
        const char* view;
        const char* viewHint;
        const char* print;
        const char* printHint;
        const char* send;
        const char* sendHint;
        const char* leave;
        const char* leaveHint;
        const char* warning;
        const char* cancel;
    } cases[] = {
        {2, "Reporte", "&Ver", "Vea el informe en video", "&Imprime", "Imprimir el informe", "&Envia",
         "Enviar correo", "&Salir", "Cierre la ventana", "Advertencia", "Cancelar"},
        {3, "Report", "&View", "View the report on video", "&Print", "Print the report", "&Send", "Send E-mail",
         "E&xit", "Close the window", "Warning", "Cancel"},
        {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime", "Imprimir o relatório",
         "&Envia", "Enviar E-mail", "&Sair", "Fechar a janela", "Warning", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(base.windowTitle(), QString::fromUtf8(c.window));
        EXPECT_EQ(derived.windowTitle(), QString("Amostra"));  // a derived window keeps its own
        // The derived window keeps its own title, but its inherited buttons must change just as
        // those of the base do.
        for (TF_Print_Form5* form : {&base, static_cast<TF_Print_Form5*>(&derived)}) {
            EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(c.view));
            EXPECT_EQ(form->B_Visualiza->toolTip(), QString::fromUtf8(c.viewHint));
            EXPECT_EQ(form->B_Imprime->text(), QString::fromUtf8(c.print));
            EXPECT_EQ(form->B_Imprime->toolTip(), QString::fromUtf8(c.printHint));
            EXPECT_EQ(form->B_Envia->text(), QString::fromUtf8(c.send));
            EXPECT_EQ(form->B_Envia->toolTip(), QString::fromUtf8(c.sendHint));
            EXPECT_EQ(form->B_Sair->text(), QString::fromUtf8(c.leave));
            EXPECT_EQ(form->B_Sair->toolTip(), QString::fromUtf8(c.leaveHint));
            // The export button has the same caption and hint in all three languages, which is why
            // the table has no column for it.
            EXPECT_EQ(form->B_Exportar->text(), QString("E&xportar"));
            EXPECT_EQ(form->B_Exportar->toolTip(), QString("Exportar"));
        }
        // The dialog texts belong to no window; they are asked for directly after each switch of
        // language.
        EXPECT_EQ(toolkit::MsgDlgTitle(toolkit::MsgDlgType::Warning), QString::fromUtf8(c.warning));
        EXPECT_EQ(toolkit::MsgDlgButtonCaption(toolkit::MsgDlgBtn::Cancel), QString::fromUtf8(c.cancel));
    }
}

} // namespace

#include "PrintForm5Test.moc"

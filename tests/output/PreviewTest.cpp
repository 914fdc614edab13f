// The preview window driven through its buttons, page field, keys, zoom list and menu shortcuts
// over a sample report of several pages.
#include "OutputTestSupport.h"

#include "common/TestSupport.h"
#include "output/C_Print_Form5.h"
#include "output/U_Preview.h"
#include "report/ReportTestSupport.h"
#include "gui/Dialogs.h"
#include "toolkit/Exceptions.h"

#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <gtest/gtest.h>

using report::ZoomSetting;

namespace {

// Gives each test its own sample report and an open preview window, with helpers that act on the
// window as a user would. The tests read the outcome from the viewer, the page field, the status
// text and the count of completed runs.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TF_Preview>();
        // The report has to be in place before the window is shown, because showing it focuses the
        // page field and entering that field runs the report.
        preview->ppViewer1->SetReport(&sample.Report());
        preview->resize(900, 700);
        Show();
    }

    // A non-modal showing of what Execute shows modally.
    void Show()
    {
        ASSERT_TRUE(testoutput::ShowActive(*preview));
        // The page navigation test steps from page 3 to page 4, so fewer pages would make its
        // expectations meaningless.
        ASSERT_GE(viewer()->PageCount(), 4);
    }

    report::Viewer* viewer() { return preview->ppViewer1; }
    TNumEdit* field() { return preview->NumEdit1; }
    int page() { return viewer()->AbsolutePageNo(); }
    // Sends the key to whichever widget has the focus, not to a fixed one, so a test also notices
    // when the focus is in the wrong place. Some widget must have the focus.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    // Selecting everything first makes the digits replace the current number instead of being
    // added to it; Return then commits the page.
    void TypePage(const char* text)
    {
        field()->selectAll();
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    // The furthest vertical scroll position: with a range of 1200 and a client height of 650 it is
    // 550. It is worked out at each call because page and zoom can change.
    int Bottom() { return viewer()->VertRange() - viewer()->ClientHeight(); }

    // Declared before the window so that it is destroyed after it: the viewer holds a pointer to
    // this report.
    testoutput::SampleReport sample;
    std::unique_ptr<TF_Preview> preview;
};

TEST_F(PreviewTest, OpensOnTheFirstPageAtPageWidthWithThePageFieldFocused)
{
    EXPECT_EQ(preview->windowTitle(), QString("Visualização"));
    EXPECT_TRUE(preview->Executed());
    EXPECT_EQ(sample.runs, 1);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->Value(), 1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(viewer()->Zoom(), ZoomSetting::PageWidth);
    EXPECT_EQ(preview->AdrockComboBox1->currentText(), QString("Largura da Página"));
    EXPECT_EQ(preview->L_Status->text(), viewer()->Status());
    EXPECT_EQ(preview->L_Status->text(), QString("Página 1 de %1").arg(viewer()->PageCount()));
}

TEST_F(PreviewTest, ReportRunsOncePerShowing)
{
    // Round trips through the zoom list and the menu do not run it again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(preview->AdrockComboBox1->hasFocus());
    Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(field()->hasFocus());
    // Leaves the page field and comes straight back, which is one more entry that must not
    // generate the pages again.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Backtab);
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(sample.runs, 1);

    // Hiding ends the showing. The next one enters the page field afresh, so the count goes from 1
    // to 2 and the viewer is back on page 1.
    preview->hide();
    Show();
    EXPECT_EQ(sample.runs, 2);
    EXPECT_EQ(page(), 1);
}

TEST_F(PreviewTest, PageNavigationByButtonsFieldAndKeys)
{
    const int last = viewer()->PageCount();
    struct Step {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    // Each step starts from the page the one before it left: 3, then 4 by the next button, then 3
    // again. Numbers outside the report are brought to the nearest page, so 999 gives the last
    // page and 0 gives the first.
    const std::vector<Step> steps = {
        {"type 3", [&] { TypePage("3"); }, 3},
        {"next button", [&] { QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton); }, 4},
        {"previous button", [&] { QTest::mouseClick(preview->SpeedButton4, Qt::LeftButton); }, 3},
        {"last button", [&] { QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton); }, last},
        {"first button", [&] { QTest::mouseClick(preview->SpeedButton3, Qt::LeftButton); }, 1},
        {"type beyond the end", [&] { TypePage("999"); }, last},
        {"type 0", [&] { TypePage("0"); }, 1},
        {"ctrl+end", [&] { Key(Qt::Key_End, Qt::ControlModifier); }, last},
        {"ctrl+home", [&] { Key(Qt::Key_Home, Qt::ControlModifier); }, 1},
        {"ctrl+shift+end only scrolls", [&] { Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier); }, 1},
        {"type 2, leave the field", [&] {
             // No Return here: leaving the field with Tab is what has to commit the 2.
             field()->selectAll();
             QTest::keyClicks(field(), "2");
             Key(Qt::Key_Tab);
         }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Viewer, field and status text are compared after each step, because a step may start in
        // the field or in the viewer and the others have to follow.
        EXPECT_EQ(page(), step.expected);
        EXPECT_EQ(field()->Value(), step.expected);
        EXPECT_EQ(preview->L_Status->text(), QString("Página %1 de %2").arg(step.expected).arg(last));
    }
}

TEST_F(PreviewTest, ScrollKeysAndPageBoundaries)
{
    // An arrow key moves one increment and a page key ten, so the four keys below lead to 1, 11,
    // 10 and 0 increments.
    const int increment = viewer()->LineIncrement();
    // Without this much room Page Down would be stopped by the bottom of the page and the sums
    // below would not hold.
    ASSERT_GT(Bottom(), 10 * increment);  // a page is taller than the window at page width
    auto* vertical = viewer()->verticalScrollBar();

    Key(Qt::Key_Down);
    EXPECT_EQ(viewer()->VertPosition(), increment);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(viewer()->VertPosition(), 11 * increment);
    Key(Qt::Key_Up);
    EXPECT_EQ(viewer()->VertPosition(), 10 * increment);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(viewer()->VertPosition(), 0);

    Key(Qt::Key_End);  // without Ctrl: bottom of the page
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(viewer()->VertPosition(), Bottom());
    Key(Qt::Key_PageDown);  // at the bottom: top of the next page
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(field()->Value(), 2);
    EXPECT_EQ(vertical->value(), 0);
    Key(Qt::Key_PageUp);  // at the top: bottom of the previous page
    EXPECT_EQ(page(), 1);
    // `Bottom()` is asked again here, as the viewer has been to another page since the first
    // comparison.
    EXPECT_EQ(vertical->value(), Bottom());
    Key(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);  // not Ctrl alone: top only
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical->value(), 0);
    Key(Qt::Key_Up);  // clamped by the scroll bar
    EXPECT_EQ(vertical->value(), 0);

    Key(Qt::Key_Z, Qt::ControlModifier);
    // Choosing the entry from code has to leave the focus in the list, because the next key goes
    // to the focused widget and must step on from 100%.
    preview->AdrockComboBox1->setCurrentIndex(preview->AdrockComboBox1->findText("100%"));
    Key(Qt::Key_Down);  // 150%: wider than the window
    ASSERT_TRUE(field()->hasFocus());
    // Makes sure one step to the right fits, otherwise the position would be cut short of a whole
    // increment.
    ASSERT_GT(viewer()->horizontalScrollBar()->maximum(), increment);
    Key(Qt::Key_Right);
    EXPECT_EQ(viewer()->HorzPosition(), increment);
    Key(Qt::Key_Left);
    EXPECT_EQ(viewer()->HorzPosition(), 0);
}

TEST_F(PreviewTest, ZoomItemsApplyTheirZoomAndReturnToThePageField)
{
    // Page width is left out because it is the first entry and cannot be reached with the Down
    // key; it is checked after the loop. The 0 of the whole page case is a filler and is not
    // compared.
    struct Case {
        const char* item;
        ZoomSetting setting;
        int percentage;
    } cases[] = {
        {"Página Inteira", ZoomSetting::WholePage, 0}, {"Tamanho Normal", ZoomSetting::Percentage, 100},
        {"10%", ZoomSetting::Percentage, 10},          {"25%", ZoomSetting::Percentage, 25},
        {"50%", ZoomSetting::Percentage, 50},          {"75%", ZoomSetting::Percentage, 75},
        {"100%", ZoomSetting::Percentage, 100},        {"150%", ZoomSetting::Percentage, 150},
    };
    QComboBox* zoom = preview->AdrockComboBox1;
    // The eight cases and the page width entry make nine, so an entry added to the list without a
    // case here is noticed.
    ASSERT_EQ(zoom->count(), 9);
    double normalScale = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Key(Qt::Key_Z, Qt::ControlModifier);  // the menu's shortcut, from the page field
        ASSERT_TRUE(zoom->hasFocus());
        // Arrive at the item by the keyboard, as the user does.
        zoom->setCurrentIndex(zoom->findText(QString::fromUtf8(c.item)) - 1);
        // The list stands one entry above the wanted one, so a single key press arrives there and
        // triggers the zoom as a user's choice does.
        Key(Qt::Key_Down);
        ASSERT_EQ(zoom->currentText(), QString::fromUtf8(c.item));
        EXPECT_EQ(viewer()->Zoom(), c.setting);
        if (c.setting == ZoomSetting::Percentage) {
            EXPECT_EQ(viewer()->ZoomPercentage(), c.percentage);
        }
        EXPECT_TRUE(field()->hasFocus());
        if (QString::fromUtf8(c.item) == "Tamanho Normal")
            normalScale = viewer()->PixelsPerPoint();
        // The normal size case comes earlier in the table, so its scale is already stored and must
        // equal that of 100%.
        if (QString::fromUtf8(c.item) == "100%") {
            EXPECT_DOUBLE_EQ(viewer()->PixelsPerPoint(), normalScale);
        }
    }
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Home);  // back to the first item
    EXPECT_EQ(viewer()->Zoom(), ZoomSetting::PageWidth);
    EXPECT_TRUE(field()->hasFocus());
    // The page field was entered again after each zoom, yet the pages come from the first run.
    EXPECT_EQ(sample.runs, 1);
}

TEST_F(PreviewTest, MenuPrintsThroughThePrinterAndEscapeCloses)
{
    testsupport::TempDir dir;
    const QString file = dir.Path("printed.pdf");
    QPrinter& printer = sample.Report().Printer();
    // Directs the report's printer to a PDF file, so the shortcut needs no real printer and the
    // printed pages can be counted.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);

    ASSERT_EQ(preview->PopupMenu1->actions().size(), 6);
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(testreport::PdfPageCount(file), viewer()->PageCount());
    EXPECT_EQ(sample.runs, 1);  // printed the pages on screen, no new run

    Key(Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

// Entering the page field runs the report once per showing: a run that failed is tried again on
// the next entry, and an entry while the report is running starts no second run.
TEST(PreviewWindow, AFailedRunIsRetriedAndARunningOneIsNotEnteredAgain)
{
    // The sample and the recorder are declared before the window and so outlive it.
    testoutput::SampleReport sample;
    toolkit::DialogRecorder dialogs;
    TF_Preview preview;
    int rowsStarted = 0;
    bool failing = true;
    sample.Report().Detail().BeforePrint = [&] {
        // Thrown before the first detail row is printed, so the failed run leaves no pages behind.
        if (failing)
            throw toolkit::Exception("ORA-03113: end-of-file on communication channel");
        // The user moves to the zoom list and back while the pages are being made.
        if (++rowsStarted == 5) {
            preview.AdrockComboBox1->setFocus();
            preview.NumEdit1->setFocus();
        }
    };
    preview.ppViewer1->SetReport(&sample.Report());
    preview.resize(900, 700);
    // Showing the window enters the page field and starts the run that fails. The error arrives as
    // a recorded dialog and not as an exception in this test.
    ASSERT_TRUE(testoutput::ShowActive(preview));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].text.contains("ORA-03113"));
    EXPECT_FALSE(preview.Executed());
    EXPECT_EQ(preview.ppViewer1->PageCount(), 0);

    failing = false;
    // Going to the zoom list and back is the new entry that tries the failed run again.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_TRUE(preview.Executed());
    // Only completed runs are counted: the failed one adds nothing, the retry adds one, and a
    // nested run would make it two.
    EXPECT_EQ(sample.runs, 1);
    EXPECT_EQ(dialogs.Shown().size(), 1u) << dialogs.Shown().back().text.toStdString();
    EXPECT_GE(preview.ppViewer1->PageCount(), 4);
    EXPECT_EQ(preview.ppViewer1->AbsolutePageNo(), 1);

    QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_EQ(sample.runs, 1);
}

// The base window's Preview: modal, maximised, released afterwards, also when generation fails.
TEST(PreviewWindow, BasePreviewShowsMaximisedAndReleasesTheWindow)
{
    testoutput::SampleReport sample;
    TF_Print_Form5 form;
    form.FormCreate(&form);
    QPointer<TF_Preview> shown;
    bool maximised = false;
    int pages = 0;
    // Set up before the call because `Preview` does not return until its window closes. What the
    // test wants to know is copied into local variables while the window exists, and Escape then
    // ends the modal loop.
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); }, [&](QWidget* w) {
        shown = F_Preview;
        maximised = w->windowState().testFlag(Qt::WindowMaximized);
        pages = F_Preview->ppViewer1->PageCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    form.Preview(form.B_Visualiza, &sample.Report());
    // The global pointer is already cleared when `Preview` returns, although the window object
    // itself lives until the pending events have run.
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_TRUE(maximised);
    EXPECT_GE(pages, 4);
    EXPECT_EQ(sample.runs, 1);
    ASSERT_TRUE(shown);  // released once the pending messages have run
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    EXPECT_FALSE(shown);
}

TEST(PreviewWindow, FailedGenerationIsReportedAndTheWindowStillReleased)
{
    testoutput::SampleReport sample;
    // A data field that the sample data lacks makes the generation fail after the window has been
    // opened.
    sample.layout.fields[0]->SetDataField("NAO_EXISTE");
    toolkit::DialogRecorder dialogs;
    TF_Print_Form5 form;
    form.FormCreate(&form);
    QPointer<TF_Preview> shown;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); }, [&](QWidget*) {
        shown = F_Preview;
        // The window stays open after the error, so it has to be closed here or `Preview` would
        // not return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    form.Preview(form.B_Visualiza, &sample.Report());
    // One failure gives exactly one dialog, naming the missing field.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].text.contains("NAO_EXISTE"));
    EXPECT_EQ(F_Preview, nullptr);
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    EXPECT_FALSE(shown);
}

} // namespace

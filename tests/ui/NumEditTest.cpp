// TNumEdit driven by real key, mouse and focus events under Brazilian number settings.
#include "ui/NumEdit.h"

#include "toolkit/Exceptions.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"
#include "gui/Application.h"
#include "gui/Desktop.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window that sees the keys first, as a form with key preview does.
class PreviewWindow : public QWidget, public toolkit::KeyPreview {
public:
    // The key comes by reference and a null character cancels it. It is recorded before the check,
    // so refused nines appear in seen as well.
    void PreviewKeyPress(QObject*, QChar& key) override
    {
        seen += key;
        if (key == QLatin1Char('9'))
            key = QChar();  // the window refuses nines
    }
    QString seen;
};

// Each test gets a new window with the numeric field above a plain line edit. The second field
// exists to take the focus, because entering, leaving and unfocused painting all depend on it.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These settings are shared by the whole process, so the expected texts with a decimal
        // comma and grouping points hold only after this step.
        toolkit::FormatSettings& fs = toolkit::DefaultFormatSettings();
        fs.DecimalSeparator = ',';
        fs.ThousandSeparator = '.';
        fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");

        auto* layout = new QVBoxLayout(&window);
        // The numeric field is created before the other one. It therefore comes first in the tab
        // order, gets the focus when the window is activated, and Tab leads from it to the plain
        // edit.
        edit = new TNumEdit(&window);
        edit->setObjectName(QStringLiteral("NumEdit1"));
        edit->setFixedWidth(200);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("Other"));
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Called while the field already has the focus, this causes no new enter event. The check then
    // simply confirms the state.
    void FocusEdit()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    // Tab out of the edit, as the user leaves a field.
    void LeaveEdit() { QTest::keyClick(edit, Qt::Key_Tab); }

    PreviewWindow window;
    // Both fields belong to the window, which deletes them; these pointers only refer to them.
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;

private:
    // Built together with the fixture, so it exists before SetUp changes the shared settings, and
    // it is destroyed with the fixture after each test.
    testsupport::FormatSettingsGuard formatSettings_;
};

TEST_F(NumEditTest, ValueOfTheText)
{
    // Points are skipped and the first comma starts the decimals; a later comma is ignored, so
    // "1,2,3" is 1.23. A minus counts only as the first character, so "12-3" and "abc-12.3x" both
    // give 123. "NumEdit1" is the field's own object name and counts as 0, although its digit
    // alone would give 1.
    struct { const char* text; double value; } cases[] = {
        {"1.234,56", 1234.56}, {"-0,5", -0.5}, {"", 0}, {"-", 0}, {"1,2,3", 1.23}, {"12-3", 123},
        {"abc-12.3x", 123}, {"-0", 0}, {"NumEdit1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    }
    edit->setText(QString(400, QLatin1Char('9')));  // parsing never fails
    // Four hundred nines exceed the range of a double. The check accepts infinity as well as a
    // very large number; what matters is that no exception is thrown.
    EXPECT_GT(edit->Value(), 1e300);
}

TEST_F(NumEditTest, ValueAndDecimalsWriteTheFixedFormat)
{
    // This field has no parent and is never shown or entered, so its text stays empty while its
    // value and display text already stand for zero.
    TNumEdit fresh;
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_EQ(fresh.Alignment(), Qt::AlignRight);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.text(), QString());
    EXPECT_EQ(fresh.Value(), 0);
    EXPECT_EQ(fresh.DisplayText(), QStringLiteral("0,00"));

    // The window gave the field the focus when it was activated: entering wrote the fixed format.
    EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
    // The edit text carries the fixed decimals but no grouping point; grouping belongs to the
    // display text painted without focus.
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    // The double nearest to 2.675 lies slightly below it, so plain rounding of the binary value
    // would give 2,67. The expected 2,68 asks for rounding as the decimal number reads.
    edit->SetValue(-2.675);
    EXPECT_EQ(edit->text(), QStringLiteral("-2,68"));
    edit->setText(QStringLiteral("12,75"));
    // Changing the decimals rewrites the text, and the value is read from the text. 12,75 becomes
    // 13, and three decimals then give 13,000, because the lost part does not come back.
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("13"));
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("13,000"));

    FocusEdit();
    edit->SetValue(7);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("7,000"));  // focused: all selected
    edit->SetAlignment(Qt::AlignHCenter);
    // alignment() also holds the vertical flags, so they are masked out before comparing.
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// One keystroke with the text and caret around it. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct KeyCase {
    const char* name;
    const char* before;
    int caret;            // -1 = at the end, -2 = whole text selected
    int decimals;
    QChar typed;          // a character, or a control code
    const char* after;
    int caretAfter;       // -1 = not checked
    bool beeps;
};

class NumEditKeyTest : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

// Control codes are sent as the real key combinations that produce them: 1 is Ctrl+A, 8 is
// Backspace and 26 is Ctrl+Z. Other characters are cast to char, so the cases must stay within
// ASCII.
void TypeChar(QWidget* target, QChar c)
{
    switch (c.unicode()) {
    case 1: QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
    case 8: QTest::keyClick(target, Qt::Key_Backspace); break;
    case 26: QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier); break;
    default: QTest::keyClick(target, char(c.unicode())); break;
    }
}

TEST_P(NumEditKeyTest, TypingFollowsTheRules)
{
    const KeyCase& c = GetParam();
    // Order matters here: both changing the decimals and entering the field rewrite the text, so
    // the starting text goes in after them and the caret after the text.
    edit->SetDecimals(c.decimals);
    FocusEdit();
    edit->setText(QString::fromUtf8(c.before));
    if (c.caret == -2)
        edit->selectAll();
    else
        edit->setCursorPosition(c.caret == -1 ? int(edit->text().size()) : c.caret);
    // Read after the preparation, so the difference below belongs to the one key.
    const int beeps = toolkit::BeepCount();
    TypeChar(edit, c.typed);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.after));
    if (c.caretAfter >= 0) {
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
    }
    EXPECT_EQ(toolkit::BeepCount() - beeps, c.beeps ? 1 : 0);
}

// A digit typed among full decimals pushes the rest out: 5 at caret 3 of "12,34" gives "12,534",
// cut to "12,53". A separator cuts likewise, turning "1234" at caret 1 into "1,23". A minus flips
// the sign wherever the caret stands, and the caret moves with its digit, from 2 to 3 in "-12,50".
// With everything selected, the typed character replaces the text instead, so a minus leaves just
// "-".
INSTANTIATE_TEST_SUITE_P(Keys, NumEditKeyTest, ::testing::Values(
    KeyCase{"FullDecimalsAtEndBeeps", "12,34", -1, 2, '5', "12,34", 5, true},
    KeyCase{"InsideFullDecimalsPushesRight", "12,34", 3, 2, '5', "12,53", 4, false},
    KeyCase{"SeparatorCutsToDecimals", "1234", 1, 2, ',', "1,23", 2, false},
    KeyCase{"SecondSeparatorJumpsBehindTheFirst", "12,34", 0, 2, ',', "12,34", 3, false},
    KeyCase{"MinusMakesNegative", "12,50", 2, 2, '-', "-12,50", 3, false},
    KeyCase{"MinusMakesPositive", "-12,50", 3, 2, '-', "12,50", 2, false},
    KeyCase{"MinusOnZeroDoesNothing", "0,00", 1, 2, '-', "0,00", 1, false},
    KeyCase{"NothingBeforeTheMinus", "-5", 0, 2, '7', "-5", 0, true},
    KeyCase{"MinusAtStartOfNegative", "-5", 0, 2, '-', "5", 0, false},
    KeyCase{"MinusReplacesWholeSelection", "12,34", -2, 2, '-', "-", -1, false},
    KeyCase{"SeparatorReplacesWholeSelection", "12,34", -2, 2, ',', ",", -1, false},
    KeyCase{"DigitReplacesWholeSelection", "12,34", -2, 2, '7', "7", -1, false},
    KeyCase{"PointBecomesTheSeparator", "12", -1, 2, '.', "12,", 3, false},
    KeyCase{"DigitAppends", "12", -1, 2, '3', "123", 3, false},
    KeyCase{"LetterBeeps", "12", -1, 2, 'a', "12", 2, true},
    KeyCase{"SpaceBeeps", "12", -1, 2, ' ', "12", 2, true},
    KeyCase{"CtrlABeeps", "12", -1, 2, QChar(1), "12", 2, true},
    KeyCase{"CtrlZBeeps", "12", -1, 2, QChar(26), "12", 2, true},
    KeyCase{"SeparatorWithoutDecimalsBeeps", "12", -1, 0, ',', "12", 2, true},
    KeyCase{"BackspaceAtEndOfFullDecimals", "12,34", -1, 2, QChar(8), "12,3", 4, false},
    KeyCase{"BackspaceInsideFullDecimals", "12,34", 4, 2, QChar(8), "12,4", 3, false},
    KeyCase{"BackspaceBeforeMinusBeeps", "-5", 0, 2, QChar(8), "-5", 0, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The window sees each key before the field's own handler does: it records "x", while the field
// receives the "1" that the handler put in its place.
TEST_F(NumEditTest, HandlersSeeTheCharacterFirst)
{
    FocusEdit();
    edit->setText(QString());
    edit->OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('1');      // changed: the control's steps see the new character
        else if (key == QLatin1Char('5'))
            key = QChar();               // cancelled: nothing typed, no beep
        else if (key == QLatin1Char('8'))
            throw toolkit::Exception(QStringLiteral("oito"));
    };
    // Has to exist before the keys are typed, so that the message of the failing handler is
    // recorded here.
    toolkit::DialogRecorder dialogs;
    const int beeps = toolkit::BeepCount();
    QTest::keyClicks(edit, QStringLiteral("2x5938"));
    // Key by key: 2 is typed, x arrives as 1, 5 is cancelled, 9 is refused, 3 is typed and 8 ends
    // in the exception, leaving 213.
    EXPECT_EQ(edit->text(), QStringLiteral("213"));  // 9 refused by the window, 8 by the failing handler
    EXPECT_EQ(window.seen, QStringLiteral("2x5938"));
    EXPECT_EQ(toolkit::BeepCount(), beeps);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The handler threw "oito"; the dialog shows the message with a full stop added.
    EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("oito."));
}

TEST_F(NumEditTest, TypingStopsAtMaxLengthAndTheVisibleWidth)
{
    edit->SetDecimals(0);
    // The limit applies to typing: of the keys 1, 2 and 3 the last one is dropped.
    edit->SetMaxLength(2);
    FocusEdit();
    edit->setText(QString());
    QTest::keyClicks(edit, QStringLiteral("123"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    edit->SetValue(2001);  // the program may set a longer text
    EXPECT_EQ(edit->text(), QStringLiteral("2001"));

    // A maximum length of 0 lifts the limit, so only the width of the field can stop the typing
    // from here on.
    edit->SetMaxLength(0);
    edit->setFixedWidth(40);
    edit->setText(QString());
    QTest::keyClicks(edit, QString(40, QLatin1Char('8')));
    const int typed = int(edit->text().size());
    // The exact count depends on the font, so the test asks only that some of the 40 digits fit,
    // that not all do, and that the result is no wider than the field.
    EXPECT_GT(typed, 0);
    EXPECT_LT(typed, 40);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), 40);
}

// A paste skips the rules for typed characters, so letters can end up in the text. Value() has to
// cope with them: the minus is not in front and the point is skipped, which leaves 123.
TEST_F(NumEditTest, CtrlVPastesUnfiltered)
{
    toolkit::SetClipboardText(QStringLiteral("abc-12.3x"));
    FocusEdit();
    edit->SetValue(5);  // focused: all selected, the paste replaces it
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abc-12.3x"));
    EXPECT_DOUBLE_EQ(edit->Value(), 123);
}

TEST_F(NumEditTest, EnterShowsFixedFormatAndSelectsAll)
{
    int entered = 0;
    // The field has had the focus since SetUp, so the count starts at 0 and only the return by
    // Shift+Tab raises it.
    edit->OnEnter = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++entered;
    };
    // The text is set with a grouping point and a single decimal; entering must read it as 1234.5
    // and write it back in the fixed format.
    edit->setText(QStringLiteral("1.234,5"));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(entered, 1);
}

TEST_F(NumEditTest, ClickIntoAnUnfocusedFieldSelectsAll)
{
    edit->SetValue(1234.5);
    other->setFocus();
    // The press both gives the focus and would normally place the caret. The selection made on
    // entering has to survive the whole click.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    // A second click places the caret as usual.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

// Bounds, a value and whether the field may be left with it. The cases run with no decimals, so
// each value shows as a whole number.
struct RangeCase {
    const char* name;
    double min, max, value;
    bool accepted;
};

class NumEditRangeTest : public NumEditTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRangeTest, ExitChecksTheRange)
{
    const RangeCase& c = GetParam();
    edit->SetDecimals(0);
    edit->SetMinValue(c.min);
    edit->SetMaxValue(c.max);
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    FocusEdit();
    // The value is set while the field has the focus, and nothing is refused at this point; the
    // range is checked only on leaving.
    edit->SetValue(c.value);
    const int beeps = toolkit::BeepCount();
    LeaveEdit();
    if (c.accepted) {
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(toolkit::BeepCount(), beeps);
    } else {
        // A refused exit keeps the focus and selects the whole text, so that the next key replaces
        // it. OnExit does not run, and one beep tells the user.
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_FALSE(other->hasFocus());
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(toolkit::BeepCount(), beeps + 1);
    }
}

// Two zero bounds switch the check off, so -1e6 passes. As soon as one of them is set, both apply:
// with minimum 1 and maximum 0 even 5 is refused for exceeding 0, and with 0 to 10 the value -1 is
// too small.
INSTANTIATE_TEST_SUITE_P(Ranges, NumEditRangeTest, ::testing::Values(
    RangeCase{"MonthInRange", 1, 12, 12, true},
    RangeCase{"MonthTooLarge", 1, 12, 13, false},
    RangeCase{"MonthZero", 1, 12, 0, false},
    RangeCase{"NoBounds", 0, 0, -1e6, true},
    RangeCase{"OnlyMinSetAppliesBoth", 1, 0, 5, false},
    RangeCase{"OnlyMaxSetAppliesBoth", 0, 10, -1, false},
    RangeCase{"YearInRange", 1980, 9999, 2001, true}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep)
{
    edit->SetMinValue(1);
    edit->SetMaxValue(12);
    QObject* sender = nullptr;
    int exits = 0;
    // The handler takes the place of the beep only. The refusal stays: the focus returns and
    // OnExit does not run.
    edit->OnOutOfRange = [&](QObject* s) { sender = s; };
    edit->OnExit = [&](QObject*) { ++exits; };
    FocusEdit();
    edit->SetValue(13);
    const int beeps = toolkit::BeepCount();
    LeaveEdit();
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(toolkit::BeepCount(), beeps);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 0);

    // Corrected, the field can be left.
    QTest::keyClicks(edit, QStringLiteral("7"));
    // The refusal left the old text selected, so the typed 7 replaced it instead of being added to
    // it, and 7 lies within 1 to 12.
    LeaveEdit();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(NumEditTest, PaintsTheFormattedValueWhileUnfocused)
{
    edit->SetValue(1234.5);
    other->setFocus();
    // grab() paints the field at once, so the text recorded by the last painting is up to date for
    // the check that follows.
    edit->grab();
    EXPECT_EQ(edit->LastPaintedText(), QStringLiteral("1.234,50"));
    // The grouping exists only in the painting; the text itself keeps its plain form.
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));

    edit->SetShowSeparator(false);
    edit->grab();
    EXPECT_EQ(edit->LastPaintedText(), QStringLiteral("1234,50"));

    // With grouping still off, a year shows as 2001 and not as 2.001.
    edit->SetDecimals(0);
    edit->SetValue(2001);
    edit->grab();
    EXPECT_EQ(edit->LastPaintedText(), QStringLiteral("2001"));

    edit->setText(QString());  // an empty field shows the zero value
    edit->SetDecimals(2);
    edit->SetShowSeparator(true);
    edit->grab();
    EXPECT_EQ(edit->LastPaintedText(), QStringLiteral("0,00"));

    edit->SetValue(1234.5);
    FocusEdit();
    edit->grab();
    EXPECT_EQ(edit->LastPaintedText(), QString());  // focused: the edit paints its own text
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
}

TEST_F(NumEditTest, UnfocusedPaintingShowsTheGroupedText)
{
    // The pixels of the unfocused field change with the grouping: the display is really painted.
    edit->SetValue(1234567.5);
    // Both pictures are taken without the focus, so neither caret nor selection can make them
    // differ. Only the points do: 1.234.567,50 against 1234567,50.
    other->setFocus();
    const QImage grouped = edit->grab().toImage();
    edit->SetShowSeparator(false);
    const QImage plain = edit->grab().toImage();
    EXPECT_NE(grouped, plain);
}

} // namespace

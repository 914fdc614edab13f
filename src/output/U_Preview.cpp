/*
 * Shows a report in a maximised preview window with paging, zoom, printing and a status line.
 * Execute gives the report to the viewer and opens the window; showing it resets the run state and
 * moves the focus to the page field, and the entry into that field is what generates the report.
 * From then on buttons, menu and keys act on the viewer, whose signals bring the current page and
 * the status text back to the window. The flags executed_ and executing_ tie these steps together:
 * they keep a later or nested entry into the field from generating again.
 */
#include "output/U_Preview.h"

#include "gui/Application.h"
#include "ui/Glyphs.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

// Null until the code that creates the window assigns it; the constructor does not.
TF_Preview* F_Preview = nullptr;

namespace {

// The geometry is fixed and relative to the parent, with no layout involved. The parent owns the
// panel, as is usual for Qt widgets.
QFrame* LoweredPanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* GroupTitle(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(FormFont(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignHCenter);
    // The width is read from the parent once, so the panel needs its geometry before the title is
    // made: 155 wide gives a title of 151, 138 gives 134.
    label->setGeometry(2, 3, parent->width() - 4, 15);
    return label;
}

// The zoom choices, in the order in which the list shows them and the handler compares them.
const char* const kZoomItems[] = {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                  "50%", "75%", "100%", "150%"};

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    // Given in full because these flags replace the dialog's defaults. The window opens maximised,
    // and the minimise and maximise buttons let the user restore it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(FormFont(11));
    resize(979, 692);
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // --- tool bar ---------------------------------------------------------------------------
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameStyle(QFrame::NoFrame);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 3);
    bar->setSpacing(0);

    auto toolButton = [&](const char* name, const QString& caption, const QString& hint, GlyphKind glyph,
                          void (TF_Preview::*handler)(QObject*)) {
        auto* button = TSpeedButton::ToolBarButton(ToolBar1, name, caption, hint, Glyph(glyph, 24), 24, QSize(65, 50));
        // Captures this and the handler by value: the click comes long after the constructor's
        // locals, which the outer lambda takes by reference, are gone.
        button->OnClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
        bar->addWidget(button);
        return button;
    };
    B_Sair = toolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), GlyphKind::Exit,
                        &TF_Preview::B_SairClick);
    B_Imprime = toolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                           GlyphKind::Print, &TF_Preview::B_ImprimeClick);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setFixedSize(8, 44);
    bar->addWidget(ToolButton7);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    bar->addWidget(Panel4);
    // Takes up the spare width, so that the buttons and Panel4 stay at the left when the window is
    // maximised.
    bar->addStretch(1);

    Panel2 = LoweredPanel(Panel4, "Panel2", QRect(0, 0, 155, 49));
    Label2 = GroupTitle(Panel2, "Label2", QStringLiteral("Paginação"));
    SpeedButton3 = NavigationButton(Panel2, "SpeedButton3", int(GlyphKind::First), QStringLiteral("Primeira página"),
                                    &TF_Preview::SpeedButton3Click);
    SpeedButton4 = NavigationButton(Panel2, "SpeedButton4", int(GlyphKind::Prior), QStringLiteral("Página anterior"),
                                    &TF_Preview::SpeedButton4Click);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->setFont(FormFont(13, true));
    NumEdit1->SetValue(1);
    NumEdit1->setFixedSize(34, 24);
    // Entering the field generates the report if that is still to be done; leaving it goes to the
    // page typed.
    NumEdit1->OnEnter = [this](QObject* sender) { NumEdit1Enter(sender); };
    NumEdit1->OnExit = [this](QObject* sender) { NumEdit1Exit(sender); };
    NumEdit1->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(sender, key, shift);
    };
    // Lets eventFilter see the field's keys before the field does, which the menu shortcuts need
    // while the focus is here.
    NumEdit1->installEventFilter(this);
    SpeedButton5 = NavigationButton(Panel2, "SpeedButton5", int(GlyphKind::Next), QStringLiteral("Próxima página"),
                                    &TF_Preview::SpeedButton5Click);
    SpeedButton6 = NavigationButton(Panel2, "SpeedButton6", int(GlyphKind::Last), QStringLiteral("Última página"),
                                    &TF_Preview::SpeedButton6Click);
    SpeedButton3->move(4, 20);
    SpeedButton4->move(29, 20);
    NumEdit1->move(60, 21);
    SpeedButton5->move(100, 20);
    SpeedButton6->move(125, 20);

    Panel3 = LoweredPanel(Panel4, "Panel3", QRect(160, 0, 138, 49));
    Label3 = GroupTitle(Panel3, "Label3", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    // The zoom handler looks up the chosen text in this same array, so list and handler cannot
    // drift apart in spelling. The first entry is the one FormShow selects.
    for (const char* item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    // The activated signal comes from a choice by the user, also when the same entry is picked
    // again, and not from setCurrentIndex.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { toolkit::Fire([this](QObject* s) { AdrockComboBox1Change(s); }, AdrockComboBox1); });

    auto* line = new QFrame(this);  // the tool bar's bottom edge
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(line);

    // --- viewer -----------------------------------------------------------------------------
    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->SetBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->SetPageColor(palette().color(QPalette::Base));
    ppViewer1->SetDeadSpace(30);
    // The starting zoom is set here, in line with the first list entry, because selecting that
    // entry in FormShow does not run the zoom handler.
    ppViewer1->SetZoomSetting(report::ZoomSetting::PageWidth);
    connect(ppViewer1, &report::Viewer::PageChanged, this,
            [this] { toolkit::Fire([this](QObject* s) { ppViewer1PageChange(s); }, ppViewer1); });
    connect(ppViewer1, &report::Viewer::StatusChanged, this,
            [this] { toolkit::Fire([this](QObject* s) { ppViewer1StatusChange(s); }, ppViewer1); });
    // The stretch gives the viewer the height the fixed parts leave: at the design height of 692
    // that is 692 - 55 - 2 - 15 = 620.
    layout->addWidget(ppViewer1, 1);

    // --- status line ------------------------------------------------------------------------
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(FormFont(11, true));
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    // --- context menu -----------------------------------------------------------------------
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = MenuItem("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                        &TF_Preview::Imprime1Click);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = MenuItem("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G),
                            &TF_Preview::Irparapgina1Click);
    Zoom1 = MenuItem("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TF_Preview::Zoom1Click);
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = MenuItem("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click);

    setTabOrder(NumEdit1, AdrockComboBox1);
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

// Leaves the position to the caller, which moves the button inside its panel. The glyph is a
// GlyphKind passed as an int and cast back here, so only values of that enumeration fit.
TSpeedButton* TF_Preview::NavigationButton(QWidget* parent, const char* name, int glyph, const QString& hint,
                                           void (TF_Preview::*handler)(QObject*))
{
    auto* button = new TSpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(Glyph(GlyphKind(glyph), 16));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setFixedSize(25, 25);
    button->OnClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
    return button;
}

// PopupMenu1 has to exist before the first call, as the action is created in it. An item with a
// shortcut also belongs in the list in eventFilter, or the page field may take its key.
QAction* TF_Preview::MenuItem(const char* name, const QString& caption, const QKeySequence& shortcut,
                              void (TF_Preview::*handler)(QObject*))
{
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // the shortcut works while the menu is closed
    connect(action, &QAction::triggered, this,
            [this, action, handler] { toolkit::Fire([this, handler](QObject* s) { (this->*handler)(s); }, action); });
    return action;
}

// Blocks until the window is closed. The report has to outlive the call, since the viewer is asked
// for it again when the page field is entered.
void TF_Preview::Execute(report::Report* Report)
{
    ppViewer1->SetReport(Report);
    // Centred at its design size for when the user restores it from maximised.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // With a free area of 1920 by 1040 at the origin, the centre is (959, 519) and a window of
        // 979 by 692 lands at (470, 174). The move comes before the maximised state, so that it
        // sets the restored position.
        QRect normal(QPoint(0, 0), size());
        normal.moveCenter(screen->availableGeometry().center());
        move(normal.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns. Skipping it keeps the report from being generated again.
    if (!event->spontaneous()) {
        // Has to precede the focus change: FormShow clears executed_, and NumEdit1Enter would do
        // nothing if it still found the flag set from an earlier showing.
        toolkit::Fire(OnShow, this);
        // The first control in tab order; its entry runs the report.
        NumEdit1->setFocus(Qt::TabFocusReason);
    }
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // The page field would claim Ctrl+Z (undo) and the like for itself; the menu's shortcuts
    // win over the edit's own key bindings.
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(keyEvent->keyCombination());
        // Example: Ctrl+Z matches Zoom1, so the focus goes to the zoom list instead of the field
        // undoing its text. Keys that match none of the four take the normal path.
        for (QAction* action : {Imprime1, Irparapgina1, Zoom1, Sair1})
            if (action->shortcut() == pressed) {
                // Ignoring the event leaves the key unclaimed, so Qt goes on to look for a
                // shortcut. Returning true keeps it from the field, which could accept it and turn
                // it into ordinary input.
                event->ignore();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// --- handlers ----------------------------------------------------------------------------------

void TF_Preview::FormShow(QObject*)
{
    // Makes each new showing generate the report afresh, since the same window can be executed
    // again with another report.
    executed_ = false;
    AdrockComboBox1->setCurrentIndex(0);  // no activation signal: the zoom handler does not run
}

void TF_Preview::SpeedButton1Click(QObject*) { ppViewer1->Print(); }
void TF_Preview::SpeedButton2Click(QObject*) { close(); }
void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->LastPage(); }
void TF_Preview::B_ImprimeClick(QObject*) { ppViewer1->Print(); }
void TF_Preview::B_SairClick(QObject*) { close(); }
// Goes through the toolbar button, so menu, shortcut and button share one handler; Sair1Click does
// the same with B_Sair.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->Click(); }
void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click(QObject*) { B_Sair->Click(); }

void TF_Preview::NumEdit1Enter(QObject*)
{
    if (executed_)
        return;
    // Generation pumps window messages: a focus change during it must not start a second run
    // into the same viewer.
    if (executing_)
        return;
    report::Report* report = ppViewer1->GetReport();
    if (!report)
        return;
    executing_ = true;
    // Resets the flag even if Print throws. Otherwise the test above would turn away later entries
    // and the report could not be tried again.
    const auto done = qScopeGuard([this] { executing_ = false; });
    report->Print();
    // Only a run that came through counts: after a failure the next entry tries again.
    executed_ = true;
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    // A page number too large for an int still means "beyond the last page".
    const double value = std::trunc(NumEdit1->Value());
    // The limits are compared as doubles before the cast, because converting a double outside the
    // range of int is undefined. So 3.9, already truncated, gives 3, and 1e12 gives INT_MAX.
    const int page = value >= double(INT_MAX) ? INT_MAX : value <= double(INT_MIN) ? INT_MIN : int(value);
    ppViewer1->GotoPage(page);
}

// Lets the viewer be scrolled and paged from the keyboard while the focus stays in the page field.
void TF_Preview::NumEdit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    report::Viewer* viewer = ppViewer1;
    const int increment = viewer->LineIncrement();
    // The scroll position at which the end of the page is in view: a range of 2000 in a client
    // height of 600 gives 1400.
    const int bottom = viewer->VertRange() - viewer->ClientHeight();
    // The keypad flag is masked out so that Ctrl+Home on the numeric keypad counts too. With Shift
    // added or a mouse button held it is false, and Home and End then stay within the page.
    const bool withCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier
        && QGuiApplication::mouseButtons() == Qt::NoButton;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Calls the exit handler directly, so Enter goes to the typed page without the focus
        // leaving the field.
        if (NumEdit1->OnExit)
            NumEdit1->OnExit(NumEdit1);
        break;
    case Qt::Key_Down: viewer->SetVertPosition(viewer->VertPosition() + increment); break;
    case Qt::Key_Up: viewer->SetVertPosition(viewer->VertPosition() - increment); break;
    case Qt::Key_Right: viewer->SetHorzPosition(viewer->HorzPosition() + increment); break;
    case Qt::Key_Left: viewer->SetHorzPosition(viewer->HorzPosition() - increment); break;
    case Qt::Key_PageDown:
        // Turns the page only from the very bottom and starts the next one at its top; elsewhere
        // it scrolls ten line increments, for example 200 for an increment of 20. The test is for
        // equality, so it relies on the viewer stopping at the bottom.
        if (viewer->VertPosition() == bottom) {
            viewer->NextPage();
            viewer->SetVertPosition(0);
        } else {
            viewer->SetVertPosition(viewer->VertPosition() + 10 * increment);
        }
        break;
    case Qt::Key_PageUp:
        // The mirror of PageDown: from the top it goes to the previous page and shows its lower
        // end, so reading backwards continues where that page stops.
        if (viewer->VertPosition() == 0) {
            viewer->PriorPage();
            viewer->SetVertPosition(bottom);
        } else {
            viewer->SetVertPosition(viewer->VertPosition() - 10 * increment);
        }
        break;
    case Qt::Key_Home:
        if (withCtrl)
            viewer->FirstPage();
        else
            viewer->SetVertPosition(0);
        break;
    case Qt::Key_End:
        if (withCtrl)
            viewer->LastPage();
        else
            viewer->SetVertPosition(bottom);
        break;
    default: break;
    }
}

void TF_Preview::ppViewer1PageChange(QObject*)
{
    // Cannot loop back into GotoPage, as the field is wired for entry, exit and keys but not for a
    // change of value.
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->Status());
}

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    const QString text = AdrockComboBox1->currentText();
    // Pairs each list text with a zoom mode; the percentage counts only in Percentage mode and is
    // 0 otherwise. "Tamanho Normal" and "100%" are separate entries with the same effect.
    static const struct {
        const char* item;
        report::ZoomSetting setting;
        int percentage;
    } zooms[] = {
        {kZoomItems[0], report::ZoomSetting::PageWidth, 0}, {kZoomItems[1], report::ZoomSetting::WholePage, 0},
        {kZoomItems[2], report::ZoomSetting::Percentage, 100}, {kZoomItems[3], report::ZoomSetting::Percentage, 10},
        {kZoomItems[4], report::ZoomSetting::Percentage, 25}, {kZoomItems[5], report::ZoomSetting::Percentage, 50},
        {kZoomItems[6], report::ZoomSetting::Percentage, 75}, {kZoomItems[7], report::ZoomSetting::Percentage, 100},
        {kZoomItems[8], report::ZoomSetting::Percentage, 150},
    };
    for (const auto& zoom : zooms) {
        if (text != QString::fromUtf8(zoom.item))
            continue;
        if (zoom.setting == report::ZoomSetting::Percentage)
            ppViewer1->SetZoomPercentage(zoom.percentage);
        else
            ppViewer1->SetZoomSetting(zoom.setting);
        break;
    }
    // Returns the keyboard to paging and scrolling. This is also an entry into the field: after a
    // completed run it changes nothing, after a failed one it generates the report again.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

/*
 * Gives a window its exit button, context menu, Esc key and Enter handling. The menu entry and Esc
 * both trigger Sair1, which clicks B_Sair, so they share the button's path to close(). Typed
 * characters reach OnKeyPress through the preview filter, and OnShow fires after the base class
 * has placed the window.
 */
#include "ui/C_Form5.h"

#include "gui/Application.h"
#include "ui/FormKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    SetBorder(true, Qt::WindowMinimizeButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = AddToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), GlyphKind::Exit);
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1);  // the shortcut works wherever the focus is in the window
    connect(Sair1, &QAction::triggered, this,
            [this] { toolkit::Application::Run(Sair1, [this] { Sair1Click(Sair1); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // FormShow and FormKeyPress are not virtual, so these lambdas call the versions of this class
    // until a derived window rebinds the events.
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    // The filter keeps a reference to OnKeyPress, not a copy, so it calls whatever handler is
    // bound at the time of the key.
    keyPreview_ = new KeyPreviewFilter(this, OnKeyPress);
}

void TF_Single_Form5::FormCreate(QObject*)
{
    toolkit::Application::ProcessMessages();
}

void TF_Single_Form5::FormDestroy(QObject*) {}
void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    // When Enter moves the focus, Key comes back null, which tells the filter to keep it from the
    // control.
    EnterMovesOn(this, Key, EnterKeepers::DataGridsAndSites);
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_Sair->Click();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // does not fire the event.
    if (!event->spontaneous())
        toolkit::Fire(OnShow, this);
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event)
{
    // Esc that a control let through closes as "Sair" does, not as a plain dialog's reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

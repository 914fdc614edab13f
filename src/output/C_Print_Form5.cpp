#include "output/C_Print_Form5.h"

#include "data/U_Datamodule_Library.h"
#include "output/U_Preview.h"
#include "toolkit/Exceptions.h"
#include "toolkit/gui/Application.h"
#include "ui/Glyphs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

QFrame* WhitePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFixedSize(481, 199);

    Panel_ToolBar = WhitePanel(this, "Panel_ToolBar");
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, "Panel_TopToolBar");
    ToolBar1 = WhitePanel(Panel_ToolBar, "ToolBar1");
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(1, 0, 0, 2);
    bar->setSpacing(0);
    B_Visualiza = ToolButton("B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"),
                             int(GlyphKind::View));
    B_Imprime = ToolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                           int(GlyphKind::Print));
    B_Exportar = ToolButton("B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                            int(GlyphKind::Export));
    B_Envia = ToolButton("B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), int(GlyphKind::Send));
    B_Sair = ToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), int(GlyphKind::Exit));
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton1->setFixedSize(8, 24);
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia),
                       static_cast<QWidget*>(B_Sair), static_cast<QWidget*>(ToolButton1)})
        bar->addWidget(w);
    bar->addStretch(1);
    // Export and mail are offered only by the windows that make them visible.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);

    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };

    siLang_F_Print_Form5 = new toolkit::LanguageTranslator(this, kLanguageDispatcherName);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    AddTranslations();

    // Key preview: the window sees the keys of its controls before they do.
    qApp->installEventFilter(this);
    resizeEvent(nullptr);
}

TF_Print_Form5::~TF_Print_Form5()
{
    qApp->removeEventFilter(this);
    delete PrintDialog1;  // before the printer it works on
    if (F_Print_Form5 == this)
        F_Print_Form5 = nullptr;
}

TSpeedButton* TF_Print_Form5::ToolButton(const char* name, const QString& caption, const QString& hint, int glyph)
{
    auto* button = TSpeedButton::ToolBarButton(ToolBar1, name, caption, hint, Glyph(GlyphKind(glyph), 12), 12, QSize(65, 26));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Qt::white);
    button->setPalette(palette);
    return button;
}

void TF_Print_Form5::AddTranslations()
{
    toolkit::LanguageTranslator* lang = siLang_F_Print_Form5;
    lang->AddCaption(QStringLiteral("TF_Print_Form5"), {"Relatorio", "Reporte", "Report"});
    lang->AddCaption(QStringLiteral("B_Visualiza"), {"&Visualiza", "&Ver", "&View"});
    lang->AddHint(QStringLiteral("B_Visualiza"),
                  {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
    lang->AddCaption(QStringLiteral("B_Imprime"), {"&Imprime", "&Imprime", "&Print"});
    lang->AddHint(QStringLiteral("B_Imprime"), {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
    lang->AddCaption(QStringLiteral("B_Envia"), {"&Envia", "&Envia", "&Send"});
    lang->AddHint(QStringLiteral("B_Envia"), {"Enviar E-mail", "Enviar correo", "Send E-mail"});
    lang->AddCaption(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"});
    lang->AddHint(QStringLiteral("B_Sair"), {"Fechar a janela", "Cierre la ventana", "Close the window"});
    // The toolkit's message dialogs follow the dispatcher's language as well.
    lang->SetTranslatesDialogs(true);
}

void TF_Print_Form5::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    const int w = width();
    Panel_ToolBar->setGeometry(0, 0, w, ToolBarHeight);
    Panel_TopToolBar->setGeometry(0, 0, w, 5);
    ToolBar1->setGeometry(0, 5, w, 30);
    Bevel_Panel->setGeometry(0, ToolBarHeight - 3, w, 3);
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    if (!centred_ && !parentWidget()) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        toolkit::Fire(OnShow, this);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event)
{
    // A report window is left through "Sair", not by Esc as a plain dialog would be.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !OnKeyPress || replaying_)
        return QDialog::eventFilter(watched, event);
    // Only the first delivery, to the focused control of this window (a key ignored by the
    // control reaches its parents again through this filter).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->text().size() != 1 || keyEvent->modifiers().testFlag(Qt::AltModifier))
        return QDialog::eventFilter(watched, event);
    const QChar original = keyEvent->text().at(0);
    QChar key = original;
    bool handled = false;
    toolkit::Application::Run(this, [&] {
        OnKeyPress(this, key);
        handled = true;
    });
    if (!handled || key.isNull())
        return true;  // the window took the key
    if (key != original) {
        // The window replaced the character: the control receives the replacement, once (the
        // window has seen it already), with the key code a keyboard would give it.
        const int code = key.unicode() < 0x80 ? int(key.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent replaced(QEvent::KeyPress, code, keyEvent->modifiers(), QString(key));
        replaying_ = true;
        QApplication::sendEvent(widget, &replaced);
        replaying_ = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- handlers ----------------------------------------------------------------------------------

void TF_Print_Form5::FormCreate(QObject*)
{
    toolkit::Application::ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* sender) { ExecutaVisualiza(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { ExecutaImprime(sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    QWidget* active = QApplication::focusWidget();
    if (active && active->window() != this)
        active = nullptr;
    if (auto* grid = qobject_cast<QTableView*>(active)) {
        // A data grid moves on to its next column, wrapping to the first; the key stays.
        QAbstractItemModel* model = grid->model();
        if (model && model->columnCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            const int column = current.isValid() ? current.column() : 0;
            const int next = column == model->columnCount() - 1 ? 0 : column + 1;
            grid->setCurrentIndex(model->index(row, next));
        }
        return;
    }
    if (qobject_cast<QTextEdit*>(active) || qobject_cast<QPlainTextEdit*>(active))
        return;  // a memo takes Enter as a line break
    Key = QChar();
    focusNextChild();
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}
void TF_Print_Form5::B_SairClick(QObject*) { close(); }
void TF_Print_Form5::ToolButton6Click(QObject*) { close(); }

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    if (!PrintDialog1) {
        printer_ = std::make_unique<QPrinter>();
        PrintDialog1 = new QPrintDialog(printer_.get(), this);
        PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
        PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    PrintDialog1->exec();
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender) { Executa(EventoVisualizaFilho, Sender); }
void TF_Print_Form5::ExecutaImprime(QObject* Sender) { Executa(EventoImprimeFilho, Sender); }

void TF_Print_Form5::Executa(const toolkit::Event& handler, QObject* Sender)
{
    // Taking the focus away runs the exit handling of the control being edited (validation,
    // look-ups) before the report reads the options.
    QWidget* left = QApplication::focusWidget();
    if (left && left->window() == this)
        left->clearFocus();
    else
        left = nullptr;
    // Generation and the modal preview pump window messages, so a second click can arrive.
    if (BotaoClicado)
        toolkit::Abort();
    // The control just left took the focus back because its validation failed: the run would
    // read a value the user has been told is wrong.
    if (left && QApplication::focusWidget() == left)
        toolkit::Abort();
    BotaoClicado = true;
    const auto reset = qScopeGuard([this] { BotaoClicado = false; });
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::Preview(QObject*, report::Report* Report)
{
    F_Preview = new TF_Preview;
    const auto release = qScopeGuard([] {
        toolkit::Application::Release(F_Preview);
        F_Preview = nullptr;
    });
    F_Preview->Execute(Report);
}

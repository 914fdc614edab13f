#include "output/C_Print_Form5.h"

#include "data/U_Datamodule_Library.h"
#include "output/U_Preview.h"
#include "toolkit/Exceptions.h"
#include "toolkit/gui/Application.h"
#include "ui/FormKeys.h"
#include "ui/ToolBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>

TF_Print_Form5* F_Print_Form5 = nullptr;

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

    ToolBarStrip strip(this);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    B_Visualiza = strip.AddButton("B_Visualiza", QStringLiteral("&Visualiza"),
                                  QStringLiteral("Exibir o relatório em vídeo"), GlyphKind::View);
    B_Imprime = strip.AddButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                                GlyphKind::Print);
    B_Exportar = strip.AddButton("B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                                 GlyphKind::Export);
    B_Envia = strip.AddButton("B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), GlyphKind::Send);
    B_Sair = strip.AddButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), GlyphKind::Exit);
    ToolButton1 = strip.AddDivider("ToolButton1");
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
    new KeyPreviewFilter(this, OnKeyPress);
    resizeEvent(nullptr);
}

TF_Print_Form5::~TF_Print_Form5()
{
    delete PrintDialog1;  // before the printer it works on
    if (F_Print_Form5 == this)
        F_Print_Form5 = nullptr;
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
    EnterMovesOn(this, Key, EnterKeepers::DataGrids);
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


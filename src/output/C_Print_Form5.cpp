/*
 * Builds the base window for reports and carries its runs from a button click to a preview or an
 * export. The constructor binds the buttons, and FormCreate later wraps whatever view and print
 * handlers are bound by then. From that point a click goes through Executa, which settles the
 * edited control, refuses re-entry through BotaoClicado and only then calls the report handler.
 * Such a handler can open its query under a progress dialog, show a preview or start the export
 * dialog. A refused run or a cancelled query leaves through toolkit::Abort, and scope guards put
 * the shared state back on the way out.
 */
#include "output/C_Print_Form5.h"

#include "data/U_Datamodule_Library.h"
#include "db/Query.h"
#include "output/ExportarPlanilha.h"
#include "output/ReportTexts.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"
#include "report/Progress.h"
#include "report/Report.h"
#include "sheet/Workbook.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/Desktop.h"
#include "gui/Dialogs.h"
#include "ui/FormKeys.h"
#include "ui/ToolBar.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>

// The constructor does not set this pointer; whoever creates the shared instance assigns it, and
// the destructor clears it.
TF_Print_Form5* F_Print_Form5 = nullptr;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent), XLS(std::make_unique<sheet::Workbook>())
{
    UseModuleWorkbookTexts(*XLS);
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // CustomizeWindowHint drops the default decorations, so the window gets just the title, system
    // menu and close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFixedSize(481, 199);

    // The strip is a local helper, so the window copies the widget pointers out of it; resizeEvent
    // and the bindings below work on those members.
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

    // These bindings are only defaults. A derived window replaces them before it calls FormCreate,
    // which captures the view and print handlers; the exit button is never wrapped, so it works
    // during a run too.
    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };

    // Has to exist before AddTranslations, which writes through this pointer.
    siLang_F_Print_Form5 = new toolkit::LanguageTranslator(this, kLanguageDispatcherName);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    AddTranslations();

    // Key preview: the window sees the keys of its controls before they do.
    new KeyPreviewFilter(this, OnKeyPress);
    // Lays the bars out once by hand, before any real resize event. The null event makes
    // resizeEvent skip the QDialog part, and the four frames must already be set.
    resizeEvent(nullptr);
}

TF_Print_Form5::~TF_Print_Form5()
{
    // Child widgets are deleted by the QWidget destructor, which runs after the members are gone.
    // Left to that, the dialog would outlive printer_ and hold a dangling pointer. When the dialog
    // was never opened the pointer is null and the delete does nothing.
    delete PrintDialog1;  // before the printer it works on
    // Other instances come and go while the shared one lives, so the pointer is cleared only by
    // the window it points to.
    if (F_Print_Form5 == this)
        F_Print_Form5 = nullptr;
}

void TF_Print_Form5::AddTranslations()
{
    // Each list gives Portuguese, Spanish and English in that order. The keys are the object names
    // given to AddButton, and the first text repeats the one set in the constructor, so a change
    // there belongs here as well.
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
    // The constructor calls this with null just for the layout.
    if (event)
        QDialog::resizeEvent(event);
    const int w = width();
    Panel_ToolBar->setGeometry(0, 0, w, ToolBarHeight);
    Panel_TopToolBar->setGeometry(0, 0, w, 5);
    ToolBar1->setGeometry(0, 5, w, 30);
    // With ToolBarHeight at 37 the bevel starts at 34 and is 3 high, so it ends exactly where the
    // client area begins.
    Bevel_Panel->setGeometry(0, ToolBarHeight - 3, w, 3);
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    // Centres a window without a parent on its first show only; later shows keep the place the
    // user moved it to. The flag is set even if no screen is found, so the attempt is not
    // repeated.
    if (!centred_ && !parentWidget()) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. OnShow must not run again for those.
    if (!event->spontaneous())
        toolkit::Fire(OnShow, this);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event)
{
    // A report window is left through "Sair", not by Esc as a plain dialog would be.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would reject, and so close, the window on this key. Other keys still reach its
        // usual handling.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- handlers ----------------------------------------------------------------------------------

void TF_Print_Form5::FormCreate(QObject*)
{
    toolkit::Application::ProcessMessages();
    // Swaps the bound handlers for guarded ones. This must run once per window: a second call
    // would capture the wrapper itself, and a click would then enter Executa twice and abort on
    // BotaoClicado without reaching the report.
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

// Empty, as is the print one: the work is in the handler a derived window binds.
void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}
void TF_Print_Form5::B_SairClick(QObject*) { close(); }
void TF_Print_Form5::ToolButton6Click(QObject*) { close(); }

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    // Printer and dialog are built together and kept, so a later opening works on the same
    // QPrinter with its earlier settings. The printer comes first because the dialog keeps a plain
    // pointer to it.
    if (!PrintDialog1) {
        printer_ = std::make_unique<QPrinter>();
        PrintDialog1 = new QPrintDialog(printer_.get(), this);
        PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
        PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    PrintDialog1->exec();
}

// Both buttons share Executa and its one flag, so a preview in progress blocks printing as well,
// and the other way round.
void TF_Print_Form5::ExecutaVisualiza(QObject* Sender) { Executa(EventoVisualizaFilho, Sender); }
void TF_Print_Form5::ExecutaImprime(QObject* Sender) { Executa(EventoImprimeFilho, Sender); }

void TF_Print_Form5::Executa(const toolkit::Event& handler, QObject* Sender)
{
    // Taking the focus away runs the exit handling of the control being edited (validation,
    // look-ups) before the report reads the options.
    QWidget* left = QApplication::focusWidget();
    // Only a control of this window is made to lose the focus. In any other case left becomes
    // null, which turns off both the validation check and the focus restoring below.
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
    // Set only after both checks, and reset only by the guard created next. A second click that
    // aborts above therefore leaves the flag of the first run untouched.
    BotaoClicado = true;
    // A QPointer turns null if the handler deletes the control, so the guard never touches a dead
    // widget.
    const QPointer<QWidget> editing(left);
    // Runs on a normal return and on an exception alike; otherwise one failed report would leave
    // the buttons blocked.
    const auto reset = qScopeGuard([this, editing] {
        BotaoClicado = false;
        // Whoever works by keys finds the focus where it was before the run.
        QWidget* now = QApplication::focusWidget();
        // The focus goes back only if no control of this window holds it now, so a handler that
        // moved it to another field, say one to be corrected, has its choice respected.
        if (editing && isVisible() && editing->isVisible() && editing->isEnabled() && (!now || now->window() != this))
            editing->setFocus(Qt::OtherFocusReason);
    });
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::Preview(QObject*, report::Report* Report)
{
    F_Preview = new TF_Preview;
    const auto release = qScopeGuard([] {
        // Release reads the pointer, so it comes before the clearing. The guard is created before
        // Execute so that an exception from the preview frees the window too.
        toolkit::Application::Release(F_Preview);
        F_Preview = nullptr;
    });
    F_Preview->Execute(Report);
}

void TF_Print_Form5::AbreConsultaDoRelatorio(db::Query* Consulta, report::Report* Relatorio)
{
    // Carries the cancellation out of the inner scope, so the progress dialog is gone before the
    // message box appears.
    bool cancelada = false;
    {
        report::StatementProgress progresso(*Relatorio, Consulta->ResolveDatabase().EnsureConnection());
        try {
            Consulta->Open();
        } catch (const db::EDatabaseError&) {
            // A cancelled statement surfaces as a database error from Open, and only the progress
            // object can tell it from a real failure. A cancel that comes too late to make Open
            // fail leaves cancelada false and the run goes on.
            if (!progresso.WasCancelled())
                throw;
            cancelada = true;
        }
    }
    if (cancelada) {
        toolkit::MessageDlg(Relatorio->Texts().cancelled, toolkit::MsgDlgType::Information,
                            toolkit::MsgDlgButtons(toolkit::MsgDlgBtn::OK));
        // Unwinds the report handler, so nothing after the opening runs on a closed query; the
        // guard in Executa then clears the flag.
        toolkit::Abort();
    }
}

// --- export ------------------------------------------------------------------------------------

namespace {

const QString kArquivoExiste =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");

// Asks before an existing file is replaced; true when the export may go on.
bool PodeGravar(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    // Anything but Yes counts as a refusal, including closing the box.
    return toolkit::MessageDlg(kArquivoExiste, toolkit::MsgDlgType::Warning, toolkit::MsgDlgYesNo)
        == toolkit::ModalResult::Yes;
}

// The wait cursor for the extent of a scope.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore, also when
    // an exception leaves the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore once more than was set and could take away the cursor of an outer
    // scope.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas)
{
    F_RelatorioExportar = new TF_RelatorioExportar;
    const auto release = qScopeGuard([] {
        toolkit::Application::Release(F_RelatorioExportar);
        F_RelatorioExportar = nullptr;
    });
    // The dialog receives its inputs through these fields, so they are filled before exec. It
    // keeps plain pointers: the query and the report must live until exec returns.
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->exec();
}

void TF_Print_Form5::exportar_excel2(db::Query* Q_Registro, const QString& caminho)
{
    try {
        {
            // The inner block ends before the question is asked, so the box appears with the
            // normal cursor. A missing query is thrown inside the try and ends in the same message
            // as any other failure.
            WaitCursor wait;
            if (!Q_Registro)
                throw toolkit::Exception(QStringLiteral("Nenhuma consulta para exportar"));
            PreencheRelatorio(*XLS, *Q_Registro, caminho);
            XLS->Save(caminho);
        }
        if (toolkit::MessageBox(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                                QStringLiteral(".:: Processo Concluído ::."), toolkit::MessageBoxButtons::YesNo,
                                toolkit::MessageBoxIcon::Question)
            == toolkit::ModalResult::Yes)
            abrir_planilha(XLS->FileName());
    } catch (const std::exception& e) {
        // The user gets the window's own message; the cause goes to the log.
        qWarning("exportar_excel2: %s", e.what());
        toolkit::MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                           "Office ou OpenOffice."),
                            toolkit::MsgDlgType::Information, toolkit::MsgDlgButtons(toolkit::MsgDlgBtn::OK));
    }
}

void TF_Print_Form5::exportar_excel(db::Query* Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    // The question comes first, so a refusal returns silently before the query is even looked at.
    // Unlike exportar_excel2, failures from here on reach the caller.
    if (!PodeGravar(caminho))
        return;
    if (!Q_Registro)
        throw toolkit::Exception(QStringLiteral("Nenhuma consulta para exportar"));
    {
        WaitCursor wait;
        // A fresh workbook for each call, independent of XLS, so nothing from an earlier export
        // can remain in it.
        sheet::Workbook workbook;
        UseModuleWorkbookTexts(workbook);
        PreencheTabela(workbook.Sheet(0), *Q_Registro, NumeroTotalColunas);
        workbook.Save(caminho);
    }
    toolkit::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), toolkit::MsgDlgType::Information,
                        toolkit::MsgDlgButtons(toolkit::MsgDlgBtn::OK));
}

void TF_Print_Form5::exportar_pdf(report::Report* ppRelatorio, const QString& caminho)
{
    if (!PodeGravar(caminho))
        return;
    // Must precede the guard, whose captures already read the report.
    if (!ppRelatorio)
        throw toolkit::Exception(QStringLiteral("Nenhum relatório para exportar"));
    // The export borrows the report's output settings: afterwards, whatever the outcome, a print
    // asks for its printer and pages again, as it did before the export.
    const auto restore = qScopeGuard([ppRelatorio, device = ppRelatorio->Device(), file = ppRelatorio->TextFileName(),
                                      dialog = ppRelatorio->ShowPrintDialog()] {
        // The old values were captured when the guard was created, which is why it stands before
        // the first setter; moved below them, it would restore the export's own settings.
        ppRelatorio->SetDeviceType(device);
        ppRelatorio->SetTextFileName(file);
        ppRelatorio->SetShowPrintDialog(dialog);
    });
    ppRelatorio->SetDeviceType(report::DeviceType::PdfFile);
    ppRelatorio->SetTextFileName(caminho);
    ppRelatorio->SetShowPrintDialog(false);
    ppRelatorio->Print();
    // A run the user cancelled wrote nothing, and says nothing of success.
    if (ppRelatorio->WasCancelled())
        return;
    toolkit::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), toolkit::MsgDlgType::Information,
                        toolkit::MsgDlgButtons(toolkit::MsgDlgBtn::OK));
}

void TF_Print_Form5::abrir_planilha(const QString& arquivo)
{
    // An exception here only means that this opener could not start, so the next one is tried. The
    // first that starts ends the search, and the warning appears only when both fail.
    try {
        abrir_excel(arquivo);
        return;
    } catch (const std::exception&) {
    }
    try {
        abrir_openoffice(arquivo);
        return;
    } catch (const std::exception&) {
    }
    toolkit::MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se "
                                       "algum destes softwares estão instalado!"),
                        QStringLiteral(".:: Advertência ::."), toolkit::MessageBoxButtons::OK,
                        toolkit::MessageBoxIcon::Warning);
}

void TF_Print_Form5::abrir_excel(const QString& arquivo)
{
    // The desktop's own application for this kind of file, when it names one.
    const QString path = QFileInfo(arquivo).absoluteFilePath();
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Both tools are needed: one to ask for the default program, the other to open the file.
    if (opener.isEmpty() || mime.isEmpty())
        throw toolkit::Exception(QStringLiteral("Nenhum programa padrão da área de trabalho"));
    QProcess query;
    // The type is taken from the file name's extension alone, without reading the content.
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name()});
    // waitForFinished is false when the tool cannot start or takes over 5000 ms, and it is tested
    // first because the exit code means something only after the process ends. Empty output with
    // exit code 0 means no default program is set, so it counts as a failure too.
    if (!query.waitForFinished(5000) || query.exitCode() != 0
        || query.readAllStandardOutput().trimmed().isEmpty())
        throw toolkit::Exception(QStringLiteral("Nenhum programa padrão para planilhas"));
    if (!toolkit::StartDetachedProgram(opener, {path}))
        throw toolkit::Exception(QStringLiteral("Não foi possível iniciar %1").arg(opener));
}

void TF_Print_Form5::abrir_openoffice(const QString& arquivo)
{
    const QString path = QFileInfo(arquivo).absoluteFilePath();
    // Tries the two command names in order. One that is found but does not start does not end the
    // loop: the next is still tried, and the exception follows only after both.
    for (const char* program : {"libreoffice", "soffice"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(program));
        if (!found.isEmpty() && toolkit::StartDetachedProgram(found, {QStringLiteral("--calc"), path}))
            return;
    }
    throw toolkit::Exception(QStringLiteral("O LibreOffice não está instalado"));
}

#include "BatchRun.h"

#include "TsvOutput.h"
#include "output/ExportarPlanilha.h"
#include "output/ReportTexts.h"
#include "sheet/Workbook.h"
#include "balancete/U_RelBalancete.h"
#include "common/HostSession.h"
#include "data/DeploymentSettings.h"
#include "module/ModuleLifetime.h"
#include "report/Report.h"
#include "server/Routines.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileErrors.h"
#include "toolkit/PendingFile.h"
#include "toolkit/Variant.h"
#include "gui/Application.h"
#include "gui/DBLookupComboBox.h"
#include "gui/Dialogs.h"
#include "ui/NumEdit.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <cerrno>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// The module for the length of a run: started at once, bound to the batch's connection once the
// connection is ready, released on every path. The connection must outlive it.
class LoadedModule {
public:
    LoadedModule() { IniciaModulo(); }
    ~LoadedModule() { FinalizaModulo(); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    void Bind(db::Connection* handle)
    {
        if (!ErroInicializacao().isEmpty())
            throw toolkit::Exception(QStringLiteral("O módulo não pôde ser iniciado: ") + ErroInicializacao());
        SincronizaModulo(handle);
    }
};

// The batch's connection, logged on and prepared as the demo host prepares it. The logon and the
// role check each derive a password hash on purpose slowly; they run on a thread of their own
// while the module starts, which reads no data. Everything that does waits for the result.
std::future<std::unique_ptr<HostSession>> StartSession(const BatchOptions& options)
{
    server::RegisterRoutines();
    const QString company = QString::number(options.company);
    return std::async(std::launch::async | std::launch::deferred, [company] {
        const db::ClientSettings settings = db::ClientSettings::Load(DeploymentSettingsPath(), DeploymentSettingsTexts());
        return std::make_unique<HostSession>(settings, QStringLiteral("1"), company);
    });
}

// Nothing may wait for a person: the dialogs a handler shows are recorded and answered with
// their default button, and an error that reaches the application object's handler is kept
// instead of opening the error window.
class Unattended {
public:
    Unattended()
    {
        previous_ = std::move(toolkit::Application::Instance().OnException);
        toolkit::Application::Instance().OnException = [this](QObject*, const std::exception& e) {
            if (error_.isEmpty())
                error_ = toolkit::ExceptionMessage(e);
        };
    }
    ~Unattended() { toolkit::Application::Instance().OnException = std::move(previous_); }

    // What the run told the user, in the order it was told: the dialogs' texts, then the error.
    QStringList Messages() const
    {
        QStringList messages;
        for (const toolkit::ShownDialog& d : dialogs_.Shown())
            messages << d.text;
        if (!error_.isEmpty())
            messages << error_;
        return messages;
    }
    bool Failed() const { return !error_.isEmpty() || !dialogs_.Shown().empty(); }

private:
    toolkit::DialogRecorder dialogs_;
    toolkit::ExceptionHandler previous_;
    QString error_;
};

// A control of the window by its name, as the window's own tests find them.
template <class T>
T* Control(TF_RelBalancete& w, const char* name)
{
    T* control = w.findChild<T*>(QLatin1String(name));
    if (!control)
        throw toolkit::Exception(QStringLiteral("A janela do balancete não tem o controle %1.").arg(QLatin1String(name)));
    return control;
}

// A check box or radio button put in the state asked for by clicking it, as a user would: its
// handlers run, and a control the window has disabled stays as it is and says so.
void SetChecked(TF_RelBalancete& w, const char* name, bool checked)
{
    QAbstractButton* button = Control<QAbstractButton>(w, name);
    if (button->isChecked() != checked)
        button->click();
    if (button->isChecked() != checked)
        throw toolkit::Exception(QStringLiteral("A opção \"%1\" não pode ser alterada agora.").arg(button->text().trimmed()));
}

// The window's controls set from the options, in the order a user fills the window in: the
// period first, since choosing the company reads the fiscal year of the month chosen.
void SetControls(TF_RelBalancete& w, const BatchOptions& o)
{
    Control<TNumEdit>(w, "NumEdit3")->SetValue(o.month);
    Control<TNumEdit>(w, "NumEdit2")->SetValue(o.year);
    auto* company = Control<toolkit::TDBLookupComboBox>(w, "DBLookupComboBox1");
    company->SetKeyValue(toolkit::Variant::Double(o.company));
    if (company->KeyValue().IsNull() || w.EmpresaSelecionada() != double(o.company))
        throw toolkit::Exception(QStringLiteral("A empresa %1 não está na lista de empresas do balancete "
                                                "(não existe, é uma filial de outra empresa ou o usuário não tem acesso a ela).")
                                     .arg(o.company));
    w.DBLookupComboBox1CloseUp(company);
    if (!o.branches.isEmpty()) {
        auto* memo = Control<QPlainTextEdit>(w, "MemoFilial");
        if (!memo->isEnabled())
            throw toolkit::Exception(QStringLiteral("As filiais da empresa %1 (coligada) são fixas; --branch não se aplica a ela.")
                                         .arg(o.company));
        memo->setPlainText(o.branches.join(QLatin1Char('\n')));
    }
    if (o.classification) {
        SetChecked(w, "CheckBox8", true);
        Control<QLineEdit>(w, "Edit2")->setText(*o.classification);
    }
    if (o.level) {
        SetChecked(w, "CheckBox4", true);
        Control<TNumEdit>(w, "NumEdit1")->SetValue(*o.level);
    }
    SetChecked(w, "CheckBox6", !o.showAll);
    SetChecked(w, "CheckBox1", o.signatures);
    SetChecked(w, "CheckBox5", o.withoutClosing);
    SetChecked(w, "CheckBox2", o.bookNumbering);
    SetChecked(w, "CheckBox3", o.storePage);
    SetChecked(w, o.alphabetical ? "RadioButton2" : "RadioButton1", true);
    if (o.opening) {
        SetChecked(w, "CheckBox7", true);
        Control<QLineEdit>(w, "Edit1")->setText(*o.opening);
        SetChecked(w, o.textAllPages ? "RadioButton4" : "RadioButton3", true);
    }
}

// The PDF is written under a name of its own beside the target and takes the target's place only
// once the whole run has succeeded: a failure after the pages (storing the page number) must not
// leave a report behind, nor cost the file that was there.
class PdfTarget {
public:
    explicit PdfTarget(const QString& file)
        : file_(QFileInfo(file).absoluteFilePath()), pending_(toolkit::PendingFile::NameBeside(file_))
    {
    }
    ~PdfTarget() { QFile::remove(pending_); }
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    const QString& Pending() const { return pending_; }
    void Commit()
    {
        const QByteArray pending = QFile::encodeName(pending_), file = QFile::encodeName(file_);
        struct stat old {};
        if ((::stat(file.constData(), &old) == 0 && ::chmod(pending.constData(), old.st_mode & 07777) != 0)
            || std::rename(pending.constData(), file.constData()) != 0)
            throw toolkit::Exception(QStringLiteral("Não foi possível gravar %1: %2")
                                         .arg(file_, toolkit::FileErrorReason(errno, ModuleFileErrorTexts())));
    }
    // The user named the target: what was said of the pending file is said of it.
    QString Named(QString message) const
    {
        return message.replace(QDir::toNativeSeparators(pending_), QDir::toNativeSeparators(file_));
    }

private:
    QString file_;
    QString pending_;
};

// Runs the window's report handler for the output asked for. Returns the text to write for --tsv.
std::optional<QByteArray> Produce(TF_RelBalancete& w, const BatchOptions& o, const PdfTarget* pdf)
{
    w.ppRelatorio->SetShowCancelDialog(false);
    switch (o.output) {
    case BatchOutput::Tsv:
        w.DefineSaida(TF_RelBalancete::Saida::Nenhuma);
        Control<TSpeedButton>(w, "B_Visualiza")->Click();
        return TsvOf(*w.Q_Relatorio);
    case BatchOutput::Pdf:
        w.DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, pdf->Pending());
        Control<TSpeedButton>(w, "B_Visualiza")->Click();
        return std::nullopt;
    case BatchOutput::Xlsx:
        // The export dialog's Excel branch: every column of the report query into the window's
        // workbook, saved whole (the old file stays until the new one is complete).
        w.DefineSaida(TF_RelBalancete::Saida::Nenhuma);
        Control<TSpeedButton>(w, "B_Visualiza")->Click();
        PreencheRelatorio(*w.XLS, *w.Q_Relatorio, o.file);
        w.XLS->Save(o.file);
        return std::nullopt;
    case BatchOutput::Print:
        w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
        w.ppRelatorio->SetShowPrintDialog(false);  // the default printer, without asking
        Control<TSpeedButton>(w, "B_Imprime")->Click();
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int RunBatch(const BatchOptions& options, QTextStream& err)
{
    std::optional<PdfTarget> pdf;
    auto fail = [&err, &pdf](const QStringList& messages) {
        for (const QString& m : messages)
            err << (pdf ? pdf->Named(m) : m) << "\n";
        err.flush();
        return kExitFailed;
    };
    try {
        if (options.output == BatchOutput::Print && QPrinterInfo::defaultPrinter().isNull())
            throw toolkit::Exception(QStringLiteral("Não há impressora padrão configurada neste computador."));
        auto pending = StartSession(options);
        std::unique_ptr<HostSession> session;
        LoadedModule module;
        session = pending.get();  // a failed logon or role check is the run's error
        module.Bind(session->Handle());
        Unattended unattended;
        std::optional<QByteArray> text;
        if (options.output == BatchOutput::Pdf)
            pdf.emplace(options.file);
        try {
            TF_RelBalancete window;  // hidden: never shown
            window.FormShow(&window);
            SetControls(window, options);
            if (!unattended.Failed())
                text = Produce(window, options, pdf ? &*pdf : nullptr);
        } catch (const toolkit::EAbort&) {
            // A validation of the window stopped the run; its message was recorded.
            if (!unattended.Failed())
                return fail({QStringLiteral("O relatório foi interrompido.")});
        }
        if (unattended.Failed())
            return fail(unattended.Messages());
        if (text)
            WriteWhole(options.file, *text);
        if (pdf)
            pdf->Commit();
        return 0;
    } catch (const std::exception& e) {
        return fail({toolkit::ExceptionMessage(e)});
    }
}

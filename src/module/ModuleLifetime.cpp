#include "ModuleLifetime.h"

#include "balancete/U_RelBalancete.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QPointer>

#include <memory>
#include <vector>

namespace {
// Frees a module-wide instance after clearing its pointer, so nothing reaches it while it goes.
template <class T>
void Libera(T*& instance)
{
    T* doomed = instance;
    instance = nullptr;
    delete doomed;
}

// How far the server's clock may be from the local one before a modal trial balance is refused.
constexpr double kToleranciaRelogio = 0.125;  // days
// Name of the Qt application the module creates in a host that has none: the default title of
// its boxes.
constexpr const char* kNomePrograma = "vorta";
ModuleState g_state = ModuleState::Released;
// The modeless trial balance windows still alive: closing one only hides it, and LibExit takes
// them down, since their code goes with the library.
std::vector<QPointer<TF_RelBalancete>> g_independentes;
// Why the start-up block could not create the module (empty when it did). The library is being
// loaded when that happens, so the failure waits here for the first call of the host.
QString g_startUpError;
bool g_handlerInstalled = false;

// Every error that leaves a window of the module goes to the error window while it exists.
void TrataExcecao(QObject* sender, const std::exception& error)
{
    if (F_Erro)
        F_Erro->Translate(sender, error);
    else
        toolkit::Application::Instance().ShowException(error);
}

// LibExit ran since the module last started: its windows and instances are gone.
bool g_liberado = false;

[[noreturn]] void FalhaInicio()
{
    throw toolkit::Exception(QStringLiteral("O módulo não pôde ser iniciado: ") + g_startUpError);
}

[[noreturn]] void FalhaLiberado()
{
    throw toolkit::Exception(QStringLiteral("O módulo já foi liberado (LibExit) e não pode ser usado."));
}

// Frees every module-wide instance that exists, windows first and the data module last.
void LiberaInstancias()
{
    // The host unloads the library next: nothing of its code may be left behind, neither a window
    // (with its slot on the application's quit) nor a release still waiting in the event queue.
    for (QPointer<TF_RelBalancete>& janela : g_independentes)
        delete janela.data();
    g_independentes.clear();
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    Libera(F_PesquisaGlobal5Report);
    Libera(F_Erro);
    // The handler is code of this library, which the host unloads next: errors go back to the
    // default box rather than into unmapped code.
    if (g_handlerInstalled) {
        toolkit::Application::Instance().OnException = nullptr;
        g_handlerInstalled = false;
    }
    Libera(DataModule_Library);
}
}

ModuleState EstadoModulo() { return g_state; }

void IniciaModulo()
{
    try {
        toolkit::Application::EnsureQtApplication(kNomePrograma);
        // The windows have no owner among the widgets: LibExit frees them.
        F_PesquisaGlobal = new TF_PesquisaGlobal;
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
        F_Erro = new TF_Erro;
        DataModule_Library = new TDataModule_Library(&toolkit::Application::Instance());
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        // The module's users work on a Portuguese desktop: its message boxes' buttons say so.
        toolkit::MessageBoxCaptions captions;
        captions.cancel = QStringLiteral("Cancelar");
        captions.abort = QStringLiteral("&Anular");
        captions.retry = QStringLiteral("&Repetir");
        captions.ignore = QStringLiteral("&Ignorar");
        captions.yes = QStringLiteral("&Sim");
        captions.no = QStringLiteral("&Não");
        toolkit::SetMessageBoxCaptions(captions);
        g_startUpError.clear();
        g_liberado = false;
        g_state = ModuleState::Loaded;
    } catch (const std::exception& e) {
        // An exception must not leave a library constructor: the host would be aborted. What was
        // created before the failure goes now, since LibExit has nothing to free in this state.
        g_startUpError = toolkit::ExceptionMessage(e);
        LiberaInstancias();
        g_state = ModuleState::Released;
    }
}

QString ErroInicializacao() { return g_startUpError; }

void SincronizaModulo(db::Connection* handle)
{
    if (!g_startUpError.isEmpty())
        FalhaInicio();
    if (g_state == ModuleState::Released)
        FalhaLiberado();
    toolkit::Application::EnsureQtApplication(kNomePrograma);
    toolkit::Application::Instance().OnException = TrataExcecao;
    g_handlerInstalled = true;
    DataModule_Library->AssumeHostSession(handle);
    g_state = ModuleState::Bound;
}

void FinalizaModulo()
{
    if (g_state == ModuleState::Released)
        return;
    LiberaInstancias();
    g_state = ModuleState::Released;
    g_liberado = true;
}

bool RelogioDiverge(double servidor, double local)
{
    return servidor - kToleranciaRelogio > local || servidor + kToleranciaRelogio < local;
}

void AbreBalancete(bool modal)
{
    // Its windows' code goes with the library the host unloads after LibExit.
    if (!g_startUpError.isEmpty())
        FalhaInicio();
    if (g_liberado)
        FalhaLiberado();
    toolkit::Application::EnsureQtApplication(kNomePrograma);
    auto janela = std::make_unique<TF_RelBalancete>();
    F_RelBalancete = janela.get();
    const toolkit::TDateTime servidor = DataHoraServidor();
    const toolkit::TDateTime local = toolkit::Now();
    if (modal) {
        if (RelogioDiverge(servidor, local)) {
            toolkit::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                                toolkit::MsgDlgType::Warning, toolkit::MsgDlgBtn::OK);
            return;
        }
        janela->exec();
        return;
    }
    // A modeless window only hides when closed; it goes at LibExit, or when the application's
    // event loop ends in a host that never calls it, while the application can still take a
    // window down.
    TF_RelBalancete* independente = janela.release();
    g_independentes.emplace_back(independente);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, independente, [independente] { delete independente; });
    independente->show();
}

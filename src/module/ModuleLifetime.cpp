#include "ModuleLifetime.h"

#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "toolkit/gui/Application.h"

namespace {
ModuleState g_state = ModuleState::Released;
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
}

ModuleState EstadoModulo() { return g_state; }

void IniciaModulo()
{
    try {
        toolkit::Application::EnsureQtApplication();
        // The windows have no owner among the widgets: LibExit frees them.
        F_PesquisaGlobal = new TF_PesquisaGlobal;
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
        F_Erro = new TF_Erro;
        DataModule_Library = new TDataModule_Library(&toolkit::Application::Instance());
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g_startUpError.clear();
        g_state = ModuleState::Loaded;
    } catch (const std::exception& e) {
        // An exception must not leave a library constructor: the host would be aborted.
        g_startUpError = toolkit::ExceptionMessage(e);
        g_state = ModuleState::Released;
    }
}

QString ErroInicializacao() { return g_startUpError; }

void SincronizaModulo(db::Connection* handle)
{
    if (!g_startUpError.isEmpty())
        throw toolkit::Exception(QStringLiteral("O módulo não pôde ser iniciado: ") + g_startUpError);
    if (g_state == ModuleState::Released)
        throw toolkit::Exception(QStringLiteral("O módulo já foi liberado (LibExit) e não pode ser usado."));
    toolkit::Application::EnsureQtApplication();
    toolkit::Application::Instance().OnException = TrataExcecao;
    g_handlerInstalled = true;
    DataModule_Library->AssumeHostSession(handle);
    g_state = ModuleState::Bound;
}

void FinalizaModulo()
{
    if (g_state == ModuleState::Released)
        return;
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    delete pesquisa;
    TF_PesquisaGlobal2* pesquisa2 = F_PesquisaGlobal2;
    F_PesquisaGlobal2 = nullptr;
    delete pesquisa2;
    TF_PesquisaGlobal5* pesquisa5 = F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete pesquisa5;
    TF_PesquisaGlobal5Report* pesquisa5Report = F_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report = nullptr;
    delete pesquisa5Report;
    TF_Erro* erro = F_Erro;
    F_Erro = nullptr;
    delete erro;
    // The handler is code of this library, which the host unloads next: errors go back to the
    // default box rather than into unmapped code.
    if (g_handlerInstalled) {
        toolkit::Application::Instance().OnException = nullptr;
        g_handlerInstalled = false;
    }
    TDataModule_Library* dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;
    g_state = ModuleState::Released;
}

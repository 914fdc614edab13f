#include "ModuleLifetime.h"

#include "data/U_Datamodule_Library.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "toolkit/gui/Application.h"

namespace {
ModuleState g_state = ModuleState::Released;
// Why the start-up block could not create the module (empty when it did). The library is being
// loaded when that happens, so the failure waits here for the first call of the host.
QString g_startUpError;
}

ModuleState EstadoModulo() { return g_state; }

void IniciaModulo()
{
    try {
        toolkit::Application::EnsureQtApplication();
        // The lookup dialogs and the error window join here, before the data module, as they are built.
        // The windows have no owner among the widgets: LibExit frees them.
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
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
    DataModule_Library->AssumeHostSession(handle);
    g_state = ModuleState::Bound;
}

void FinalizaModulo()
{
    if (g_state == ModuleState::Released)
        return;
    TF_PesquisaGlobal5* pesquisa5 = F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete pesquisa5;
    TDataModule_Library* dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;
    g_state = ModuleState::Released;
}

#include "ModuleLifetime.h"

#include "data/U_Datamodule_Library.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "toolkit/gui/Application.h"

namespace {
ModuleState g_state = ModuleState::Released;
}

ModuleState EstadoModulo() { return g_state; }

void IniciaModulo()
{
    toolkit::Application::EnsureQtApplication();
    // The lookup dialogs and the error window join here, before the data module, as they are built.
    DataModule_Library = new TDataModule_Library(&toolkit::Application::Instance());
    toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g_state = ModuleState::Loaded;
}

void SincronizaModulo(db::Connection* handle)
{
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
    TDataModule_Library* dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;
    g_state = ModuleState::Released;
}

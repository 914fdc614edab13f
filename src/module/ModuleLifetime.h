// Life of the module inside its host: the start-up block run at load, the binding to the host's
// connection and the release before unloading. The exported functions call these.
#pragma once

#include <QString>

namespace db {
class Connection;
}

enum class ModuleState { Loaded, Bound, Released };

ModuleState EstadoModulo();

// Creates the module-wide instances in their fixed order and sets the short date format. Never
// throws: a failure is kept and reported by the first DBSync.
void IniciaModulo();
QString ErroInicializacao();

// DBSync: the module's own application, the exception handler, and the host session handover.
// Failures propagate to the caller; the steps after a failure are not performed.
void SincronizaModulo(db::Connection* handle);

// LibExit: frees the module-wide instances in creation order; a second call does nothing.
void FinalizaModulo();

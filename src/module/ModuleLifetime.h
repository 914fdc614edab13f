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

// Ex_F_RelBalancete: a new trial balance window. Modal: shown after the server clock check and freed
// when it closes. Modeless: shown at once; closing it hides it, and it lives until LibExit (or the
// end of the application's event loop). Refused once the module is released; failures propagate
// to the caller.
void AbreBalancete(bool modal);
// Whether the server's clock is too far from the local one for a modal trial balance (strictly
// more than 0.125 day either way).
bool RelogioDiverge(double servidor, double local);

// LibExit: frees the modeless trial balance windows still alive, then the module-wide instances
// in creation order; a second call does nothing. Afterwards no code of the library is referenced
// from the application, so the host may unload it.
void FinalizaModulo();

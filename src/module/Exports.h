// The host's view of the module's exports: their names and calling convention, shared by the
// library itself and by every program that loads it.
#pragma once

#include <cstdint>

#if defined(__i386__)
// The register convention: first three arguments in EAX, EDX, ECX.
#define VORTA_MODULE_CALL __attribute__((regparm(3)))
#else
#define VORTA_MODULE_CALL
#endif

// DBSync(ignored, host database handle (a db::Connection*), ignored)
using DBSyncProc = void VORTA_MODULE_CALL (*)(int32_t, void*, int32_t);
// Ex_F_RelBalancete(ignored, modal)
using ExFRelBalanceteProc = void VORTA_MODULE_CALL (*)(int32_t, bool);
using LibExitProc = void VORTA_MODULE_CALL (*)();

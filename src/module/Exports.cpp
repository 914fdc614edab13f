// The functions the host calls. They catch nothing: failures reach the host as exceptions.
#include "ModuleLifetime.h"

#include <cstdint>

#if defined(__i386__)
// The host calls with the register convention: first three arguments in EAX, EDX, ECX.
#define VORTA_EXPORT extern "C" __attribute__((visibility("default"), regparm(3)))
#else
#define VORTA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VORTA_EXPORT void DBSync(int32_t /*unused*/, void* handle, int32_t /*unused*/)
{
    SincronizaModulo(static_cast<db::Connection*>(handle));
}

VORTA_EXPORT void LibExit() { FinalizaModulo(); }

// The functions the host calls. They catch nothing: failures reach the host as exceptions.
#include "Exports.h"
#include "ModuleLifetime.h"

#define VORTA_EXPORT extern "C" __attribute__((visibility("default"))) VORTA_MODULE_CALL

VORTA_EXPORT void DBSync(int32_t /*unused*/, void* handle, int32_t /*unused*/)
{
    SincronizaModulo(static_cast<db::Connection*>(handle));
}

VORTA_EXPORT void Ex_F_RelBalancete(int32_t /*unused*/, bool modal) { AbreBalancete(modal); }

VORTA_EXPORT void LibExit() { FinalizaModulo(); }

// The signatures must stay those the hosts call through: these fail to compile otherwise.
[[maybe_unused]] static constexpr DBSyncProc kDBSyncSignature = &DBSync;
[[maybe_unused]] static constexpr ExFRelBalanceteProc kExFRelBalanceteSignature = &Ex_F_RelBalancete;
[[maybe_unused]] static constexpr LibExitProc kLibExitSignature = &LibExit;

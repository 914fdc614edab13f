// Loads libbalancete.so the way the accounting application does and calls its exports.
#pragma once

#include "module/Exports.h"

#include <QString>

namespace db {
class Connection;
}

class ModuleLoader {
public:
    explicit ModuleLoader(const QString& path);  // dlopen; throws toolkit::Exception
    ~ModuleLoader();                            // LibExit when not done yet
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // libbalancete.so beside the host's folder (the build tree) or $VORTA_MODULE.
    static QString DefaultPath();

    void Sync(db::Connection* handle);
    bool HasTrialBalance() const { return openTrialBalance_ != nullptr; }
    void OpenTrialBalance(bool modal);
    void Exit();

private:
    void* library_ = nullptr;
    DBSyncProc sync_ = nullptr;
    ExFRelBalanceteProc openTrialBalance_ = nullptr;
    LibExitProc exit_ = nullptr;
    bool exited_ = false;
};

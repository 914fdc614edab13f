// Loads libbalancete.so the way the accounting application does and calls its exports.
#pragma once

#include <QString>

namespace db {
class Connection;
}

class ModuleLoader {
public:
    explicit ModuleLoader(const QString& path);  // dlopen; throws toolkit::Exception
    ~ModuleLoader();                            // LibExit (when not done) and dlclose
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // libbalancete.so beside the host's folder (the build tree) or $VORTA_MODULE.
    static QString DefaultPath();

    void Sync(db::Connection* handle);
    bool HasTrialBalance() const { return openTrialBalance_ != nullptr; }
    void OpenTrialBalance(bool modal);
    void Exit();

private:
    using SyncFn = void (*)(int, void*, int);
    using OpenFn = void (*)(int, bool);
    using ExitFn = void (*)();
    void* library_ = nullptr;
    SyncFn sync_ = nullptr;
    OpenFn openTrialBalance_ = nullptr;
    ExitFn exit_ = nullptr;
    bool exited_ = false;
};

// The host's main window.
#pragma once

#include "common/HostSession.h"

#include <QMainWindow>

class ModuleLoader;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(HostSession& session, ModuleLoader& module);

private:
    // Both are borrowed: the caller must keep them alive as long as the window.
    HostSession& session_;
    ModuleLoader& module_;
};

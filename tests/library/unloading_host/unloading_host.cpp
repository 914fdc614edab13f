// A host that unloads the module before it quits: binds it to its connection, opens a modeless
// trial balance window and closes it, calls LibExit, checks that the module refuses to open
// another window, unloads the library and only then leaves its event loop. Prints "ok" when every
// step went as a host may expect; a step that did not says so and ends with its own status.
#include "common/HostSession.h"
#include "data/DeploymentSettings.h"
#include "module/Exports.h"
#include "server/Routines.h"
#include "toolkit/Exceptions.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <dlfcn.h>

namespace {

int ModuleWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RelBalancete"))
            ++count;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: unloading_host LIBRARY\n");
        return 2;
    }
    QApplication app(argc, argv);
    RegisterDatabaseDrivers();
    server::RegisterRoutines();
    const db::ClientSettings settings = db::ClientSettings::Load(DeploymentSettingsPath(), DeploymentSettingsTexts());
    HostSession session(settings, QStringLiteral("1"), QStringLiteral("1"));

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(library, "DBSync"));
    auto open = reinterpret_cast<ExFRelBalanceteProc>(dlsym(library, "Ex_F_RelBalancete"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(library, "LibExit"));
    if (!dbSync || !open || !libExit)
        return 4;
    dbSync(0, session.Handle(), 0);
    open(0, false);
    if (ModuleWindows() != 1) {
        std::fprintf(stderr, "no modeless window was shown\n");
        return 5;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RelBalancete"))
            w->close();
    app.processEvents();

    libExit();
    if (ModuleWindows() != 0) {
        std::fprintf(stderr, "LibExit left %d trial balance window(s) behind\n", ModuleWindows());
        return 6;
    }
    try {
        open(0, false);
        std::fprintf(stderr, "Ex_F_RelBalancete opened a window after LibExit\n");
        return 7;
    } catch (const std::exception& e) {
        std::printf("refused: %s\n", qPrintable(toolkit::ExceptionMessage(e)));
    }
    if (dlclose(library) != 0 || dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD)) {
        std::fprintf(stderr, "the library is still mapped\n");
        return 8;
    }

    // Leaving the event loop runs whatever is connected to the application's quit.
    QTimer::singleShot(0, &app, &QApplication::quit);
    app.exec();
    std::printf("ok\n");
    return 0;
}

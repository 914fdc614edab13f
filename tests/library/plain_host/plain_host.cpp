// A host that is not a Qt GUI program: with no Qt application at all, the module must bring up
// what it needs; with a console application (--console), loading must not abort the host and the
// module must refuse its first call with the reason.
#include "module/Exports.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: plain_host LIBRARY [--console]\n");
        return 2;
    }
    const bool console = argc > 2 && std::strcmp(argv[2], "--console") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (console)
        app = std::make_unique<QCoreApplication>(argc, argv);

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 4;
    }
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(library, "LibExit"));
    if (!dbSync || !libExit)
        return 6;
    if (console) {
        try {
            dbSync(0, nullptr, 0);
            std::fprintf(stderr, "DBSync accepted a module that could not start\n");
            return 7;
        } catch (const std::exception& e) {
            std::printf("refused: %s\n", e.what());
        }
    } else if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "the module did not create its application\n");
        return 5;
    } else if (QCoreApplication::applicationName() != QLatin1String("vorta")) {
        // The name titles the module's boxes that set no title of their own.
        std::fprintf(stderr, "the module's application is named '%s'\n",
                     qPrintable(QCoreApplication::applicationName()));
        return 8;
    }
    libExit();
    libExit();
    std::printf("ok\n");
    return 0;
}

// A host that is not a Qt program: it loads the module, binds nothing, and releases it. The
// module must bring up what it needs by itself.
#include <QCoreApplication>

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: plain_host LIBRARY\n");
        return 2;
    }
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "a Qt application exists before loading\n");
        return 3;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 4;
    }
    if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "the module did not create its application\n");
        return 5;
    }
    auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    if (!libExit)
        return 6;
    libExit();
    libExit();
    std::printf("ok\n");
    return 0;
}

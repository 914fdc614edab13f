/*
 * Loads the module as a shared library, looks up its exported functions and forwards calls to
 * them. Construction fails without DBSync or LibExit, while the trial balance entry may be absent.
 * Exit also runs from the destructor and calls LibExit at most once.
 */
#include "ModuleLoader.h"

#include "toolkit/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

ModuleLoader::ModuleLoader(const QString& path)
{
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at a later call.
    library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw toolkit::Exception(QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    sync_ = reinterpret_cast<DBSyncProc>(dlsym(library_, "DBSync"));
    exit_ = reinterpret_cast<LibExitProc>(dlsym(library_, "LibExit"));
    openTrialBalance_ = reinterpret_cast<ExFRelBalanceteProc>(dlsym(library_, "Ex_F_RelBalancete"));
    if (!sync_ || !exit_)
        throw toolkit::Exception(QStringLiteral("O módulo %1 não exporta DBSync e LibExit.").arg(path));
}

// The library stays mapped until the process ends: LibExit leaves the module's open windows to
// the application, and they are destroyed with it, after this object, by code of the library.
ModuleLoader::~ModuleLoader() { Exit(); }

QString ModuleLoader::DefaultPath()
{
    const QString explicitPath = qEnvironmentVariable("VORTA_MODULE");
    if (!explicitPath.isEmpty())
        return explicitPath;
    const QDir exeDir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {exeDir.filePath(QStringLiteral("libbalancete.so")),
                                     exeDir.filePath(QStringLiteral("../libbalancete.so"))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    // A name without a slash leaves the search to the dynamic loader's own paths.
    return QStringLiteral("libbalancete.so");
}

void ModuleLoader::Sync(db::Connection* handle) { sync_(0, handle, 0); }

void ModuleLoader::OpenTrialBalance(bool modal)
{
    if (openTrialBalance_)
        openTrialBalance_(0, modal);
}

void ModuleLoader::Exit()
{
    if (exited_ || !exit_)
        return;
    // Set before the call, so an Exit reached from within LibExit returns at once.
    exited_ = true;
    exit_();
}

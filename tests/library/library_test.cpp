// The real libbalancete.so, loaded and driven the way a host does.
#include "module/ModuleFixture.h"

#include "db/Database.h"
#include "module/Exports.h"
#include "gui/Application.h"
#include "gui/Language.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QRegularExpression>

#include <dlfcn.h>

namespace {

const QString kDispatcher = QStringLiteral("DataModule_Library.siLangDispatcher_Main");
const QString kLibrary = QStringLiteral(VORTA_BINARY_DIR "/libbalancete.so");

TEST(Library, ExportsOnlyTheHostEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), kLibrary});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList exported;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] != QLatin1String("A"))
            exported << parts[2];
    }
    exported.sort();
    EXPECT_EQ(exported, (QStringList{"DBSync", "Ex_F_RelBalancete", "LibExit"}));
}

TEST(Library, LoadSyncAndExitAsAHostDoes)
{
    moduletest::ModuleDatabase database;
    database.AddSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 2);
    database.AddSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("7"), 1);

    void* library = dlopen(kLibrary.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(library, "LibExit"));
    ASSERT_NE(dbSync, nullptr);
    ASSERT_NE(libExit, nullptr);

    // The start-up block created the data module: its dispatcher and database are registered.
    toolkit::LanguageDispatcher* dispatcher = toolkit::LanguageDispatcher::Find(kDispatcher);
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
    db::Database* dataBase = db::Session::Default().FindDatabase(QStringLiteral("data_base"));
    ASSERT_NE(dataBase, nullptr);

    dbSync(0, &database.Host(), 0);
    EXPECT_TRUE(bool(toolkit::Application::Instance().OnException));  // the module's error window
    EXPECT_EQ(dispatcher->ActiveLanguage(), 3);
    EXPECT_EQ(dataBase->Params(), (QStringList{"DEFAULT COMPANY=7", "LANGUAGE=3"}));
    EXPECT_TRUE(dataBase->HandleIsBound());
    EXPECT_EQ(database.Scalar(QStringLiteral("select count(*) from vorta.vorta_session")), QStringLiteral("0"));

    // A second DBSync finds no rows: empty list, language back to 1, still on the host's handle.
    dbSync(0, &database.Host(), 0);
    EXPECT_TRUE(dataBase->Params().isEmpty());
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
    EXPECT_TRUE(dataBase->HandleIsBound());

    libExit();
    libExit();
    // The handler is code of the library about to be unloaded: errors go back to the default box.
    EXPECT_FALSE(bool(toolkit::Application::Instance().OnException));
    EXPECT_EQ(toolkit::LanguageDispatcher::Find(kDispatcher), nullptr);
    EXPECT_EQ(db::Session::Default().FindDatabase(QStringLiteral("Data_Base")), nullptr);
    EXPECT_EQ(database.Scalar(QStringLiteral("select 1 from dual")), QStringLiteral("1"));  // handle still open
    EXPECT_EQ(dlclose(library), 0);
}

// The trial balance windows that are open now, by their object name.
QList<QWidget*> TrialBalanceWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RelBalancete"))
            found << w;
    return found;
}

TEST(Library, TrialBalanceModalIsFreedModelessOnlyHides)
{
    moduletest::ModuleDatabase database;
    void* library = dlopen(kLibrary.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(library, "DBSync"));
    auto open = reinterpret_cast<ExFRelBalanceteProc>(dlsym(library, "Ex_F_RelBalancete"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(library, "LibExit"));
    ASSERT_NE(open, nullptr);
    dbSync(0, &database.Host(), 0);

    // Modal: the call returns once the window is closed, and the window is gone then.
    // (The window's creation pumps events: wait for it to be up before closing it.)
    bool shownModal = false;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<QWidget*> windows = TrialBalanceWindows();
        if (windows.size() == 1 && windows[0]->isVisible()) {
            shownModal = windows[0]->windowTitle() == QLatin1String("Balancete");
            windows[0]->close();
        } else if (++tries > 500) {
            for (QWidget* w : windows)
                w->close();
        } else {
            return;
        }
        poll.stop();
    });
    poll.start(20);
    open(0, true);
    poll.stop();
    EXPECT_TRUE(shownModal);
    EXPECT_TRUE(TrialBalanceWindows().isEmpty());

    // Modeless: each call another window, shown at once; closing one only hides it.
    open(0, false);
    open(0, false);
    QList<QWidget*> windows = TrialBalanceWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows[0]->isVisible() && windows[1]->isVisible());
    windows[0]->close();
    EXPECT_FALSE(windows[0]->isVisible());
    EXPECT_EQ(TrialBalanceWindows().size(), 2);
    qDeleteAll(windows);  // the library must stay mapped while its windows exist
    libExit();
    EXPECT_EQ(dlclose(library), 0);
}

TEST(Library, AHandleOfAnotherSessionReachesTheCaller)
{
    moduletest::ModuleDatabase database;
    auto foreign = db::sqlite::Open(database.Path(), moduletest::kUser, moduletest::kPassword, QStringLiteral("Outra"));
    void* library = dlopen(kLibrary.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(library, "LibExit"));
    EXPECT_THROW(dbSync(0, foreign.get(), 0), db::EDatabaseError);
    libExit();
    dlclose(library);
}

} // namespace

namespace {

// Runs a host program on the library; returns its standard output, checking a clean exit.
QByteArray RunHost(const QString& program, const QStringList& extra = {})
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(program, QStringList{kLibrary} + extra);
    EXPECT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    return host.readAllStandardOutput();
}

QByteArray RunPlainHost(const QStringList& extra) { return RunHost(QStringLiteral(VORTA_PLAIN_HOST), extra); }

TEST(Library, LoadsIntoAHostThatIsNotAQtProgram)
{
    EXPECT_EQ(RunPlainHost({}).trimmed(), QByteArray("ok"));
}

// Modeless window, closed; LibExit; unload; quit: nothing of the library is left to run.
TEST(Library, AHostMayUnloadTheModuleAfterLibExitAndThenQuit)
{
    moduletest::ModuleDatabase database;  // the host logs on with its settings
    const QByteArray out = RunHost(QStringLiteral(VORTA_UNLOADING_HOST));
    EXPECT_EQ(out, QByteArray("refused: O módulo já foi liberado (LibExit) e não pode ser usado.\nok\n"));
}

TEST(Library, AConsoleHostIsRefusedAtTheFirstCallNotAborted)
{
    const QByteArray out = RunPlainHost({QStringLiteral("--console")});
    EXPECT_TRUE(out.startsWith("refused: O módulo não pôde ser iniciado")) << out.toStdString();
    EXPECT_TRUE(out.trimmed().endsWith("ok")) << out.toStdString();
}

} // namespace

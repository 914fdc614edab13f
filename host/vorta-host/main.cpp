// vorta-host: a small stand-in for the accounting application. It prepares a connection the way
// the application does, hands it to the trial balance module and offers the module's windows.
#include "HostWindow.h"
#include "ModuleLoader.h"

#include "data/DeploymentSettings.h"
#include "common/CreateCommand.h"
#include "common/FileSizeLimit.h"
#include "common/HostSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// An empty variable counts as unset. QT_QPA_PLATFORM is accepted alone because a platform such as
// offscreen needs no display server.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString DemoDatabasePath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME is treated like an unset one, otherwise the path would start at the
    // root folder.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/vorta/demo.db");
}

// The deployment settings, creating the demo database (and its settings) on the first run.
db::ClientSettings PrepareSettings(QTextStream& out, QTextStream& err)
{
    const QString settingsPath = DeploymentSettingsPath();
    // Three cases: a server engine or an existing SQLite file is used as configured; missing
    // settings, or settings whose SQLite file is gone, fall through to the demo. Settings that
    // Load rejects throw to main and are not replaced.
    if (QFileInfo::exists(settingsPath)) {
        db::ClientSettings settings = db::ClientSettings::Load(settingsPath, DeploymentSettingsTexts());
        // a server's database is the server's business; a file must be there
        if (settings.engine != db::Engine::Sqlite || QFileInfo::exists(settings.server))
            return settings;
    }
    const QString demo = DemoDatabasePath();
    QDir().mkpath(QFileInfo(demo).absolutePath());
    out << "Criando o banco de demonstração em " << demo << " ...\n";
    // The stream buffers, so without this the notice could appear only after the work it
    // announces.
    out.flush();
    QStringList args{demo, QStringLiteral("--demo")};
    // A demo file can already be here when its settings file was lost, or when the settings name
    // another file that has gone.
    if (QFileInfo::exists(demo))
        args << QStringLiteral("--force");
    if (RunCreateCommand(args, settingsPath, out, err) != 0)
        throw toolkit::Exception(QStringLiteral("Não foi possível criar o banco de demonstração."));
    // Reading back what was just written puts the first run through the same checks as later ones.
    return db::ClientSettings::Load(settingsPath, DeploymentSettingsTexts());
}

} // namespace

int main(int argc, char** argv)
{
    ReportFileSizeLimitAsError();
    // This has to come before QApplication, whose constructor aborts the process when it finds no
    // usable display, leaving no chance to return an error.
    if (!HasDisplay()) {
        std::fprintf(stderr, "vorta-host: não há tela disponível (DISPLAY não definido). "
                             "Execute-o numa sessão gráfica ou com xvfb-run.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorta-host"));
    // Must precede any opening: db::Open throws for an engine without a registered driver.
    RegisterDatabaseDrivers();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Aplicação hospedeira de demonstração do módulo de Balancete."));
    parser.addHelpOption();
    QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Idioma do módulo: 1 Português, 2 Espanhol, 3 Inglês."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Empresa atual da sessão."),
                                     QStringLiteral("codigo"), QStringLiteral("1"));
    QCommandLineOption moduleOption(QStringLiteral("module"), QStringLiteral("Caminho de libbalancete.so."), QStringLiteral("arquivo"));
    QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Fecha após N milissegundos (testes)."),
                                  QStringLiteral("ms"));
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Grava uma imagem da tela em ARQUIVO e fecha (documentação e testes)."),
                                        QStringLiteral("arquivo"));
    parser.addOptions({languageOption, companyOption, moduleOption, quitOption, screenshotOption});
    // Ends the program itself for --help or an unknown option, so no database is created in those
    // cases.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const db::ClientSettings settings = PrepareSettings(out, err);
        // The order of session, module and window matters: they are destroyed in reverse, also
        // when an exception unwinds, so the module is shut down while the connection lent to it
        // still exists.
        HostSession session(settings, parser.value(languageOption), parser.value(companyOption));
        ModuleLoader module(parser.isSet(moduleOption) ? parser.value(moduleOption) : ModuleLoader::DefaultPath());
        // The module gets its connection before there is a window from which it could be used.
        module.Sync(session.Handle());

        HostWindow window(session, module);
        window.show();
        if (parser.isSet(screenshotOption)) {
            const QString file = parser.value(screenshotOption);
            // The delay gives the window time to be drawn. The window is captured by reference
            // because it outlives app.exec(), but the file name by value because it ends with this
            // block. With --quit-after below 1500 the program closes before any image is taken.
            QTimer::singleShot(1500, &app, [&app, &window, file] {
                QScreen* screen = window.screen();
                // Window 0 stands for the whole screen, so the image includes whatever surrounds
                // the host's window.
                const bool saved = screen && screen->grabWindow(0).save(file);
                if (!saved)
                    std::fprintf(stderr, "vorta-host: não foi possível gravar %s\n", qPrintable(file));
                app.quit();
            });
        }
        if (parser.isSet(quitOption))
            QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QApplication::quit);
        const int rc = app.exec();
        // Done here while window and session are both alive; the loader's destructor covers the
        // paths that never reach this line.
        module.Exit();
        return rc;
    } catch (const std::exception& e) {
        err << toolkit::ExceptionMessage(e) << "\n";
        err.flush();
        // The box blocks until it is dismissed, hence the flush before it. It can still be shown
        // because app was built outside the try block.
        QMessageBox::critical(nullptr, QStringLiteral("vorta-host"), toolkit::ExceptionMessage(e));
        return 1;
    }
}

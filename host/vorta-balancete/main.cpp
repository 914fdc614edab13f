// vorta-balancete: the trial balance of one month without a screen. It drives the module's own
// trial balance window, hidden, through its controls and handlers, so that every figure, caption
// and page is the one the window produces.
#include "BatchOptions.h"
#include "BatchRun.h"
#include "common/FileSizeLimit.h"
#include "common/HostSession.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Qt's own notes (a session without a runtime folder, fonts, the platform plugin) are no message
// of this program: run from cron or a service, a report that succeeds says nothing on standard
// error, and one that fails says why in the program's words. Whoever looks into Qt itself turns
// them back on with QT_LOGGING_RULES.
void QtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    ReportFileSizeLimitAsError();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParsedCommandLine line = ParseCommandLine(arguments);
    if (line.kind != ParsedCommandLine::Kind::Run) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (line.kind == ParsedCommandLine::Kind::Help) {
            out << BatchHelp();
            return 0;
        }
        err << "vorta-balancete: " << line.error << "\n" << BatchUsage();
        return kExitUsage;
    }

    // The window is never shown: no display is needed, whatever the environment says. The rows
    // alone draw nothing, and need neither fonts nor a painting surface.
    qputenv("QT_QPA_PLATFORM", line.options.output == BatchOutput::Tsv ? "minimal" : "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qInstallMessageHandler(QtNotes);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorta-balancete"));
    RegisterDatabaseDrivers();
    QTextStream err(stderr);
    return RunBatch(line.options, err);
}

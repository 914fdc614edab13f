// vorta-balancete: the trial balance of one month without a screen. It drives the module's own
// trial balance window, hidden, through its controls and handlers, so that every figure, caption
// and page is the one the window produces.
#include "BatchOptions.h"
#include "BatchRun.h"
#include "common/FileSizeLimit.h"
#include "common/HostSession.h"
#include "common/LargePages.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    PreferLargeHeapPages();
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorta-balancete"));
    RegisterDatabaseDrivers();
    QTextStream err(stderr);
    return RunBatch(line.options, err);
}

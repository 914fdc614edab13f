// vorta-balancete: the trial balance of one month without a screen. It drives the module's own
// trial balance window, hidden, through its controls and handlers, so that every figure, caption
// and page is the one the window produces.
#include "BatchOptions.h"
#include "BatchRun.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The window is never shown: no display is needed, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorta-balancete"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const ParsedCommandLine line = ParseCommandLine(app.arguments().mid(1));
    switch (line.kind) {
    case ParsedCommandLine::Kind::Help:
        out << BatchHelp();
        return 0;
    case ParsedCommandLine::Kind::Error:
        err << "vorta-balancete: " << line.error << "\n" << BatchUsage();
        return kExitUsage;
    case ParsedCommandLine::Kind::Run:
        break;
    }
    return RunBatch(line.options, err);
}

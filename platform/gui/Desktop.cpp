// Beep, clipboard and the starting of programs through Qt.
#include "gui/Desktop.h"

#include "gui/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <atomic>

namespace toolkit {

namespace {
// Beep, clipboard and program start behind plain functions. The beep and clipboard calls touch
// Application::Instance() first, because Qt needs its application object for them. The counter and
// the starter are shared by the whole process.
std::atomic<int> beeps{0};
ProgramStarter starter;
}

void Beep()
{
    ++beeps;
    Application::Instance();
    QApplication::beep();
}

int BeepCount()
{
    return beeps;
}

void SetClipboardText(const QString& text)
{
    Application::Instance();
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText()
{
    Application::Instance();
    return QGuiApplication::clipboard()->text();
}

bool StartDetachedProgram(const QString& program, const QStringList& arguments)
{
    if (starter)
        return starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

ProgramStarter SetProgramStarter(ProgramStarter replacement)
{
    // Moved out before the assignment overwrites it, so a caller can pass the result back in to
    // restore it.
    ProgramStarter previous = std::move(starter);
    starter = std::move(replacement);
    return previous;
}

} // namespace toolkit

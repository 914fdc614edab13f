// Beep and clipboard through Qt.
#include "gui/Desktop.h"

#include "gui/Application.h"

#include <QApplication>
#include <QClipboard>
#include <atomic>

namespace toolkit {

namespace {
std::atomic<int> beeps{0};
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

} // namespace toolkit

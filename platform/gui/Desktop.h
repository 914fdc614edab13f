// The desktop services the module uses: the default beep, the clipboard and the programs it starts
// for the user (a workbook's spreadsheet program). Tests observe the beep through its counter and
// replace the starting of programs, so that none is started on the machine that runs them.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace toolkit {

void Beep();
int BeepCount();  // beeps since the process started

void SetClipboardText(const QString& text);
QString ClipboardText();

// Starts a program that lives on after the call, for the user; false when it could not be started.
bool StartDetachedProgram(const QString& program, const QStringList& arguments);

using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
// Replaces how StartDetachedProgram starts programs (an empty one restores the real start);
// returns the one it replaced.
ProgramStarter SetProgramStarter(ProgramStarter starter);

} // namespace toolkit

// The desktop services the module uses: the default beep and the clipboard. Tests observe the
// beep through its counter.
#pragma once

#include <QString>

namespace toolkit {

void Beep();
int BeepCount();  // beeps since the process started

void SetClipboardText(const QString& text);
QString ClipboardText();

} // namespace toolkit

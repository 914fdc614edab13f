// The glyphs of the module's tool-bar buttons, drawn in code so that no image files ship with the
// library. Disabled states come from QIcon's own greying.
#pragma once

#include <QIcon>

enum class GlyphKind { View, Print, Export, Send, Exit, First, Prior, Next, Last, Find, Details, Chart, Save, Folder };

QIcon Glyph(GlyphKind kind, int size = 24);

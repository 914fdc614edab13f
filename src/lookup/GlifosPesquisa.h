// The glyphs of the multi-select lookup's marking buttons, drawn in code like the tool-bar glyphs.
#pragma once

#include <QIcon>

QIcon GlifoSelecionarTodos();  // every box checked
QIcon GlifoDesmarcarTodos();   // every box empty
QIcon GlifoInverterSelecao();  // checked and empty swapped

// One run of vorta-balancete: the connection from the deployment settings, prepared as the demo
// host prepares it, the module bound to it, and the trial balance window driven without a screen.
#pragma once

#include "BatchOptions.h"

#include <QTextStream>

// Produces the output the options ask for. Every failure is told on `err` and gives kExitFailed,
// with nothing written.
int RunBatch(const BatchOptions& options, QTextStream& err);

// `vorta-db create FILE [--demo | --bench LEAVES,BRANCHES,DAYS,ENTRIES] [--force]`: a new database
// file with the accounting schema, optionally filled with the demo books or benchmark data.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace server {

// `args` are the words after the program name ("create" first, or left out). Returns the exit
// status: 0 done, 1 failure, 2 bad usage.
int RunCreateCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace server

// `vorta-db create FILE [--demo | --bench LEAVES,BRANCHES,DAYS,ENTRIES] [--force]`, or on a
// PostgreSQL server `vorta-db create --engine postgres --dsn "host=... dbname=... user=ADMIN" ...`:
// the command line of the accounting database's creation, and the deployment settings it leaves.
#pragma once

#include <QStringList>
#include <QTextStream>

// `args` are the words after the program name ("create" first, or left out). The demo user's
// credentials go to the settings file `settingsPath`: a demo database takes the settings over,
// any other only when there are none yet. Returns the exit status: 0 done, 1 failure, 2 bad usage.
int RunCreateCommand(const QStringList& args, const QString& settingsPath, QTextStream& out, QTextStream& err);

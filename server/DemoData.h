// The demo books: a group with a head company, two branches and an affiliate, an independent
// company, a Brazilian chart of accounts and two full years of daily entries with the year-end
// closings, fiscal-year configurations and a released closing day.
#pragma once

#include <QString>

struct sqlite3;

namespace server {

struct DemoInfo {
    int firstYear = 0;  // the two years of entries: firstYear and firstYear + 1
};

// Fills an empty schema (tables only, inside the caller's transaction). The users named here may
// see the group's companies.
DemoInfo FillDemoData(sqlite3* db, int firstYear, const QStringList& users);

} // namespace server

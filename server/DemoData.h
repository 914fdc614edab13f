// The demo books: a group with a head company, two branches and an affiliate, an independent
// company, a Brazilian chart of accounts and daily entries from the start of the year two years
// back to the end of a given month, with the closings of the years that ended before it,
// fiscal-year configurations and a released closing day.
#pragma once

#include <QDate>
#include <QString>

struct sqlite3;

namespace server {

class BookWriter;

struct DemoInfo {
    int firstYear = 0;  // entries from 2 January of this year...
    QDate lastDay;      // ...to this day, the last of the given month
};

// Fills an empty schema (tables only, inside the caller's transaction), through the writer, with
// books that run to the end of lastMonth (any day of it) and begin two years before its year.
// Apart from that range the data are always the same. The users named here may see the group's companies.
DemoInfo FillDemoData(BookWriter& writer, const QDate& lastMonth, const QStringList& users);
// The same into an SQLite accounting database.
DemoInfo FillDemoData(sqlite3* db, const QDate& lastMonth, const QStringList& users);

} // namespace server

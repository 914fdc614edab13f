// The rows of an open query as tab-separated text, and a file written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Query;
}

// A header line of the field names, then one line per row, in the format of `vorta-db sql`.
// The query's current row is kept.
QByteArray TsvOf(db::Query& query);

// Writes `data` to `file` through a temporary file renamed into place ("-": standard output).
// Throws toolkit::Exception; an existing file is left as it was on failure.
void WriteWhole(const QString& file, const QByteArray& data);

// The tab-separated text in which the command-line programs print rows: NULL as nothing, numbers
// in their shortest form with ".", dates as YYYY-MM-DD HH:MM:SS, text and names with tab,
// newline and backslash escaped, blobs as 0x and their hex digits.
#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>

namespace tabtext {

QString Escaped(const QString& text);
QString Cell(const db::Value& value);
// The cells joined by tabs, with the line's newline.
QString Line(const QStringList& cells);

} // namespace tabtext

// The tab-separated text in which the command-line programs print rows: NULL as nothing, numbers
// in their shortest form with ".", dates as YYYY-MM-DD HH:MM:SS, text and names with tab,
// newline and backslash escaped, blobs as 0x and their hex digits.
#pragma once

#include "db/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tabtext {

// The text of a name or a cell appended to `out` as UTF-8, for output built a row at a time.
void AppendEscaped(QByteArray& out, QStringView text);
void AppendCell(QByteArray& out, const db::Value& value);

QString Escaped(const QString& text);
QString Cell(const db::Value& value);
// The cells joined by tabs, with the line's newline.
QString Line(const QStringList& cells);

} // namespace tabtext

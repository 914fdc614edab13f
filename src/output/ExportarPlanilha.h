// Spreadsheets filled from a query: the report sheet of the export dialog (every field, cells
// typed by the field types) and the plain table (the leading fields, cells typed by how their
// text reads, columns widened to their contents). No window is involved.
#pragma once

#include <QString>

namespace db {
class Query;
}
namespace sheet {
class Workbook;
class Worksheet;
}

// The name of the sheet that receives the report.
inline const QString kSheetRelatorio = QStringLiteral("Relatório");

// Clears the first sheet of `XLS`, names the file `caminho`, appends an empty sheet, renames the
// first one "Relatório" and writes into it a header of the fields' display names and one row per
// record from the first: floats as numbers, 32-bit integers as integers, dates as date-times,
// anything else as its display text; a null is 0, the date-time 0, or an empty text. The query is
// left at its end. Throws on any failure.
void PreencheRelatorio(sheet::Workbook& XLS, db::Query& Q_Registro, const QString& caminho);

// Writes the first `NumeroTotalColunas` fields (all when 0) into `sheet`: on the first record the
// header, then per record a number when the text reads as one under the format settings, else a
// date when it reads as one, else the text. Column widths grow to fit the header (+3) and the
// values (+10). A query without rows writes nothing.
void PreencheTabela(sheet::Worksheet& sheet, db::Query& Q_Registro, int NumeroTotalColunas);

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
// The sheet is made to be read: a float field with a display format shows its numbers in the
// matching number format (a thousands separator and its decimals), the columns are as wide as
// their widest text (within bounds), the header row is bold and stays in view, and the sheet
// prints on A4 landscape, one page wide, with the header on every page.
void PreencheRelatorio(sheet::Workbook& XLS, db::Query& Q_Registro, const QString& caminho);

// The workbook's number format for a display format of the toolkit's FormatFloat: "#,##0.00"
// for ",0.00" or "#,##0.00;-#,##0.00", "0" for "0"; empty when it shows no digits.
QString FormatoNumericoPlanilha(const QString& displayFormat);

// Writes the first `NumeroTotalColunas` fields (all when 0) into `sheet`: on the first record the
// header, then per record a number when the text reads as one under the format settings, else a
// date when it reads as one, else the text. Column widths grow to fit the header (+3) and the
// values (+10). A query without rows writes nothing.
void PreencheTabela(sheet::Worksheet& sheet, db::Query& Q_Registro, int NumeroTotalColunas);

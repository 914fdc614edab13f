#include "output/ExportarPlanilha.h"

#include "db/Query.h"
#include "sheet/Workbook.h"
#include "toolkit/DateTime.h"
#include "toolkit/FormatSettings.h"

#include <limits>
#include <vector>

namespace {

// Column widths of the report sheet, in characters: the widest text of a column and a little
// room, neither a sliver nor wider than a screen.
constexpr double kLarguraMinima = 6;
constexpr double kLarguraMaxima = 60;
constexpr double kFolga = 2;

} // namespace

QString FormatoNumericoPlanilha(const QString& displayFormat)
{
    // The positive section says it all: grouping when it has a comma, and its decimals.
    const QString positive = displayFormat.section(QLatin1Char(';'), 0, 0);
    if (!positive.contains(QLatin1Char('0')) && !positive.contains(QLatin1Char('#')))
        return {};
    int decimals = 0;
    if (const int point = positive.indexOf(QLatin1Char('.')); point >= 0)
        for (int i = point + 1; i < positive.size() && (positive[i] == QLatin1Char('0') || positive[i] == QLatin1Char('#')); ++i)
            ++decimals;
    QString format = positive.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return format;
}

void PreencheRelatorio(sheet::Workbook& XLS, db::Query& Q_Registro, const QString& caminho)
{
    XLS.Sheet(0).Clear();
    XLS.SetFileName(caminho);
    XLS.Add();
    XLS.Rename(0, kSheetRelatorio);
    sheet::Worksheet& sheet = XLS.Sheet(0);

    Q_Registro.First();
    const int fieldCount = Q_Registro.FieldCount();
    std::vector<db::Field*> fields;
    std::vector<qsizetype> widest;
    for (int c = 0; c < fieldCount; ++c) {
        fields.push_back(&Q_Registro.Fields(c));
        sheet.SetText(c, 0, fields.back()->DisplayLabel());
        widest.push_back(fields.back()->DisplayLabel().size() + 1);  // the header is bold
        // A number the query shows with a display format (amounts) keeps its look as a format,
        // so that it stays a number to add up.
        if (fields.back()->DataType() == db::FieldType::Float && !fields.back()->DisplayFormat.isEmpty())
            sheet.SetColumnNumberFormat(c, FormatoNumericoPlanilha(fields.back()->DisplayFormat));
    }
    for (int row = 1; !Q_Registro.Eof(); ++row, Q_Registro.Next()) {
        for (int c = 0; c < fieldCount; ++c) {
            const db::Field& field = *fields[size_t(c)];
            if (!field.IsNull())
                widest[size_t(c)] = qMax(widest[size_t(c)], field.DisplayText().size());
            switch (field.DataType()) {
            case db::FieldType::Float:
                sheet.SetFloat(c, row, field.AsFloat());
                break;
            case db::FieldType::Integer: {
                const int64_t value = field.AsInteger();
                // A value beyond 32 bits keeps its digits as a number rather than wrapping.
                if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                    sheet.SetInteger(c, row, int32_t(value));
                else
                    sheet.SetFloat(c, row, double(value));
                break;
            }
            case db::FieldType::DateTime:
                sheet.SetDateTime(c, row, field.AsDateTime());
                break;
            default:
                sheet.SetText(c, row, field.DisplayText());
                break;
            }
        }
    }
    for (int c = 0; c < fieldCount; ++c)
        sheet.SetColumnWidth(c, qBound(kLarguraMinima, double(widest[size_t(c)]) + kFolga, kLarguraMaxima));
    // Ready to read and to print: the header in bold, in view while scrolling and on every page.
    sheet.SetBoldRows(1);
    sheet.FreezePanes(0, 1);
    sheet::Worksheet::PrintSetup& print = sheet.Print();
    print.landscape = true;
    print.fitToWidth = true;
    print.repeatedRows = 1;
    print.paper = sheet::Worksheet::Paper::A4;
}

void PreencheTabela(sheet::Worksheet& sheet, db::Query& Q_Registro, int NumeroTotalColunas)
{
    constexpr double kDefaultWidth = 8.43;  // a new sheet's column width, in characters
    const int n = NumeroTotalColunas > 0 ? qMin(NumeroTotalColunas, Q_Registro.FieldCount()) : Q_Registro.FieldCount();
    auto width = [&](int column) {
        const double set = sheet.ColumnWidth(column);
        return set > 0 ? set : kDefaultWidth;
    };
    Q_Registro.First();
    for (int row = 1; !Q_Registro.Eof(); ++row, Q_Registro.Next()) {
        for (int c = 0; c < n; ++c) {
            const db::Field& field = Q_Registro.Fields(c);
            if (row == 1) {
                const QString title = field.DisplayLabel();
                if (width(c) < title.size())
                    sheet.SetColumnWidth(c, title.size() + 3);
                sheet.SetText(c, 0, title);
            }
            const QString text = field.AsString();
            if (!field.IsNull() && width(c) < text.size())
                sheet.SetColumnWidth(c, text.size() + 10);
            double number = 0;
            toolkit::TDateTime date = 0;
            if (toolkit::TryStrToFloat(text, number))
                sheet.SetFloat(c, row, field.DataType() == db::FieldType::Float ? field.AsFloat() : number);
            else if (toolkit::TryStrToDateTime(text, date))
                sheet.SetDateTime(c, row, field.DataType() == db::FieldType::DateTime ? field.AsDateTime() : date);
            else if (!text.isEmpty())
                sheet.SetText(c, row, text);
        }
    }
}

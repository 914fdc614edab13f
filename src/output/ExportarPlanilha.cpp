#include "output/ExportarPlanilha.h"

#include "db/Query.h"
#include "sheet/Workbook.h"
#include "toolkit/DateTime.h"
#include "toolkit/FormatSettings.h"

#include <limits>
#include <vector>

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
    for (int c = 0; c < fieldCount; ++c) {
        fields.push_back(&Q_Registro.Fields(c));
        sheet.SetText(c, 0, fields.back()->DisplayLabel());
    }
    for (int row = 1; !Q_Registro.Eof(); ++row, Q_Registro.Next()) {
        for (int c = 0; c < fieldCount; ++c) {
            const db::Field& field = *fields[size_t(c)];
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

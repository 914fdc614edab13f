// A workbook as a real reader sees it: runs the openpyxl script of the tests and parses its JSON.
#pragma once

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

struct ReadCell {
    QString kind;  // "text", "number", "date"
    QJsonValue value;
    double serial = 0;  // numbers and dates
    int format = -1;    // built-in number format id; -1 when none of them
    QString numberFormat;
    bool bold = false;
};

// How a sheet prints, as the reader finds it.
struct ReadPrint {
    bool landscape = false;
    int paper = 0;  // the format's paper number; 9 is A4
    bool fitToPage = false;
    int fitToWidth = 1, fitToHeight = 1;  // pages; 0: as many as it takes
    QString titleRows;                    // rows repeated on every page, "1:1"
};

struct ReadSheet {
    QString name;
    std::map<std::pair<int, int>, ReadCell> cells;  // (row, column)
    std::map<QString, double> widths;               // column letter -> characters
    QString freeze;                                 // the first cell that scrolls ("A2"); empty: none
    ReadPrint print;
    const ReadCell* At(int row, int column) const
    {
        auto found = cells.find({row, column});
        return found == cells.end() ? nullptr : &found->second;
    }
    int RowCount() const { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }
};

struct ReadWorkbook {
    bool ok = false;
    QString error;  // the reader's complaint when it refused the file
    std::vector<ReadSheet> sheets;
    QStringList Names() const
    {
        QStringList names;
        for (const ReadSheet& s : sheets)
            names << s.name;
        return names;
    }
};

// A cell the test expects: its kind, value (text or number) and built-in number format.
struct ExpectedCell {
    int row, col;
    const char* kind;
    QJsonValue value;
    int format;
};

inline void ExpectCells(const ReadSheet& sheet, std::initializer_list<ExpectedCell> expected)
{
    for (const ExpectedCell& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " col " << e.col);
        const ReadCell* cell = sheet.At(e.row, e.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, e.kind);
        if (e.value.isDouble())
            EXPECT_DOUBLE_EQ(cell->value.toDouble(), e.value.toDouble());
        else
            EXPECT_EQ(cell->value.toString(), e.value.toString());
        EXPECT_EQ(cell->format, e.format);
    }
}

inline ReadWorkbook ReadWithOpenpyxl(const QString& file)
{
    ReadWorkbook book;
    QProcess process;
    process.start(QStringLiteral(VORTA_PYTHON), {QStringLiteral(VORTA_WORKBOOK_READER), file});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        book.error = QString::fromUtf8(process.readAllStandardError());
        return book;
    }
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    for (const QJsonValue& s : root.value("sheets").toArray()) {
        ReadSheet sheet;
        sheet.name = s["name"].toString();
        for (const QJsonValue& c : s["cells"].toArray())
            sheet.cells[{c["row"].toInt(), c["col"].toInt()}] =
                ReadCell{c["kind"].toString(), c["value"], c["serial"].toDouble(), c["format"].toInt(),
                         c["numberFormat"].toString(), c["bold"].toBool()};
        sheet.freeze = s["freeze"].toString();
        const QJsonObject print = s["print"].toObject();
        sheet.print = ReadPrint{print["landscape"].toBool(), print["paper"].toInt(), print["fitToPage"].toBool(),
                                print["fitToWidth"].toInt(), print["fitToHeight"].toInt(), print["titleRows"].toString()};
        const QJsonObject widths = s["widths"].toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths[it.key()] = it.value().toDouble();
        book.sheets.push_back(std::move(sheet));
    }
    book.ok = true;
    return book;
}

} // namespace testsupport

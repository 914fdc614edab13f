// An in-memory workbook (worksheets of text, number and date-time cells) written as an Office
// Open XML workbook with libxlsxwriter, which writes a file in one go: the state lives here and
// is written whole by Save, through a temporary file beside the target that is renamed over it.
#pragma once

#include "toolkit/DateTime.h"
#include "toolkit/FileErrors.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sheet {

// The largest sheet the format holds.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;  // UTF-16 units of one text cell

enum class CellKind : uint8_t { Empty, Text, Float, Integer, DateTime };

// The texts of the workbook's errors. The program sets them in its own language.
struct WorkbookTexts {
    QString cellOutside = QStringLiteral("Cell outside the sheet: column %1, row %2");
    QString textTooLong = QStringLiteral("Text too long for a cell (%1 characters; at most %2)");
    QString sheetFull = QStringLiteral("Too much text for one sheet");
    QString noSuchSheet = QStringLiteral("There is no sheet %1");
    QString badNameLength = QStringLiteral("Invalid sheet name: \"%1\" (1 to 31 characters)");
    QString badNameCharacter = QStringLiteral("Invalid sheet name: \"%1\" (contains %2)");
    QString badNameApostrophe = QStringLiteral("Invalid sheet name: \"%1\" (apostrophe at the start or the end)");
    QString nameTaken = QStringLiteral("There is a sheet named \"%1\" already");
    // Save: "%1" the file, "%2" one of the reasons below or the system's
    QString cannotWrite = QStringLiteral("Could not write the file \"%1\": %2");
    QString noFileName = QStringLiteral("no file name");
    QString isFolder = QStringLiteral("it is a folder");
    QString notWritable = QStringLiteral("the existing file cannot be written");
    QString noFolder = QStringLiteral("the folder does not exist");
    QString writerNotStarted = QStringLiteral("the workbook could not be started");
    QString formatNotMade = QStringLiteral("a format could not be made");
    // what the check of the written archive finds
    QString unreadable = QStringLiteral("unreadable file");
    QString archiveIncomplete = QStringLiteral("incomplete archive");
    QString directoryDamaged = QStringLiteral("damaged archive directory");
    QString partDamaged = QStringLiteral("part %1 damaged");
    QString partIncomplete = QStringLiteral("part %1 incomplete");
    toolkit::FileErrorTexts fileErrors;  // why the file could not be written
};

// The built-in number format a date-time cell is shown with: 14 (date) without a time of day,
// 20 (time) with a time of day and no date part, 22 (date and time) with both.
int DateTimeFormatIndex(toolkit::TDateTime value);

class Worksheet {
public:
    // `texts`: the errors' texts, kept by the caller for the sheet's life (English when none).
    explicit Worksheet(QString name, const WorkbookTexts* texts = nullptr);

    const QString& Name() const { return name_; }

    // Cells, column widths and formats, panes, print setup, everything: an empty sheet of the same
    // name.
    void Clear();

    // Columns and rows count from 0. A position outside the format's sheet, or a text longer than
    // a cell holds, throws toolkit::Exception and changes nothing.
    void SetText(int column, int row, const QString& text);
    void SetFloat(int column, int row, double value);
    void SetInteger(int column, int row, int32_t value);
    void SetDateTime(int column, int row, toolkit::TDateTime value);

    // Width of a column in characters; 0 leaves the default width.
    void SetColumnWidth(int column, double characters);
    double ColumnWidth(int column) const;  // 0 when not set

    // How the numbers of a column show: a number format of the workbook format ("#,##0.00"), or
    // empty for the general format. Date-time cells keep their date formats.
    void SetColumnNumberFormat(int column, const QString& format);
    QString ColumnNumberFormat(int column) const;

    // The first `rows` rows in bold (a header).
    void SetBoldRows(int rows) { boldRows_ = qMax(0, rows); }
    int BoldRows() const { return boldRows_; }

    // The rows above and the columns left of the cell (columns, rows) stay in view while the rest
    // scrolls; (0, 0) freezes nothing.
    void FreezePanes(int columns, int rows);
    int FrozenColumns() const { return frozenColumns_; }
    int FrozenRows() const { return frozenRows_; }

    // How the sheet prints.
    enum class Paper : uint8_t { PrinterDefault, A4 };
    struct PrintSetup {
        bool landscape = false;
        bool fitToWidth = false;  // one page wide, as many pages tall as it takes
        int repeatedRows = 0;     // the first rows again at the top of every page
        Paper paper = Paper::PrinterDefault;
    };
    PrintSetup& Print() { return print_; }
    const PrintSetup& Print() const { return print_; }

    int RowCount() const { return int(rows_.size()); }  // one past the last row written
    CellKind Kind(int column, int row) const;
    QString Text(int column, int row) const;
    double Number(int column, int row) const;  // float, integer and date-time cells

    // Calls visit(column, row, kind, number, utf8Text) for every cell written, row by row and
    // left to right; utf8Text (NUL-terminated) is set for text cells only.
    template <class Visit> void ForEachCell(Visit&& visit) const
    {
        for (size_t r = 0; r < rows_.size(); ++r) {
            const std::vector<Cell>& cells = rows_[r];
            for (size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                if (cell.kind == CellKind::Text)
                    visit(int(c), int(r), cell.kind, 0.0, text_.data() + cell.text.offset);
                else if (cell.kind != CellKind::Empty)
                    visit(int(c), int(r), cell.kind, cell.number, static_cast<const char*>(nullptr));
            }
        }
    }
    const std::vector<double>& ColumnWidths() const { return widths_; }
    const std::vector<QString>& ColumnNumberFormats() const { return numberFormats_; }

private:
    friend class Workbook;
    struct Cell {
        union {
            double number = 0;
            struct {
                uint32_t offset;  // into text_, UTF-8 followed by a NUL
                uint32_t length;
            } text;
        };
        CellKind kind = CellKind::Empty;
    };
    Cell& At(int column, int row);
    const Cell* Find(int column, int row) const;
    void SetName(const QString& name) { name_ = name; }
    void CheckPosition(int column, int row) const;

    QString name_;
    const WorkbookTexts* texts_;
    std::vector<std::vector<Cell>> rows_;
    std::string text_;
    std::vector<double> widths_;
    std::vector<QString> numberFormats_;
    int boldRows_ = 0;
    int frozenColumns_ = 0;
    int frozenRows_ = 0;
    PrintSetup print_;
};

class Workbook {
public:
    // A workbook of one empty worksheet, "Sheet1".
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int SheetCount() const { return int(sheets_.size()); }
    Worksheet& Sheet(int index);  // toolkit::Exception when out of range
    const Worksheet& Sheet(int index) const;

    // Appends an empty worksheet named "Sheet" and the lowest number from the sheet count + 1 up
    // that no sheet has yet.
    Worksheet& Add();
    // Sheet names are at most 31 characters, without : \ / ? * [ ], not starting or ending with
    // an apostrophe, and unique regardless of letter case; others throw toolkit::Exception.
    void Rename(int index, const QString& name);

    WorkbookTexts& Texts() { return texts_; }
    const WorkbookTexts& Texts() const { return texts_; }

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Writes the workbook to `path` (whatever its extension). An existing file is replaced only
    // once the new one is complete; on failure it is left as it was, no partial file remains, and
    // toolkit::Exception tells why.
    void Save(const QString& path) const;

private:
    WorkbookTexts texts_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    QString fileName_;
};

} // namespace sheet

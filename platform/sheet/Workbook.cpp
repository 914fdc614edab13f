#include "sheet/Workbook.h"

#include "sheet/ZipCheck.h"
#include "toolkit/Exceptions.h"
#include "toolkit/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace sheet {

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw toolkit::Exception(message);
}

const WorkbookTexts& DefaultTexts()
{
    static const WorkbookTexts texts;
    return texts;
}

// A date-time keeps whole milliseconds; what is below is rounding noise of the day fraction.
constexpr double kMillisecond = 1.0 / 86400000.0;

} // namespace

int DateTimeFormatIndex(toolkit::TDateTime value)
{
    const double days = std::trunc(value);
    const double time = std::fabs(value - days);
    const bool hasTime = time >= kMillisecond / 2 && time <= 1 - kMillisecond / 2;
    if (!hasTime)
        return 14;
    return days == 0 ? 20 : 22;
}

// --- Worksheet ---------------------------------------------------------------------------------

Worksheet::Worksheet(QString name, const WorkbookTexts* texts)
    : name_(std::move(name)), texts_(texts ? texts : &DefaultTexts())
{
}

void Worksheet::CheckPosition(int column, int row) const
{
    if (column < 0 || column >= kMaxColumns || row < 0 || row >= kMaxRows)
        Fail(texts_->cellOutside.arg(column).arg(row));
}

void Worksheet::Clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
    text_.clear();
    text_.shrink_to_fit();
    widths_.clear();
    numberFormats_.clear();
    boldRows_ = 0;
    frozenColumns_ = 0;
    frozenRows_ = 0;
    print_ = PrintSetup();
}

Worksheet::Cell& Worksheet::At(int column, int row)
{
    CheckPosition(column, row);
    if (row >= int(rows_.size()))
        rows_.resize(size_t(row) + 1);
    std::vector<Cell>& cells = rows_[size_t(row)];
    if (column >= int(cells.size()))
        cells.resize(size_t(column) + 1);
    return cells[size_t(column)];
}

const Worksheet::Cell* Worksheet::Find(int column, int row) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(rows_[size_t(row)].size()))
        return nullptr;
    return &rows_[size_t(row)][size_t(column)];
}

void Worksheet::SetText(int column, int row, const QString& text)
{
    if (text.size() > kMaxTextLength)
        Fail(texts_->textTooLong.arg(text.size()).arg(kMaxTextLength));
    CheckPosition(column, row);
    // UTF-8 straight into the sheet's text store, with the NUL the writer wants after it.
    const size_t start = text_.size();
    QStringEncoder encoder(QStringEncoder::Utf8);
    text_.resize(start + size_t(encoder.requiredSpace(text.size())) + 1);
    char* end = encoder.appendToBuffer(text_.data() + start, text);
    const size_t length = size_t(end - (text_.data() + start));
    *end = '\0';
    text_.resize(start + length + 1);
    if (text_.size() > UINT32_MAX) {
        text_.resize(start);
        Fail(texts_->sheetFull);
    }
    Cell& cell = At(column, row);
    cell.kind = CellKind::Text;
    cell.text.offset = uint32_t(start);
    cell.text.length = uint32_t(length);
}

void Worksheet::SetFloat(int column, int row, double value)
{
    Cell& cell = At(column, row);
    cell.kind = CellKind::Float;
    cell.number = value;
}

void Worksheet::SetInteger(int column, int row, int32_t value)
{
    Cell& cell = At(column, row);
    cell.kind = CellKind::Integer;
    cell.number = value;
}

void Worksheet::SetDateTime(int column, int row, toolkit::TDateTime value)
{
    Cell& cell = At(column, row);
    cell.kind = CellKind::DateTime;
    cell.number = value;
}

void Worksheet::SetColumnWidth(int column, double characters)
{
    CheckPosition(column, 0);
    if (column >= int(widths_.size()))
        widths_.resize(size_t(column) + 1, 0);
    widths_[size_t(column)] = characters;
}

double Worksheet::ColumnWidth(int column) const
{
    return column >= 0 && column < int(widths_.size()) ? widths_[size_t(column)] : 0;
}

void Worksheet::SetColumnNumberFormat(int column, const QString& format)
{
    CheckPosition(column, 0);
    if (column >= int(numberFormats_.size()))
        numberFormats_.resize(size_t(column) + 1);
    numberFormats_[size_t(column)] = format;
}

QString Worksheet::ColumnNumberFormat(int column) const
{
    return column >= 0 && column < int(numberFormats_.size()) ? numberFormats_[size_t(column)] : QString();
}

void Worksheet::FreezePanes(int columns, int rows)
{
    CheckPosition(columns, rows);
    frozenColumns_ = columns;
    frozenRows_ = rows;
}

CellKind Worksheet::Kind(int column, int row) const
{
    const Cell* cell = Find(column, row);
    return cell ? cell->kind : CellKind::Empty;
}

QString Worksheet::Text(int column, int row) const
{
    const Cell* cell = Find(column, row);
    if (!cell || cell->kind != CellKind::Text)
        return {};
    return QString::fromUtf8(text_.data() + cell->text.offset, qsizetype(cell->text.length));
}

double Worksheet::Number(int column, int row) const
{
    const Cell* cell = Find(column, row);
    return cell && cell->kind != CellKind::Text ? cell->number : 0;
}

// --- Workbook ----------------------------------------------------------------------------------

Workbook::Workbook()
{
    sheets_.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet1"), &texts_));
}

Workbook::~Workbook() = default;

Worksheet& Workbook::Sheet(int index)
{
    if (index < 0 || index >= SheetCount())
        Fail(texts_.noSuchSheet.arg(index));
    return *sheets_[size_t(index)];
}

const Worksheet& Workbook::Sheet(int index) const
{
    return const_cast<Workbook*>(this)->Sheet(index);
}

Worksheet& Workbook::Add()
{
    auto taken = [this](const QString& name) {
        for (const auto& sheet : sheets_)
            if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    int number = SheetCount() + 1;
    while (taken(QStringLiteral("Sheet%1").arg(number)))
        ++number;
    sheets_.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet%1").arg(number), &texts_));
    return *sheets_.back();
}

void Workbook::Rename(int index, const QString& name)
{
    Worksheet& sheet = Sheet(index);
    if (name.isEmpty() || name.size() > 31)
        Fail(texts_.badNameLength.arg(name));
    for (QChar c : QStringLiteral(":\\/?*[]"))
        if (name.contains(c))
            Fail(texts_.badNameCharacter.arg(name, c));
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        Fail(texts_.badNameApostrophe.arg(name));
    for (int i = 0; i < SheetCount(); ++i)
        if (i != index && sheets_[size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0)
            Fail(texts_.nameTaken.arg(name));
    sheet.SetName(name);
}

namespace {

[[noreturn]] void FailSave(const WorkbookTexts& texts, const QString& path, const QString& reason)
{
    Fail(texts.cannotWrite.arg(QDir::toNativeSeparators(path), reason));
}

// libxlsxwriter tells of its failures on standard error in its own words, besides returning the
// code that Save words for the user. While a workbook is written, standard error goes to memory;
// afterwards the library's lines are dropped and anything else the process said meanwhile is
// passed on.
class LibraryMessagesHeld {
public:
    LibraryMessagesHeld()
    {
        std::fflush(stderr);
        held_ = ::memfd_create("workbook-messages", MFD_CLOEXEC);
        if (held_ < 0)
            return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
            if (saved_ >= 0)
                ::close(saved_);
            ::close(held_);
            saved_ = held_ = -1;
        }
    }
    ~LibraryMessagesHeld()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        QByteArray text;
        char buffer[4096];
        ssize_t n;
        for (off_t at = 0; (n = ::pread(held_, buffer, sizeof buffer, at)) > 0; at += n)
            text.append(buffer, n);
        ::close(held_);
        for (const QByteArray& line : text.split('\n')) {
            if (line.isEmpty() || line.startsWith("[ERROR]") || line.startsWith("[WARNING]"))
                continue;
            const QByteArray out = line + '\n';
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, out.constData(), size_t(out.size()));
        }
    }
    LibraryMessagesHeld(const LibraryMessagesHeld&) = delete;
    LibraryMessagesHeld& operator=(const LibraryMessagesHeld&) = delete;

private:
    int held_ = -1;
    int saved_ = -1;
};

// One libxlsxwriter workbook being written to a file; closed (and freed) on every path.
class Writer {
public:
    Writer(const QString& file, const QString& target, const WorkbookTexts& texts) : target_(target), texts_(texts)
    {
        errno = 0;  // what Check finds is the library's
        const QByteArray name = QFile::encodeName(file);
        tmpdir_ = QFile::encodeName(QFileInfo(file).absolutePath());
        lxw_workbook_options options{};
        // Rows go out in order, so the writer need not hold a second copy of every cell; its
        // own temporary files go beside the target, on the disk the workbook goes to.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_)
            FailSave(texts_, target_, texts_.writerNotStarted);
    }
    ~Writer()
    {
        if (book_)
            workbook_close(book_);  // after a failure: frees it; the file is discarded anyway
    }

    // The cell format of a built-in number format (0: general) or of a format text, bold or not;
    // null for the workbook's default style. Each is made once.
    lxw_format* Format(int builtIn, const QString& numberFormat, bool bold)
    {
        if (builtIn == 0 && numberFormat.isEmpty() && !bold)
            return nullptr;
        for (const Made& made : formats_)
            if (made.builtIn == builtIn && made.numberFormat == numberFormat && made.bold == bold)
                return made.format;
        lxw_format* format = workbook_add_format(book_);
        if (!format)
            FailSave(texts_, target_, texts_.formatNotMade);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        else if (builtIn != 0)
            format_set_num_format_index(format, uint8_t(builtIn));
        if (bold)
            format_set_bold(format);
        formats_.push_back({builtIn, numberFormat, bold, format});
        return format;
    }
    lxw_workbook* Book() const { return book_; }

    // After every call into the library: it writes the rows to its temporary file as they are
    // complete and does not look at whether the write went through.
    void Check(lxw_error error) const
    {
        if (spaceError_ == 0 && toolkit::IsSpaceError(errno))
            spaceError_ = errno;
        if (error != LXW_NO_ERROR)
            FailSave(texts_, target_, QString::fromUtf8(lxw_strerror(error)));
    }

    // Writes the archive. Returns the errno value of a write of the library's that ran out of
    // room while it went on regardless (0 when none): the rows it keeps in a temporary file of its
    // own may have come out short, which only the check of the archive shows.
    int Close()
    {
        lxw_workbook* book = book_;
        book_ = nullptr;
        errno = 0;
        const lxw_error error = workbook_close(book);
        const int systemError = errno;
        if (error != LXW_NO_ERROR)
            FailSave(texts_, target_, systemError != 0 ? toolkit::FileErrorReason(systemError, texts_.fileErrors)
                                                       : QString::fromUtf8(lxw_strerror(error)));
        return spaceError_ != 0 ? spaceError_ : toolkit::IsSpaceError(systemError) ? systemError : 0;
    }

private:
    QString target_;
    const WorkbookTexts& texts_;
    QByteArray tmpdir_;
    lxw_workbook* book_ = nullptr;
    struct Made {
        int builtIn;
        QString numberFormat;
        bool bold;
        lxw_format* format;
    };
    std::vector<Made> formats_;
    mutable int spaceError_ = 0;
};

void WriteSheet(Writer& writer, const Worksheet& sheet)
{
    const QByteArray sheetName = sheet.Name().toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(writer.Book(), sheetName.constData());
    if (!ws)
        writer.Check(LXW_ERROR_PARAMETER_VALIDATION);
    const std::vector<double>& widths = sheet.ColumnWidths();
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            writer.Check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));
    // Panes and print settings go before the cells: the writer streams the rows out.
    if (sheet.FrozenColumns() > 0 || sheet.FrozenRows() > 0)
        worksheet_freeze_panes(ws, lxw_row_t(sheet.FrozenRows()), lxw_col_t(sheet.FrozenColumns()));
    const Worksheet::PrintSetup& print = sheet.Print();
    if (print.landscape)
        worksheet_set_landscape(ws);
    if (print.fitToWidth)
        worksheet_fit_to_pages(ws, 1, 0);
    if (print.repeatedRows > 0)
        writer.Check(worksheet_repeat_rows(ws, 0, lxw_row_t(print.repeatedRows - 1)));
    if (print.paper == Worksheet::Paper::A4)
        worksheet_set_paper(ws, 9);  // the format's number for A4
    const std::vector<QString>& numberFormats = sheet.ColumnNumberFormats();
    sheet.ForEachCell([&](int column, int row, CellKind kind, double number, const char* text) {
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(column);
        const bool bold = row < sheet.BoldRows();
        switch (kind) {
        case CellKind::Text:
            writer.Check(worksheet_write_string(ws, r, c, text, writer.Format(0, {}, bold)));
            break;
        case CellKind::DateTime:
            writer.Check(worksheet_write_number(ws, r, c, number, writer.Format(DateTimeFormatIndex(number), {}, bold)));
            break;
        default: {
            const QString format = size_t(column) < numberFormats.size() ? numberFormats[size_t(column)] : QString();
            writer.Check(worksheet_write_number(ws, r, c, number, writer.Format(0, format, bold)));
            break;
        }
        }
    });
}

} // namespace

void Workbook::Save(const QString& path) const
{
    if (path.isEmpty())
        FailSave(texts_, path, texts_.noFileName);
    const QFileInfo target(path);
    if (target.isDir())
        FailSave(texts_, path, texts_.isFolder);
    if (target.exists() && !target.isWritable())
        FailSave(texts_, path, texts_.notWritable);
    if (!target.absoluteDir().exists())
        FailSave(texts_, path, texts_.noFolder);

    // The new workbook goes to a file of its own beside the target first, removed on failure.
    toolkit::PendingFile temporary(path);
    if (!temporary.Create())
        FailSave(texts_, path, toolkit::FileErrorReason(temporary.ErrorNumber(), texts_.fileErrors));
    int libraryError = 0;
    {
        const LibraryMessagesHeld quiet;
        Writer writer(temporary.Path(), path, texts_);
        for (const auto& sheet : sheets_)
            WriteSheet(writer, *sheet);
        libraryError = writer.Close();
    }
    if (const QString damage = CheckWorkbookArchive(temporary.Path(), texts_); !damage.isEmpty())
        FailSave(texts_, path, toolkit::IsSpaceError(libraryError) ? toolkit::FileErrorReason(libraryError, texts_.fileErrors)
                                                                   : damage);
    if (!temporary.Commit())
        FailSave(texts_, path, toolkit::FileErrorReason(temporary.ErrorNumber(), texts_.fileErrors));
}

} // namespace sheet

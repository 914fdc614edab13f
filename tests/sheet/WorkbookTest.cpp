// The in-memory workbook: what a real reader finds in the files it writes, its sheet naming, and
// saves that either replace the old file completely or leave it untouched.
#include "common/TestSupport.h"
#include "common/WorkbookReader.h"
#include "sheet/Workbook.h"
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using sheet::Workbook;
using testsupport::ReadWithOpenpyxl;
using toolkit::EncodeDate;
using toolkit::EncodeTime;

// A file that cannot be opened reads as empty, so comparing it with the expected old contents
// fails instead of passing unnoticed.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE requires it. A failure leaves this helper only, and the calling
// test carries on. The file is flushed and closed when f goes out of scope.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The setters take the column first and the row second, while At and the table of expected cells
// take the row first. SetText(1, 0) is therefore looked up as 0, 1.
TEST(Workbook, CellsAsARealReaderSeesThem)
{
    testsupport::TempDir dir;
    Workbook book;
    sheet::Worksheet& s = book.Sheet(0);
    // The letter takes two bytes in UTF-8, so this also shows that the limit counts characters and
    // not bytes.
    const QString longText(sheet::kMaxTextLength, QChar(u'ç'));
    s.SetText(0, 0, "Descrição");
    s.SetText(1, 0, "linha 1\nlinha 2 & <tag> \"aspas\"");
    s.SetText(2, 0, longText);
    s.SetText(3, 0, "01234");  // digits stay text
    s.SetFloat(0, 1, -1234567.89);
    s.SetFloat(1, 1, 0.1);
    s.SetInteger(2, 1, std::numeric_limits<int32_t>::min());
    s.SetInteger(3, 1, std::numeric_limits<int32_t>::max());
    s.SetDateTime(0, 2, EncodeDate(2024, 3, 31));
    s.SetDateTime(1, 2, EncodeTime(13, 45, 30));
    s.SetDateTime(2, 2, EncodeDate(2024, 2, 29) + EncodeTime(8, 5, 0));
    s.SetText(5, 4, "isolada");  // a gap before it stays empty
    book.Add().SetFloat(0, 0, 7);

    const QString path = dir.Path("celulas.xlsx");
    book.Save(path);
    const auto read = ReadWithOpenpyxl(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.Names(), QStringList({"Sheet1", "Sheet2"}));
    const auto& r = read.sheets[0];

    // The last value in each line is the number format: 14 for a date, 20 for a time, 22 for both
    // and 0 for cells without a special format.
    testsupport::ExpectCells(r, {
        {0, 0, "text", "Descrição", 0},
        {0, 1, "text", "linha 1\nlinha 2 & <tag> \"aspas\"", 0},
        {0, 3, "text", "01234", 0},
        {1, 0, "number", -1234567.89, 0},
        {1, 1, "number", 0.1, 0},
        {1, 2, "number", double(std::numeric_limits<int32_t>::min()), 0},
        {1, 3, "number", double(std::numeric_limits<int32_t>::max()), 0},
        {2, 0, "date", "2024-03-31T00:00:00", 14},
        {2, 1, "date", "13:45:30", 20},
        {2, 2, "date", "2024-02-29T08:05:00", 22},
        {4, 5, "text", "isolada", 0},
    });
    ASSERT_NE(r.At(0, 2), nullptr);
    EXPECT_EQ(r.At(0, 2)->value.toString(), longText) << "the longest text a cell holds";
    // The eleven cells of the table plus the long text, which is compared separately.
    EXPECT_EQ(r.cells.size(), 12u) << "nothing in the gaps";
    // The stored serial is the TDateTime number itself, days plus the fraction of a day; 08:05
    // adds 485/1440, about 0.3368.
    EXPECT_DOUBLE_EQ(r.At(2, 2)->serial, EncodeDate(2024, 2, 29) + EncodeTime(8, 5, 0));
    ASSERT_NE(read.sheets[1].At(0, 0), nullptr);
}

TEST(Workbook, DateFormatFollowsTheValue)
{
    struct Case {
        toolkit::TDateTime value;
        int format;
    };
    // A whole number of days selects 14, a fraction with no day part 20, and both together 22. One
    // millisecond is about 1.2e-8 of a day and must still count as a time.
    const Case cases[] = {
        {EncodeDate(2024, 1, 1), 14},
        {0, 14},  // a null date
        {EncodeTime(0, 0, 1), 20},
        {EncodeTime(23, 59, 59, 999), 20},
        {EncodeDate(1999, 12, 31) + EncodeTime(0, 0, 0, 1), 22},
        {EncodeDate(2024, 1, 1) + 1e-12, 14},  // rounding noise is no time of day
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheet::DateTimeFormatIndex(c.value), c.format) << c.value;
}

TEST(Workbook, SheetNamesAddedRenamedAndRefused)
{
    Workbook book;
    EXPECT_EQ(book.Sheet(0).Name(), "Sheet1");
    EXPECT_EQ(book.Add().Name(), "Sheet2");
    book.Rename(0, "Relatório");
    EXPECT_EQ(book.Add().Name(), "Sheet3");
    // The names are now Relatório, Sheet2 and Sheet4. The next sheet is the fourth, but Sheet4 is
    // taken, so the number moves on to 5; the free names Sheet1 and Sheet3 are not reused.
    book.Rename(2, "Sheet4");
    EXPECT_EQ(book.Add().Name(), "Sheet5") << "a number no sheet has yet";

    const QString refused[] = {"", "a:b", "a/b", "a\\b", "a?b", "a*b", "[a]", "'a", "a'", QString(32, 'x'),
                               "relatório", "SHEET4"};
    for (const QString& name : refused) {
        EXPECT_THROW(book.Rename(1, name), toolkit::Exception) << name.toStdString();
        // A refused rename must leave the old name standing.
        EXPECT_EQ(book.Sheet(1).Name(), "Sheet2");
    }
    EXPECT_NO_THROW(book.Rename(1, QString(31, 'x')));
    EXPECT_NO_THROW(book.Rename(1, "sheet2")) << "a sheet may change the case of its own name";
    EXPECT_THROW(book.Sheet(9), toolkit::Exception);
}

TEST(Workbook, CellsOutsideTheSheetAreRefused)
{
    Workbook book;
    sheet::Worksheet& s = book.Sheet(0);
    EXPECT_THROW(s.SetFloat(-1, 0, 1), toolkit::Exception);
    EXPECT_THROW(s.SetFloat(0, sheet::kMaxRows, 1), toolkit::Exception);
    EXPECT_THROW(s.SetText(sheet::kMaxColumns, 0, "x"), toolkit::Exception);
    EXPECT_THROW(s.SetText(0, 0, QString(sheet::kMaxTextLength + 1, 'x')), toolkit::Exception);
    // The refused writes above must not have created a row or stored part of a value.
    EXPECT_EQ(s.RowCount(), 0);
    // Columns count from 0, so kMaxColumns - 1 is the last one accepted and kMaxColumns the first
    // one refused.
    s.SetInteger(sheet::kMaxColumns - 1, 2, 5);
    EXPECT_EQ(s.Number(sheet::kMaxColumns - 1, 2), 5);
    s.SetText(1, 1, "x");
    s.Clear();
    EXPECT_EQ(s.RowCount(), 0);
    EXPECT_EQ(s.Kind(1, 1), sheet::CellKind::Empty);
}

TEST(Workbook, AnyExtensionGetsAWorkbook)
{
    testsupport::TempDir dir;
    Workbook book;
    book.Sheet(0).SetText(0, 0, "x");
    for (const char* name : {"planilha.xls", "planilha", "planilha.pdf"}) {
        const QString path = dir.Path(name);
        book.Save(path);
        const auto read = ReadWithOpenpyxl(path);
        ASSERT_TRUE(read.ok) << name << ": " << read.error.toStdString();
        EXPECT_EQ(read.sheets.at(0).At(0, 0)->value.toString(), "x");
    }
}

// Nothing but the target in the folder: no temporary file is left behind.
QStringList FilesIn(const QString& folder)
{
    // Hidden files are listed too, since a temporary file whose name starts with a dot would
    // otherwise go unnoticed. Folders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(Workbook, SaveReplacesTheOldFileWhole)
{
    testsupport::TempDir dir;
    const QString path = dir.Path("saida.xlsx");
    Write(path, "old contents");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The rights are read back from the file and not taken from the flags above, because
    // permissions() may report more flags than were set.
    const auto rights = QFile::permissions(path);
    Workbook book;
    book.Sheet(0).SetText(0, 0, "novo");
    book.Save(path);
    EXPECT_EQ(ReadWithOpenpyxl(path).sheets.at(0).At(0, 0)->value.toString(), "novo");
    EXPECT_EQ(QFile::permissions(path), rights) << "the old file's rights";
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({"saida.xlsx"}));
}

TEST(Workbook, AFailedSaveLeavesTheOldFileAndNoPartialFile)
{
    testsupport::TempDir dir;
    const QString path = dir.Path("saida.xlsx");
    Write(path, "old contents");
    // Text that does not compress much, so that the workbook itself is large: one sheet whose
    // rows alone pass the limit below, and sheets that each stay under it while the archive of
    // them all does not.
    quint32 seed = 12345;
    // A fixed seed makes the text the same on each run, and the unsigned arithmetic wraps at 32
    // bits as intended. Each number has at most 7 digits in base 36, so a row holds up to 84
    // characters.
    auto fill = [&](sheet::Worksheet& s, int rows) {
        for (int r = 0; r < rows; ++r) {
            QString text;
            for (int i = 0; i < 12; ++i) {
                seed = seed * 1103515245u + 12345u;
                text += QString::number(seed, 36);
            }
            s.SetText(0, r, text);
        }
    };
    Workbook oneSheet;
    fill(oneSheet.Sheet(0), 20000);
    Workbook manySheets;
    // At most 300 * 84 = 25,200 characters a sheet, and 252,000 over the ten sheets.
    fill(manySheets.Sheet(0), 300);
    for (int i = 0; i < 9; ++i)
        fill(manySheets.Add(), 300);

    // A file-size limit: writes past 64 KiB fail. What the process says meanwhile is kept, to see
    // that the writer library's own lines do not reach the user.
    std::optional<testsupport::FileSizeLimit> limit;
    limit.emplace(64 * 1024);
    // stderr is sent to a file that exists only in memory, so it adds nothing to the folder
    // inspected below. stderrWas keeps the real one for restoring.
    const int said = ::memfd_create("stderr", MFD_CLOEXEC);
    const int stderrWas = ::dup(STDERR_FILENO);
    ::dup2(said, STDERR_FILENO);
    // Messages are only collected while stderr and the limit are changed. An ASSERT failing in
    // between would return early and leave the process in that state. A save that does not throw
    // adds no message, which the size check then catches.
    QStringList messages;
    for (const Workbook* book : {&oneSheet, &manySheets}) {
        try {
            book->Save(path);
        } catch (const toolkit::Exception& e) {
            messages << e.Message();
        }
    }
    ::dup2(stderrWas, STDERR_FILENO);
    ::close(stderrWas);
    char text[4096] = {};
    // pread starts at offset 0 whatever the current position, which after a write stands at the
    // end of the text. Reading one byte less than the zeroed buffer holds keeps it terminated.
    [[maybe_unused]] const ssize_t n = ::pread(said, text, sizeof text - 1, 0);
    ::close(said);
    // Lifted before the remaining saves, which must fail because of their paths and not because of
    // the limit.
    limit.reset();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages)
        EXPECT_EQ(message.toStdString(), ("Could not write the file \"" + QDir::toNativeSeparators(path)
                                          + "\": the file is larger than this process may write (limit of 65536 bytes, ulimit -f)")
                                             .toStdString());
    EXPECT_STREQ(text, "");
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({"saida.xlsx"}));

    // A folder that does not exist, and a folder where the file should be.
    EXPECT_THROW(oneSheet.Save(dir.Path("nao/existe.xlsx")), toolkit::Exception);
    // The target name is now taken by a folder. The save must throw and leave the folder in place.
    QDir(dir.Root()).mkdir("pasta.xlsx");
    EXPECT_THROW(oneSheet.Save(dir.Path("pasta.xlsx")), toolkit::Exception);
    EXPECT_TRUE(QFileInfo(dir.Path("pasta.xlsx")).isDir());
    // The folder pasta.xlsx is not a file and does not appear here; a temporary file left by
    // either failed save would.
    EXPECT_EQ(FilesIn(dir.Root()), QStringList({"saida.xlsx"}));
}

} // namespace

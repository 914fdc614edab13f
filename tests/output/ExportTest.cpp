// Exports of the report windows: the query as a workbook (read back with a real reader), the
// table export, the report as PDF, opening a saved workbook, and the export dialog driven through
// its controls from "E&xportar" of a report window.
#include "OutputTestSupport.h"

#include "common/TestSupport.h"
#include "common/WorkbookReader.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "output/C_Print_Form5.h"
#include "output/ExportarPlanilha.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"
#include "report/ReportTestSupport.h"
#include "sheet/Workbook.h"
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "gui/Desktop.h"
#include "gui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ReadWithOpenpyxl;
using toolkit::ModalResult;

// The message texts are compared character for character, including the space before the line
// break, so a change of wording in the exports has to be made here too.
const QString kPergunta = "Exportação concluída! \nDeseja visualizar a planilha?";
const QString kErroPlanilha =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
// Shared by the table export and the PDF export; the query export asks kPergunta instead.
const QString kSucesso = "Relatório exportado com sucesso";
const QString kSobrescrever = "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?";
const QString kSemPrograma =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!";
const QString kSemCaminho = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";

// An unreadable or missing file gives the same empty array as an empty file.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The data
// reaches the disk at the latest when `f` is closed by its destructor.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A small accounting-like table on a real database, and a query over it.
class ExportDatabase {
public:
    ExportDatabase()
    {
        // The native statement names the table as one quoted identifier with a dot in it, while
        // the statements through Execute and the query write it as VORTA.EXPORTA.
        connection = db::sqlite::Open(dir.Path("exporta.db"));
        connection->ExecNative("create table \"VORTA.EXPORTA\" (ORDEM NUMBER, CLASSIFICACAO VARCHAR2(20), "
                               "DESCRICAO VARCHAR2(60), SALDO NUMBER(15,2), DATA DATE)");
        // The rows cover the cases of the typed export: texts that read as numbers ('1.01', '2'),
        // a date without and one with a time, a negative amount, and a row with nothing but its
        // ORDEM.
        Insert("1, '1.01', 'Caixa', 1234.56, to_date('31/03/2024', 'dd/mm/yyyy')");
        Insert("2, '2', 'Fornecedores', -98765.4, to_date('29/02/2024 08:05:00', 'dd/mm/yyyy hh24:mi:ss')");
        Insert("3, null, null, null, null");
        database.SetHandle(connection.get());
        query.SQL().Add("select ORDEM, CLASSIFICACAO, DESCRICAO \"Descrição\", SALDO, DATA");
        // The parameter decides how many rows a test exports: Open(3) gives the three seeded rows,
        // Open(1) the first, Open(0) none.
        query.SQL().Add("from VORTA.EXPORTA where ORDEM <= :ate order by ORDEM");
        Open(3);
    }
    ~ExportDatabase()
    {
        // The query is closed while the database still has its connection; only then is the handle
        // taken away.
        query.Close();
        database.SetHandle(nullptr);
    }
    void Insert(const QString& values)
    {
        // The values are spliced into the statement, so callers write them as SQL literals with
        // their quotes. A row with ORDEM 4 shows up only after Open(4).
        connection->Execute("insert into VORTA.EXPORTA values (" + values + ")", {});
    }
    void Open(int ate)
    {
        // Closing first lets a test call this again with another limit.
        query.Close();
        query.ParamByName("ate").SetAsFloat(ate);
        query.Open();
    }

    // The order of the members is their lifetime: the query goes first, then the database, the
    // connection and last the folder that holds the database file.
    testsupport::TempDir dir;
    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    db::Database database{QStringLiteral("Exporta")};
    db::Query query{database};
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process. The table export test depends on the comma
        // and on dd/mm/yyyy to read its texts.
        toolkit::FormatSettings& fs = toolkit::DefaultFormatSettings();
        fs.DecimalSeparator = ',';
        fs.ThousandSeparator = '.';
        fs.DateSeparator = '/';
        fs.ShortDateFormat = "dd/mm/yyyy";
        form = std::make_unique<TF_Print_Form5>();
        // FormCreate is called by hand, with the form as its own sender, before a test uses the
        // window.
        form->FormCreate(form.get());
    }
    QString Path(const QString& name) const { return files.Path(name); }

    // The guard is declared first and so destroyed last, after the form and the query. The form is
    // declared last and goes before the data it exported.
    testsupport::FormatSettingsGuard formatSettings_;
    toolkit::DialogRecorder dialogs;
    ExportDatabase data;
    testsupport::TempDir files;
    std::unique_ptr<TF_Print_Form5> form;
};

TEST_F(ExportTest, ExcelExportWritesEveryFieldTyped)
{
    const QString path = Path("relatorio.xlsx");
    // The export asks its question before it returns, so the answer has to be queued before the
    // call.
    dialogs.Answer(ModalResult::No);
    form->exportar_excel2(&data.query, path);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const auto& question = dialogs.Shown()[0];
    EXPECT_EQ(question.text, kPergunta);
    EXPECT_EQ(question.title, ".:: Processo Concluído ::.");
    EXPECT_EQ(question.icon, toolkit::MessageBoxIcon::Question);
    EXPECT_EQ(question.buttons.size(), 2);
    EXPECT_TRUE(data.query.Eof()) << "the query is left at its end";

    const auto book = ReadWithOpenpyxl(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // Besides the report, the first export leaves a second sheet in the workbook.
    ASSERT_EQ(book.Names(), QStringList({"Relatório", "Sheet2"}));
    const auto& s = book.sheets[0];
    const QStringList header = {"ORDEM", "CLASSIFICACAO", "Descrição", "SALDO", "DATA"};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(s.At(0, c)->value.toString(), header[c]);
    // Each entry is row, column, kind, value and number format, with row 0 as the header. A date
    // at midnight expects format 14, one with a time of day 22.
    testsupport::ExpectCells(s, {
        {1, 0, "number", 1, 0},
        {1, 1, "text", "1.01", 0},  // text that reads as a number stays text
        {1, 2, "text", "Caixa", 0},
        {1, 3, "number", 1234.56, 0},
        {1, 4, "date", "2024-03-31T00:00:00", 14},
        {2, 1, "text", "2", 0},
        {2, 3, "number", -98765.4, 0},
        {2, 4, "date", "2024-02-29T08:05:00", 22},
        {3, 3, "number", 0, 0},  // null number
    });
    // A null date is the date-time 0 as a date; null texts leave their cells empty.
    ASSERT_NE(s.At(3, 4), nullptr);
    EXPECT_EQ(s.At(3, 4)->format, 14);
    EXPECT_DOUBLE_EQ(s.At(3, 4)->serial, 0);
    EXPECT_EQ(s.At(3, 1), nullptr);
    EXPECT_EQ(s.At(3, 2), nullptr);
    // The header and three rows: the row of nulls counts as well.
    EXPECT_EQ(s.RowCount(), 4);
}

// The report sheet opens ready to read: amounts in their format, columns as wide as their texts,
// the header bold and frozen, and a print setup that fits the columns on a landscape page.
TEST_F(ExportTest, TheReportSheetIsReadyToReadAndToPrint)
{
    // With the usual margin of 2, sixty characters would make column C 62 wide; the expected 60
    // shows the limit at work.
    data.Insert("4, '9', '" + QString(60, 'x') + "', 8302442.23, null");
    data.Open(4);
    // The format is set on the field after the query was reopened, since a format set on the field
    // is what decides the cell format of SALDO.
    data.query.FieldByName("SALDO").DisplayFormat = ",0.00;-,0.00";
    const QString path = Path("pronta.xlsx");
    dialogs.Answer(ModalResult::No);
    form->exportar_excel2(&data.query, path);

    const auto book = ReadWithOpenpyxl(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    const auto& s = book.sheets.at(0);
    testsupport::ExpectCells(s, {
        {1, 3, "number", 1234.56, 4},  // #,##0.00, still a number
        {2, 3, "number", -98765.4, 4},
        {4, 3, "number", 8302442.23, 4},
        {1, 0, "number", 1, 0},        // no display format: general
        {1, 4, "date", "2024-03-31T00:00:00", 14},
    });
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(s.At(0, c)->bold) << c;
        EXPECT_FALSE(s.At(1, c)->bold) << c;
    }
    // A pane frozen at A2 holds what lies above it, which is the header row.
    EXPECT_EQ(s.freeze, "A2");
    // Widest text + 2 (the file adds the cell padding): "ORDEM" (bold) 6, "CLASSIFICACAO" 14, the
    // long text bounded, "8.302.442,23" 12, a date and time 19.
    const std::map<QString, double> widths = {{"A", 8}, {"B", 16}, {"C", 60}, {"D", 14}, {"E", 21}};
    // at() throws for a column without a stored width, so a missing width fails the test as surely
    // as a wrong one.
    for (const auto& [column, width] : widths)
        EXPECT_NEAR(s.widths.at(column), width, 0.8) << column.toStdString();
    EXPECT_TRUE(s.print.landscape);
    EXPECT_EQ(s.print.paper, 9);
    EXPECT_TRUE(s.print.fitToPage);
    // One page wide, with a height of 0, means that the columns are shrunk to one page while the
    // rows run over as many pages as they need.
    EXPECT_EQ(s.print.fitToWidth, 1);
    EXPECT_EQ(s.print.fitToHeight, 0);
    EXPECT_EQ(s.print.titleRows, "1:1");
    // The appended sheet is plain.
    EXPECT_EQ(book.sheets.at(1).freeze, "");
    EXPECT_FALSE(book.sheets.at(1).print.landscape);
}

TEST(ExportarPlanilha, DisplayFormatsBecomeTheWorkbooksNumberFormats)
{
    // The expected format comes from the first section alone, without quoted text:
    // ",0.00;,0.00;,0.00" gives "#,##0.00", and "'R$ '#,##0.00" loses its currency sign. A format
    // without digit places gives an empty text.
    const std::pair<QString, QString> cases[] = {
        {",0.00;,0.00;,0.00", "#,##0.00"}, {"#,##0.00", "#,##0.00"}, {"0", "0"}, {"0.000", "0.000"},
        {"#,##0", "#,##0"}, {"'R$ '#,##0.00", "#,##0.00"}, {"", ""}, {"'sem dígitos'", ""},
    };
    for (const auto& [display, workbook] : cases)
        EXPECT_EQ(FormatoNumericoPlanilha(display), workbook) << display.toStdString();
}

TEST_F(ExportTest, EachExportThroughOneWindowReplacesTheReportAndAddsASheet)
{
    const QString path = Path("duas.xlsx");
    // One answer for each of the three exports below, as each asks whether to open the workbook.
    for (int i = 0; i < 3; ++i)
        dialogs.Answer(ModalResult::No);
    form->exportar_excel2(&data.query, path);
    // The second export is shorter on purpose. Rows left over from the first would give a count of
    // 4 instead of 2.
    data.Open(1);
    form->exportar_excel2(&data.query, path);
    const auto book = ReadWithOpenpyxl(path);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Names(), QStringList({"Relatório", "Sheet2", "Sheet3"}));
    EXPECT_EQ(book.sheets[0].RowCount(), 2) << "no row of the first export is left";
    EXPECT_TRUE(book.sheets[1].cells.empty());
    EXPECT_TRUE(book.sheets[2].cells.empty());

    data.Open(0);
    form->exportar_excel2(&data.query, path);
    const auto empty = ReadWithOpenpyxl(path);
    EXPECT_EQ(empty.sheets.at(0).RowCount(), 1) << "a query without rows gives the header only";
    // Five cells, one field name for each column of the query.
    EXPECT_EQ(empty.sheets[0].cells.size(), 5u);
}

TEST_F(ExportTest, AFailedExcelExportIsReportedAndKeepsTheOldFile)
{
    // A folder in the way of the file, and a folder that does not exist.
    QDir(files.Root()).mkdir("pasta.xlsx");
    for (const QString& path : {Path("pasta.xlsx"), Path("nao/existe.xlsx")}) {
        // The recorder is emptied on each pass, so entry 0 is the message of this path. No answer
        // is queued, because a failed export shows a notice and asks nothing.
        dialogs.Clear();
        form->exportar_excel2(&data.query, path);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, kErroPlanilha);
        EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Information);
    }
    EXPECT_TRUE(QFileInfo(Path("pasta.xlsx")).isDir());
    // Hidden entries are listed too, so a leftover temporary file would show. The missing folder
    // "nao" must not have been created either.
    EXPECT_EQ(QDir(files.Root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"pasta.xlsx"}));
}

// Programs on a PATH of the test's own, started for real: each writes its arguments to a file.
class FakePrograms {
public:
    // SetProgramStarter hands back the starter it replaces, which is kept for the destructor. PATH
    // then holds the test's folder alone, so a program that was not added cannot be found,
    // whatever the machine has installed.
    FakePrograms() : outside_(toolkit::SetProgramStarter({})) { path_.Set("PATH", dir.Root().toUtf8().constData()); }
    ~FakePrograms() { toolkit::SetProgramStarter(std::move(outside_)); }
    void Add(const QString& name, const QString& body)
    {
        const QString path = dir.Path(name);
        // The scripts name /bin/sh by its full path and use only shell built-ins such as echo and
        // printf, because nothing else is on the PATH.
        Write(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Each argument goes on its own line, so a path with spaces stays one entry.
    void Recorder(const QString& name) { Add(name, "printf '%s\\n' \"$@\" > " + Log(name)); }
    QString Log(const QString& name) const { return dir.Path(name + ".log"); }
    // What the program was started with, once it has run.
    QStringList Arguments(const QString& name) const
    {
        // Waits for content rather than for the file, since the shell creates the log before
        // printf writes to it. It gives up after 200 waits of 25 ms, about 5 seconds, and the
        // empty list then fails the caller's comparison.
        for (int i = 0; i < 200 && !QFileInfo(Log(name)).size(); ++i)
            QTest::qWait(25);
        return QString::fromUtf8(Contents(Log(name))).split('\n', Qt::SkipEmptyParts);
    }
    testsupport::TempDir dir;

private:
    testsupport::EnvironmentGuard path_;
    toolkit::ProgramStarter outside_;  // the one outside the fakes' scope
};

TEST_F(ExportTest, YesOpensTheWorkbookInTheDesktopsSpreadsheetProgram)
{
    const QString path = Path("abrir.xlsx");
    {
        // Each block has its own set of programs, and the set's destructor puts the starter back
        // before the next block begins.
        FakePrograms programs;
        programs.Add("xdg-mime", "echo calc.desktop");
        programs.Recorder("xdg-open");
        programs.Recorder("libreoffice");
        dialogs.Answer(ModalResult::Yes);
        form->exportar_excel2(&data.query, path);
        EXPECT_EQ(programs.Arguments("xdg-open"), QStringList({path}));
        // Checked only after xdg-open has left its log, so the choice of program has already been
        // made.
        EXPECT_FALSE(QFileInfo::exists(programs.Log("libreoffice")));
    }
    {
        // No default application for workbooks: the office suite's spreadsheet.
        FakePrograms programs;
        // xdg-mime succeeds but prints nothing, which stands for a desktop without a default
        // application.
        programs.Add("xdg-mime", "exit 0");
        programs.Recorder("xdg-open");
        programs.Recorder("libreoffice");
        dialogs.Answer(ModalResult::Yes);
        form->exportar_excel2(&data.query, path);
        EXPECT_EQ(programs.Arguments("libreoffice"), QStringList({"--calc", path}));
        EXPECT_FALSE(QFileInfo::exists(programs.Log("xdg-open")));
    }
    {
        FakePrograms nothing;
        dialogs.Clear();
        dialogs.Answer(ModalResult::Yes);
        // The file of the earlier blocks is removed, so the check at the end proves that this
        // export wrote it although no program could be started.
        QFile::remove(path);
        form->exportar_excel2(&data.query, path);
        ASSERT_EQ(dialogs.Shown().size(), 2u);
        // Entry 0 is the question answered with Yes; the warning follows it.
        EXPECT_EQ(dialogs.Shown()[1].text, kSemPrograma);
        EXPECT_EQ(dialogs.Shown()[1].title, ".:: Advertência ::.");
        EXPECT_EQ(dialogs.Shown()[1].icon, toolkit::MessageBoxIcon::Warning);
    }
    EXPECT_TRUE(ReadWithOpenpyxl(path).ok) << "the file is saved all the same";
}

TEST_F(ExportTest, TableExportTypesCellsByTheirTextAndWidensColumns)
{
    // All three columns are text, so a number or date in the workbook can only come from reading
    // the text itself.
    data.connection->ExecNative("create table \"VORTA.TEXTOS\" (A VARCHAR2(30), B VARCHAR2(30), C VARCHAR2(30))");
    data.connection->Execute("insert into VORTA.TEXTOS values ('1234', '1,5', 'abc')", {});
    data.connection->Execute("insert into VORTA.TEXTOS values ('01/02/2024', 'texto bem mais comprido', 'x')", {});
    db::Query q(data.database);
    q.SQL().Add("select A, B \"Coluna B\", C from VORTA.TEXTOS");
    q.Open();

    const QString path = Path("tabela.xlsx");
    // The last argument limits the export to the first two fields, which leaves column C out.
    form->exportar_excel(&q, path, 2);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, kSucesso);
    EXPECT_EQ(dialogs.Shown()[0].kind, toolkit::DialogKind::MessageDlg);
    const auto book = ReadWithOpenpyxl(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto& s = book.sheets[0];
    EXPECT_EQ(s.At(0, 1)->value.toString(), "Coluna B");
    EXPECT_EQ(s.At(1, 0)->kind, "number");
    EXPECT_DOUBLE_EQ(s.At(1, 0)->value.toDouble(), 1234);
    EXPECT_EQ(s.At(1, 1)->kind, "number");
    // "1,5" is read with the comma as decimal separator and gives 1.5. Likewise "01/02/2024" is
    // read day first and becomes 1 February.
    EXPECT_DOUBLE_EQ(s.At(1, 1)->value.toDouble(), 1.5);
    EXPECT_EQ(s.At(2, 0)->kind, "date");
    EXPECT_EQ(s.At(2, 0)->value.toString(), "2024-02-01T00:00:00");
    EXPECT_EQ(s.At(2, 1)->kind, "text");
    EXPECT_EQ(s.At(0, 2), nullptr) << "only the first two fields";
    // Widths in characters (the file adds the cell padding of the default font).
    EXPECT_NEAR(s.widths.at("B"), QString("texto bem mais comprido").size() + 10, 1);
    EXPECT_NEAR(s.widths.at("A"), QString("01/02/2024").size() + 10, 1);

    // The file exists now: No leaves it, Yes replaces it.
    const QByteArray before = Contents(path);
    dialogs.Clear();
    dialogs.Answer(ModalResult::No);
    // The first export has run through the query, so it is reopened to start again at its first
    // row.
    q.Close();
    q.Open();
    form->exportar_excel(&q, path, 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, kSobrescrever);
    EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Warning);
    // After No there is neither a write nor a second message.
    EXPECT_EQ(Contents(path), before);

    dialogs.Answer(ModalResult::Yes);
    q.Close();
    // The condition is added while the query is closed and leaves it without rows. Unlike
    // exportar_excel2, this export then writes an empty sheet.
    q.SQL().Add("where 1 = 0");
    q.Open();
    form->exportar_excel(&q, path, 0);
    const auto empty = ReadWithOpenpyxl(path);
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(empty.sheets.at(0).cells.empty()) << "no rows: no header either";
}

TEST_F(ExportTest, PdfExportWritesThePreviewsPages)
{
    testoutput::SampleReport sample;
    // Pages generated from the same report serve as the reference for the file.
    const auto pages = sample.Report().Generate();
    const QString path = Path("relatorio.pdf");
    form->exportar_pdf(&sample.Report(), path);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, kSucesso);

    ASSERT_EQ(testreport::PdfPageCount(path), pages->PageCount());
    // The first and last page are compared. PageAt counts from 0 and the PDF tool from 1, hence
    // page + 1.
    for (int page : {0, pages->PageCount() - 1}) {
        const QString text = testreport::PdfPageText(path, page + 1);
        for (const report::PageItem& item : pages->PageAt(page).items) {
            // Items that are not text are skipped, and so are blank texts, which would prove
            // nothing.
            const auto* t = std::get_if<report::TextItem>(&item);
            if (t && !t->text.trimmed().isEmpty()) {
                EXPECT_TRUE(text.contains(t->text.trimmed())) << "page " << page + 1 << ": " << t->text.toStdString();
            }
        }
    }
    // pdffonts prints two heading lines before the fonts; mid(2) drops them.
    const QStringList fonts = testreport::RunTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        const QStringList columns = line.simplified().split(' ');
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        // The embedded flag is counted from the end of the line, because the type column may
        // contain spaces. The last five columns are embedded, subset, unicode and the two numbers
        // of the object.
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line.toStdString();
    }

    const QByteArray before = Contents(path);
    dialogs.Clear();
    dialogs.Answer(ModalResult::No);
    form->exportar_pdf(&sample.Report(), path);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << "No: no message follows";
    EXPECT_EQ(dialogs.Shown()[0].text, kSobrescrever);
    EXPECT_EQ(Contents(path), before);
}

TEST_F(ExportTest, APdfExportLeavesTheReportsOutputSettingsAsTheyWere)
{
    testoutput::SampleReport sample;
    report::Report& r = sample.Report();
    // Both settings get recognisable values first, so a failure to put them back cannot go
    // unnoticed.
    r.SetShowPrintDialog(true);
    r.SetTextFileName(QStringLiteral("anterior.pdf"));
    const struct {
        const char* what;
        QString path;
        bool fails;
    } cases[] = {
        {"written", Path("escrito.pdf"), false},
        {"unwritable folder", Path("nao/existe.pdf"), true},
    };
    for (const auto& c : cases) {
        // Set on every pass, so the second case does not depend on what the first one left.
        r.SetDeviceType(report::DeviceType::Printer);
        if (c.fails)
            EXPECT_THROW(form->exportar_pdf(&r, c.path), toolkit::Exception) << c.what;
        else
            form->exportar_pdf(&r, c.path);
        EXPECT_EQ(QFileInfo::exists(c.path), !c.fails) << c.what;
        EXPECT_EQ(r.Device(), report::DeviceType::Printer) << c.what;
        EXPECT_TRUE(r.ShowPrintDialog()) << c.what << ": the next print asks for its printer again";
        EXPECT_EQ(r.TextFileName(), "anterior.pdf") << c.what;
    }
}

// --- the dialog -----------------------------------------------------------------------------------

// A report window of the tests: E&xportar hands its query and report to the export dialog.
class TF_Exporta : public TF_Print_Form5 {
public:
    // The query and the report are kept by reference, so both must outlive the window.
    TF_Exporta(db::Query& query, report::Report& report) : query_(query), report_(report)
    {
        B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        B_Exportar->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        B_Exportar->setVisible(true);
        FormCreate(this);
    }
    void B_VisualizaClick(QObject* Sender)
    {
        // The base class handles the click first; the window then adds its own part. B_Imprime
        // gets nothing beyond the base handler.
        TF_Print_Form5::B_VisualizaClick(Sender);
        if (Sender == B_Visualiza) {
            // The device is chosen before every preview, so an earlier output to another device
            // has no effect on it.
            report_.SetDeviceType(report::DeviceType::Screen);
            Preview(Sender, &report_);
        } else if (Sender == B_Exportar) {
            // The 5 is the number of columns of the query; the dialog keeps it in
            // NumeroTotalColunas.
            exportar_relatorio(&query_, &report_, 5);
        }
    }

private:
    db::Query& query_;
    report::Report& report_;
};

class ExportDialogTest : public ExportTest {
protected:
    // Runs `steps` inside the export dialog opened by E&xportar, then closes it with "Sair".
    void InDialog(std::function<void(TF_RelatorioExportar&)> steps)
    {
        // The window lives only inside this helper, while the query and the report belong to the
        // fixture, so a test can still check them afterwards.
        TF_Exporta window(data.query, sample.Report());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        bool ran = false;
        // The steps are registered before the click, because the click on B_Exportar does not
        // return until the dialog is closed.
        testoutput::WhenActive([] { return static_cast<QWidget*>(F_RelatorioExportar); },
                               [&](QWidget*) {
                                   ran = true;
                                   EXPECT_NE(F_Print_Form5, nullptr) << "the hidden window runs the exports";
                                   steps(*F_RelatorioExportar);
                                   // An ASSERT that fails inside `steps` leaves only that
                                   // function, so the dialog is still closed here and the test
                                   // does not hang.
                                   QTest::mouseClick(F_RelatorioExportar->B_Sair, Qt::LeftButton);
                               });
        QTest::mouseClick(window.B_Exportar, Qt::LeftButton);
        // Without this check a dialog that never opened would let every test built on this helper
        // pass.
        EXPECT_TRUE(ran);
        EXPECT_EQ(F_RelatorioExportar, nullptr);
        QTest::qWait(1);  // the released dialog goes
        EXPECT_EQ(F_Print_Form5, nullptr);
    }
    void Save(TF_RelatorioExportar& d, int format, const QString& path)
    {
        // Format 0 is Excel and 1 is PDF. B_Localiza, clicked below, is the button labelled
        // "&Salvar".
        d.cxComboFormaExportar->setCurrentIndex(format);
        d.caminho->setText(path);
        QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    }
    // Browses with the save dialog, typing `name` into it; returns the extension it proposed.
    QString Browse(TF_RelatorioExportar& d, const QString& name)
    {
        QString suffix;
        // Registered before b_arquivo is clicked, for the same reason as in InDialog: the file
        // dialog holds the click until it is closed.
        testoutput::WhenActive([] { return static_cast<QWidget*>(F_RelatorioExportar->SaveDialog1); },
                               [&](QWidget* w) {
                                   auto* dialog = static_cast<QFileDialog*>(w);
                                   suffix = dialog->defaultSuffix();
                                   // The dialog is sent to the test's folder, so a bare name typed
                                   // into it ends up there.
                                   dialog->setDirectory(files.Root());
                                   // The name field is found by the object name it has in Qt's own
                                   // file dialog; a native dialog would not have it.
                                   auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                                   ASSERT_NE(edit, nullptr);
                                   edit->setText(name);
                                   QTest::keyClick(edit, Qt::Key_Return);
                               });
        QTest::mouseClick(d.b_arquivo, Qt::LeftButton);
        return suffix;
    }
    testoutput::SampleReport sample;
};

TEST_F(ExportDialogTest, TheDialogAsItOpens)
{
    InDialog([&](TF_RelatorioExportar& d) {
        EXPECT_EQ(d.windowTitle(), "Exportar");
        EXPECT_EQ(d.cxComboFormaExportar->currentText(), "Excel");
        EXPECT_EQ(d.cxComboFormaExportar->count(), 2);
        EXPECT_EQ(d.cxComboFormaExportar->itemText(1), "PDF");
        EXPECT_EQ(d.B_Localiza->text(), "&Salvar");
        EXPECT_FALSE(d.b_detalhe->isVisible());
        EXPECT_FALSE(d.b_imprime->isVisible());
        EXPECT_FALSE(d.b_grafico->isVisible());
        // The dialog works on the caller's own query and report, not on copies.
        EXPECT_EQ(d.Q_Registro, &data.query);
        EXPECT_EQ(d.ppRelatorio, &sample.Report());
        EXPECT_EQ(d.NumeroTotalColunas, 5);
        // Tab order: the format, then the path.
        d.cxComboFormaExportar->setFocus();
        QTest::keyClick(d.cxComboFormaExportar, Qt::Key_Tab);
        EXPECT_TRUE(d.caminho->hasFocus());
    });
}

TEST_F(ExportDialogTest, AnEmptyPathIsAskedFor)
{
    InDialog([&](TF_RelatorioExportar& d) {
        // The focus starts on another control, so finding it on the path afterwards is an effect
        // of the attempt to save.
        d.cxComboFormaExportar->setFocus();
        Save(d, 0, "");
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, kSemCaminho);
        EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Information);
        EXPECT_TRUE(d.caminho->hasFocus());
    });
    EXPECT_TRUE(QDir(files.Root()).isEmpty());
}

TEST_F(ExportDialogTest, ExcelAndPdfFromEXportar)
{
    const QString xlsx = Path("balancete.xls");  // written exactly there, a workbook all the same
    // One answer is enough: only the Excel export asks, since both PDF files are new and need no
    // overwrite question.
    dialogs.Answer(ModalResult::No);
    InDialog([&](TF_RelatorioExportar& d) {
        Save(d, 0, xlsx);
        // A path without an extension gets ".pdf", while "outro.PDF" below keeps its name as
        // typed.
        Save(d, 1, Path("balancete"));
        Save(d, 1, Path("outro.PDF"));
    });
    const auto book = ReadWithOpenpyxl(xlsx);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheets.at(0).RowCount(), 4);
    EXPECT_EQ(QDir(files.Root()).entryList(QDir::Files),
              QStringList({"balancete.pdf", "balancete.xls", "outro.PDF"}));
    EXPECT_EQ(testreport::PdfPageCount(Path("balancete.pdf")), sample.Report().Pages()->PageCount());
    EXPECT_GT(testreport::PdfPageCount(Path("outro.PDF")), 1);
}

TEST_F(ExportDialogTest, TheSaveDialogProposesTheChosenFormatsExtension)
{
    InDialog([&](TF_RelatorioExportar& d) {
        d.cxComboFormaExportar->setCurrentIndex(0);
        EXPECT_EQ(Browse(d, "planilha"), "xlsx");
        // The name was typed without an extension; the one proposed for the chosen format
        // completes it.
        EXPECT_EQ(d.caminho->text(), Path("planilha.xlsx"));
        d.cxComboFormaExportar->setCurrentIndex(1);
        EXPECT_EQ(Browse(d, "relatorio"), "pdf");
        EXPECT_EQ(d.caminho->text(), Path("relatorio.pdf"));
        // The path already ends in ".pdf" from the file dialog, so saving must not add the
        // extension again.
        QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    });
    EXPECT_TRUE(QFileInfo::exists(Path("relatorio.pdf")));
    EXPECT_FALSE(QFileInfo::exists(Path("relatorio.pdf.pdf")));
}

TEST_F(ExportDialogTest, NoToTheOverwriteQuestionKeepsTheOldPdf)
{
    const QString pdf = Path("antigo.pdf");
    // The old content is no PDF at all, so any write by the export would change it.
    Write(pdf, "antigo");
    dialogs.Answer(ModalResult::No);
    InDialog([&](TF_RelatorioExportar& d) { Save(d, 1, pdf); });
    EXPECT_EQ(Contents(pdf), "antigo");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, kSobrescrever);
}

// A PDF that cannot be written is an error of the report engine: it reaches the application's
// handler, says no word of success, and the dialog stays open for another try.
TEST_F(ExportDialogTest, APdfThatCannotBeWrittenReachesTheErrorHandlerAndTheDialogStays)
{
    testoutput::HandledErrors errors;
    const QString folder = testoutput::ReadOnlyFolder(Path("somente-leitura"));
    InDialog([&](TF_RelatorioExportar& d) {
        Save(d, 1, QDir(folder).filePath("relatorio"));
        // The error has been handled by the time the click returns, so it can be checked inside
        // the dialog.
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].contains("relatorio.pdf")) << errors.messages[0].toStdString();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_TRUE(d.isVisible());
        // The dialog is still the modal window, with no message box above it.
        EXPECT_EQ(QApplication::activeModalWidget(), &d);
        // A second attempt in the same dialog, to a folder that can be written, must succeed after
        // the failure.
        Save(d, 1, Path("relatorio"));
    });
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("relatorio.pdf")));
    EXPECT_GT(testreport::PdfPageCount(Path("relatorio.pdf")), 1);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, kSucesso);
    // The successful attempt added no error to the first one.
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST_F(ExportDialogTest, ThePreviewStillShowsOnScreenAfterAPdfExport)
{
    // The PDF export runs first on the same report object, so a device setting left over from it
    // would affect the preview below.
    InDialog([&](TF_RelatorioExportar& d) { Save(d, 1, Path("antes")); });
    TF_Exporta window(data.query, sample.Report());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Counted after the export, so the rise checked at the end comes from the preview alone.
    const int runs = sample.runs;
    // The preview is closed as soon as it is active; it is registered first so that the click
    // below can return.
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); }, [](QWidget* w) { w->close(); });
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(sample.Report().Device(), report::DeviceType::Screen);
    EXPECT_GT(sample.runs, runs);
}

TEST(ExportDialog, PdfPathGetsItsExtensionOnce)
{
    // Only the end of the path counts, in either case of letters: "RELATORIO.PDF" stays as it is,
    // while "relatorio.pdf.txt" still gets ".pdf". Another extension is kept and not replaced.
    const std::pair<QString, QString> cases[] = {
        {"relatorio", "relatorio.pdf"},
        {"relatorio.pdf", "relatorio.pdf"},
        {"RELATORIO.PDF", "RELATORIO.PDF"},
        {"relatorio.xlsx", "relatorio.xlsx.pdf"},
        {"relatorio.pdf.txt", "relatorio.pdf.txt.pdf"},
    };
    for (const auto& [typed, written] : cases)
        EXPECT_EQ(TF_RelatorioExportar::CaminhoPdf(typed), written) << typed.toStdString();
}

} // namespace

// vorta-balancete end to end: the built program on a small database whose figures are worked out
// by hand, with the deployment settings in a file of its own.
#include "common/WorkbookReader.h"
#include "BatchFixture.h"
#include "db/sqlite/SqliteDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using batchtest::BatchDatabase;
using batchtest::Result;

namespace {

// What a run may leave beside its output while it writes it.
QStringList Temporaries(const BatchDatabase& db)
{
    return QDir(db.File(QString())).entryList({QStringLiteral("*.tmp"), QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden);
}

const QStringList kMarch = {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--month"), QStringLiteral("3"),
                            QStringLiteral("--year"), QStringLiteral("2025")};

} // namespace

TEST(BatchCommand, HelpAndWrongCommandLines)
{
    BatchDatabase db;
    const Result help = db.Run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--company N")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--store-page"));

    // A wrong line: the reason and the usage on standard error, status 2, nothing run.
    const QStringList wrong[] = {
        {},
        kMarch,                                                              // no output
        kMarch + QStringList{QStringLiteral("--tsv"), QStringLiteral("-"), QStringLiteral("--month"), QStringLiteral("4")},
        kMarch + QStringList{QStringLiteral("--print"), QStringLiteral("--level"), QStringLiteral("0")},
        kMarch + QStringList{QStringLiteral("--pdf")},
        kMarch + QStringList{QStringLiteral("--print"), QStringLiteral("--shiny")},
    };
    for (const QStringList& args : wrong) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Result r = db.Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("vorta-balancete: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("uso: vorta-balancete"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The settings are the deployment settings of the host: a file others may read is refused, and
// credentials that do not log on are the database's error; neither writes anything.
TEST(BatchCommand, SettingsThatCannotConnectFailWithTheReason)
{
    BatchDatabase db;
    const QString pdf = db.File(QStringLiteral("nada.pdf"));
    const QStringList args = kMarch + QStringList{QStringLiteral("--pdf"), pdf};

    const Result missing = db.Run(args, db.File(QStringLiteral("nenhum.ini")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("nenhum.ini"))) << missing.err.toStdString();

    const QString loose = db.File(QStringLiteral("aberto.ini"));
    db::ClientSettings{db.Path(), batchtest::kUser, batchtest::kPassword, batchtest::kRolePassword}.Save(loose);
    QFile::setPermissions(loose, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const Result readable = db.Run(args, loose);
    EXPECT_EQ(readable.status, 1);
    EXPECT_TRUE(readable.err.contains(QStringLiteral("chmod 600"))) << readable.err.toStdString();

    const QString wrong = db.File(QStringLiteral("errado.ini"));
    db::ClientSettings{db.Path(), batchtest::kUser, QStringLiteral("outra-senha"), batchtest::kRolePassword}.Save(wrong);
    const Result refused = db.Run(args, wrong);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("ORA-01017"))) << refused.err.toStdString();

    EXPECT_FALSE(QFileInfo::exists(pdf));
}

namespace {

// Rows of a TSV text, each split into its cells.
std::vector<QStringList> Table(const QByteArray& tsv)
{
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(tsv).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

// Classification, reduced code, previous balance, movement and current balance with their
// letters, debits and credits of the month: columns 1, 2, 4 to 9, 11 and 12.
QStringList Figures(const std::vector<QStringList>& table)
{
    QStringList out;
    for (size_t i = 1; i < table.size(); ++i) {
        const QStringList& r = table[i];
        out << QStringList{r[0], r[1], r[3], r[4], r[5], r[6], r[7], r[8], r[10], r[11]}.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

TEST(BatchCommand, TsvHoldsTheReportRowsWorkedOutByHand)
{
    BatchDatabase db;
    const Result all = db.Run(kMarch + QStringList{QStringLiteral("--tsv"), QStringLiteral("-")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const auto table = Table(all.out);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].join(QLatin1Char(' ')),
              QStringLiteral("CLASSIFICACAO CONTA DESCRICAO SALDO_ANTERIOR SIGLA_SALDO_ANTERIOR MOVIMENTO SIGLA_MOVIMENTO SALDO_ATUAL "
                             "SIGLA_SALDO_ATUAL ORDEM VALOR_DEBITO VALOR_CREDITO NIVEL P_ENCERRAMENTO P_TITULO P_IMPRIMIR_TEXTO "
                             "P_EMPRESA P_CNPJ P_INSCRICAO_ESTADUAL P_REFERENCIA USUARIO"));
    for (const QStringList& row : table)
        EXPECT_EQ(row.size(), 21) << row.join(QLatin1Char('|')).toStdString();
    // Head office and branch 1 (the window's default memo); 3.2, inactive and never posted, is hidden.
    EXPECT_EQ(Figures(table), QStringList({
        "1  1250.5 D 1234.56 D 2485.06 D 1534.56 300",
        "1.1 11 1000 D 934.56 D 1934.56 D 1234.56 300",
        "1.2 12 250.5 D 300 D 550.5 D 300 0",
        "2  -250.5 C -100 C -350.5 C 0 100",
        "2.1 21 -250.5 C -100 C -350.5 C 0 100",
        "3  -1000 C -1134.56 C -2134.56 C 100 1234.56",
        "3.1 31 -1000 C -1134.56 C -2134.56 C 100 1234.56",
    }));
    EXPECT_EQ(table[2][2], QStringLiteral("    Caixa"));
    EXPECT_EQ(table[1][19], QString::fromUtf8("Referência: Março de 2025"));
    EXPECT_EQ(table[1][20], QStringLiteral("DEMO"));

    // Branch 1 alone, without the year-end closing of 31 March, into a file.
    const QString file = db.File(QStringLiteral("filial.tsv"));
    const Result branch = db.Run(kMarch + QStringList{QStringLiteral("--branch"), QStringLiteral("1"), QStringLiteral("--without-closing"),
                                                      QStringLiteral("--tsv"), file});
    ASSERT_EQ(branch.status, 0) << branch.err.toStdString();
    EXPECT_TRUE(branch.out.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto branchTable = Table(written.readAll());
    EXPECT_EQ(Figures(branchTable), QStringList({
        "1  250.5 D 1234.56 D 1485.06 D 1234.56 0",
        "1.1 11 0  1234.56 D 1234.56 D 1234.56 0",
        "1.2 12 250.5 D 0  250.5 D 0 0",
        "2  -250.5 C 0  -250.5 C 0 0",
        "2.1 21 -250.5 C 0  -250.5 C 0 0",
        "3  0  -1234.56 C -1234.56 C 0 1234.56",
        "3.1 31 0  -1234.56 C -1234.56 C 0 1234.56",
    }));
    EXPECT_EQ(branchTable.at(1).at(13), QStringLiteral("S"));

    // The opening balance: its title, its text for every page instead of the reference line.
    const Result opening = db.Run(kMarch + QStringList{QStringLiteral("--opening"), QStringLiteral("SALDOS DE ABERTURA"),
                                                       QStringLiteral("--text-all-pages"), QStringLiteral("--level"), QStringLiteral("1"),
                                                       QStringLiteral("--tsv"), QStringLiteral("-")});
    ASSERT_EQ(opening.status, 0) << opening.err.toStdString();
    const auto openingTable = Table(opening.out);
    ASSERT_EQ(openingTable.size(), 4u);  // the header and the three groups of level 1
    EXPECT_EQ(QStringList(openingTable[1].mid(14, 2)) << openingTable[1][19],
              QStringList({QStringLiteral("Balancete de Abertura"), QStringLiteral("T"), QStringLiteral("SALDOS DE ABERTURA")}));
}

// A validation of the window stops the run: its message on standard error, status 1, and the file
// named for the output neither written nor replaced.
TEST(BatchCommand, ValidationFailuresWriteNothing)
{
    BatchDatabase db;
    const QString pdf = db.File(QStringLiteral("existente.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("o balancete anterior");
    }
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--branch"), QStringLiteral("0"), QStringLiteral("--branch"), QStringLiteral("9")},
         "Filial (9) não cadastrada para empresa informada!\n"},
        {{QStringLiteral("--branch"), QStringLiteral("")}, "É necessário informar a filial!\n"},
    };
    for (const auto& c : cases) {
        for (const QStringList& output : {QStringList{QStringLiteral("--pdf"), pdf},
                                          QStringList{QStringLiteral("--tsv"), pdf},
                                          QStringList{QStringLiteral("--pdf"), db.File(QStringLiteral("novo.pdf"))}}) {
            const QStringList args = kMarch + c.args + output;
            SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
            const Result r = db.Run(args);
            EXPECT_EQ(r.status, 1);
            // Qt may say something of its own first (no runtime folder, say); the message ends it.
            EXPECT_TRUE(r.err.endsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("o balancete anterior"));
    EXPECT_FALSE(QFileInfo::exists(db.File(QStringLiteral("novo.pdf"))));
    EXPECT_EQ(Temporaries(db), QStringList());

    // A company the window does not list (a branch's own record) is refused by name.
    const Result branchCompany = db.Run({QStringLiteral("--company"), QStringLiteral("2"), QStringLiteral("--month"), QStringLiteral("3"),
                                         QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--tsv"), QStringLiteral("-")});
    EXPECT_EQ(branchCompany.status, 1);
    EXPECT_TRUE(branchCompany.err.contains(QStringLiteral("empresa 2"))) << branchCompany.err.toStdString();
    EXPECT_TRUE(branchCompany.out.isEmpty());
}

namespace {

QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString LastPageStored(const BatchDatabase& db)
{
    servertest::ServerDb raw(db.Path(), false);
    return raw.Text(QStringLiteral("SELECT ULTIMA_PAGINA FROM \"VORTA_FIS.CONFIGURACAO_EXERCICIO\" WHERE CODIGO_EMPRESA = 1"));
}

} // namespace

// The PDF is the report as the preview shows it; numbering the book's pages and storing the last
// one continues the fiscal year's book.
TEST(BatchCommand, PdfHasTheFiguresAndStoresTheBooksLastPage)
{
    BatchDatabase db;
    const QString pdf = db.File(QStringLiteral("marco.pdf"));
    const Result r = db.Run(kMarch + QStringList{QStringLiteral("--book-numbering"), QStringLiteral("--store-page"),
                                                 QStringLiteral("--signatures"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const QString text = PdfText(pdf);
    for (const char* expected : {"ALFA COMERCIO LTDA", "Referência: Março de 2025", "Caixa", "Fornecedores",
                                 "1.250,50", "2.485,06", "1.934,56", "934,56", "2.134,56", "Ana Contadora", "Bruno Diretor"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Receitas Antigas")));
    EXPECT_EQ(LastPageStored(db), QStringLiteral("41"));

    // Without --store-page the book's number is read, not written.
    const Result again = db.Run(kMarch + QStringList{QStringLiteral("--book-numbering"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(LastPageStored(db), QStringLiteral("41"));
    EXPECT_EQ(Temporaries(db), QStringList());
}

// --xlsx writes the workbook of the export dialog's Excel branch: the "Relatório" sheet with the
// report query's 21 columns typed by their field types, and the empty sheet the export appends.
TEST(BatchCommand, XlsxIsTheExportDialogsWorkbook)
{
    BatchDatabase db;
    const QString xlsx = db.File(QStringLiteral("marco.xlsx"));
    const Result r = db.Run(kMarch + QStringList{QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const testsupport::ReadWorkbook book = testsupport::ReadWithOpenpyxl(xlsx);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.Names(), QStringList({QString::fromUtf8("Relatório"), QStringLiteral("Sheet2")}));
    const testsupport::ReadSheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.RowCount(), 8);  // the header and the seven rows of the TSV test
    testsupport::ExpectCells(sheet, {
        {0, 0, "text", QStringLiteral("CLASSIFICACAO"), 0},
        {0, 20, "text", QStringLiteral("USUARIO"), 0},
        {1, 0, "text", QStringLiteral("1"), 0},
        {1, 3, "number", 1250.5, 4},  // amounts: #,##0.00
        {1, 4, "text", QStringLiteral("D"), 0},
        {1, 5, "number", 1234.56, 4},
        {1, 7, "number", 2485.06, 4},
        {1, 10, "number", 1534.56, 4},
        {1, 11, "number", 300, 4},
        {1, 12, "number", 1, 0},      // the level is no amount
        {6, 7, "number", -2134.56, 4},
        {6, 8, "text", QStringLiteral("C"), 0},
    });
    EXPECT_TRUE(sheet.At(0, 3)->bold);
    EXPECT_EQ(sheet.freeze, QStringLiteral("A2"));
    EXPECT_TRUE(sheet.print.landscape);
    EXPECT_EQ(sheet.print.titleRows, QStringLiteral("1:1"));
    EXPECT_GE(sheet.widths.at(QStringLiteral("T")), QStringLiteral("Referência: Março de 2025").size());

    // A failed validation writes nothing and keeps the old workbook.
    const QByteArray before = [&] { QFile f(xlsx); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const Result bad = db.Run({QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--month"), QStringLiteral("3"),
                               QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--branch"), QStringLiteral("9"),
                               QStringLiteral("--xlsx"), xlsx});
    EXPECT_EQ(bad.status, 1);
    QFile after(xlsx);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// Run from cron or a service: no display, no session folder, whatever regional settings. A report
// that is made says nothing on standard error; one that is not says why in the program's words.
TEST(BatchCommand, SpeaksOnlyWhenSomethingIsWrong)
{
    BatchDatabase db;
    const struct {
        const char* lcAll;
        const char* output;
    } runs[] = {
        {"C.UTF-8", "--tsv"}, {"C.UTF-8", "--pdf"}, {"C.UTF-8", "--xlsx"},
        {"de_DE.UTF-8", "--pdf"}, {"sv_SE.UTF-8", "--xlsx"}, {"en_US.UTF-8", "--tsv"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.lcAll) + " " + run.output);
        const BatchDatabase::Environment cron = {{QStringLiteral("XDG_RUNTIME_DIR"), std::nullopt},
                                                 {QStringLiteral("LANG"), std::nullopt},
                                                 {QStringLiteral("LC_ALL"), QString::fromLatin1(run.lcAll)}};
        const QString file = db.File(QStringLiteral("saida"));
        const Result r = db.Run(kMarch + QStringList{QString::fromLatin1(run.output), file}, {}, cron);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.toStdString(), "");
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_GT(QFileInfo(file).size(), 0);
        QFile::remove(file);

        const Result wrong = db.Run(kMarch + QStringList{QStringLiteral("--branch"), QStringLiteral("9"),
                                                         QString::fromLatin1(run.output), file},
                                    {}, cron);
        EXPECT_EQ(wrong.status, 1);
        EXPECT_EQ(wrong.err.toStdString(), "Filial (9) não cadastrada para empresa informada!\n");
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// The workbook as an office suite reads it: the amounts shown with their thousands and decimals.
TEST(BatchCommand, XlsxOpensInTheOfficeSuite)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "no LibreOffice on this machine";
    BatchDatabase db;
    const QString xlsx = db.File(QStringLiteral("marco.xlsx"));
    const Result r = db.Run(kMarch + QStringList{QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    testsupport::TempDir profile;
    QProcess convert;
    convert.setWorkingDirectory(db.File(QString()));
    // CSV in UTF-8, each cell as the sheet shows it.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.Root(), QStringLiteral("--headless"),
                            QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                            QStringLiteral("--outdir"), db.File(QString()), xlsx});
    ASSERT_TRUE(convert.waitForFinished(180000));
    QFile csv(db.File(QStringLiteral("marco.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("CLASSIFICACAO,CONTA,DESCRICAO,SALDO_ANTERIOR"))) << lines[0].toStdString();
    // The first group's previous balance and current balance as shown, by the suite's locale
    // "1,250.50" or "1.250,50"; the text columns as they were written.
    for (const char* shown : {"1,250.50", "2,485.06"}) {
        const QString english = QString::fromLatin1(shown);
        QString other = english;
        other.replace(QLatin1Char(','), QLatin1Char('#')).replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char('#'), QLatin1Char('.'));
        EXPECT_TRUE(lines[1].contains('"' + english + '"') || lines[1].contains('"' + other + '"')) << lines[1].toStdString();
    }
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("Referência: Março de 2025"))) << lines[1].toStdString();
}

// A file-size limit (ulimit -f) below the output's size: the write fails, the run says so naming
// the file, keeps the file that was there and leaves nothing else behind; it is not ended by the
// limit's signal.
TEST(BatchCommand, AFileSizeLimitIsReportedAndLeavesNothing)
{
    BatchDatabase db;
    // An open connection holds the database's shared memory file at its full size: the run
    // itself need not grow it, which the limit would refuse.
    const auto held = db::sqlite::Open(db.Path());
    const QString old = db.File(QStringLiteral("anterior.pdf"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("o balancete anterior");
    }
    for (const QString& output : {QStringLiteral("--tsv"), QStringLiteral("--pdf"), QStringLiteral("--xlsx")}) {
        for (const QString& file : {db.File(QStringLiteral("novo.") + output.mid(2)), old}) {
            SCOPED_TRACE((output + QLatin1Char(' ') + file).toStdString());
            const Result r = db.Run(kMarch + QStringList{output, file}, {}, {}, 256);
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.contains(QFileInfo(file).fileName()) && !r.err.contains(QStringLiteral(".partial")))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("excede o tamanho máximo que este processo pode gravar (limite de 256 bytes")))
                << r.err.toStdString();
            EXPECT_EQ(Temporaries(db), QStringList());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(db.File(QStringLiteral("novo.tsv"))));
    EXPECT_FALSE(QFileInfo::exists(db.File(QStringLiteral("novo.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(db.File(QStringLiteral("novo.xlsx"))));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("o balancete anterior"));
}

TEST(BatchCommand, PrintWithoutADefaultPrinterSaysSo)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer; printing on it is not a test";
    BatchDatabase db;
    const Result r = db.Run(kMarch + QStringList{QStringLiteral("--book-numbering"), QStringLiteral("--store-page"), QStringLiteral("--print")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("impressora"))) << r.err.toStdString();
    EXPECT_EQ(LastPageStored(db), QStringLiteral("40"));
}

// The engines below the module speak no language of their own: the errors of a report, of a
// workbook and of the settings file reach the user in the module's words.
#include "common/TestSupport.h"
#include "data/DeploymentSettings.h"
#include "db/Value.h"
#include "output/ReportTexts.h"
#include "report/Report.h"
#include "sheet/Workbook.h"
#include "toolkit/Exceptions.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns the outcome of `work` into text that can be compared: the message of a toolkit exception,
// or a marker when nothing was thrown, so that a case which unexpectedly succeeds shows up as a
// mismatch. Exceptions of other types pass through to the test framework.
QString ErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const toolkit::Exception& e) {  // database errors too
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(ModuleTexts, ErrorsOfTheEnginesAreInTheModulesWords)
{
    testsupport::TempDir dir;
    // A folder that bears the name of a PDF file: writing the report to that path must fail.
    QDir(dir.Root()).mkdir(QStringLiteral("pasta.pdf"));
    report::Report report;
    // Copied before the module's texts replace it, because the last checks need the engine's own
    // wording.
    const QString englishNoFile = report.Texts().noOutputFile;
    UseModuleReportTexts(report);
    report.SetDeviceType(report::DeviceType::PdfFile);

    sheet::Workbook workbook;
    const QString englishTaken = workbook.Texts().nameTaken;
    UseModuleWorkbookTexts(workbook);
    // Added after the texts were set; the cell case checks that this sheet reports in them too.
    sheet::Worksheet& added = workbook.Add();

    const QString settings = dir.Path(QStringLiteral("balancete.ini"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Has a user but no server, the one gap the last case expects to be named.
    file.write("[database]\nuser=DEMO\n");
    file.close();
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);

    // The cases share one report and one workbook, so their order counts: the report must be
    // printed without a file name before the next case gives it one.
    const struct {
        const char* what;
        std::function<void()> work;
        QString error;
    } cases[] = {
        {"report without a file", [&] { report.Print(); }, "Não foi informado o arquivo de saída do relatório"},
        {"report into a folder",
         [&] {
             report.SetTextFileName(dir.Path(QStringLiteral("pasta.pdf")));
             report.Print();
         },
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(QDir::toNativeSeparators(dir.Path("pasta.pdf")))},
        {"workbook into a folder", [&] { workbook.Save(dir.Root()); },
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": é uma pasta").arg(QDir::toNativeSeparators(dir.Root()))},
        {"cell of an added sheet", [&] { added.SetText(-1, 0, QStringLiteral("x")); },
         "Célula fora da planilha: coluna -1, linha 0"},
        {"sheet name taken", [&] { workbook.Rename(1, QStringLiteral("sheet1")); },
         "Já existe uma planilha chamada \"sheet1\""},
        {"settings without a server", [&] { db::ClientSettings::Load(settings, DeploymentSettingsTexts()); },
         QStringLiteral("O arquivo de configuração da conexão %1 não informa o servidor (server).").arg(settings)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error = ErrorOf(c.work);
        // Only the beginning is compared, since a message may go on with a reason, as after the
        // colon in the folder case.
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
    }
    // and without the module's words, the engines' own
    EXPECT_EQ(ErrorOf([] {
                  report::Report plain;
                  plain.SetDeviceType(report::DeviceType::PdfFile);
                  plain.Print();
              }),
              englishNoFile);
    EXPECT_EQ(ErrorOf([] {
                  sheet::Workbook plain;
                  plain.Add();
                  // Capitals here, small letters in the case above: the name is refused in both
                  // spellings and quoted as it was given.
                  plain.Rename(1, QStringLiteral("SHEET1"));
              }),
              englishTaken.arg(QStringLiteral("SHEET1")));
}

} // namespace

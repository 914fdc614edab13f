// The window and its report as a person sees them. With VORTA_SHOT_DIR set, a picture of the
// window and the PDF of the report are kept there for a person to look at.
#include "BalanceteFixture.h"

#include "report/ReportTestSupport.h"
#include "gui/DBLookupComboBox.h"
#include "ui/NumEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>

namespace {

using balancetetest::BalanceteTest;

QString OutputFolder(const testsupport::TempDir& temp)
{
    const QString shots = qEnvironmentVariable("VORTA_SHOT_DIR");
    if (shots.isEmpty())
        return temp.Root();
    QDir().mkpath(shots);
    return shots;
}

TEST_F(BalanceteTest, WindowShowsItsControlsWhereTheFormPutsThem)
{
    testsupport::TempDir temp;
    TF_RelBalancete& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(QDir(OutputFolder(temp)).filePath(QStringLiteral("balancete-window.png"))));
    EXPECT_EQ(shot.size(), QSize(508, 541));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Balancete"));
    EXPECT_EQ(w.DBLookupComboBox1->geometry(), QRect(93, 66, 356, 21));
    EXPECT_EQ(w.MemoFilial->geometry().topLeft(), QPoint(93, 91));
    EXPECT_EQ(w.NumEdit3->geometry().topLeft(), QPoint(93, 154));
    EXPECT_EQ(w.NumEdit2->geometry().topLeft(), QPoint(149, 154));
    EXPECT_EQ(w.GroupBox1->geometry(), QRect(25, 187, 457, 329));
    EXPECT_TRUE(w.B_Exportar->isVisible());
    EXPECT_EQ(shot.pixel(500, 10), qRgb(255, 255, 255));  // the white tool bar

    // The report of the fixture, for a person to compare with the layout.
    w.CheckBox1->setChecked(true);
    const QString pdf = QDir(OutputFolder(temp)).filePath(QStringLiteral("balancete.pdf"));
    w.DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, pdf);
    Run();
    EXPECT_EQ(testreport::PdfPageCount(pdf), 1);
    const QString text = testreport::PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Referência: Março de 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("MARIA DIRETORA")));
}

} // namespace

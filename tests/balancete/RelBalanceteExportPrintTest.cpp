// Printing after an export: the PDF export borrows the report's output settings, and the prints
// that follow, from the window and from the preview, still ask for printer and pages.
#include "BalanceteFixture.h"

#include "output/OutputTestSupport.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>

namespace {

using balancetetest::BalanceteTest;

// Answers the next print dialog with Cancel; true once it was seen.
std::shared_ptr<bool> CancelNextPrintDialog()
{
    auto seen = std::make_shared<bool>(false);
    testoutput::WhenActive([] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
                           [seen](QWidget* dialog) {
                               *seen = true;
                               static_cast<QDialog*>(dialog)->reject();
                           });
    return seen;
}

TEST_F(BalanceteTest, PrintingAfterAPdfExportStillAsksForThePrinter)
{
    TF_RelBalancete& w = Open();
    w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
    testsupport::TempDir dir;
    const QString pdf = dir.Path("marco");

    bool exported = false;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_RelatorioExportar); }, [&](QWidget*) {
        F_RelatorioExportar->cxComboFormaExportar->setCurrentIndex(1);
        F_RelatorioExportar->caminho->setText(pdf);
        QTest::mouseClick(F_RelatorioExportar->B_Localiza, Qt::LeftButton);
        exported = QFileInfo::exists(pdf + ".pdf");
        QTest::mouseClick(F_RelatorioExportar->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(w.B_Exportar, Qt::LeftButton);
    ASSERT_TRUE(exported);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, "Relatório exportado com sucesso");

    // "&Imprime" of the window.
    auto fromWindow = CancelNextPrintDialog();
    QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(*fromWindow) << "the window's print went straight to the printer";

    // "&Imprime" of the preview.
    std::shared_ptr<bool> fromPreview;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); }, [&](QWidget* preview) {
        fromPreview = CancelNextPrintDialog();
        QTest::mouseClick(F_Preview->B_Imprime, Qt::LeftButton);
        preview->close();
    });
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    ASSERT_TRUE(fromPreview);
    EXPECT_TRUE(*fromPreview) << "the preview's print went straight to the printer";
}

} // namespace

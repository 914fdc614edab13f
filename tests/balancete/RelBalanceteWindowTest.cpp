// The trial balance window driven as a user drives it: the month and year it opens on, Tab
// through every control, a company chosen from the combo's list by keys and by the mouse, a memo
// of blank lines, and "E&xportar" with the export dialog it opens.
#include "BalanceteFixture.h"

#include "balancete/BalanceteReport.h"
#include "common/WorkbookReader.h"
#include "output/OutputTestSupport.h"
#include "output/U_RelatorioExportar.h"
#include "report/ReportTestSupport.h"
#include "toolkit/DateTime.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using balancetetest::BalanceteTest;

TEST_F(BalanceteTest, ShowingTheWindowSetsTodaysMonthAndYear)
{
    database.Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;"));
    TF_RelBalancete created;
    EXPECT_EQ(created.NumEdit2->Value(), 2001);  // the design's year until the window is shown
    TF_RelBalancete& w = Show();
    int year = 0, month = 0, day = 0;
    toolkit::DecodeDate(toolkit::Date(), year, month, day);
    EXPECT_EQ(w.NumEdit3->Value(), month);
    EXPECT_EQ(w.NumEdit2->Value(), year);
    EXPECT_FALSE(w.RadioButton3->isEnabled());
    EXPECT_FALSE(w.RadioButton4->isEnabled());
    EXPECT_FALSE(w.Edit1->isEnabled());
    EXPECT_EQ(w.empresa, 1);  // the memo was filled for the company shown
}

// With every option that shows a control switched on, Tab visits the controls in the form's
// order and comes back to the company. A pair of radio buttons is one stop, its checked button;
// the arrows move within the pair.
TEST_F(BalanceteTest, TabGoesThroughEveryControlInTheFormsOrder)
{
    TF_RelBalancete& w = Open();
    for (QCheckBox* box : {w.CheckBox8, w.CheckBox4, w.CheckBox2, w.CheckBox7})
        box->setChecked(true);
    w.DBLookupComboBox1->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 17; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    const QList<QWidget*> expected = {w.DBLookupComboBox1, w.MemoFilial, w.NumEdit3, w.NumEdit2, w.CheckBox8, w.Edit2,
                                      w.CheckBox4, w.NumEdit1, w.CheckBox6, w.CheckBox1, w.CheckBox5, w.CheckBox3,
                                      w.CheckBox2, w.RadioButton1, w.CheckBox7, w.RadioButton3, w.Edit1,
                                      w.DBLookupComboBox1};
    auto names = [](const QList<QWidget*>& widgets) {
        QStringList list;
        for (QWidget* widget : widgets)
            list << (widget ? widget->objectName() : QStringLiteral("(none)"));
        return list.join(' ').toStdString();
    };
    EXPECT_EQ(names(visited), names(expected));

    // Each pair answers its own arrows: the order's pair leaves the text's pair alone.
    w.RadioButton1->setFocus();
    QTest::keyClick(w.RadioButton1, Qt::Key_Right);
    EXPECT_TRUE(w.RadioButton2->hasFocus() && w.RadioButton2->isChecked());
    EXPECT_TRUE(w.RadioButton3->isChecked());
    w.RadioButton3->setFocus();
    QTest::keyClick(w.RadioButton3, Qt::Key_Right);
    EXPECT_TRUE(w.RadioButton4->hasFocus() && w.RadioButton4->isChecked());
    EXPECT_TRUE(w.RadioButton2->isChecked());
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The combo's list, opened and answered by keys, and clicked with the mouse: the chosen company
// fills the memo and the book labels, as the close-up of the list does.
TEST_F(BalanceteTest, ACompanyChosenFromTheListFillsTheMemo)
{
    TF_RelBalancete& w = Open();
    toolkit::TDBLookupComboBox* combo = w.DBLookupComboBox1;
    ASSERT_EQ(combo->count(), 3);  // Alfa, Beta, Gama by name
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("( 06) Gama Serviços"));
    EXPECT_EQ(w.EmpresaSelecionada(), 6);
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("0"));
    EXPECT_EQ(w.Label8->text(), QStringLiteral("1"));  // Gama has no fiscal year configured

    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // a click, not the opening press released
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w.EmpresaSelecionada(), 1);
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("0\n2\n5"));
    EXPECT_EQ(w.Label8->text(), QStringLiteral("41"));

    w.MemoFilial->setPlainText(QStringLiteral("2"));
    Run();
    EXPECT_EQ(w.LegendaFiliais(), QStringLiteral("2-Alfa Filial Sul"));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(BalanceteTest, AMemoOfBlankLinesResolvesNoBranch)
{
    TF_RelBalancete& w = Open();
    SetMemo(QStringLiteral("\n   \n\n"));
    Run();
    EXPECT_TRUE(dialogs.Shown().empty());  // the memo is not empty: no message
    EXPECT_EQ(w.LegendaFiliais(), QString());
    EXPECT_EQ(w.Layout->ppLabel23->Caption(), QString());
    EXPECT_EQ(KeySet(), QStringList());
    EXPECT_EQ(Rows(), QStringList());  // accounts without movement are hidden

    w.CheckBox6->setChecked(false);
    Run();
    // Every account whose own and sub-accounts' flags are active, all at zero.
    const QStringList active = {"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.001.0001", "1.1.01.001.0002",
                                "2", "2.1", "2.1.01", "2.1.02", "3", "3.1", "3.1.01"};
    EXPECT_EQ(Classifications(), active);
    for (const QString& row : Rows())
        EXPECT_EQ(row.section('|', 3), QStringLiteral("0.00||0.00||0.00|")) << row.toStdString();
}

class BalanceteExportTest : public BalanceteTest {
protected:
    // Clicks "E&xportar" of the window and runs `steps` in the export dialog it opens, then
    // closes the dialog with "Sair".
    void Exportar(TF_RelBalancete& w, std::function<void(TF_RelatorioExportar&)> steps)
    {
        w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
        bool opened = false;
        testoutput::WhenActive([] { return static_cast<QWidget*>(F_RelatorioExportar); },
                               [&](QWidget*) {
                                   opened = true;
                                   steps(*F_RelatorioExportar);
                                   QTest::mouseClick(F_RelatorioExportar->B_Sair, Qt::LeftButton);
                               });
        QTest::mouseClick(w.B_Exportar, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_EQ(F_RelatorioExportar, nullptr);
    }
    static void Save(TF_RelatorioExportar& d, int format, const QString& path)
    {
        d.cxComboFormaExportar->setCurrentIndex(format);
        d.caminho->setText(path);
        QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    }
    QString StoredLastPage()
    {
        return database.Scalar(QStringLiteral("SELECT ultima_pagina FROM vorta_fis.configuracao_exercicio WHERE codigo_empresa = 1"));
    }

    testsupport::TempDir files;
    testoutput::HandledErrors errors;
};

TEST_F(BalanceteExportTest, ExportarHandsTheReportQueryAndTheReportToTheExportDialog)
{
    TF_RelBalancete& w = Open();
    w.CheckBox2->setChecked(true);
    w.CheckBox3->setChecked(true);
    const QString xlsx = files.Path(QStringLiteral("balancete.xlsx"));
    dialogs.Answer(toolkit::ModalResult::No);  // do not open the workbook
    Exportar(w, [&](TF_RelatorioExportar& d) {
        EXPECT_EQ(d.Q_Registro, w.Q_Relatorio.get());
        EXPECT_EQ(d.ppRelatorio, w.ppRelatorio);
        EXPECT_EQ(d.NumeroTotalColunas, 9);
        Save(d, 0, xlsx);
        Save(d, 1, files.Path(QStringLiteral("balancete")));
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    const auto book = testsupport::ReadWithOpenpyxl(xlsx);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    const auto& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.RowCount(), 14);  // the header and the 13 accounts of March
    EXPECT_EQ(sheet.At(0, 0)->value.toString(), QStringLiteral("CLASSIFICACAO"));
    ASSERT_NE(sheet.At(0, 20), nullptr);  // every column of the report query
    EXPECT_EQ(sheet.At(0, 20)->value.toString(), QStringLiteral("USUARIO"));
    EXPECT_EQ(sheet.At(0, 21), nullptr);
    EXPECT_EQ(testreport::PdfPageCount(files.Path(QStringLiteral("balancete.pdf"))), 1);
    // The report reached its file: the book's next page is stored once the dialog has closed.
    EXPECT_EQ(StoredLastPage(), QStringLiteral("41"));
}

// A PDF that cannot be written goes to the error handler, the dialog stays open, and no page
// number is stored; the same for the report written to a file by itself.
TEST_F(BalanceteExportTest, AnOutputThatFailsStoresNoPageNumber)
{
    TF_RelBalancete& w = Open();
    w.CheckBox2->setChecked(true);
    w.CheckBox3->setChecked(true);
    const QString folder = testoutput::ReadOnlyFolder(files.Path(QStringLiteral("somente-leitura")));
    Exportar(w, [&](TF_RelatorioExportar& d) {
        Save(d, 1, QDir(folder).filePath(QStringLiteral("balancete")));
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("balancete.pdf"))) << errors.messages[0].toStdString();
    });
    EXPECT_TRUE(dialogs.Shown().empty());  // no word of success
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("balancete.pdf"))));
    EXPECT_EQ(StoredLastPage(), QStringLiteral("40"));

    w.DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, QDir(folder).filePath(QStringLiteral("direto.pdf")));
    EXPECT_THROW(w.B_Visualiza->Click(), toolkit::Exception);
    EXPECT_EQ(StoredLastPage(), QStringLiteral("40"));
    EXPECT_FALSE(w.Running());
}

} // namespace

// The trial balance's pages as a run of the window produces them: book page numbering and its
// stored last page, the release-date warning's header, the opening balance's columns and text,
// the signature block, the spacing of the first levels and the amounts' format.
#include "BalanceteFixture.h"

#include "balancete/BalanceteReport.h"
#include "common/TestSupport.h"
#include "output/OutputTestSupport.h"
#include "output/U_Preview.h"
#include "report/ReportTestSupport.h"
#include "report/Units.h"
#include "toolkit/DateTime.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

using balancetetest::BalanceteTest;
using testreport::FindText;
using testreport::PageTexts;

// Pages and LongChart work on the window the base fixture holds, so a test calls Open() before
// either of them. MoreFiscalYears and the two readers of stored page numbers need only the
// database and can run before it.
class BalanceteReportTest : public BalanceteTest {
protected:
    // Runs the report into a PDF file and returns its pages.
    std::shared_ptr<const report::Document> Pages()
    {
        // The output is set again before each run because a test may have switched the window to
        // another one. Each call writes to the same path, so afterwards the file on disk holds the
        // pages of the latest run.
        window->DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, pdf);
        Run();
        // Any message box raised by the run fails the test here. The checks do not stop the test,
        // so a missing document is reported and still returned to the caller.
        EXPECT_TRUE(dialogs.Shown().empty());
        auto pages = window->ppRelatorio->Pages();
        EXPECT_TRUE(pages);
        return pages;
    }

    // 130 more accounts without movement under 1.1.01.002: with every account shown the report
    // takes three pages.
    void LongChart()
    {
        // The group that the loop's accounts hang under: one level above them, and with a NULL
        // conta where they have a code.
        database.Run(QStringLiteral("INSERT INTO vorta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
                                    "classificacao, descricao, conta, ativa) VALUES (100, 1, '1.1.01.002', 'OUTRAS', NULL, 1)"));
        // For i = 7 the row gets key 107, classification 1.1.01.002.0007, description "Conta 7"
        // and code 1007. The four-digit padding makes text order equal numeric order; unpadded, 10
        // would sort before 2.
        for (int i = 1; i <= 130; ++i)
            database.Run(QStringLiteral("INSERT INTO vorta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
                                        "classificacao, descricao, conta, ativa) VALUES (:c, 1, :k, :d, :r, 1)"),
                         {{QStringLiteral("c"), db::Value{int64_t(100 + i)}},
                          {QStringLiteral("k"), db::Value{QStringLiteral("1.1.01.002.%1").arg(i, 4, 10, QLatin1Char('0'))}},
                          {QStringLiteral("d"), db::Value{QStringLiteral("Conta %1").arg(i)}},
                          {QStringLiteral("r"), db::Value{QString::number(1000 + i)}}});
        // With this box checked the new accounts would be left out, as they have no movement, and
        // the report would not grow to three pages. It is a control of the window, so the window
        // must already be open.
        window->CheckBox6->setChecked(false);
    }

    // Another year of the same company and the same year of another company, beside the fiscal
    // year the fixture configures (company 1, 2024, last page 40).
    void MoreFiscalYears()
    {
        // The last pages 90 and 12 differ from each other and from the fixture's 40. An update
        // that ignored the year or the company would therefore show up in StoredLastPages, and a
        // wrong lookup in the next page number the window displays.
        database.Run(QStringLiteral("INSERT INTO vorta_fis.configuracao_exercicio (codigo_empresa, data_inicio, data_final, "
                                    "numero_livro, ultima_pagina) VALUES (1, TO_DATE('01/01/2023','dd/mm/yyyy'), "
                                    "TO_DATE('31/12/2023','dd/mm/yyyy'), 6, 90)"));
        database.Run(QStringLiteral("INSERT INTO vorta_fis.configuracao_exercicio (codigo_empresa, data_inicio, data_final, "
                                    "numero_livro, ultima_pagina) VALUES (6, TO_DATE('01/01/2024','dd/mm/yyyy'), "
                                    "TO_DATE('31/12/2024','dd/mm/yyyy'), 2, 12)"));
    }

    // "company/year: last page" of every fiscal year configured.
    QStringList StoredLastPages()
    {
        // Sorted by company and then year, so the whole table can be compared with a fixed list,
        // for example "1/2023: 90" before "1/2024: 43".
        QStringList pages;
        const db::ResultSet r = database.Run(QStringLiteral(
            "SELECT codigo_empresa, TO_CHAR(data_inicio, 'yyyy'), ultima_pagina FROM vorta_fis.configuracao_exercicio "
            "ORDER BY 1, 2"));
        for (const auto& row : r.rows)
            pages << testsupport::Show(row[0]) + '/' + testsupport::Show(row[1]) + ": " + testsupport::Show(row[2]);
        return pages;
    }

    // The single value most tests need: the last page of company 1 for the year starting on 1
    // January 2024. The fixture sets it to 40.
    QString StoredLastPage()
    {
        return database.Scalar(QStringLiteral("SELECT ultima_pagina FROM vorta_fis.configuracao_exercicio WHERE codigo_empresa = 1 "
                                              "AND data_inicio = TO_DATE('01/01/2024','dd/mm/yyyy')"));
    }

    // Kept in VORTA_SHOT_DIR, when set, for a person to look at.
    static QString PdfPath(const testsupport::TempDir& dir)
    {
        // Static, and dependent only on its argument, because it runs while the fixture's members
        // are still being initialised. The file takes the name of the running test, so the tests
        // of this fixture do not overwrite one another in a shared directory.
        const QString shots = qEnvironmentVariable("VORTA_SHOT_DIR");
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf";
        return shots.isEmpty() ? dir.Path(name) : QDir(shots).filePath(name);
    }

    // Must stay declared before pdf: members are initialised in the order of declaration, and pdf
    // is built from this directory.
    testsupport::TempDir dir;
    QString pdf = PdfPath(dir);
};

// Turns the layout's points into inches, the unit of the expected values below: 85.5 points give
// 1.1875.
double Inches(double points) { return report::FromPoints(points, report::Unit::Inches); }

// The texts printed at a left edge (millimetres from the paper's edge) on a page.
QStringList TextsAt(const report::Document& document, int page, double leftMm)
{
    // Picks texts by position instead of content, so a caller can ask what stands in one column.
    // Items that are not texts are passed over, and the tolerance of 0.05 points absorbs rounding
    // from the conversion of millimetres.
    QStringList texts;
    for (const report::PageItem& item : document.PageAt(page).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && std::abs(t->rect.left() - report::MmToPoints(leftMm)) < 0.05)
            texts << t->text;
    return texts;
}

// The stored last page is 40 and the report has three pages, so they are numbered 41, 42 and 43,
// and 43 is what must be stored.
TEST_F(BalanceteReportTest, BookNumberingContinuesTheBookAndStoresItsLastPage)
{
    // Added before the window opens, so that its lookup of the fiscal year has wrong candidates to
    // choose from. Picking one of them would make Label8 show 91 or 13 instead of 41.
    MoreFiscalYears();
    TF_RelBalancete& w = Open();
    LongChart();
    w.CheckBox2->setChecked(true);
    EXPECT_TRUE(w.CheckBox3->isVisibleTo(&w));
    EXPECT_EQ(w.Label8->text(), QStringLiteral("41"));
    w.CheckBox3->setChecked(true);
    auto pages = Pages();
    ASSERT_EQ(pages->PageCount(), 3);
    // The page margin of 6.35 mm plus the page number's offset in the footer band, 192.352 mm,
    // gives 198.702 mm from the paper's edge. The margin has to be added because TextsAt measures
    // from the paper.
    const double numberLeft = 6.35 + 192.352;
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(TextsAt(*pages, p, numberLeft), QStringList{QString::number(41 + p)}) << p;
    // The run leaves the book's previous last page as it was and puts the last number printed in
    // the second variable: 40 + 3 = 43.
    EXPECT_EQ(UltimaPaginaLivro, 40);
    EXPECT_EQ(UltimaPaginaImpressa, 43);
    // Only the fiscal year of the company and month printed continues.
    EXPECT_EQ(StoredLastPages(), (QStringList{"1/2023: 90", "1/2024: 43", "6/2024: 12"}));

    // Without book numbering the same report counts from 1 and stores nothing, even with the
    // store option still checked underneath.
    w.CheckBox2->setChecked(false);
    // Unchecking CheckBox2 hides CheckBox3 but does not uncheck it, so the next run proves that a
    // hidden store option has no effect.
    EXPECT_FALSE(w.CheckBox3->isVisibleTo(&w));
    pages = Pages();
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(TextsAt(*pages, p, numberLeft), QStringList{QString::number(p + 1)}) << p;
    // Still 43 from the first run: neither 3, the last number just printed, nor 46, which
    // continuing the book would have given.
    EXPECT_EQ(StoredLastPage(), QStringLiteral("43"));
    EXPECT_EQ(testreport::PdfPageCount(pdf), 3);
}

TEST_F(BalanceteReportTest, PreviewShowsThePagesAndThenStoresTheLastPage)
{
    // Without LongChart the report fits on one page, so the number to be stored is 40 + 1 = 41.
    TF_RelBalancete& w = Open();
    w.CheckBox2->setChecked(true);
    w.CheckBox3->setChecked(true);
    // With this setting the button clicked decides where the report goes, in place of the PDF file
    // that Pages sets.
    w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
    bool previewed = false;
    // The handler has to be registered before the click, because the click does not return until
    // the preview is closed. Closing it inside the handler is what lets the test go on.
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); },
                           [&](QWidget* preview) {
                               previewed = F_Preview->Executed();
                               preview->close();
                           });
    w.B_Visualiza->Click();
    EXPECT_TRUE(previewed);
    ASSERT_TRUE(w.ppRelatorio->Pages());
    EXPECT_EQ(w.ppRelatorio->Pages()->PageCount(), 1);
    EXPECT_EQ(StoredLastPage(), QStringLiteral("41"));
}

// Both book options are on, so a completed print would store 41. Finding 40 afterwards shows that
// the number is stored only once the print has gone through.
TEST_F(BalanceteReportTest, ACancelledPrintStoresNoPageNumber)
{
    TF_RelBalancete& w = Open();
    w.CheckBox2->setChecked(true);
    w.CheckBox3->setChecked(true);
    w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
    bool dialogShown = false;
    testoutput::WhenActive([] { return QApplication::activeModalWidget(); },
                           [&](QWidget* dialog) {
                               dialogShown = true;
                               static_cast<QDialog*>(dialog)->reject();
                           });
    // Cancelling may reach the caller as an EAbort or as a plain return. Both are accepted, since
    // what counts is that the dialog appeared and the stored page did not change.
    try {
        w.B_Imprime->Click();
    } catch (const toolkit::EAbort&) {
    }
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(StoredLastPage(), QStringLiteral("40"));
}

TEST_F(BalanceteReportTest, ReleaseWarningKeepsTheTallHeader)
{
    TF_RelBalancete& w = Open();
    auto pages = Pages();
    // The reference is kept across both runs, so the second set of checks sees how the next run
    // rearranges the same layout object. Positions have to be read after a run, not before it.
    LayoutBalancete& layout = *w.Layout;
    EXPECT_FALSE(layout.ppLabel25->Visible());
    EXPECT_NEAR(Inches(layout.ppHeaderBand1->HeightPoints()), 1.1875, 1e-9);
    EXPECT_NEAR(Inches(layout.ppLine1->BoundsPoints().top()), 0.9896, 1e-9);
    EXPECT_NEAR(Inches(layout.legendasColunas[3]->BoundsPoints().top()), 1.0208, 1e-9);
    EXPECT_NEAR(Inches(layout.ppLine2->BoundsPoints().top()), 1.1563, 1e-9);
    const auto caption = FindText(*pages, 0, QStringLiteral("Saldo Anterior"));
    ASSERT_TRUE(caption);
    // The band starts 6.35 mm, or 18 points, below the paper's edge. Adding 1.0208 inches, or 73.5
    // points, puts the caption at about 91.5 points.
    EXPECT_NEAR(caption->rect.top(), report::MmToPoints(6.35) + report::InchesToPoints(1.0208), 0.01);

    // A release dated inside the reported month and not yet reprocessed brings up the warning. The
    // header then grows from 1.1875 to 1.4375 inches, and the captions and the line below them
    // move down by about 0.271 inches to make room.
    database.Run(QStringLiteral("INSERT INTO vorta_fis.liberacao_fechamento (codigo_empresa, data, reprocessado) "
                                "VALUES (1, TO_DATE('15/03/2024','dd/mm/yyyy'), 0)"));
    pages = Pages();
    EXPECT_TRUE(layout.ppLabel25->Visible());
    EXPECT_EQ(layout.ppLabel25->Caption(),
              QStringLiteral("Os dados deste relatório podem estar inconsistentes, pois houve liberação de fechamento nos "
                             "dias 15/03/2024 que ainda não foram reprocessadas."));
    EXPECT_NEAR(Inches(layout.ppHeaderBand1->HeightPoints()), 1.4375, 1e-9);
    EXPECT_NEAR(Inches(layout.ppLine2->BoundsPoints().top()), 1.4271, 1e-9);
    // The page's texts are joined before the search, so the phrase is found even where the warning
    // is split over several items.
    EXPECT_TRUE(PageTexts(*pages, 0).join(' ').contains(QStringLiteral("nos dias 15/03/2024")));
    EXPECT_NEAR(FindText(*pages, 0, QStringLiteral("Saldo Anterior"))->rect.top(),
                report::MmToPoints(6.35) + report::InchesToPoints(1.2917), 0.01);
}

TEST_F(BalanceteReportTest, OpeningBalanceShowsItsTextAndOnlyTheCurrentBalance)
{
    TF_RelBalancete& w = Open();
    // Several pages are needed to tell a text printed on the first sheet from one printed on all
    // of them.
    LongChart();
    w.CheckBox7->setChecked(true);
    w.Edit1->setText(QStringLiteral("SALDOS INICIAIS EM 01/03/2024"));
    auto pages = Pages();
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_TRUE(FindText(*pages, 0, QStringLiteral("Balancete de Abertura")));
    EXPECT_TRUE(FindText(*pages, 0, QStringLiteral("SALDOS INICIAIS EM 01/03/2024")));
    // Pages count from 0 here, so this is the second sheet: the text typed by the user stays on
    // the first one until RadioButton4 is chosen.
    EXPECT_FALSE(FindText(*pages, 1, QStringLiteral("SALDOS INICIAIS EM 01/03/2024")));
    for (int p = 0; p < 3; ++p) {
        EXPECT_FALSE(FindText(*pages, p, QStringLiteral("Saldo Anterior")));
        EXPECT_FALSE(FindText(*pages, p, QStringLiteral("Movimento")));
        EXPECT_FALSE(FindText(*pages, p, QStringLiteral("Usuário:")));
        EXPECT_TRUE(FindText(*pages, p, QStringLiteral("Saldo Atual")));
        EXPECT_TRUE(FindText(*pages, p, QStringLiteral("DEMO")));  // the user name still prints
    }
    // The current balance of ATIVO is its previous balance plus the movement: 1290.50 + 1234867.89
    // = 1236158.39.
    EXPECT_TRUE(FindText(*pages, 0, QStringLiteral("1.236.158,39")));  // current balance of ATIVO
    EXPECT_FALSE(FindText(*pages, 0, QStringLiteral("1.290,50")));     // its previous balance is not shown

    w.RadioButton4->setChecked(true);  // "Todas as folhas"
    pages = Pages();
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(FindText(*pages, p, QStringLiteral("SALDOS INICIAIS EM 01/03/2024"))) << p;

    // A normal trial balance afterwards: every column, the reference line on every page.
    w.CheckBox7->setChecked(false);
    // Back to the first-sheet choice on purpose: it governs only the opening balance's text, so
    // the reference line of a normal trial balance must still appear on each page.
    w.RadioButton3->setChecked(true);
    pages = Pages();
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(FindText(*pages, p, QStringLiteral("Referência: Março de 2024"))) << p;
        EXPECT_TRUE(FindText(*pages, p, QStringLiteral("Saldo Anterior"))) << p;
    }
}

TEST_F(BalanceteReportTest, SignatureBlockComesFromTheFiscalYear)
{
    TF_RelBalancete& w = Open();
    const QStringList names = {"JOSE CONTADOR", "CRC 1SP123456", "MARIA DIRETORA", "123.456.789-00"};
    // The first run leaves CheckBox1 unchecked and must not print the block. Without this half,
    // texts printed regardless of the option would pass unnoticed.
    auto pages = Pages();
    for (const QString& name : names)
        EXPECT_FALSE(FindText(*pages, pages->PageCount() - 1, name)) << name.toStdString();
    w.CheckBox1->setChecked(true);
    pages = Pages();
    for (const QString& name : names)
        EXPECT_TRUE(FindText(*pages, pages->PageCount() - 1, name)) << name.toStdString();
}

TEST_F(BalanceteReportTest, FirstLevelsPrintAfterABlankStripAndAmountsCarryNoSign)
{
    Open();
    auto pages = Pages();
    // The body begins under the margin and the short header: 18 + 85.5 = 103.5 points. This holds
    // only without the release warning, which makes the header taller.
    const double bodyTop = report::MmToPoints(6.35) + report::InchesToPoints(1.1875);
    // Rows of levels 1 to 3 take 0.3126 inches, with the text 0.1458 inches down. From level 4 on
    // there is no blank strip and a row takes 0.1526 inches. So ATIVO prints at about 114.0
    // points, CAIXA E BANCOS at 171.0 and Caixa Matriz at 182.0.
    const double spaced = report::InchesToPoints(0.3126), shift = report::InchesToPoints(0.1458);
    const double after = report::InchesToPoints(0.1526);
    struct Case {
        QString description;
        double top;
    } cases[] = {
        {QStringLiteral("ATIVO"), bodyTop + shift},
        {QStringLiteral("    ATIVO CIRCULANTE"), bodyTop + spaced + shift},
        {QStringLiteral("        DISPONIVEL"), bodyTop + 2 * spaced + shift},
        {QStringLiteral("            CAIXA E BANCOS"), bodyTop + 3 * spaced},
        {QStringLiteral("                Caixa Matriz"), bodyTop + 3 * spaced + after},
    };
    // The descriptions include their indentation of four spaces per level below the first, which
    // is part of the printed text and needed for the match.
    for (const Case& c : cases) {
        const auto item = FindText(*pages, 0, c.description);
        ASSERT_TRUE(item) << c.description.toStdString();
        EXPECT_NEAR(item->rect.top(), c.top, 0.01) << c.description.toStdString();
    }
    // Thousands separators, two decimals, no minus sign: the letter beside carries the side.
    const QStringList texts = PageTexts(*pages, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("1.234.818,39")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.235.907,89")));
    // The liabilities are negative in the query and begin with 1, so a printed sign would appear
    // as "-1". Searching for a bare hyphen would be too wide, as the company's registration number
    // contains one.
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("-1")));
    // This reads the PDF file itself, where pages count from 1, whereas PageTexts above counts
    // from 0. In the extracted text the amount and its letter stand side by side, so the pair can
    // be checked together.
    const QString text = testreport::PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("1.235.907,89 C"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0 / 2 / 5")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.345.678/0001-90")));
}

} // namespace

namespace {

using balancetetest::BalanceteTest;

// Unlike the fixture above, this one takes a path for each run, so that a test can keep several
// exported files and compare them.
class BalanceteLayoutTest : public BalanceteTest {
protected:
    std::shared_ptr<const report::Document> Pages(const QString& pdf)
    {
        window->DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, pdf);
        Run();
        EXPECT_TRUE(dialogs.Shown().empty());
        return window->ppRelatorio->Pages();
    }
    void SetLogo(int company, const QColor& colour)
    {
        // One opaque colour in a lossless format, so the colour read back from the page equals the
        // one stored.
        QImage logo(30, 10, QImage::Format_RGB32);
        logo.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        database.Run(QStringLiteral("UPDATE vorta_fis.empresa SET logotipo = :l WHERE codigo_empresa = :c"),
                     {{QStringLiteral("l"), db::Value{png}}, {QStringLiteral("c"), db::Value{int64_t(company)}}});
    }
    // The colour in the middle of the first page's logo; invalid when it printed none.
    static QColor LogoColour(const report::Document& pages)
    {
        // Takes the first image on the page that is not null, which relies on the logo being the
        // only picture printed. The middle pixel stays clear of edges that scaling could blend.
        for (const report::PageItem& item : pages.PageAt(0).items)
            if (const auto* image = std::get_if<report::ImageItem>(&item); image && !image->image.isNull())
                return image->image.pixelColor(image->image.width() / 2, image->image.height() / 2);
        return QColor();
    }

    testsupport::TempDir dir;
};

// The footer as the module's layout prints it, on every page: the maker, the time of printing
// and the page number, each where the layout puts it.
TEST_F(BalanceteLayoutTest, FooterCarriesTheMakerThePrintTimeAndThePageNumber)
{
    TF_RelBalancete& w = Open();
    w.CheckBox6->setChecked(false);
    auto pages = Pages(dir.Path(QStringLiteral("rodape.pdf")));
    ASSERT_TRUE(pages);
    // In this format nn stands for the minutes, since mm is already the month.
    const QString printed = toolkit::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), w.ppRelatorio->PrintDateTime());
    // Date and time values count in days, so 1.0 / 24 / 60 is one minute: the print time must be
    // that close to the present.
    EXPECT_LT(std::abs(w.ppRelatorio->PrintDateTime() - toolkit::Now()), 1.0 / 24 / 60);
    // The footer band sits on the bottom margin.
    const double footerTop = w.ppRelatorio->PageSizePoints().height() - w.ppRelatorio->MarginsPoints().bottom()
        - w.Layout->ppFooterBand1->HeightPoints() + report::MmToPoints(1.323);
    for (int p = 0; p < pages->PageCount(); ++p) {
        SCOPED_TRACE(p);
        const struct {
            QString text;
            double left;  // millimetres from the band's left edge
        } expected[] = {
            {QStringLiteral("TALVENOR Software"), 0.265}, {QStringLiteral("Usuário:"), 44.979},
            {QStringLiteral("DEMO"), 56.092},             {QStringLiteral("Emissão:"), 115.623},
            {printed, 128.059},                           {QStringLiteral("Página:"), 182.298},
            {QString::number(p + 1), 192.352},
        };
        QStringList footer;  // the texts on the footer's line, each with its left edge
        for (const report::PageItem& item : pages->PageAt(p).items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && std::abs(t->rect.top() - footerTop) < 0.05)
                footer << QStringLiteral("%1@%2").arg(t->text).arg(t->rect.left(), 0, 'f', 1);
        QStringList wanted;
        for (const auto& e : expected)
            wanted << QStringLiteral("%1@%2").arg(e.text).arg(report::MmToPoints(6.35 + e.left), 0, 'f', 1);
        // Both lists are sorted because the order in which the page holds its items does not
        // matter here, only their text and place.
        footer.sort();
        wanted.sort();
        EXPECT_EQ(footer, wanted);
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(printed).hasMatch());
}

// The logo is that of the session's company, read when the window prints its first report;
// later reports of the same window keep it, a new window reads it again.
TEST_F(BalanceteLayoutTest, TheLogoIsReadOncePerWindow)
{
    SetLogo(1, Qt::red);
    Open();
    EXPECT_EQ(LogoColour(*Pages(dir.Path(QStringLiteral("a.pdf")))), QColor(Qt::red));
    // The stored logo changes while the window stays open. Red in the second report shows that the
    // window kept its copy, and green after the next Open() that a new window reads the table
    // again.
    SetLogo(1, Qt::green);
    EXPECT_EQ(LogoColour(*Pages(dir.Path(QStringLiteral("b.pdf")))), QColor(Qt::red));
    Open();
    EXPECT_EQ(LogoColour(*Pages(dir.Path(QStringLiteral("c.pdf")))), QColor(Qt::green));

    // A company without a logo, or one that cannot be read: the report prints without it.
    database.Run(QStringLiteral("UPDATE vorta_fis.empresa SET logotipo = :l WHERE codigo_empresa = 1"),
                 {{QStringLiteral("l"), db::Value{QByteArray("not a picture")}}});
    Open();
    auto pages = Pages(dir.Path(QStringLiteral("d.pdf")));
    // A default QColor is invalid, which is how LogoColour reports that no picture was printed.
    // Pages has also checked that the unreadable bytes raised no message.
    EXPECT_FALSE(LogoColour(*pages).isValid());
    EXPECT_TRUE(testreport::FindText(*pages, 0, QStringLiteral("Balancete")));
}

// "&Imprime" of the preview goes through the print dialog to the printer: the pages reach the
// printer device at the paper's size and in the layout's places, as the PDF file has them.
TEST_F(BalanceteLayoutTest, PreviewPrintsThroughItsPrintDialogAtFullSize)
{
    TF_RelBalancete& w = Open();
    const QString exported = dir.Path(QStringLiteral("exportado.pdf"));
    // Only the exported file is of interest here: it is the reference for the positions measured
    // in the printed one.
    Pages(exported);
    const QString printed = dir.Path(QStringLiteral("impresso.pdf"));
    // The report's own printer is pointed at a PDF file, so the test needs no device and can
    // measure the output with the same tools as the export.
    QPrinter& printer = w.ppRelatorio->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // If the report were set to print without asking, the dialog awaited below would never appear.
    ASSERT_TRUE(w.ppRelatorio->ShowPrintDialog());

    w.DefineSaida(TF_RelBalancete::Saida::PorBotao);
    bool askedToPrint = false;
    testoutput::WhenActive([] { return static_cast<QWidget*>(F_Preview); },
                           [&](QWidget* preview) {
                               // Registered from inside the preview's handler and before the mouse
                               // click, because the print dialog in turn holds up that click until
                               // it is accepted. Only then does the preview close and
                               // B_Visualiza's click return.
                               testoutput::WhenActive([] { return QApplication::activeModalWidget(); },
                                                      [&](QWidget* dialog) {
                                                          askedToPrint = qobject_cast<QPrintDialog*>(dialog) != nullptr;
                                                          static_cast<QDialog*>(dialog)->accept();
                                                      });
                               QTest::mouseClick(F_Preview->B_Imprime, Qt::LeftButton);
                               preview->close();
                           });
    w.B_Visualiza->Click();
    ASSERT_TRUE(askedToPrint);
    ASSERT_EQ(testreport::PdfPageCount(printed), 1);
    // 595 x 842 points is A4; the pattern allows decimals because the tool may print a fractional
    // size.
    EXPECT_TRUE(testreport::RunTool(QStringLiteral("pdfinfo"), {printed})
                    .contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))));
    const double captionTop = report::MmToPoints(6.35) + report::InchesToPoints(1.0208);
    // One word each from the column captions, the footer and the account rows, so a shift or a
    // change of scale would show at the top, the bottom or in between.
    for (const QString& word : {QStringLiteral("Classificação"), QStringLiteral("TALVENOR"), QStringLiteral("Caixa")}) {
        const auto inPdf = testreport::WordPosition(exported, 1, word);
        const auto onPrinter = testreport::WordPosition(printed, 1, word);
        ASSERT_TRUE(inPdf && onPrinter) << word.toStdString();
        EXPECT_NEAR(onPrinter->x(), inPdf->x(), 0.5) << word.toStdString();
        EXPECT_NEAR(onPrinter->y(), inPdf->y(), 0.5) << word.toStdString();
    }
    const auto caption = testreport::WordPosition(printed, 1, QStringLiteral("Classificação"));
    // The comparison above would pass if both files were wrong in the same way, so the caption is
    // also checked against the layout: 6.35 + 8.731 mm from the left is about 42.7 points, and its
    // top lies at about 91.5.
    EXPECT_NEAR(caption->x(), report::MmToPoints(6.35 + 8.731), 1.0);
    EXPECT_NEAR(caption->y(), captionTop, 2.0);
}

} // namespace

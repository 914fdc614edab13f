// The window on desktops whose regional formats are not Brazil's: the month the user picks reaches
// the statements as a date, whatever the desktop's date format, and what the report shows follows
// the desktop's formats, Brazilian ones where the desktop has none.
#include "BalanceteFixture.h"

#include "report/Report.h"
#include "report/ReportTestSupport.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

struct DesktopLocale {
    const char* lcAll;
    const char* amount;  // the March movement of Banco Alfa as the report prints it
    char dateSeparator;
};

void PrintTo(const DesktopLocale& l, std::ostream* out) { *out << l.lcAll; }

class BalanceteLocaleTest : public balancetetest::BalanceteTest, public ::testing::WithParamInterface<DesktopLocale> {
protected:
    // The format settings the module gets on a desktop with LC_ALL set so, with the short date
    // format it fixes at start-up.
    void UseDesktop(const char* lcAll)
    {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"})
            environment_.Set(name, nullptr);
        environment_.Set("LC_ALL", lcAll);
        toolkit::DefaultFormatSettings() = toolkit::FormatSettings::FromEnvironment();
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    }

    testsupport::EnvironmentGuard environment_;
};

TEST_P(BalanceteLocaleTest, TheTrialBalanceRunsAndShowsTheDesktopsFormats)
{
    const DesktopLocale& desktop = GetParam();
    const QString bare = QString::fromLatin1(desktop.lcAll).section(QLatin1Char('.'), 0, 0);
    if (bare != QLatin1String("C") && bare != QLatin1String("POSIX") && QLocale(bare).name() != bare)
        GTEST_SKIP() << "no regional data for " << desktop.lcAll;
    UseDesktop(desktop.lcAll);

    TF_RelBalancete& w = Open();
    ASSERT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(w.Label5->text(), "7") << "the fiscal year of March 2024 was found";
    EXPECT_EQ(w.Label8->text(), "41");

    testsupport::TempDir dir;
    w.DefineSaida(TF_RelBalancete::Saida::ArquivoPdf, dir.Path("balancete.pdf"));
    Run();
    ASSERT_TRUE(dialogs.Shown().empty()) << dialogs.Shown()[0].text.toStdString();
    ASSERT_FALSE(Rows().isEmpty());
    const auto pages = w.ppRelatorio->Pages();
    ASSERT_TRUE(pages);
    const QStringList texts = testreport::PageTexts(*pages, 0);
    EXPECT_TRUE(texts.contains(QString::fromUtf8(desktop.amount))) << texts.join(" | ").toStdString();
    const QString separator = QRegularExpression::escape(QString(QLatin1Char(desktop.dateSeparator)));
    const QRegularExpression printed(QStringLiteral("^\\d\\d%1\\d\\d%1\\d{4} \\d\\d:\\d\\d$").arg(separator));
    EXPECT_FALSE(texts.filter(printed).isEmpty()) << "print date with '" << desktop.dateSeparator << "'";
}

INSTANTIATE_TEST_SUITE_P(Desktops, BalanceteLocaleTest,
                         ::testing::Values(DesktopLocale{"C", "1.234.567,89", '/'},
                                           DesktopLocale{"POSIX", "1.234.567,89", '/'},
                                           DesktopLocale{"pt_BR.UTF-8", "1.234.567,89", '/'},
                                           DesktopLocale{"de_DE.UTF-8", "1.234.567,89", '.'},
                                           DesktopLocale{"sv_SE.UTF-8", "1\u00a0234\u00a0567,89", '-'},
                                           DesktopLocale{"en_US.UTF-8", "1,234,567.89", '/'}),
                         [](const ::testing::TestParamInfo<DesktopLocale>& info) {
                             return QString::fromLatin1(info.param.lcAll).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

} // namespace

// The command line of vorta-balancete: every option reaches its field, and every wrong line is
// refused with a reason before anything runs.
#include "vorta-balancete/BatchOptions.h"

#include <gtest/gtest.h>

namespace {

// Literals are decoded as UTF-8, so an accented argument arrives as the same text whatever the
// locale of the test run.
QStringList Args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}

} // namespace

// One long line sets the fields to values other than their defaults, then a minimal line shows
// what stays unset when only company, month, year and an output are given.
TEST(BatchCommandLine, EveryOptionReachesItsField)
{
    // Both spellings of a value are mixed on purpose, "--month=3" and "--year 2025". The option
    // --branch comes twice and collects its values in the order given, unlike an output option,
    // which may not be repeated.
    const ParsedCommandLine p = ParseCommandLine(Args({"--company", "4", "--month=3", "--year", "2025", "--branch", " 0",
                                                       "--branch=2", "--classification", "1.1", "--level", "3", "--show-all",
                                                       "--without-closing", "--alphabetical", "--signatures",
                                                       "--book-numbering", "--store-page", "--opening", "SALDOS INICIAIS",
                                                       "--text-all-pages", "--pdf", "out.pdf"}));
    ASSERT_EQ(p.kind, ParsedCommandLine::Kind::Run) << p.error.toStdString();
    const BatchOptions& o = p.options;
    EXPECT_EQ(o.company, 4);
    EXPECT_EQ(o.month, 3);
    EXPECT_EQ(o.year, 2025);
    // The leading blank of " 0" survives: parsing does not trim or check branch codes, so whatever
    // reads this list has to cope with the text as typed.
    EXPECT_EQ(o.branches, QStringList({QStringLiteral(" 0"), QStringLiteral("2")}));  // as typed
    EXPECT_EQ(o.classification, QStringLiteral("1.1"));
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.showAll && o.withoutClosing && o.alphabetical && o.signatures && o.bookNumbering && o.storePage && o.textAllPages);
    EXPECT_EQ(o.opening, QStringLiteral("SALDOS INICIAIS"));
    EXPECT_EQ(o.output, BatchOutput::Pdf);
    EXPECT_EQ(o.file, QStringLiteral("out.pdf"));

    // Month 12 and year 1980 are the last and first accepted values; the table of wrong lines
    // below refuses 13 and 1979. A lone "-" is taken as the file of --tsv, not as an unknown
    // option.
    const ParsedCommandLine plain = ParseCommandLine(Args({"--company", "1", "--month", "12", "--year", "1980", "--tsv", "-"}));
    ASSERT_EQ(plain.kind, ParsedCommandLine::Kind::Run) << plain.error.toStdString();
    EXPECT_TRUE(plain.options.branches.isEmpty());
    // These three can be absent, which differs from being given empty: here classification tests
    // as false, while the empty --classification below must yield an empty string.
    EXPECT_FALSE(plain.options.classification || plain.options.level || plain.options.opening);
    EXPECT_FALSE(plain.options.showAll || plain.options.withoutClosing || plain.options.alphabetical || plain.options.signatures);
    EXPECT_EQ(plain.options.output, BatchOutput::Tsv);
    EXPECT_EQ(plain.options.file, QStringLiteral("-"));
    // An empty classification is a filter that lets every account pass, as in the window.
    EXPECT_EQ(ParseCommandLine(Args({"--company", "1", "--month", "1", "--year", "2024", "--classification", "", "--print"}))
                  .options.classification, QString());
}

// Help is recognised wherever it stands. The lines here also lack required options, hold a company
// that is no number, or carry an unknown option after --help, so the parser must not report the
// first error it meets before it has looked for help.
TEST(BatchCommandLine, HelpWinsOverEverythingElse)
{
    EXPECT_EQ(ParseCommandLine(Args({"--help"})).kind, ParsedCommandLine::Kind::Help);
    EXPECT_EQ(ParseCommandLine(Args({"--company", "x", "-h"})).kind, ParsedCommandLine::Kind::Help);
    EXPECT_EQ(ParseCommandLine(Args({"--month", "2", "--help", "--bogus"})).kind, ParsedCommandLine::Kind::Help);
    EXPECT_TRUE(BatchHelp().contains(QStringLiteral("--text-all-pages")));
    // The help text opens with the usage text itself, so a change to the usage shows in both.
    EXPECT_TRUE(BatchHelp().startsWith(BatchUsage()));
}

// Each row holds a line and a fragment its error must contain, either the option at fault or a few
// words of the message. Rewording a message is free as long as that fragment stays.
TEST(BatchCommandLine, WrongLinesAreRefusedWithTheirReason)
{
    // The lists are initialised in place, which keeps their backing arrays alive as long as the
    // table. Rows built by a helper function and returned from it would refer to arrays already
    // gone.
    const struct {
        std::initializer_list<const char*> args;
        const char* reason;
    } cases[] = {
        {{}, "obrigatórias"},
        {{"--month", "1", "--year", "2024", "--tsv", "-"}, "obrigatórias"},
        {{"--company", "1", "--month", "1", "--year", "2024"}, "uma saída"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--tsv", "a", "--pdf", "b"}, "uma saída"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--print"}, "mais de uma vez"},
        {{"--company", "1", "--month", "13", "--year", "2024", "--print"}, "--month"},
        {{"--company", "1", "--month", "0", "--year", "2024", "--print"}, "--month"},
        {{"--company", "1", "--month", "1", "--year", "1979", "--print"}, "--year"},
        {{"--company", "1", "--month", "1", "--year", "20x4", "--print"}, "--year"},
        {{"--company", "0", "--month", "1", "--year", "2024", "--print"}, "--company"},
        {{"--company", "1.5", "--month", "1", "--year", "2024", "--print"}, "--company"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--level", "10", "--print"}, "--level"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--level"}, "falta o valor"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--show-all=1"}, "não aceita valor"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--colour"}, "desconhecida"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "extra"}, "inesperado"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--store-page"}, "--book-numbering"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--tsv", "a", "--book-numbering", "--store-page"}, "--pdf ou --print"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--text-all-pages"}, "--opening"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--pdf", "-"}, "--pdf"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--tsv", ""}, "arquivo"},
        {{"--company", "1", "--month", "1", "--year", "2024", "--print", "--branch", "1\n2"}, "uma linha"},
    };
    for (const auto& c : cases) {
        // Some rows are valid but for a single combination: --store-page alone asks for
        // --book-numbering, and with both present but a --tsv output it is still refused, now
        // naming --pdf and --print. A repeated --print must be reported as a repetition, not as a
        // wrong choice of output.
        const ParsedCommandLine p = ParseCommandLine(Args(c.args));
        SCOPED_TRACE(Args(c.args).join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(p.kind, ParsedCommandLine::Kind::Error);
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.reason))) << p.error.toStdString();
    }
    // The opening text may have at most 120 characters: 121 are refused with the limit named in
    // the message, and the same text cut to 120 runs.
    const QString longText(121, QLatin1Char('x'));
    const ParsedCommandLine tooLong = ParseCommandLine(
        {QStringLiteral("--company=1"), QStringLiteral("--month=1"), QStringLiteral("--year=2024"), QStringLiteral("--print"),
         QStringLiteral("--opening"), longText});
    EXPECT_EQ(tooLong.kind, ParsedCommandLine::Kind::Error);
    EXPECT_TRUE(tooLong.error.contains(QStringLiteral("120")));
    EXPECT_EQ(ParseCommandLine({QStringLiteral("--company=1"), QStringLiteral("--month=1"), QStringLiteral("--year=2024"),
                                QStringLiteral("--print"), QStringLiteral("--opening"), longText.left(120)}).kind,
              ParsedCommandLine::Kind::Run);
}

// The statement rewriting of the lookup windows, without a window: predicates, case rules, the
// filter and ordering lines around the markers, and the older lookup's ascending/descending toggle.
#include "LookupFixture.h"

#include "db/Query.h"
#include "lookup/PesquisaSql.h"

#include <gtest/gtest.h>

namespace {

// Builds the five lines that the rewriting functions work on: the caller's select wrapped in an
// outer one, then the two marker lines. The WHERE marker sits at index 3 and the ORDER BY marker
// at index 4. A filter goes in between them and moves the second marker to index 5, which is why
// the tests below read the filter at 4 and the ordering at 6.
QStringList Statement(const QString& callerSql)
{
    return {QStringLiteral("SELECT * FROM ("), callerSql, QStringLiteral(")"), kClausulaWhere, kClausulaOrderBy};
}

// Clears first and then adds one SQL line per list entry, so an index in the list is also the
// index in the query's text.
void Fill(db::SqlLines& lines, const QStringList& text)
{
    lines.Clear();
    for (const QString& line : text)
        lines.Add(line);
}

} // namespace

// The expected texts pin the details of a predicate: the blank at its end, the value stripped of
// outer blanks and tabs (" sul\t" gives 'sul%'), a quote doubled inside the literal, numbers
// quoted like text, and % or _ typed by the user left to act as wildcards.
TEST(PesquisaSql, PredicateByComparison)
{
    struct Case {
        const char* operador;
        const char* valor;
        const char* predicado;
    } cases[] = {
        {"Contendo", "sul", "LIKE '%sul%' "},
        {"Iniciado", " sul\t", "LIKE 'sul%' "},
        {"Finalizado", "sul", "LIKE '%sul' "},
        {"=", "d'ávila", "= 'd''ávila' "},
        {"<>", "", "<> '' "},
        {">=", "10", ">= '10' "},
        {"", "x", " 'x' "},  // no comparison selected: the server rejects it
        {"contendo", "x", "contendo 'x' "},  // compared exactly
        {"Contendo", "50%_", "LIKE '%50%_%' "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PredicadoSql(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor)), QString::fromUtf8(c.predicado))
            << c.operador << " " << c.valor;
}

TEST(PesquisaSql, CaseRulesChangeEveryLetterAsTheServerDoes)
{
    // The ß must stay as it is. Qt's own toUpper would turn it into SS, and the value would then
    // no longer match what the server's Upper returns for the column.
    EXPECT_EQ(ValorPorRegra(QStringLiteral("são joão ça ß 1a"), RegraCaixa::Maiusculas), QStringLiteral("SÃO JOÃO ÇA ß 1A"));
    EXPECT_EQ(ValorPorRegra(QStringLiteral("SÃO JOÃO Ç"), RegraCaixa::Minusculas), QStringLiteral("são joão ç"));
    EXPECT_EQ(ValorPorRegra(QStringLiteral("São"), RegraCaixa::Identico), QStringLiteral("São"));
    // The column is quoted as an identifier, so blanks and accents survive, and a quote inside the
    // name is doubled: a"b becomes "a""b" before Lower is put around it. Identico quotes without
    // adding a function.
    EXPECT_EQ(ColunaPorRegra(QStringLiteral("Razão Social"), RegraCaixa::Maiusculas), QStringLiteral("Upper(\"Razão Social\")"));
    EXPECT_EQ(ColunaPorRegra(QStringLiteral("a\"b"), RegraCaixa::Minusculas), QStringLiteral("Lower(\"a\"\"b\")"));
    EXPECT_EQ(ColunaPorRegra(QStringLiteral("NOME"), RegraCaixa::Identico), QStringLiteral("\"NOME\""));
}

TEST(PesquisaSql, FilterLineReplacesThePreviousOneBetweenTheMarkers)
{
    db::Query q;
    Fill(q.SQL(), Statement(QStringLiteral("select 1 x from dual")));
    // Added by hand behind the second marker, to show that filtering leaves alone whatever follows
    // that marker.
    q.SQL().Add(QStringLiteral("ORDER BY \"X\""));
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("Contendo"), QStringLiteral("a"), RegraCaixa::Maiusculas);
    // Differs from the first call in comparison, value and case rule, so anything left of the
    // earlier filter would show up in the exact comparison below.
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("="), QStringLiteral("b"), RegraCaixa::Identico);
    const QStringList expected = {QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 x from dual"), QStringLiteral(")"),
                                  kClausulaWhere, QStringLiteral("WHERE \"X\" = 'b' "), kClausulaOrderBy,
                                  QStringLiteral("ORDER BY \"X\"")};
    EXPECT_EQ(q.SQL().Lines(), expected);
}

TEST(PesquisaSql, AWordHoldingAMarkerOrQuotesStaysInsideItsLiteral)
{
    db::Query q;
    Fill(q.SQL(), Statement(QStringLiteral("select 1 x from dual")));
    // Carries a quote that could end the literal, both marker texts and a comment start, so it
    // would break a rewriting that looked for markers anywhere within a line.
    const QString word = QStringLiteral("x' /* Clausula WHERE */ /* Clausula ORDER BY */ \"; --");
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("Contendo"), word, RegraCaixa::Identico);
    // The repeat is the real test: by now the filter line itself contains both marker texts, and
    // it still has to be replaced as a whole rather than taken for a marker.
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("Contendo"), word, RegraCaixa::Identico);
    OrdenaPorCampo(q, QStringLiteral("X"));
    // Five lines from Statement plus one filter and one ordering. It is an ASSERT because the
    // indexes below rely on the count.
    ASSERT_EQ(q.SQL().Count(), 7);
    EXPECT_EQ(q.SQL()[3], kClausulaWhere);
    EXPECT_EQ(q.SQL()[4], QStringLiteral("WHERE \"X\" LIKE '%x'' /* Clausula WHERE */ /* Clausula ORDER BY */ \"; --%' "));
    EXPECT_EQ(q.SQL()[5], kClausulaOrderBy);
    EXPECT_EQ(q.SQL()[6], QStringLiteral("ORDER BY \"X\""));
}

TEST(PesquisaSql, TitleOrderingKeepsTheFilterAndASearchKeepsTheOrdering)
{
    db::Query q;
    Fill(q.SQL(), Statement(QStringLiteral("select 1 x from dual")));
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("="), QStringLiteral("1"), RegraCaixa::Identico);
    // Replaced by the ordering on X in the next call, so the count of seven also proves that
    // orderings do not pile up.
    OrdenaPorCampo(q, QStringLiteral("Razão \"S\""));
    OrdenaPorCampo(q, QStringLiteral("X"));
    AplicaFiltro(q.SQL(), QStringLiteral("X"), QStringLiteral("="), QStringLiteral("2"), RegraCaixa::Identico);
    ASSERT_EQ(q.SQL().Count(), 7);
    EXPECT_EQ(q.SQL()[4], QStringLiteral("WHERE \"X\" = '2' "));
    EXPECT_EQ(q.SQL()[6], QStringLiteral("ORDER BY \"X\""));
}

TEST(PesquisaSql, OlderTitleOrderingTogglesAndKeepsOneClause)
{
    const QString sql = QStringLiteral("select nome from cliente\nwhere nome like :WordSearch\n");
    const QString first = TextoOrdenado(sql, QStringLiteral("NOME"));
    // The line break before "where" is kept and a blank is written after it, while the final line
    // break is dropped; hence the line break is added again before each further call.
    EXPECT_EQ(first, QStringLiteral("select nome from cliente\n where nome like :WordSearch order by \"NOME\" ASC /* ORDER ASC */"));
    // Each rewriting keeps what came before "where", the blank it wrote included.
    const QString second = TextoOrdenado(first + QLatin1Char('\n'), QStringLiteral("NOME"));
    // Blanks gather in front of "where" with each rewriting, so the comparison is made on
    // simplified text, where every run of white space counts as one blank.
    EXPECT_EQ(second.simplified(), QStringLiteral("select nome from cliente where nome like :WordSearch order by \"NOME\" DESC /* ORDER DESC */"));
    const QString third = TextoOrdenado(second + QLatin1Char('\n'), QStringLiteral("NOME"));
    EXPECT_EQ(third.simplified(), first.simplified());
    // Another column starts ascending; no where clause, an old ordering without direction.
    EXPECT_EQ(TextoOrdenado(second + QLatin1Char('\n'), QStringLiteral("CIDADE")).simplified(),
              QStringLiteral("select nome from cliente where nome like :WordSearch order by \"CIDADE\" ASC /* ORDER ASC */"));
    EXPECT_EQ(TextoOrdenado(QStringLiteral("select nome from cliente order by \"NOME\"\n"), QStringLiteral("NOME")),
              QStringLiteral("select nome from cliente  order by \"NOME\" ASC /* ORDER ASC */"));
}

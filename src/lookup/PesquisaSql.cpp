/*
 * Builds the filter and ordering texts of the lookup statements and puts them in place.
 * AplicaFiltro works on the statement's lines: it locates the two marker lines and writes between
 * them a condition joined from ColunaPorRegra, ValorPorRegra and PredicadoSql. TextoOrdenado works
 * on the whole text instead and replaces its ordering. Both quote column names through
 * IdentificadorSql, while values pass through LiteralSql. Nothing is kept between calls, so the
 * statement text itself carries the current filter and sort direction.
 */
#include "lookup/PesquisaSql.h"

#include "db/Query.h"

namespace {

// Trim of the toolkit: blanks and control characters (everything up to the space) at both ends.
QString Apara(const QString& s)
{
    int begin = 0;
    int end = int(s.size());
    while (begin < end && s[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && s[end - 1].unicode() <= ' ')
        --end;
    return s.mid(begin, end - begin);
}

QString MudaCaixa(const QString& palavra, bool maiusculas)
{
    // Letter by letter, as the database's UPPER and LOWER change a text; no letter becomes two.
    QString result;
    result.reserve(palavra.size());
    // Going through UCS-4 maps a character outside the basic plane as one unit rather than as two
    // surrogate halves. The single-character mapping leaves ß as it is, where QString::toUpper
    // would give SS.
    for (char32_t c : palavra.toUcs4()) {
        const char32_t mapped = maiusculas ? QChar::toUpper(c) : QChar::toLower(c);
        result += QString::fromUcs4(&mapped, 1);
    }
    return result;
}

bool ContemForaDeAspas(const QString& linha, const QString& marcador)
{
    QChar aberta;  // the quote character of the literal or name being read, if any
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (!aberta.isNull()) {
            if (c == aberta)
                aberta = QChar();  // a doubled quote reopens at once on the next character
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aberta = c;
            continue;
        }
        // Reached only outside quotes, so a marker text that appears within a literal or a quoted
        // name does not count as a match.
        if (linha.mid(i, marcador.size()) == marcador)
            return true;
    }
    return false;
}

} // namespace

QString LiteralSql(const QString& valor)
{
    QString texto = Apara(valor);
    // Trimming comes first, then each apostrophe is doubled so that it stays part of the literal:
    // " D'Avila " becomes 'D''Avila'.
    texto.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

QString IdentificadorSql(const QString& nome)
{
    QString texto = nome;
    // The name is neither trimmed nor changed in case, because a quoted identifier has to match
    // the column name exactly.
    texto.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

QString PredicadoSql(const QString& operador, const QString& valor)
{
    // Trimmed before the percent signs are added, since LiteralSql would then find them at the
    // ends and leave the blanks inside. " ana " with Contendo gives LIKE '%ana%'.
    const QString v = Apara(valor);
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + LiteralSql(QLatin1Char('%') + v + QLatin1Char('%')) + QLatin1Char(' ');
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + LiteralSql(v + QLatin1Char('%')) + QLatin1Char(' ');
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + LiteralSql(QLatin1Char('%') + v) + QLatin1Char(' ');
    // Any other entry is itself the SQL operator: "=" with "10" gives = '10'.
    return operador + QLatin1Char(' ') + LiteralSql(v) + QLatin1Char(' ');
}

QString ValorPorRegra(const QString& palavra, RegraCaixa regra)
{
    switch (regra) {
    case RegraCaixa::Maiusculas: return MudaCaixa(palavra, true);
    case RegraCaixa::Minusculas: return MudaCaixa(palavra, false);
    case RegraCaixa::Identico: break;
    }
    return palavra;
}

QString ColunaPorRegra(const QString& campo, RegraCaixa regra)
{
    // Must use the same rule as ValorPorRegra. With Maiusculas the column is wrapped in Upper( )
    // and the word is capitalised, so both sides of the comparison agree in case.
    switch (regra) {
    case RegraCaixa::Maiusculas: return QStringLiteral("Upper(") + IdentificadorSql(campo) + QLatin1Char(')');
    case RegraCaixa::Minusculas: return QStringLiteral("Lower(") + IdentificadorSql(campo) + QLatin1Char(')');
    case RegraCaixa::Identico: break;
    }
    return IdentificadorSql(campo);
}

int LinhaDoMarcador(const db::SqlLines& linhas, const QString& marcador)
{
    // Searched from the end, because the caller's SELECT comes earlier in the list and may contain
    // the same text; the last match wins.
    for (int i = linhas.Count() - 1; i >= 0; --i)
        if (ContemForaDeAspas(linhas[i], marcador))
            return i;
    return -1;
}

int AplicaFiltro(db::SqlLines& linhas, const QString& campo, const QString& operador, const QString& palavra,
                 RegraCaixa regra)
{
    const int w = LinhaDoMarcador(linhas, kClausulaWhere);
    const int o = LinhaDoMarcador(linhas, kClausulaOrderBy);
    if (w < 0 || o < 0)
        throw toolkit::Exception(QStringLiteral("A consulta não tem as marcas das cláusulas WHERE e ORDER BY."));
    // Deleting at w repeatedly works because the following lines move up. With the markers at 3
    // and 4, one line goes and two come in, leaving the ordering marker at 5. The next search
    // finds 3 and 5, removes two and inserts two, so filters replace each other instead of piling
    // up.
    for (int i = 0; i < o - w; ++i)
        linhas.Delete(w);
    linhas.Insert(w, kClausulaWhere);
    linhas.Insert(w + 1, QStringLiteral("WHERE ") + ColunaPorRegra(campo, regra) + QLatin1Char(' ') +
                             PredicadoSql(operador, ValorPorRegra(palavra, regra)));
    return w + 1;
}

QString TextoOrdenado(const QString& texto, const QString& campo)
{
    const QString minusculo = texto.toLower();
    const int w = int(minusculo.indexOf(QLatin1String("where")));
    const int o = int(minusculo.indexOf(QLatin1String("order by")));
    // The clauses run to the end of the text without its final line break.
    const int fim = texto.endsWith(QLatin1Char('\n')) ? int(texto.size()) - 1 : int(texto.size());
    auto trecho = [&](int from, int to) { return from < to ? texto.mid(from, to - from) : QString(); };

    QString cabeca = texto;
    QString clausulaWhere;
    QString clausulaOrder;
    if (w >= 0 && o < 0) {
        // The 6 skips "where" and the character after it, as the 9 below does for "order by". When
        // nothing follows, trecho answers an empty text and no where clause is written.
        clausulaWhere = trecho(w + 6, fim);
        cabeca = texto.left(w);
    } else if (o >= 0 && w < 0) {
        clausulaOrder = trecho(o + 9, fim);
        cabeca = texto.left(o);
    } else if (w >= 0 && o >= 0) {
        clausulaWhere = trecho(w + 6, o);
        clausulaOrder = trecho(o + 9, fim);
        cabeca = texto.left(w);
    }

    QString novo = cabeca;
    if (!clausulaWhere.isEmpty())
        novo += QStringLiteral(" where ") + Apara(clausulaWhere);
    const QString coluna = IdentificadorSql(campo);
    const QString ascendente = QStringLiteral(" ASC /* ORDER ASC */");
    const QString descendente = QStringLiteral(" DESC /* ORDER DESC */");
    // The test looks for exactly the text written at the end of this method, comment included.
    // Sorting by NOME thus gives ASC first, DESC on the next call and ASC again after that, while
    // another column starts with ASC.
    const bool eraAscendente = texto.contains(QStringLiteral(" order by ") + coluna + ascendente);
    // A caller's own ordering on exactly this column, without a direction, becomes ascending too:
    // a click on a title always leaves the rows ordered by it.
    novo += QStringLiteral(" order by ") + coluna + (eraAscendente ? descendente : ascendente);
    return novo;
}

// The statement rewriting of the lookup windows: the filter line built from a typed word between
// the WHERE and ORDER BY marker comments (the ordering by a clicked title is the consultation
// windows' OrdenaPorCampo), and the older lookup's ascending/descending toggle.
#pragma once

#include "ui/C_Consult_Form5.h"

#include <QString>
#include <QStringList>

namespace db {
class SqlLines;
}

// The comparisons of the search panel, in the order of the lookup dialog's list.
inline const QStringList kOperadores = {
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
    QStringLiteral(">="), QStringLiteral("<>")};

// How the typed word and the column are compared.
enum class RegraCaixa { Maiusculas, Minusculas, Identico };

// Trimmed of blanks and control characters at both ends, between apostrophes, every apostrophe
// inside doubled: the text can only ever be one string literal.
QString LiteralSql(const QString& valor);

// A name as a quoted identifier: between double quotes, with every double quote inside doubled.
QString IdentificadorSql(const QString& nome);

// The comparison part of the filter line: LIKE with percent signs for "Contendo", "Iniciado" and
// "Finalizado", otherwise the operator itself, then the literal of the value and one blank.
QString PredicadoSql(const QString& operador, const QString& valor);

// The word as the server sees the column under the rule: upper- or lower-cased letter by letter
// the way the database's UPPER and LOWER do (accented letters included), or unchanged.
QString ValorPorRegra(const QString& palavra, RegraCaixa regra);
// Upper("campo"), Lower("campo") or "campo".
QString ColunaPorRegra(const QString& campo, RegraCaixa regra);

// Index of the last line holding the marker outside string literals and quoted names (a typed
// word that contains a marker's text is not a marker); -1 when none.
int LinhaDoMarcador(const db::SqlLines& linhas, const QString& marcador);

// Replaces whatever lies between the two markers by the filter line "WHERE <column> <predicate>".
// Returns the index of the filter line.
int AplicaFiltro(db::SqlLines& linhas, const QString& campo, const QString& operador, const QString& palavra,
                 RegraCaixa regra);

// The statement of the older lookup's title click: the text with its WHERE and ORDER BY parts
// split as the routine does, ordered by the clicked column and toggled between ascending and
// descending on repeated clicks. `texto` is the statement's text, lines ended by a line break.
QString TextoOrdenado(const QString& texto, const QString& campo);

/*
 * Writes temporary tables and their indexes as compact JSON text and reads that text back. The
 * entry's own name is not in the JSON: the caller hands it to the reader, which checks it with the
 * rest. Reading first tests the shape of the JSON, then builds the struct, then runs Valid over
 * it, and a failure at any stage gives an empty optional instead of a partly filled definition.
 * The type and default patterns used by Valid are also open to other code.
 */
#include "TemporaryTables.h"

#include "Catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace db::oracle {

namespace {

// Refuses only an empty name or one holding a NUL character. Spaces, quotes and lower case pass,
// so whoever puts the name into SQL has to quote it.
bool IsName(const QString& s)
{
    return !s.isEmpty() && !s.contains(QChar(0));
}

bool AreNames(const QStringList& names)
{
    if (names.isEmpty())
        return false;
    for (const QString& n : names)
        if (!IsName(n))
            return false;
    return true;
}

QJsonArray JsonNames(const QStringList& names)
{
    QJsonArray a;
    for (const QString& n : names)
        a.append(n);
    return a;
}

// Gives names only for a non-empty array made up of valid strings; one bad element rejects the
// whole list, because a key or index with a column left out would mean something else.
std::optional<QStringList> NamesOf(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& n : v.toArray()) {
        if (!n.isString())
            return std::nullopt;
        names << n.toString();
    }
    if (!AreNames(names))
        return std::nullopt;
    return names;
}

// Malformed JSON and valid JSON whose top level is not an object, such as an array, both come back
// empty.
std::optional<QJsonObject> ObjectOf(const QString& definition)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(definition.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool Valid(const TempTable& t)
{
    if (!IsName(t.name) || t.columns.empty())
        return false;
    // An empty default means the column has none, so it skips the literal test, which an empty
    // string would fail.
    for (const TempColumn& c : t.columns)
        if (!IsName(c.name) || !IsColumnType(c.type) || (!c.defaultValue.isEmpty() && !IsDefaultLiteral(c.defaultValue)))
            return false;
    for (const TempKey& k : t.keys)
        if (!AreNames(k.columns))
            return false;
    return true;
}

bool Valid(const TempIndex& i)
{
    return IsName(i.name) && IsName(i.table) && AreNames(i.columns);
}

} // namespace

bool IsColumnType(const QString& type)
{
    // NUMBER, NUMBER(15,2) and VARCHAR2(60) match; number in small letters, NUMBER (15) with a
    // space and NUMBER(15, 2) do not.
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}(\\([0-9]{1,9}(,[0-9]{1,9})?\\))?$"));
    return re.match(type).hasMatch();
}

bool IsDefaultLiteral(const QString& literal)
{
    // Accepts NULL, numbers such as -1.5, .5 and 2e10, and quoted text whose inner quotes are
    // doubled: 'it''s' matches, 'it's' does not. Expressions and function calls match no branch.
    static const QRegularExpression re(
        QStringLiteral("^(NULL|-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?|'([^']|'')*')$"));
    return re.match(literal).hasMatch();
}

QString DefinitionOf(const TempTable& table)
{
    QJsonArray columns;
    for (const TempColumn& c : table.columns) {
        QJsonObject o{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.type}};
        // An empty default and false flags are left out of the text; the reader turns a missing
        // entry back into the same empty or false value.
        if (!c.defaultValue.isEmpty())
            o.insert(QStringLiteral("default"), c.defaultValue);
        if (c.notNull)
            o.insert(QStringLiteral("notNull"), true);
        if (c.primaryKey)
            o.insert(QStringLiteral("primaryKey"), true);
        columns.append(o);
    }
    QJsonArray keys;
    for (const TempKey& k : table.keys)
        keys.append(QJsonObject{{QStringLiteral("primary"), k.primary}, {QStringLiteral("columns"), JsonNames(k.columns)}});
    QJsonObject o{{QStringLiteral("columns"), columns}};
    if (!keys.isEmpty())
        o.insert(QStringLiteral("keys"), keys);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString DefinitionOf(const TempIndex& index)
{
    QJsonObject o{{QStringLiteral("table"), index.table},
                  {QStringLiteral("unique"), index.unique},
                  {QStringLiteral("columns"), JsonNames(index.columns)}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<TempTable> ReadTempTable(const QString& name, const QString& definition)
{
    TempTable t;
    t.name = name;
    // An element of columns that is not an object converts to an empty object, whose missing name
    // then refuses the definition.
    if (auto o = ObjectOf(definition)) {
        if (!o->value(QStringLiteral("columns")).isArray())
            return std::nullopt;
        for (const QJsonValue& v : o->value(QStringLiteral("columns")).toArray()) {
            const QJsonObject c = v.toObject();  // value(): operator[] would add what is missing
            const QJsonValue def = c.value(QStringLiteral("default"));
            if (!c.value(QStringLiteral("name")).isString() || !c.value(QStringLiteral("type")).isString() ||
                !(def.isUndefined() || def.isString()))
                return std::nullopt;
            t.columns.push_back(TempColumn{c.value(QStringLiteral("name")).toString(), c.value(QStringLiteral("type")).toString(),
                                           def.toString(), c.value(QStringLiteral("notNull")).toBool(),
                                           c.value(QStringLiteral("primaryKey")).toBool()});
        }
        const QJsonValue keys = o->value(QStringLiteral("keys"));
        if (!keys.isUndefined() && !keys.isArray())
            return std::nullopt;
        // A missing keys entry converts to an empty array, so a table written without keys passes
        // through with none.
        for (const QJsonValue& v : keys.toArray()) {
            auto cols = NamesOf(v.toObject().value(QStringLiteral("columns")));
            if (!cols)
                return std::nullopt;
            t.keys.push_back(TempKey{v.toObject().value(QStringLiteral("primary")).toBool(), *cols});
        }
    } else {
        return std::nullopt;
    }
    // The checks above cover only JSON shapes; this one covers the name passed in, the need for at
    // least one column, and the patterns for types and defaults.
    if (!Valid(t))
        return std::nullopt;
    return t;
}

std::optional<TempIndex> ReadTempIndex(const QString& name, const QString& definition)
{
    auto o = ObjectOf(definition);
    if (!o || !o->value(QStringLiteral("table")).isString())
        return std::nullopt;
    auto cols = NamesOf(o->value(QStringLiteral("columns")));
    if (!cols)
        return std::nullopt;
    TempIndex i{name, o->value(QStringLiteral("table")).toString(), o->value(QStringLiteral("unique")).toBool(), *cols};
    if (!Valid(i))
        return std::nullopt;
    return i;
}

} // namespace db::oracle

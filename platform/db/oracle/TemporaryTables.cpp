#include "TemporaryTables.h"

#include "Catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace db::oracle {

namespace {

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

// ---- the statements older files held -------------------------------------------------------
//
//   CREATE TEMP TABLE IF NOT EXISTS "name" (column type [(n[,m])] [PRIMARY KEY] [NOT NULL]
//       [DEFAULT (literal)], ..., [PRIMARY KEY|UNIQUE (columns)])
//   [; CREATE [UNIQUE] INDEX IF NOT EXISTS temp."index" ON "name" (columns)]...
//
// Read token by token; nothing outside this shape is taken.

struct LegacyToken {
    enum Kind { Word, Quoted, Number, String, Punct, End } kind = End;
    QString text;
};

std::optional<std::vector<LegacyToken>> LegacyTokens(const QString& s)
{
    std::vector<LegacyToken> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            LegacyToken t{c == u'"' ? LegacyToken::Quoted : LegacyToken::String, {}};
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        t.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            out.push_back(t);
        } else if (c.isLetter() || c == u'_') {
            qsizetype b = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            out.push_back({LegacyToken::Word, s.mid(b, i - b).toUpper()});
        } else if (c.isDigit() || c == u'.') {
            qsizetype b = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.' || s[i] == u'e' || s[i] == u'E' ||
                             ((s[i] == u'+' || s[i] == u'-') && (s[i - 1] == u'e' || s[i - 1] == u'E'))))
                ++i;
            const QString text = s.mid(b, i - b);
            // "temp." is a word and a dot
            if (text == QLatin1String("."))
                out.push_back({LegacyToken::Punct, text});
            else
                out.push_back({LegacyToken::Number, text});
        } else if (QStringLiteral("(),;-").contains(c)) {
            out.push_back({LegacyToken::Punct, QString(c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    out.push_back({LegacyToken::End, {}});
    return out;
}

class LegacyReader {
public:
    explicit LegacyReader(std::vector<LegacyToken> tokens) : t_(std::move(tokens)) {}

    bool Read(const QString& name, TempTable& table, std::vector<TempIndex>& indexes)
    {
        if (!Words({"CREATE", "TEMP", "TABLE", "IF", "NOT", "EXISTS"}))
            return false;
        auto tableName = Ident();
        if (!tableName || *tableName != name || !Punct("("))
            return false;
        table.name = name;
        do {
            if (Word("PRIMARY") || Word("UNIQUE")) {
                TempKey key;
                key.primary = Prev().text == QLatin1String("PRIMARY");
                if ((key.primary && !Word("KEY")) || !IdentList(key.columns))
                    return false;
                table.keys.push_back(key);
                continue;
            }
            TempColumn col;
            if (!Column(col))
                return false;
            table.columns.push_back(col);
        } while (Punct(","));
        if (!Punct(")"))
            return false;
        while (Punct(";")) {
            if (Cur().kind == LegacyToken::End)
                break;
            TempIndex index;
            if (!Word("CREATE"))
                return false;
            index.unique = Word("UNIQUE");
            if (!Words({"INDEX", "IF", "NOT", "EXISTS", "TEMP"}) || !Punct("."))
                return false;
            auto indexName = Ident();
            if (!indexName || !Word("ON"))
                return false;
            index.name = *indexName;
            auto on = Ident();
            if (!on || *on != name || !IdentList(index.columns))
                return false;
            index.table = name;
            indexes.push_back(index);
        }
        return Cur().kind == LegacyToken::End;
    }

private:
    const LegacyToken& Cur() const { return t_[i_]; }
    const LegacyToken& Prev() const { return t_[i_ - 1]; }
    bool Take(LegacyToken::Kind k, const QString& text)
    {
        if (Cur().kind != k || Cur().text != text)
            return false;
        ++i_;
        return true;
    }
    bool Word(const char* w) { return Take(LegacyToken::Word, QLatin1String(w)); }
    bool Punct(const char* p) { return Take(LegacyToken::Punct, QLatin1String(p)); }
    bool Words(std::initializer_list<const char*> words)
    {
        for (const char* w : words)
            if (!Word(w))
                return false;
        return true;
    }
    std::optional<QString> Ident()
    {
        if (Cur().kind != LegacyToken::Quoted && Cur().kind != LegacyToken::Word)
            return std::nullopt;
        return t_[i_++].text;
    }
    bool IdentList(QStringList& names)
    {
        if (!Punct("("))
            return false;
        do {
            auto n = Ident();
            if (!n)
                return false;
            names << *n;
        } while (Punct(","));
        return Punct(")");
    }
    bool Column(TempColumn& col)
    {
        auto n = Ident();
        if (!n || Cur().kind != LegacyToken::Word)
            return false;
        col.name = *n;
        col.type = t_[i_++].text;
        if (Punct("(")) {
            QStringList args;
            do {
                if (Cur().kind != LegacyToken::Number)
                    return false;
                args << t_[i_++].text;
            } while (Punct(","));
            if (!Punct(")"))
                return false;
            col.type += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        for (;;) {
            if (Word("PRIMARY")) {
                if (!Word("KEY"))
                    return false;
                col.primaryKey = true;
            } else if (Word("NOT")) {
                if (!Word("NULL"))
                    return false;
                col.notNull = true;
            } else if (Word("DEFAULT")) {
                if (!Punct("("))
                    return false;
                QString literal = Punct("-") ? QStringLiteral("-") : QString();
                if (Cur().kind == LegacyToken::Number)
                    literal += Cur().text;
                else if (Cur().kind == LegacyToken::String && literal.isEmpty())
                    literal = QuoteString(Cur().text);
                else if (Cur().kind == LegacyToken::Word && Cur().text == QLatin1String("NULL") && literal.isEmpty())
                    literal = QStringLiteral("NULL");
                else
                    return false;
                ++i_;
                if (!Punct(")"))
                    return false;
                col.defaultValue = literal;
            } else {
                return true;
            }
        }
    }

    std::vector<LegacyToken> t_;
    size_t i_ = 0;
};

} // namespace

bool IsColumnType(const QString& type)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}(\\([0-9]{1,9}(,[0-9]{1,9})?\\))?$"));
    return re.match(type).hasMatch();
}

bool IsDefaultLiteral(const QString& literal)
{
    static const QRegularExpression re(
        QStringLiteral("^(NULL|-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?|'([^']|'')*')$"));
    return re.match(literal).hasMatch();
}

QString DefinitionOf(const TempTable& table)
{
    QJsonArray columns;
    for (const TempColumn& c : table.columns) {
        QJsonObject o{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.type}};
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

std::optional<TempTable> ReadTempTable(const QString& name, const QString& definition, std::vector<TempIndex>* indexes)
{
    TempTable t;
    t.name = name;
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
        for (const QJsonValue& v : keys.toArray()) {
            auto cols = NamesOf(v.toObject().value(QStringLiteral("columns")));
            if (!cols)
                return std::nullopt;
            t.keys.push_back(TempKey{v.toObject().value(QStringLiteral("primary")).toBool(), *cols});
        }
    } else {
        auto tokens = LegacyTokens(definition);
        std::vector<TempIndex> legacyIndexes;
        if (!tokens || !LegacyReader(std::move(*tokens)).Read(name, t, legacyIndexes))
            return std::nullopt;
        for (const TempIndex& i : legacyIndexes)
            if (!Valid(i))
                return std::nullopt;
        if (indexes)
            indexes->insert(indexes->end(), legacyIndexes.begin(), legacyIndexes.end());
    }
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

/*
 * Caches which tables exist and what columns they have, and gives a connection its own copies of
 * temporary tables. Names are read in one go at the first lookup, a table's columns when that
 * table is first looked up; both are kept under the upper-case name until Invalidate drops them.
 * Creating the temporary copies ends with the same reset, so the next lookup lists the tables
 * anew.
 */
#include "Catalog.h"

#include "Emitter.h"
#include "TemporaryTables.h"
#include "db/Value.h"

#include <QSet>

#include <algorithm>

namespace db::oracle {

namespace {

// Expects capitals and matches by prefix, so that a length or precision in brackets doesn't
// matter: NUMBER(15,2) is Number. Whatever no prefix claims, such as VARCHAR2 or CLOB, counts as
// Text.
Type TypeFromName(const QString& t)
{
    if (t.isEmpty())
        return Type::Unknown;
    if (t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("INT")) ||
        t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("NUMERIC")) ||
        t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("DOUBLE")) ||
        t.startsWith(QLatin1String("DECIMAL")) || t.startsWith(QLatin1String("BIGINT")) ||
        t.startsWith(QLatin1String("SMALLINT")))
        return Type::Number;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Type::Date;
    if (t.startsWith(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")))
        return Type::Blob;
    return Type::Text;
}

} // namespace

ColumnDef ColumnFromDeclared(const QString& name, const QString& declared)
{
    ColumnDef c;
    c.name = name;
    QString t = declared.trimmed().toUpper();
    c.type = TypeFromName(t);
    const qsizetype open = t.indexOf(QLatin1Char('('));
    // Without a pair of brackets size, precision and scale stay 0, which for a NUMBER means no
    // limits.
    const qsizetype close = open > 0 ? t.indexOf(QLatin1Char(')'), open) : -1;
    if (close < 0)
        return c;
    const QString args = t.mid(open + 1, close - open - 1);
    if (c.type == Type::Text) {
        c.size = args.section(QLatin1Char(','), 0, 0).trimmed().toInt();
        c.fixed = t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NCHAR"));
    } else if (c.type == Type::Number && t.startsWith(QLatin1String("NUMBER"))) {
        // NUMBER(p), NUMBER(p,s); NUMBER(*,s) is stored as NUMBER(38,s)
        bool ok = false;
        // NUMBER(15,2) gives precision 15 and scale 2; NUMBER(5) has no second part, and the empty
        // text converts to scale 0.
        const int p = args.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        if (ok && p >= 1 && p <= 38) {
            c.precision = p;
            c.scale = std::clamp(args.section(QLatin1Char(','), 1, 1).trimmed().toInt(), -84, 127);
        }
    }
    return c;
}

bool Catalog::IsEngineTable(const QString& name) const
{
    return name.compare(QLatin1String(kTable), Qt::CaseInsensitive) == 0;
}

void Catalog::Invalidate()
{
    loaded_ = false;
    tables_.clear();
    columnsLoaded_.clear();
}

void Catalog::LoadNames()
{
    tables_.clear();
    columnsLoaded_.clear();
    for (TableInfo& t : ListTables()) {
        // a temporary table hides a permanent one of the same name
        auto info = std::make_shared<TableInfo>(std::move(t));
        // insert replaces an entry with the same key, so of two equal names the one listed later
        // wins: the order of ListTables decides which table is hidden.
        tables_.insert(info->name.toUpper(), info);
    }
    loaded_ = true;
}


// The result points into the cache, so it must not be kept across Invalidate or a reload. Null
// means the name isn't listed.
const TableInfo* Catalog::Find(const QString& name)
{
    if (!loaded_)
        LoadNames();
    QString key = name.toUpper();
    auto it = tables_.find(key);
    if (it == tables_.end())
        return nullptr;
    TableInfo& t = **it;
    if (!columnsLoaded_.value(key)) {
        LoadColumns(t);
        // Marked only after LoadColumns returns, so that a load that throws is tried again at the
        // next lookup.
        columnsLoaded_.insert(key, true);
    }
    return &t;
}



void Catalog::CreateTemporaryTables()
{
    std::vector<Entry> entries;
    QSet<QString> permanent;
    if (!ReadEntries(entries, permanent) || entries.empty())
        return;

    // The entries are data: each copy is built from checked names and types, never from text
    // of the file (an entry planted by hand cannot run a statement of its own).
    auto refuse = [this](const Entry& e) {
        return EDatabaseError(QStringLiteral("ORA-00604: error occurred at recursive SQL level 1: the entry %1 of %2 in "
                                             "%3 is not a valid definition (the file was changed outside the database "
                                             "engine)")
                                  .arg(e.name, QLatin1String(kTable), Location()));
    };
    QSet<QString> tables;
    std::vector<TempIndex> indexes;
    for (const Entry& e : entries) {
        if (e.kind != QLatin1String(kTempTableKind))
            continue;
        auto table = ReadTempTable(e.name, e.definition);
        // a private copy named as a permanent table would hide it, and what is written to it would be lost
        if (!table || permanent.contains(e.name.toUpper()))
            throw refuse(e);
        Emitter em;
        em.dialect = &dialect_;
        RunOne(em.CopyOf(*table));
        tables.insert(e.name);
    }
    // Indexes wait for a second pass, when the tables are already copied, so an index may precede
    // its table among the entries. All of them are checked before the first is created.
    for (const Entry& e : entries) {
        if (e.kind != QLatin1String(kTempIndexKind))
            continue;
        auto index = ReadTempIndex(e.name, e.definition);
        if (!index || !tables.contains(index->table))
            throw refuse(e);
        indexes.push_back(*index);
    }
    for (const TempIndex& index : indexes) {
        Emitter em;
        em.dialect = &dialect_;
        RunOne(em.CopyOf(index));
    }
    Invalidate();
}

} // namespace db::oracle

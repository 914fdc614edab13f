#include "Catalog.h"

#include "Emitter.h"
#include "db/sqlite/NativeStatement.h"
#include "TemporaryTables.h"
#include "db/Value.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace db::oracle {

using sqlite::ForEachRow;
using sqlite::NativeStatement;
using sqlite::RunNative;

namespace {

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
        const int p = args.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        if (ok && p >= 1 && p <= 38) {
            c.precision = p;
            c.scale = std::clamp(args.section(QLatin1Char(','), 1, 1).trimmed().toInt(), -84, 127);
        }
    }
    return c;
}

QString QuoteIdent(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString QuoteString(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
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
        tables_.insert(info->name.toUpper(), info);
    }
    loaded_ = true;
}

std::vector<TableInfo> Catalog::ListTables()
{
    std::vector<TableInfo> tables;
    for (const char* schema : {"main", "temp"}) {
        bool temp = schema[0] == 't';
        ForEachRow(db_,
                   QStringLiteral("SELECT name, type FROM %1.sqlite_schema WHERE type IN ('table','view')")
                       .arg(QLatin1String(schema)),
                   [&](const NativeStatement& st) {
                       TableInfo t;
                       t.name = st.Text(0);
                       t.view = st.Text(1) == QLatin1String("view");
                       t.temp = temp;
                       tables.push_back(std::move(t));
                   });
    }
    return tables;
}

void Catalog::LoadColumns(TableInfo& t)
{
    t.columns.clear();
    ForEachRow(db_,
               QStringLiteral("PRAGMA %1.table_info(%2)")
                   .arg(t.temp ? QLatin1String("temp") : QLatin1String("main"), QuoteIdent(t.name)),
               [&](const NativeStatement& st) { t.columns.push_back(ColumnFromDeclared(st.Text(1), st.Text(2))); });
    if (t.view && tables_.contains(QString::fromLatin1(kTable))) {
        // types of computed columns, recorded when the view was created
        ForEachRow(db_,
                   QStringLiteral("SELECT DEFINITION FROM %1 WHERE NAME = %2 AND KIND = 'VIEW'")
                       .arg(QLatin1String(kTable), QuoteString(t.name)),
                   [&](const NativeStatement& st) {
                       const QStringList lines = st.Text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                       for (int i = 0; i < lines.size() && i < int(t.columns.size()); ++i) {
                           ColumnDef c = ColumnFromDeclared(t.columns[i].name, lines[i]);
                           t.columns[i].type = c.type;
                           t.columns[i].size = c.size;
                       }
                   });
    }
}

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
        columnsLoaded_.insert(key, true);
    }
    return &t;
}

void Catalog::EnsureCatalogTable()
{
    try {
        RunNative(db_, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, "
                                      "DEFINITION TEXT NOT NULL)")
                           .arg(QLatin1String(kTable)));
    } catch (const EDatabaseError&) {
        // a read-only database simply has no catalog of its own
        if (sqlite3_errcode(db_) != SQLITE_READONLY)
            throw;
    }
}

bool Catalog::IsEngineTable(const QString& name)
{
    return name.compare(QLatin1String(kTable), Qt::CaseInsensitive) == 0 ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool Catalog::ReadEntries(std::vector<Entry>& entries, QSet<QString>& permanent)
{
    bool has = false;
    ForEachRow(db_, QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE name = '%1'").arg(QLatin1String(kTable)),
               [&](const NativeStatement& st) { has = st.Int(0) > 0; });
    if (!has)
        return false;
    ForEachRow(db_,
               QStringLiteral("SELECT NAME, KIND, DEFINITION FROM %1 WHERE KIND IN (%2, %3) ORDER BY KIND")
                   .arg(QLatin1String(kTable), QuoteString(QLatin1String(kTempTableKind)),
                        QuoteString(QLatin1String(kTempIndexKind))),
               [&](const NativeStatement& st) { entries.push_back({st.Text(0), st.Text(1), st.Text(2)}); });
    if (entries.empty())
        return true;
    ForEachRow(db_, QStringLiteral("SELECT upper(name) FROM main.sqlite_schema WHERE type IN ('table', 'view')"),
               [&](const NativeStatement& st) { permanent.insert(st.Text(0)); });
    return true;
}

QString Catalog::Location() const
{
    return QString::fromUtf8(sqlite3_db_filename(db_, "main"));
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
        auto table = ReadTempTable(e.name, e.definition, &indexes);
        // a private copy named as a permanent table would hide it, and what is written to it would be lost
        if (!table || permanent.contains(e.name.toUpper()))
            throw refuse(e);
        Emitter em;
        em.dialect = dialect_;
        RunOne(em.CopyOf(*table));
        tables.insert(e.name);
    }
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
        em.dialect = dialect_;
        RunOne(em.CopyOf(index));
    }
    Invalidate();
}

void Catalog::RunOne(const QString& sql)
{
    NativeStatement(db_, sql).Run();
}

} // namespace db::oracle

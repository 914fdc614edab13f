/*
 * Turns one Oracle-dialect statement into the SQLite statements that do its work. The text is
 * parsed into a tree, a Checker goes over the tree against the catalog, and only then is SQL
 * written, by an Emitter or from a fixed template, as steps in the order they must run. Schema
 * statements may add steps that keep the catalog table in line with the objects. Settings and
 * transaction control yield no steps, only fields for the caller to act on.
 */
#include "Translator.h"

#include "Checker.h"
#include "Emitter.h"
#include "Parser.h"
#include "db/Value.h"

namespace db::sqlite {

namespace {

// A view column's type as stored in the catalog: size 30 gives VARCHAR2(30), size 0 a bare
// VARCHAR2.
QString DeclaredTypeOf(const ColumnDef& c)
{
    switch (c.type) {
    case Type::Number: return QStringLiteral("NUMBER");
    case Type::Date: return QStringLiteral("DATE");
    case Type::Blob: return QStringLiteral("BLOB");
    default: return c.size > 0 ? QStringLiteral("VARCHAR2(%1)").arg(c.size) : QStringLiteral("VARCHAR2");
    }
}

void AddStep(Translation& t, QString sql, QStringList params = {})
{
    Step s;
    // Taken before the move below, which leaves sql without its text.
    s.utf8 = sql.toUtf8();
    s.sql = std::move(sql);
    s.params = std::move(params);
    t.steps.push_back(std::move(s));
}

// One statement that runs as SQLite statements (also one statement of a block).
void TranslateRunnable(Statement& st, Catalog& catalog, const QString& sql, Translation& t, const TranslateOptions& options)
{
    Checker checker(catalog, sql);
    // Check comes before emitting and yields the parameter names by position: the connection binds
    // params[i] to SQLite's parameter i + 1.
    QStringList params = checker.Check(st);
    Emitter em;
    em.planRewrites = options.planRewrites;
    // Only a guess that saves reallocations: 100 characters of source reserve 300.
    em.out.reserve(sql.size() * 3);
    em.EmitStatement(st);
    AddStep(t, std::move(em.out), std::move(params));
}

QString ObjectName(const Statement& st)
{
    return Checker::TableName(st.schema, st.name);
}

} // namespace

// Numbers and truth values share Float; the connection still hands back an int64 where SQLite
// holds an integer.
FieldType FieldTypeOf(Type t)
{
    switch (t) {
    case Type::Number:
    case Type::Bool: return FieldType::Float;
    case Type::Date: return FieldType::DateTime;
    case Type::Blob: return FieldType::Blob;
    default: return FieldType::String;
    }
}

std::shared_ptr<const Translation> Translate(const QString& sql, Catalog& catalog, const TranslateOptions& options)
{
    StatementP st = Parse(sql);
    auto t = std::make_shared<Translation>();
    t->kind = st->kind;
    switch (st->kind) {
    case Statement::Select: {
        TranslateRunnable(*st, catalog, sql, *t, options);
        for (const auto& c : st->query->columns)
            t->columns.push_back(ColumnInfo{c.name, FieldTypeOf(c.type), c.size});
        break;
    }
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::Call:
        TranslateRunnable(*st, catalog, sql, *t, options);
        break;
    case Statement::Block:
        // Each statement gets its own step, in block order, and NULL adds none. An unsupported
        // kind throws, so no part of the block is returned to run.
        for (auto& s : st->body) {
            switch (s->kind) {
            case Statement::Null: break;
            case Statement::Insert:
            case Statement::Update:
            case Statement::Delete:
            case Statement::Call: TranslateRunnable(*s, catalog, sql, *t, options); break;
            default:
                throw EDatabaseError(QStringLiteral("PLS-00103: a block may hold procedure calls, INSERT, UPDATE, "
                                                    "DELETE and NULL only (line %1, column %2)")
                                         .arg(s->pos.line)
                                         .arg(s->pos.column));
            }
        }
        break;
    case Statement::CreateTable: {
        // The returned parameter list is dropped: schema steps run without bound values.
        Checker(catalog, sql).Check(*st);
        // ExecuteSchemaStatement refuses a translation without this flag.
        t->changesSchema = true;
        if (st->temporary) {
            // The same text is run and stored: a temp table exists only in its own connection, so
            // others need the definition to make their copies.
            QString def = Emitter::CreateTable(*st, true);
            AddStep(*t, def);
            AddStep(*t, QStringLiteral("INSERT OR REPLACE INTO %1 (NAME, KIND, DEFINITION) VALUES (%2, 'GTT', %3)")
                            .arg(QLatin1String(Catalog::kTable), QuoteString(ObjectName(*st)), QuoteString(def)));
        } else {
            AddStep(*t, Emitter::CreateTable(*st, false));
        }
        break;
    }
    case Statement::CreateIndex: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        QStringList cols;
        // Here column is a zero-based position in the source table: 2 names its third column.
        for (const auto& e : st->indexExprs)
            cols << QuoteIdent(e->source->columns[size_t(e->column)].name);
        AddStep(*t, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(st->unique ? QStringLiteral("UNIQUE ") : QString(), QuoteIdent(ObjectName(*st)),
                             QuoteIdent(st->target->sqlName), cols.join(QLatin1String(", "))));
        break;
    }
    case Statement::CreateView: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        // Both lists follow the select list, so line n of the stored definition is the type of
        // column n, as in NUMBER, then VARCHAR2(30).
        std::vector<QString> names;
        QStringList types;
        for (const auto& c : st->query->columns) {
            names.push_back(c.name);
            types << DeclaredTypeOf(c);
        }
        Emitter em;
        em.planRewrites = options.planRewrites;
        em.EmitQuery(*st->query, &names);
        QString name = ObjectName(*st);
        // SQLite has no CREATE OR REPLACE VIEW; IF EXISTS lets the first creation pass.
        if (st->orReplace)
            AddStep(*t, QStringLiteral("DROP VIEW IF EXISTS %1").arg(QuoteIdent(name)));
        AddStep(*t, QStringLiteral("CREATE VIEW %1 AS %2").arg(QuoteIdent(name), em.out));
        AddStep(*t, QStringLiteral("INSERT OR REPLACE INTO %1 (NAME, KIND, DEFINITION) VALUES (%2, 'VIEW', %3)")
                        .arg(QLatin1String(Catalog::kTable), QuoteString(name), QuoteString(types.join(QLatin1Char('\n')))));
        break;
    }
    case Statement::Drop: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        QString name = ObjectName(*st);
        if (st->objectKind == QLatin1String("INDEX")) {
            // Creating an index wrote no catalog entry, so there is none to delete.
            AddStep(*t, QStringLiteral("DROP INDEX %1").arg(QuoteIdent(name)));
        } else {
            const TableInfo* info = catalog.Find(name);
            // The schema is spelled out because SQLite looks in temp first for a bare name.
            AddStep(*t, QStringLiteral("DROP %1 %2.%3")
                            .arg(st->objectKind, info->temp ? QStringLiteral("temp") : QStringLiteral("main"),
                                 QuoteIdent(info->name)));
            // For a permanent table, which has no entry of its own, this simply matches no row.
            AddStep(*t, QStringLiteral("DELETE FROM %1 WHERE NAME = %2")
                            .arg(QLatin1String(Catalog::kTable), QuoteString(info->name)));
        }
        break;
    }
    case Statement::SetRole:
    case Statement::AlterSession:
        t->setting = st->setting;
        t->value = st->value;
        break;
    case Statement::Commit:
    case Statement::Rollback:
    case Statement::Null:
        break;
    }
    return t;
}

} // namespace db::sqlite

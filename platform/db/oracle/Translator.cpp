/*
 * Turns one Oracle statement into a Translation: its kind, the SQL steps to run with their
 * parameters, and the result columns or session setting where there are any. Translate parses the
 * text and picks a path by statement kind. On the paths that produce SQL, a Checker goes over the
 * parsed tree before an Emitter writes it, and that order matters because the emitting code reads
 * names, types and column positions that checking settles. Errors are thrown, so a caller never
 * receives half a translation.
 */
#include "Translator.h"

#include "Checker.h"
#include "Emitter.h"
#include "Parser.h"
#include "TemporaryTables.h"
#include "db/Identifiers.h"
#include "db/Value.h"

namespace db::oracle {

namespace {

// Gives the type text recorded for a view column. Text of size 60 becomes VARCHAR2(60), and a size
// of 0 gives a bare VARCHAR2.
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
    // The UTF-8 copy has to be made before sql is moved into the step, which may leave the string
    // empty.
    s.utf8 = sql.toUtf8();
    s.sql = std::move(sql);
    s.params = std::move(params);
    t.steps.push_back(std::move(s));
}

void AddSteps(Translation& t, std::vector<QString> sql)
{
    for (QString& s : sql)
        AddStep(t, std::move(s));
}

// One statement that runs as SQLite statements (also one statement of a block).
void TranslateRunnable(Statement& st, Catalog& catalog, const QString& sql, Translation& t, const TranslateOptions& options)
{
    // Each statement gets its own checker and emitter, so the parameter list belongs to this one
    // step even inside a block. Check must come before EmitStatement, which works from the checked
    // tree.
    Checker checker(catalog, sql);
    QStringList params = checker.Check(st);
    Emitter em;
    em.dialect = &catalog.dialect();
    em.planRewrites = options.planRewrites;
    em.routineBodies = &options.routineBodies;
    em.out.reserve(sql.size() * 3);
    em.EmitStatement(st);
    AddStep(t, std::move(em.out), std::move(params));
    // Marks the step just added with the emitted name of the temporary table it writes to.
    // Queries, calls and writes to permanent tables leave the mark unset.
    const bool writes = st.kind == Statement::Insert || st.kind == Statement::Update || st.kind == Statement::Delete;
    if (writes && st.target && st.target->temp)
        t.steps.back().writesTemporary = em.TableName(st.target->sqlName, true);
}

QString ObjectName(const Statement& st)
{
    return Checker::TableName(st.schema, st.name);
}

// A literal default as the catalog's data of a global temporary table keeps it (it keeps no
// other default: the catalog holds data only).
QString DefaultLiteral(const Expr& e)
{
    // A default of -5 arrives as a minus over the number 5 and is put together again as text. Any
    // other expression gives an empty string, which TempTableOf then refuses.
    switch (e.kind) {
    case Expr::NumberLit: return e.text;
    case Expr::StringLit: return SqlString(e.text);
    case Expr::NullLit: return QStringLiteral("NULL");
    case Expr::Unary:
        if (e.text == QLatin1String("-") && e.args[0]->kind == Expr::NumberLit)
            return QLatin1Char('-') + e.args[0]->text;
        break;
    default: break;
    }
    return {};
}

TempTable TempTableOf(const Statement& st)
{
    TempTable t;
    t.name = ObjectName(st);
    for (const auto& c : st.columnSpecs) {
        TempColumn col{c.name, c.declType, {}, c.notNull, c.primaryKey};
        // A column without a default keeps an empty string, which means none. A default that is no
        // literal must therefore raise an error here, or it would be lost without notice.
        if (c.defaultValue) {
            col.defaultValue = DefaultLiteral(*c.defaultValue);
            if (!IsDefaultLiteral(col.defaultValue))
                throw EDatabaseError(QStringLiteral("ORA-03001: unimplemented feature: a default of a global temporary "
                                                    "table is a literal (line %1, column %2)")
                                         .arg(c.defaultValue->pos.line)
                                         .arg(c.defaultValue->pos.column));
        }
        t.columns.push_back(col);
    }
    for (const auto& k : st.keys) {
        TempKey key;
        key.primary = k.primary;
        for (const QString& c : k.columns)
            key.columns << c;
        t.keys.push_back(key);
    }
    return t;
}

} // namespace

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
    // The tree stays owned by this function and is changed by the checker, so what the caller
    // needs later is copied into t.
    StatementP st = Parse(sql);
    auto t = std::make_shared<Translation>();
    t->kind = st->kind;
    switch (st->kind) {
    case Statement::Select: {
        TranslateRunnable(*st, catalog, sql, *t, options);
        // Has to follow TranslateRunnable, because the types and sizes of the result columns are
        // read from the checked query.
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
        // Statements become steps in the order they are written, and NULL adds none: a block with
        // NULL, an INSERT and a DELETE gives two steps. The kind of the translation remains Block.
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
        // The returned parameters are dropped here; the call is made for its checks and for what
        // it settles in the tree.
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        // the catalog keeps a global temporary table as data; every connection builds its copy from it
        Emitter em;
        em.dialect = &catalog.dialect();
        AddSteps(*t, st->temporary ? em.CreateTable(TempTableOf(*st)) : em.CreateTable(*st));
        break;
    }
    case Statement::CreateIndex: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        TempIndex index{ObjectName(*st), st->target->sqlName, st->unique, {}};
        // Each index expression is reduced to the name of the column it refers to, found through
        // the source and position held in the checked tree.
        for (const auto& e : st->indexExprs)
            index.columns << e->source->columns[size_t(e->column)].name;
        // an index of a global temporary table: every connection's copy gets it
        const TableInfo* table = catalog.Find(st->target->sqlName);
        Emitter em;
        em.dialect = &catalog.dialect();
        // A table the catalog does not find counts as a permanent one.
        AddSteps(*t, em.CreateIndex(index, table && table->temp));
        break;
    }
    case Statement::CreateView: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        // The column types travel to the emitter as one text with a line for each column, in
        // select order, for example NUMBER, then DATE on the next line.
        QStringList types;
        for (const auto& c : st->query->columns)
            types << DeclaredTypeOf(c);
        Emitter em;
        em.dialect = &catalog.dialect();
        em.planRewrites = options.planRewrites;
        em.routineBodies = &options.routineBodies;
        AddSteps(*t, em.CreateView(*st, ObjectName(*st), types.join(QLatin1Char('\n'))));
        break;
    }
    case Statement::Drop: {
        Checker(catalog, sql).Check(*st);
        t->changesSchema = true;
        const QString name = ObjectName(*st);
        Emitter em;
        em.dialect = &catalog.dialect();
        // An index is dropped by its own name without a catalog lookup. Other objects use the name
        // and the temporary flag held by the catalog entry.
        if (st->objectKind == QLatin1String("INDEX")) {
            AddSteps(*t, em.Drop(st->objectKind, name, false));
        } else {
            const TableInfo* info = catalog.Find(name);
            AddSteps(*t, em.Drop(st->objectKind, info->name, info->temp));
        }
        break;
    }
    // Adds no steps: the caller gets the setting and its value and has to apply them itself.
    case Statement::SetRole:
    case Statement::AlterSession:
        t->setting = st->setting;
        t->value = st->value;
        break;
    // The kind set at the top is the whole result, with an empty list of steps.
    case Statement::Commit:
    case Statement::Rollback:
    case Statement::Null:
        break;
    }
    return t;
}

} // namespace db::oracle

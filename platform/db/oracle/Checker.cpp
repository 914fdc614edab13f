/*
 * Gives meaning to a parsed statement before it is translated: names are bound to sources and
 * columns, expressions get a type, and what Oracle would refuse or the dialect cannot run ends in
 * an exception with an ORA number. Check picks the path by statement kind; from there CheckQuery,
 * CheckBlock and CheckExpr call each other down through the sub-queries, and the results are
 * written into the tree itself. Names resolve against scopes_, a stack with the innermost block
 * last, and against commonTables_, the WITH queries visible at that point. The other members are
 * flags and depths of the clause being checked, which CheckQuery puts aside for a sub-query and
 * restores after it. A block's FROM has to be checked before its expressions, and its select list
 * before its ORDER BY.
 */
#include "Checker.h"

#include "Functions.h"
#include "Rewrites.h"
#include "db/Value.h"

#include <QSet>

#include <climits>
#include <cmath>
#include <unordered_map>

namespace db::oracle {

namespace {

// A column name given twice by an inline view cannot be told apart (Oracle: ORA-00918).
bool Duplicated(const Source& s, int col)
{
    // A catalog table cannot have two columns of one name, so the scan is for the other sources.
    // It compares exactly: in a view over SELECT a, b AS a column 0 meets its twin at index 1,
    // while columns "a" and "A" stay distinct.
    if (s.isTable)
        return false;
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (int(i) != col && s.columns[i].name == s.columns[size_t(col)].name)
            return true;
    return false;
}

// An exact match wins over one that differs in case, hence two passes: with columns "Id" and "ID"
// the name ID gives index 1, not 0. The result is -1 when neither pass finds one, so callers must
// test it before indexing.
int FindColumn(const Source& s, const QString& name)
{
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].name == name)
            return int(i);
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A routine declared to return any type becomes Unknown, which the set operation check accepts
// beside every other type.
Type TypeOfRoutine(SqlType t)
{
    switch (t) {
    case SqlType::Number: return Type::Number;
    case SqlType::Varchar2: return Type::Text;
    case SqlType::Date: return Type::Date;
    case SqlType::Blob: return Type::Blob;
    case SqlType::Any: break;
    }
    return Type::Unknown;
}

// Writes a dotted name for messages, each part in its own quotes: parts T and X give "T"."X".
QString Quoted(const std::vector<QString>& parts)
{
    QStringList q;
    for (const auto& p : parts)
        q << QLatin1Char('"') + p + QLatin1Char('"');
    return q.join(QLatin1Char('.'));
}

} // namespace

// Builds the name under which the catalog stores an object: LIVROS and EMPRESA give
// LIVROS.EMPRESA, an empty schema gives the bare name.
QString Checker::TableName(const QString& schema, const QString& name)
{
    return schema.isEmpty() ? name : schema + QLatin1Char('.') + name;
}

// Does not return. Callers rely on that: they dereference a pointer or use an index right after
// the test that led here.
void Checker::Fail(const QString& msg, Pos pos) const
{
    throw EDatabaseError(QStringLiteral("%1 (line %2, column %3)").arg(msg).arg(pos.line).arg(pos.column));
}

// The reference leads into the catalog's cache, so callers copy the name and columns they need
// into a Source instead of keeping it.
const TableInfo& Checker::Table(const QString& schema, const QString& name, Pos pos)
{
    // A name without schema is the table of exactly that name: the schema-less objects
    // (and DUAL, which never reaches here) live beside "SCHEMA.TABLE" tables in one file.
    QString full = TableName(schema, name);
    const TableInfo* t = catalog_.Find(full);
    if (!t)
        Fail(QStringLiteral("ORA-00942: table or view does not exist: %1").arg(full), pos);
    return *t;
}

// Hands back the table it was given, so that it can wrap a call of Table. It tests the stored
// name, not the spelling used in the statement.
const TableInfo& Checker::Writable(const TableInfo& t, Pos pos) const
{
    // The engine's own tables change only through the engine (CREATE, DROP), never by hand.
    if (catalog_.IsEngineTable(t.name))
        Fail(QStringLiteral("ORA-01031: insufficient privileges: %1").arg(t.name), pos);
    return t;
}

// Returns the bind names in capitals, each once, in the order the checker meets them, which need
// not be the order in the text. WHERE is checked before the select list, so SELECT :a FROM t WHERE
// x = :b gives B, A, and bindIndex is 1 for b and 2 for a.
QStringList Checker::Check(Statement& st)
{
    binds_.clear();
    scopes_.clear();
    switch (st.kind) {
    case Statement::Select:
        CheckQuery(*st.query);
        break;
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete: {
        const TableInfo& t = Writable(Table(st.schema, st.name, st.namePos), st.namePos);
        // The target table is made a Source like one in FROM, so that CheckName can resolve the
        // statement's names against it.
        st.target = std::make_unique<Source>();
        st.target->isTable = true;
        st.target->temp = t.temp;
        st.target->sqlName = t.name;
        st.target->columns = t.columns;
        st.target->alias = st.alias.isEmpty() ? st.name : st.alias;
        // Without an alias emitAlias equals sqlName. CheckName takes that equality as the sign
        // that a table has no alias and may be named as SCHEMA.TABLE.COLUMN.
        st.target->emitAlias = st.alias.isEmpty() ? t.name : st.alias;
        if (st.kind != Statement::Delete) {
            if (st.columns.empty() && st.kind == Statement::Insert) {
                // An INSERT without a column list fills the table's columns in their stored order;
                // a list, like the SET columns of an UPDATE, is looked up name by name.
                st.targets = t.columns;
            } else {
                for (const QString& c : st.columns) {
                    int i = FindColumn(*st.target, c);
                    if (i < 0)
                        Fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(c), st.namePos);
                    st.targets.push_back(t.columns[size_t(i)]);
                }
            }
        }
        if (st.kind == Statement::Insert && st.query) {
            // The query is checked before the target enters a scope, so its names cannot resolve
            // to the table being filled. Only the number of columns is compared here, not their
            // types.
            CheckQuery(*st.query);
            if (st.query->columns.size() != st.targets.size())
                Fail(st.query->columns.size() > st.targets.size() ? QStringLiteral("ORA-00913: too many values")
                                                                   : QStringLiteral("ORA-00947: not enough values"),
                     st.query->pos);
            break;
        }
        // From here to the pop, the values and the WHERE see the target's columns; a sub-query
        // inside them sees these too, as an outer scope.
        scopes_.push_back(Scope{{st.target.get()}, nullptr, false});
        sawAggregate_ = false;
        for (auto& v : st.values)
            CheckExpr(*v);
        if (st.kind == Statement::Insert && st.values.size() != st.targets.size())
            Fail(st.values.size() > st.targets.size() ? QStringLiteral("ORA-00913: too many values")
                                                      : QStringLiteral("ORA-00947: not enough values"),
                 st.pos);
        if (st.where)
            CheckExpr(*st.where);
        scopes_.pop_back();
        // sub-queries keep their own aggregates and ROWNUM; the statement's own cannot be run
        if (sawAggregate_)
            Fail(QStringLiteral("ORA-00934: group function is not allowed here"), st.pos);
        // Collects the values and the WHERE in one list. A statement without WHERE adds a null
        // pointer, which the test before Walk passes over.
        for (Expr* e : [&] {
                 std::vector<Expr*> all;
                 for (auto& v : st.values)
                     all.push_back(v.get());
                 all.push_back(st.where.get());
                 return all;
             }())
            if (e)
                Walk(*e, [&](Expr& x) {
                    if (x.kind == Expr::RowNum)
                        Fail(QStringLiteral("ORA-03001: unimplemented feature: ROWNUM in INSERT, UPDATE or DELETE "
                                            "outside a sub-query"),
                             x.pos);
                });
        break;
    }
    case Statement::CreateTable: {
        QString full = TableName(st.schema, st.name);
        // Tables and views share one set of names, so a view of that name also blocks the new
        // table.
        if (catalog_.Find(full))
            Fail(QStringLiteral("ORA-00955: name is already used by an existing object: %1").arg(full), st.namePos);
        // No scope is open here, so a default that names a column fails with ORA-00904, while
        // literals and functions pass.
        for (auto& c : st.columnSpecs)
            if (c.defaultValue)
                CheckExpr(*c.defaultValue);
        break;
    }
    case Statement::CreateIndex: {
        // The table comes as one string and is split at its first dot: LIVROS.EMPRESA has it at 6,
        // so left(6) is LIVROS and mid(7) is EMPRESA. Without a dot the schema is empty.
        int dot = st.indexTable.indexOf(QLatin1Char('.'));
        const TableInfo& t = Writable(dot < 0 ? Table(QString(), st.indexTable, st.namePos)
                                              : Table(st.indexTable.left(dot), st.indexTable.mid(dot + 1), st.namePos),
                                      st.namePos);
        st.target = std::make_unique<Source>();
        st.target->isTable = true;
        st.target->temp = t.temp;
        st.target->sqlName = t.name;
        st.target->columns = t.columns;
        // An index takes plain column names only; an expression or a qualified name is refused,
        // quoted as written in the statement. Source and column are set directly, since there is
        // no scope for CheckExpr to search.
        for (auto& e : st.indexExprs) {
            if (e->kind != Expr::Name || e->parts.size() != 1 || FindColumn(*st.target, e->parts[0]) < 0)
                Fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier")
                         .arg(sql_.mid(e->srcBegin, e->srcEnd - e->srcBegin)),
                     e->pos);
            e->column = FindColumn(*st.target, e->parts[0]);
            e->source = st.target.get();
        }
        break;
    }
    case Statement::CreateView:
        CheckQuery(*st.query);
        if (!st.columns.empty() && st.columns.size() != st.query->columns.size())
            Fail(QStringLiteral("ORA-01730: invalid number of column names specified"), st.namePos);
        // The view's own column names replace those of the query after CheckQuery, so an ORDER BY
        // inside the query was still resolved by the original names. An empty list keeps them.
        for (size_t i = 0; i < st.columns.size(); ++i)
            st.query->columns[i].name = st.columns[i];
        if (!st.orReplace && catalog_.Find(TableName(st.schema, st.name)))
            Fail(QStringLiteral("ORA-00955: name is already used by an existing object: %1")
                     .arg(TableName(st.schema, st.name)),
                 st.namePos);
        break;
    case Statement::Drop:
        // The catalog lists tables and views but no indexes, so the name of an index cannot be
        // looked up here.
        if (st.objectKind != QLatin1String("INDEX")) {
            const TableInfo& t = Writable(Table(st.schema, st.name, st.namePos), st.namePos);
            // Any kind other than VIEW counts as a table: DROP TABLE on a view and DROP VIEW on a
            // table both end in an error.
            if (t.view != (st.objectKind == QLatin1String("VIEW")))
                Fail(st.objectKind == QLatin1String("VIEW") ? QStringLiteral("ORA-00942: view does not exist")
                                                           : QStringLiteral("ORA-00942: table does not exist"),
                     st.namePos);
        }
        break;
    case Statement::Call:
        // A call written without parentheses arrives as a Name. It goes straight to CheckRoutine,
        // past CheckName and CheckCall, so neither a column nor a built-in function is considered.
        if (st.call->kind == Expr::Name)
            st.call->kind = Expr::Call;
        CheckRoutine(*st.call, st.call->parts.size() == 1 ? st.call->parts[0]
                                                          : QStringList(st.call->parts.begin(), st.call->parts.end())
                                                                .join(QLatin1Char('.')));
        break;
    // Other kinds pass without checks and return an empty bind list.
    default:
        break;
    }
    return binds_;
}

// Gives the query fresh flags and restores those of the enclosing one at the end. scopes_ is
// deliberately kept, since a correlated sub-query has to find the columns of the outer blocks.
void Checker::CheckQuery(Query& q)
{
    bool savedAgg = sawAggregate_, savedMarks = allowMarks_, savedWindows = windowsAllowed_;
    int savedAggDepth = aggDepth_, savedOr = orDepth_, savedOuterMarks = outerMarks_;
    sawAggregate_ = false;
    allowMarks_ = false;
    windowsAllowed_ = false;
    // With the depth back at zero, the MAX in SUM((SELECT MAX(x) FROM t)) is not taken for a
    // nested aggregate.
    aggDepth_ = 0;
    orDepth_ = 0;
    const size_t commonTablesBefore = commonTables_.size();
    // WITH queries are checked in order and each is added to commonTables_, so a later one can
    // read those before it.
    for (auto& c : q.with)
        CheckCommonTable(c);
    if (q.kind == Query::Select) {
        CheckBlock(*q.block, &q.orderBy, q);
    } else {
        CheckQuery(*q.left);
        if (CommonTable* c = q.recursiveOf) {
            // the first branch gives the recursive query its columns; the second reads them
            if (c->columns.size() != q.left->columns.size())
                Fail(QStringLiteral("ORA-32038: number of WITH clause column names does not match number of elements in "
                                    "select list"),
                     c->pos);
            c->outputs = q.left->columns;
            for (size_t i = 0; i < c->columns.size(); ++i)
                c->outputs[i].name = c->columns[i];
            // Set between the two branches on purpose: a reference to itself in the first one
            // still finds the query not ready and fails with ORA-32043, one in the second finds
            // the columns just stored.
            c->ready = true;
        }
        CheckQuery(*q.right);
        FinishSetOperation(q);
    }
    // The names of this query's WITH clause end with it; those of the enclosing queries lie below
    // this mark and stay.
    commonTables_.resize(commonTablesBefore);
    sawAggregate_ = savedAgg;
    allowMarks_ = savedMarks;
    windowsAllowed_ = savedWindows;
    aggDepth_ = savedAggDepth;
    orDepth_ = savedOr;
    outerMarks_ = savedOuterMarks;  // a sub-query in WHERE must not hide the marks before it
}

// Joins the columns of two checked branches: names come from the left one, types and sizes from
// both. Both branches must have been through CheckQuery.
void Checker::FinishSetOperation(Query& q)
{
    if (q.left->columns.size() != q.right->columns.size())
        Fail(QStringLiteral("ORA-01789: query block has incorrect number of result columns"), q.right->pos);
    q.columns = q.left->columns;
    for (size_t i = 0; i < q.columns.size(); ++i) {
        const Type a = q.columns[i].type, b = q.right->columns[i].type;
        // A bind (Unknown) or a NULL literal goes with any type; two known types must be equal.
        const bool open = a == Type::Unknown || a == Type::Null || b == Type::Unknown || b == Type::Null;
        if (!open && a != b)
            Fail(QStringLiteral("ORA-01790: expression must have same datatype as corresponding expression"),
                 q.right->pos);
        q.columns[i].type = CommonType(q.columns[i].type, q.right->columns[i].type);
        // The wider size wins: text of 10 united with text of 30 gives 30.
        q.columns[i].size = std::max(q.columns[i].size, q.right->columns[i].size);
    }
    // The scopes of the branches are closed by now, so the order can only name output columns or
    // positions.
    CheckOrderBy(q.orderBy, q.columns, true);
}

namespace {

// Whether a query reads a table of that name (without schema) anywhere.
bool ReadsTable(const Query& q, const QString& name);

// Descends into arguments and sub-queries, and from there through the overload for queries back
// into expressions. It runs on the tree as parsed, before any name is resolved, so it can only
// compare names.
bool ReadsTable(const Expr& e, const QString& name)
{
    if (e.sub && ReadsTable(*e.sub, name))
        return true;
    for (const auto& a : e.args)
        if (a && ReadsTable(*a, name))
            return true;
    return false;
}

bool ReadsTable(const Query& q, const QString& name)
{
    for (const auto& c : q.with)
        if (ReadsTable(*c.query, name))
            return true;
    // A set operation has no block of its own; its tables are in its two branches.
    if (q.kind != Query::Select)
        return ReadsTable(*q.left, name) || ReadsTable(*q.right, name);
    const Block& b = *q.block;
    for (const auto& f : b.from) {
        // A name with a schema means a catalog table and does not count; CheckSource follows the
        // same rule when it looks for WITH queries.
        if (f.ref.kind == TableRef::Table && f.ref.schema.isEmpty() && f.ref.name == name)
            return true;
        if (f.ref.sub && ReadsTable(*f.ref.sub, name))
            return true;
        if (f.on && ReadsTable(*f.on, name))
            return true;
    }
    for (const auto& it : b.items)
        if (it.expr && ReadsTable(*it.expr, name))
            return true;
    for (const Expr* e : {b.where.get(), b.having.get()})
        if (e && ReadsTable(*e, name))
            return true;
    return false;
}

} // namespace

// Oracle has no keyword for recursion, so a WITH query is recursive when it reads its own name. A
// plain one is checked first and then published with its columns; a recursive one has to be
// published before its check, or its second branch could not find it.
void Checker::CheckCommonTable(CommonTable& c)
{
    c.recursive = ReadsTable(*c.query, c.name);
    if (!c.recursive) {
        CheckQuery(*c.query);
        if (!c.columns.empty() && c.columns.size() != c.query->columns.size())
            Fail(QStringLiteral("ORA-32038: number of WITH clause column names does not match number of elements in "
                                "select list"),
                 c.pos);
        c.outputs = c.query->columns;
        // The column list is optional here; when given, its length was just compared, so the index
        // stays within outputs.
        for (size_t i = 0; i < c.columns.size(); ++i)
            c.outputs[i].name = c.columns[i];
        c.ready = true;
        commonTables_.push_back(&c);
        return;
    }
    if (c.columns.empty())
        Fail(QStringLiteral("ORA-32039: recursive WITH clause must have column alias list"), c.pos);
    if (c.query->kind != Query::UnionAll)
        Fail(QStringLiteral("ORA-32040: recursive WITH clause must use a UNION ALL operation"), c.pos);
    // Tells CheckQuery to fill in this entry's columns as soon as the first branch is checked.
    c.query->recursiveOf = &c;
    // Added before CheckQuery notes the length of commonTables_, so the cut at the end of that
    // call leaves this entry in place for the queries that follow.
    commonTables_.push_back(&c);
    CheckQuery(*c.query);
}

// Builds the Source that names in the block resolve against. The TableRef owns it; scopes and
// expressions hold plain pointers to it.
void Checker::CheckSource(TableRef& r)
{
    auto s = std::make_unique<Source>();
    switch (r.kind) {
    case TableRef::Table: {
        if (r.schema.isEmpty()) {
            // Searched from the end, so an inner WITH query hides an outer one of the same name,
            // and both hide a catalog table. A name with a schema skips this search.
            for (auto c = commonTables_.rbegin(); c != commonTables_.rend(); ++c) {
                if ((*c)->name != r.name)
                    continue;
                if (!(*c)->ready)
                    Fail(QStringLiteral("ORA-32043: recursive WITH clause needs an initialization branch"), r.pos);
                s->commonTable = true;
                s->sqlName = (*c)->name;
                s->columns = (*c)->outputs;
                s->alias = r.alias.isEmpty() ? r.name : r.alias;
                s->emitAlias = s->alias;
                r.source = std::move(s);
                return;
            }
        }
        const TableInfo& t = Table(r.schema, r.name, r.pos);
        s->isTable = true;
        s->temp = t.temp;
        s->sqlName = t.name;
        s->columns = t.columns;
        s->alias = r.alias.isEmpty() ? r.name : r.alias;
        s->emitAlias = r.alias.isEmpty() ? t.name : r.alias;
        break;
    }
    case TableRef::Dual:
        // DUAL is described here, without the catalog: one text column DUMMY of size 1.
        s->columns.push_back(ColumnDef{QStringLiteral("DUMMY"), Type::Text, 1});
        s->alias = r.alias.isEmpty() ? QStringLiteral("DUAL") : r.alias;
        s->emitAlias = s->alias;
        break;
    case TableRef::Subquery:
        CheckQuery(*r.sub);
        s->columns = r.sub->columns;
        s->alias = r.alias;
        // An inline view without alias gets a numbered one (_V1, _V2) for the emitted SQL only.
        // Its alias stays empty, so no qualifier in the statement can refer to it.
        s->emitAlias = r.alias.isEmpty() ? QStringLiteral("_V%1").arg(++viewCounter_) : r.alias;
        break;
    }
    r.source = std::move(s);
}

// Checks the clauses of one SELECT in the order their results are needed: FROM gives the scope,
// WHERE the (+) marks, the select list the output columns, and ORDER BY comes last because it can
// name those. The columns are left in q for the query around it.
void Checker::CheckBlock(Block& b, std::vector<OrderItem>* orderBy, Query& q)
{
    // All sources are built before the scope opens, so an inline view cannot see its neighbours in
    // FROM, only the blocks outside this one.
    for (auto& f : b.from)
        CheckSource(f.ref);
    Scope sc;
    sc.block = &b;
    for (auto& f : b.from)
        sc.sources.push_back(f.ref.source.get());
    scopes_.push_back(sc);

    for (auto& f : b.from)
        if (f.on)
            CheckExpr(*f.on);
    Block* savedHierarchy = hierarchy_;
    // Null for a block without CONNECT BY, so LEVEL in a plain sub-query is refused even when the
    // block around it is hierarchical.
    hierarchy_ = b.connectBy ? &b : nullptr;
    if (b.connectBy) {
        // walked as a recursive query over one table (or DUAL)
        if (b.from.size() != 1 || b.from[0].ref.kind == TableRef::Subquery || b.from[0].ref.source->commonTable)
            Fail(QStringLiteral("ORA-03001: unimplemented feature: CONNECT BY over a join, an inline view or a WITH "
                                "query is not supported"),
                 b.connectBy->pos);
        if (b.startWith)
            CheckExpr(*b.startWith);
        // PRIOR is accepted only while this is set. START WITH was checked before, so a PRIOR
        // there is an error.
        inConnectBy_ = true;
        CheckExpr(*b.connectBy);
        inConnectBy_ = false;
        bool rownum = false;
        for (Expr* c : {b.startWith.get(), b.connectBy.get()})
            if (c)
                Walk(*c, [&](Expr& x) { rownum = rownum || x.kind == Expr::RowNum || x.over; });
        if (rownum)
            Fail(QStringLiteral("ORA-03001: unimplemented feature: ROWNUM or an analytic function in CONNECT BY is not "
                                "supported"),
                 b.connectBy->pos);
    }
    int marks = 0;
    if (b.where) {
        // The (+) mark is legal in WHERE alone. CheckName counts the marks: a.id = b.id(+) AND
        // b.x(+) = 1 leaves 2, and any count above zero makes the block go through
        // ConvertOuterJoins.
        allowMarks_ = true;
        outerMarks_ = 0;
        CheckExpr(*b.where);
        allowMarks_ = false;
        marks = outerMarks_;
    }
    q.columns.clear();
    windowsAllowed_ = true;
    for (auto& it : b.items) {
        // A star becomes one output per column, in the order of FROM. A qualifier picks the
        // sources whose alias or stored name matches it.
        if (it.star) {
            bool any = false;
            for (Source* s : scopes_.back().sources) {
                if (!it.starQualifier.isEmpty() && s->alias != it.starQualifier &&
                    s->sqlName.compare(it.starQualifier, Qt::CaseInsensitive) != 0 &&
                    s->alias.compare(it.starQualifier, Qt::CaseInsensitive) != 0)
                    continue;
                any = true;
                s->referenced = true;
                // Tested per source: a name given twice by one inline view is an error, but ID in
                // two joined tables simply gives two outputs called ID.
                for (size_t i = 0; i < s->columns.size(); ++i)
                    if (Duplicated(*s, int(i)))
                        Fail(QStringLiteral("ORA-00918: column ambiguously defined: \"%1\"").arg(s->columns[i].name),
                             it.pos);
                for (size_t i = 0; i < s->columns.size(); ++i)
                    it.outs.push_back({s->columns[i].name, s->columns[i].type, s->columns[i].size, s, int(i),
                                       s->columns[i].fixed});
            }
            if (!any)
                Fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(it.starQualifier), it.pos);
        } else {
            CheckExpr(*it.expr);
            int size = 0;
            bool fixed = false;
            // Only a plain column passes on its size and fixed flag; a computed item gets 0. A
            // column of size 60 stays 60 as NAME, but UPPER(NAME) has size 0.
            if (it.expr->kind == Expr::Name && it.expr->source && it.expr->column >= 0) {
                size = it.expr->source->columns[size_t(it.expr->column)].size;
                fixed = it.expr->source->columns[size_t(it.expr->column)].fixed;
            }
            it.outs.push_back({it.alias.isEmpty() ? OutputName(*it.expr) : it.alias, it.expr->type, size, nullptr, -1,
                               fixed});
        }
        for (const auto& o : it.outs) {
            ColumnDef c{o.name, o.type, o.size};
            c.fixed = o.fixed;
            q.columns.push_back(c);
        }
    }
    windowsAllowed_ = false;
    for (auto& g : b.groupBy) {
        // ROLLUP and CUBE are grouping syntax and not functions. Only their arguments are checked,
        // since CheckCall would look them up as functions or routines.
        if (g->kind == Expr::Call && g->parts.size() == 1 && !g->over &&
            (g->parts[0] == QLatin1String("ROLLUP") || g->parts[0] == QLatin1String("CUBE"))) {
            for (auto& a : g->args)
                CheckExpr(*a);
            continue;
        }
        CheckExpr(*g);
    }
    ExpandGroupingSets(b);
    if (b.having)
        CheckExpr(*b.having);
    // Read after HAVING, so that an aggregate found only there makes the block an aggregate one
    // even without GROUP BY. Those inside sub-queries do not count, because CheckQuery restored
    // the flag.
    b.aggregate = sawAggregate_ || !b.groupBy.empty();
    if (marks)
        ConvertOuterJoins(b);
    ExtractRownum(b);
    if (b.connectBy && b.rownumLimit)
        Fail(QStringLiteral("ORA-03001: unimplemented feature: a ROWNUM limit on a hierarchical query is not supported"),
             b.connectBy->pos);
    if (!b.groupingSets.empty() && b.rownumLimit)
        Fail(QStringLiteral("ORA-03001: unimplemented feature: a ROWNUM limit with ROLLUP or CUBE is not supported"),
             b.groupBy.front()->pos);
    // The scope is still open, so the order may also use columns that are not selected.
    if (orderBy) {
        windowsAllowed_ = true;
        CheckOrderBy(*orderBy, q.columns, false);
        windowsAllowed_ = false;
    }
    hierarchy_ = savedHierarchy;
    scopes_.pop_back();
}

// GROUP BY a, ROLLUP(b, c) groups by (a, b, c), (a, b) and (a); CUBE(b, c) by every subset of
// its expressions. The emitter runs one grouping per set.
void Checker::ExpandGroupingSets(Block& b)
{
    bool any = false;
    for (auto& g : b.groupBy)
        any = any || (g->kind == Expr::Call && g->parts.size() == 1 && !g->over &&
                      (g->parts[0] == QLatin1String("ROLLUP") || g->parts[0] == QLatin1String("CUBE")));
    if (!any)
        return;
    // Starts with one empty set, the neutral element of the product below; with no set at all
    // every product would be empty.
    std::vector<std::vector<const Expr*>> sets{{}};
    for (auto& g : b.groupBy) {
        std::vector<std::vector<const Expr*>> factor;
        const bool rollup = g->kind == Expr::Call && g->parts.size() == 1 && g->parts[0] == QLatin1String("ROLLUP");
        const bool cube = g->kind == Expr::Call && g->parts.size() == 1 && g->parts[0] == QLatin1String("CUBE");
        if (rollup) {
            // Counts down from all arguments to none, as n is lowered before the body runs:
            // ROLLUP(b, c) goes through n = 2, 1, 0 and gives (b, c), (b) and ().
            for (size_t n = g->args.size() + 1; n-- > 0;) {
                std::vector<const Expr*> prefix;
                for (size_t i = 0; i < n; ++i)
                    prefix.push_back(g->args[i].get());
                factor.push_back(prefix);
            }
        } else if (cube) {
            const size_t n = g->args.size();
            if (n > 8)
                Fail(QStringLiteral("ORA-03001: unimplemented feature: CUBE of more than 8 expressions is not supported"),
                     g->pos);
            // Each mask is one subset, with the first argument on the highest bit, so larger sets
            // of leading arguments come early: for CUBE(b, c) mask 3 gives (b, c), 2 gives (b), 1
            // gives (c) and 0 gives ().
            for (size_t mask = (size_t(1) << n); mask-- > 0;) {
                std::vector<const Expr*> subset;
                for (size_t i = 0; i < n; ++i)
                    if (mask & (size_t(1) << (n - 1 - i)))
                        subset.push_back(g->args[i].get());
                factor.push_back(subset);
            }
        } else {
            // A plain expression is a factor with a single set, so it ends up in every grouping.
            factor.push_back({g.get()});
        }
        // Combines each set so far with each set of this factor: a with ROLLUP(b, c) makes 1 x 3 =
        // 3 sets, ROLLUP(b) with ROLLUP(c) makes 2 x 2 = 4.
        std::vector<std::vector<const Expr*>> product;
        for (const auto& left : sets)
            for (const auto& right : factor) {
                auto joined = left;
                joined.insert(joined.end(), right.begin(), right.end());
                product.push_back(std::move(joined));
            }
        sets = std::move(product);
        if (rollup || cube)
            for (auto& a : g->args)
                b.groupingExprs.push_back(a.get());
        else
            b.groupingExprs.push_back(g.get());
    }
    // CUBE of 8 expressions gives exactly 256 sets and passes; a ROLLUP(x) beside it doubles that
    // to 512 and is refused.
    if (sets.size() > 256)
        Fail(QStringLiteral("ORA-03001: unimplemented feature: more than 256 grouping sets is not supported"),
             b.groupBy.front()->pos);
    b.groupingSets = std::move(sets);
}

// An item is a position, the name of an output column, or an expression over the sources; the last
// is open to a single SELECT only, not to a set operation (compound). For the first two outputRef
// holds the position, counted from 1.
void Checker::CheckOrderBy(std::vector<OrderItem>& items, const std::vector<ColumnDef>& outputs, bool compound)
{
    for (auto& o : items) {
        Expr& e = *o.expr;
        // a signed number is a constant to Oracle and a position out of range to SQLite
        if (e.kind == Expr::Unary && e.args[0]->kind == Expr::NumberLit &&
            (e.text == QLatin1String("-") || e.text == QLatin1String("+")))
            Fail(QStringLiteral("ORA-01785: ORDER BY item must be the number of a SELECT-list expression"), e.pos);
        if (e.kind == Expr::NumberLit) {
            bool ok = false;
            // A literal such as 1.5 does not convert to int and fails like a position outside the
            // select list.
            int n = e.text.toInt(&ok);
            if (!ok || n < 1 || n > int(outputs.size()))
                Fail(QStringLiteral("ORA-01785: ORDER BY item must be the number of a SELECT-list expression"), e.pos);
            e.outputRef = n;
            continue;
        }
        // An output name goes before a table column of the same name: in SELECT price AS name FROM
        // t ORDER BY name the first output matches, outputRef becomes 1 and the column NAME is not
        // looked at. Of several equal names the first is taken.
        if (e.kind == Expr::Name && e.parts.size() == 1) {
            int found = 0;
            for (size_t i = 0; i < outputs.size(); ++i)
                if (outputs[i].name == e.parts[0]) {
                    found = int(i) + 1;
                    break;
                }
            if (found) {
                e.outputRef = found;
                continue;
            }
        }
        if (compound)
            Fail(QStringLiteral("ORA-01785: ORDER BY item must be the number of a SELECT-list expression"), e.pos);
        CheckExpr(e);
    }
}

// Names a select item without alias as Oracle does: a column by its stored name, an expression by
// its text in capitals without spaces. Quoted parts are copied unchanged, so nvl(a, 'x y') becomes
// NVL(A,'x y'). The expression must have been checked, since source, column and rowid are set
// there.
QString Checker::OutputName(const Expr& e) const
{
    if (e.kind == Expr::Name && e.source && e.column >= 0)
        return e.source->columns[size_t(e.column)].name;
    if (e.rowid)
        return QStringLiteral("ROWID");
    QString out;
    QChar quote;
    for (qsizetype i = e.srcBegin; i < e.srcEnd && i < sql_.size(); ++i) {
        QChar c = sql_[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (!c.isSpace()) {
            out += c.toUpper();
        }
    }
    return out;
}

// Sets the type of an expression after those of its operands. It may also change the node:
// CheckName turns a Name into LEVEL or a routine call.
void Checker::CheckExpr(Expr& e)
{
    switch (e.kind) {
    case Expr::NumberLit: e.type = Type::Number; return;
    case Expr::StringLit: e.type = Type::Text; return;
    case Expr::DateLit: e.type = Type::Date; return;
    case Expr::NullLit: e.type = Type::Null; return;
    case Expr::Bind: {
        // Names are compared in capitals, so :id and :ID share one entry and one index. The type
        // of the value is not known here.
        QString n = e.text.toUpper();
        int i = int(binds_.indexOf(n));
        if (i < 0) {
            binds_ << n;
            i = int(binds_.size()) - 1;
        }
        e.bindIndex = i + 1;
        e.type = Type::Unknown;
        return;
    }
    case Expr::Name: CheckName(e); return;
    case Expr::Call: CheckCall(e); return;
    // The star of COUNT(*) does not get here, because CheckCall leaves it out; any other is an
    // error.
    case Expr::Star: Fail(QStringLiteral("ORA-00936: missing expression"), e.pos);
    case Expr::Unary:
        if (e.text == QLatin1String("PRIOR")) {
            if (!inConnectBy_)
                Fail(QStringLiteral("ORA-03001: unimplemented feature: PRIOR outside CONNECT BY is not supported"), e.pos);
            inConnectBy_ = false;  // PRIOR PRIOR x is no better
            CheckExpr(*e.args[0]);
            inConnectBy_ = true;
            e.type = e.args[0]->type;
            return;
        }
        CheckExpr(*e.args[0]);
        e.type = e.text == QLatin1String("NOT") ? Type::Bool : Type::Number;
        return;
    case Expr::Binary: {
        const QString& op = e.text;
        bool isOr = op == QLatin1String("OR");
        // A depth and not a flag, since ORs nest: leaving the inner one must not make (+) legal
        // again inside the outer one.
        if (isOr)
            ++orDepth_;
        CheckExpr(*e.args[0]);
        CheckExpr(*e.args[1]);
        if (isOr)
            --orDepth_;
        // An operand not known to be a date counts as a number: DATE - DATE is a number of days,
        // DATE + 1 and 1 + DATE are dates, and SYSDATE - :n is a date although the type of :n is
        // unknown.
        Type l = e.args[0]->type, r = e.args[1]->type;
        if (op == QLatin1String("||"))
            e.type = Type::Text;
        else if (op == QLatin1String("+") || op == QLatin1String("-")) {
            if (l == Type::Date && r == Type::Date && op == QLatin1String("-"))
                e.type = Type::Number;
            else if (l == Type::Date || (r == Type::Date && op == QLatin1String("+")))
                e.type = Type::Date;
            else
                e.type = Type::Number;
        } else if (op == QLatin1String("*") || op == QLatin1String("/"))
            e.type = Type::Number;
        else
            e.type = Type::Bool;
        return;
    }
    case Expr::IsNull:
    case Expr::Like:
    case Expr::Between:
        for (auto& a : e.args)
            CheckExpr(*a);
        // Only a literal escape character can be measured here; a bind or an expression passes.
        if (e.kind == Expr::Like && e.args.size() > 2 && e.args[2]->kind == Expr::StringLit &&
            e.args[2]->text.size() != 1)
            Fail(QStringLiteral("ORA-01425: escape character must be character string of length 1"), e.args[2]->pos);
        e.type = Type::Bool;
        return;
    case Expr::InList:
        // An IN list is a chain of ORs, so a (+) inside it is refused in the same way.
        ++orDepth_;
        for (auto& a : e.args)
            CheckExpr(*a);
        --orDepth_;
        e.type = Type::Bool;
        return;
    case Expr::InQuery:
        ++orDepth_;
        CheckExpr(*e.args[0]);
        --orDepth_;
        CheckQuery(*e.sub);
        if (e.sub->columns.size() != 1)
            Fail(QStringLiteral("ORA-00913: too many values"), e.sub->pos);
        e.type = Type::Bool;
        return;
    case Expr::Exists:
        CheckQuery(*e.sub);
        e.type = Type::Bool;
        return;
    case Expr::Subquery:
        CheckQuery(*e.sub);
        if (e.sub->columns.size() != 1)
            Fail(QStringLiteral("ORA-00913: too many values"), e.sub->pos);
        e.type = e.sub->columns[0].type;
        return;
    case Expr::Case: {
        Type t = Type::Unknown;
        // The arguments lie as operand (if any), condition and result in turn, then ELSE (if any).
        // With operand, two WHENs and ELSE, indexes 2 and 4 are results by the parity test and 5
        // by the hasElse test. Conditions do not affect the type.
        size_t first = e.hasOperand ? 1 : 0;
        for (size_t i = 0; i < e.args.size(); ++i) {
            CheckExpr(*e.args[i]);
            bool isResult = (i >= first && (i - first) % 2 == 1) || (e.hasElse && i + 1 == e.args.size());
            if (isResult)
                t = CommonType(t, e.args[i]->type);
        }
        // A CASE whose results come to no type but Null counts as text.
        e.type = t == Type::Null ? Type::Text : t;
        return;
    }
    case Expr::RowNum: e.type = Type::Number; return;
    case Expr::Level: e.type = Type::Number; return;
    case Expr::SysDate: e.type = Type::Date; return;
    case Expr::User: e.type = Type::Text; return;
    }
}

// Looks for a name as a column first, from the innermost scope outwards, then as ROWID, LEVEL and
// finally a routine called without parentheses. A real column named LEVEL or like a routine
// therefore wins.
void Checker::CheckName(Expr& e)
{
    const auto& p = e.parts;
    auto resolved = [&](Source* s, int col) {
        // The test is made on use, so an inline view may hold duplicate names as long as no
        // expression refers to them.
        if (Duplicated(*s, col))
            Fail(QStringLiteral("ORA-00918: column ambiguously defined: \"%1\"").arg(s->columns[size_t(col)].name), e.pos);
        e.source = s;
        e.column = col;
        e.type = s->columns[size_t(col)].type;
        s->referenced = true;
        if (e.outerMark) {
            if (!allowMarks_)
                Fail(QStringLiteral("ORA-30563: outer join operator (+) is not allowed here"), e.pos);
            if (orDepth_ > 0)
                Fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"), e.pos);
            ++outerMarks_;
        }
    };
    auto rowid = [&](Source* s) {
        e.source = s;
        e.rowid = true;
        e.type = Type::Text;
    };
    if (p.size() == 1) {
        // The first scope that knows the name ends the search, so a sub-query's column hides one
        // outside. Ambiguity is judged within one scope only.
        for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc) {
            Source* found = nullptr;
            int col = -1;
            for (Source* s : sc->sources) {
                int i = FindColumn(*s, p[0]);
                if (i < 0)
                    continue;
                if (found)
                    Fail(QStringLiteral("ORA-00918: column ambiguously defined: \"%1\"").arg(p[0]), e.pos);
                found = s;
                col = i;
            }
            if (found)
                return resolved(found, col);
        }
        // A bare ROWID belongs to the innermost block and needs exactly one catalog table there;
        // otherwise the name goes on and ends in ORA-00904.
        if (p[0] == QLatin1String("ROWID") && !scopes_.empty()) {
            Source* table = nullptr;
            int tables = 0;
            for (Source* s : scopes_.back().sources)
                if (s->isTable) {
                    table = s;
                    ++tables;
                }
            if (tables == 1)
                return rowid(table);
        }
    } else if (p.size() == 2 || p.size() == 3) {
        QString qual = p.size() == 2 ? p[0] : p[0] + QLatin1Char('.') + p[1];
        const QString& col = p.back();
        for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc) {
            for (Source* s : sc->sources) {
                // Two parts are alias and column; three are schema, table and column, which fit
                // only a table used without alias.
                bool match = p.size() == 2 ? (s->alias == qual || s->alias.compare(qual, Qt::CaseInsensitive) == 0)
                                           : (s->isTable && s->emitAlias == s->sqlName &&
                                              s->sqlName.compare(qual, Qt::CaseInsensitive) == 0);
                if (!match)
                    continue;
                int i = FindColumn(*s, col);
                if (i >= 0)
                    return resolved(s, i);
                if (col == QLatin1String("ROWID") && s->isTable)
                    return rowid(s);
                // The qualifier matches but the column does not exist. That is an error unless the
                // whole name is a routine, as when an alias equals a package name; then the search
                // goes on to the lookup below.
                if (!Routines().FindRoutine(QStringList(p.begin(), p.end()).join(QLatin1Char('.'))))
                    Fail(QStringLiteral("ORA-00904: %1: invalid identifier").arg(Quoted(p)), e.pos);
            }
        }
    }
    if (p.size() == 1 && p[0] == QLatin1String("LEVEL") && !e.outerMark) {
        if (!hierarchy_)
            Fail(QStringLiteral("ORA-01788: CONNECT BY clause required in this query block"), e.pos);
        e.kind = Expr::Level;
        e.type = Type::Number;
        return;
    }
    // A routine named without parentheses becomes a call with no arguments, so CheckRoutine
    // refuses it if it has required ones.
    QString name = QStringList(p.begin(), p.end()).join(QLatin1Char('.'));
    if (!e.outerMark && Routines().FindRoutine(name)) {
        e.kind = Expr::Call;
        CheckRoutine(e, name);
        return;
    }
    Fail(QStringLiteral("ORA-00904: %1: invalid identifier").arg(Quoted(p)), e.pos);
}

// A name of one part is tried as a built-in function first; anything else, or a name not found
// there, is taken as a routine.
void Checker::CheckCall(Expr& e)
{
    if (e.parts.size() == 1) {
        if (const FuncDef* f = FindFunction(e.parts[0])) {
            int n = int(e.args.size());
            // A negative maxArgs means there is no upper limit.
            if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs))
                Fail(QStringLiteral("ORA-00909: invalid number of arguments: %1").arg(e.parts[0]), e.pos);
            bool star = n == 1 && e.args[0]->kind == Expr::Star;
            if (star && e.parts[0] != QLatin1String("COUNT"))
                Fail(QStringLiteral("ORA-00936: missing expression"), e.args[0]->pos);
            if (f->analytic && !e.over)
                Fail(QStringLiteral("ORA-30484: missing window specification for this function"), e.pos);
            // An aggregate with OVER leaves here before sawAggregate_ is set, so SUM(x) OVER ()
            // does not turn its block into an aggregate one.
            if (e.over) {
                if (!f->analytic && !f->aggregate)
                    Fail(QStringLiteral("ORA-30483: window functions are not allowed here: %1 is no analytic function")
                             .arg(e.parts[0]),
                         e.pos);
                CheckWindow(e);
                e.func = f;
                e.type = f->type(e);
                return;
            }
            if (e.parts[0] == QLatin1String("SYS_CONNECT_BY_PATH")) {
                if (!hierarchy_)
                    Fail(QStringLiteral("ORA-01788: CONNECT BY clause required in this query block"), e.pos);
                // The index is the call's place in the list of paths of its hierarchical block,
                // taken before the call is added, so it counts from 0.
                e.pathIndex = int(hierarchy_->paths.size());
                hierarchy_->paths.push_back(&e);
            }
            if (f->aggregate) {
                // In SUM(MAX(x)) the outer call raises the depth to 1 before its arguments are
                // checked, and the inner one then fails.
                if (aggDepth_ > 0)
                    Fail(QStringLiteral("ORA-00935: group function is nested too deeply"), e.pos);
                sawAggregate_ = true;
                ++aggDepth_;
            }
            if (!star)
                for (auto& a : e.args)
                    CheckExpr(*a);
            if (f->aggregate)
                --aggDepth_;
            e.func = f;
            // The result type is asked for last, when the arguments already have theirs.
            e.type = f->type(e);
            return;
        }
    }
    CheckRoutine(e, QStringList(e.parts.begin(), e.parts.end()).join(QLatin1Char('.')));
}

// An analytic function: its arguments (aggregates of a grouped block allowed), partitions and
// order; only where Oracle computes them (select list, ORDER BY).
void Checker::CheckWindow(Expr& e)
{
    if (!windowsAllowed_)
        Fail(QStringLiteral("ORA-30483: window functions are not allowed here"), e.pos);
    if (e.distinct)
        Fail(QStringLiteral("ORA-03001: unimplemented feature: DISTINCT in an analytic function is not supported"), e.pos);
    // Off while the arguments, partitions and order are checked, so one analytic function inside
    // another is refused. It can be set back to true at the end without being saved, because the
    // test above proved it was true.
    windowsAllowed_ = false;
    const bool star = e.args.size() == 1 && e.args[0]->kind == Expr::Star;
    if (!star)
        for (auto& a : e.args)
            CheckExpr(*a);
    for (auto& p : e.over->partition)
        CheckExpr(*p);
    for (auto& o : e.over->order)
        CheckExpr(*o.expr);
    windowsAllowed_ = true;
}

// Checks a call of a registered routine and binds it to its signature. The name comes separately,
// already joined, while the parts in the expression serve the message.
void Checker::CheckRoutine(Expr& e, const QString& name)
{
    const RoutineSignature* r = Routines().FindRoutine(name);
    if (!r)
        Fail(QStringLiteral("ORA-00904: %1: invalid identifier").arg(Quoted(e.parts)), e.pos);
    int n = int(e.args.size());
    // A negative minArgs makes all arguments required: with three declared, the call needs exactly
    // three, while minArgs 1 accepts one to three.
    int min = r->minArgs < 0 ? int(r->args.size()) : r->minArgs;
    if (n < min || n > int(r->args.size()))
        Fail(QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to '%1'").arg(r->name), e.pos);
    for (auto& a : e.args)
        CheckExpr(*a);
    e.routine = r;
    e.type = TypeOfRoutine(r->result);
}

} // namespace db::oracle

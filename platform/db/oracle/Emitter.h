// The emitter: writes a checked statement in the SQL of its target, whose spellings it reads
// from a Dialect (Dialect.h). Oracle's implicit conversions become calls of the target's
// conversion functions where the checker's types say Oracle would convert; NUMBER arithmetic
// goes through the exact arithmetic functions.
#pragma once

#include "Ast.h"
#include "Dialect.h"
#include "TableDefinition.h"
#include "TemporaryTables.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace db::oracle {

class Emitter {
public:
    QString out;
    bool planRewrites = true;  // TranslateOptions::planRewrites
    const std::map<QString, QString>* routineBodies = nullptr;  // TranslateOptions::routineBodies
    const Dialect* dialect = nullptr;  // the target: set before anything is written

    void Put(const char* s) { out += QLatin1String(s); }
    void Put(const QString& s) { out += s; }
    void Put(Func f) { out += QLatin1String(dialect->Function(f)); }
    // a quoted name, inner quotes doubled
    void PutIdent(const QString& name)
    {
        const QChar q = QLatin1Char(dialect->identifierQuote);
        out += q;
        if (name.contains(q))
            out += QString(name).replace(q, QString(2, q));
        else
            out += name;
        out += q;
    }
    // a text literal
    void PutString(const QString& text) { out += Literal(text); }
    QString Ident(const QString& name) const;
    // A table (or a routine: "SCHEMA.PKG.NAME") as the target names it; `temporary`: the
    // connection's own copy of a global temporary table.
    QString TableName(const QString& name, bool temporary) const;
    QString Literal(const QString& text) const;
    // Writes a dialect pattern, calling fill(k) where it holds %k.
    template <class F>
    void Pattern(const char* pattern, F fill)
    {
        const char* run = pattern;
        for (const char* p = pattern; *p; ++p) {
            if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
                out += QLatin1String(run, p - run);
                fill(p[1] - '0');
                run = p + 2;
                ++p;
            }
        }
        out += QLatin1String(run);
    }
    // A dialect pattern filled with texts.
    QString Spell(const char* pattern, std::initializer_list<QString> args) const;

    void EmitStatement(const Statement& st);
    // names: replaces the result column names (views, INSERT ... SELECT)
    void EmitQuery(const Query& q, const std::vector<QString>* names = nullptr);
    void EmitExpr(const Expr& e);
    // The expression converted as Oracle converts it where a value of type `want` is needed.
    void As(const Expr& e, Type want);
    // The value written into a column of `table`: converted to the column's type and held to its
    // NUMBER(p,s) / VARCHAR2(n) / CHAR(n) limits, as Oracle stores it.
    void Store(const Expr& e, const ColumnDef& column, const QString& table);
    // name(arg0, arg1, ...) with each argument converted by its letter in `conversions`:
    // n number, d date, s text, x as it is (the last letter repeats for further arguments).
    void Fn(Func f, const Expr& call, const char* conversions);
    // Oracle's comparison of two values: the text side becomes a number or a date.
    void Compare(const Expr& l, const char* op, const Expr& r);

    static Type CompareType(Type a, Type b);
    // " OVER (PARTITION BY ... ORDER BY ... frame)"
    void Over(const Window& w);
    // GROUPING(x): 1 where the grouping set being written leaves x out, else 0.
    void Grouping(const Expr& x);
    // SYS_CONNECT_BY_PATH of the hierarchical block being written.
    void ConnectByPath(const Expr& call);
    // The comparison written blank-padded when Oracle compares so (CHAR values, text literals).
    bool BlankPadded(const Expr& l, const char* op, const Expr& r);

    // ---- schema statements ----
    // Each returns the statements that make the change, in the order they run, with the rows of
    // the catalog table (Catalog.h) that go with it.
    // A table of the file, from its checked CREATE TABLE.
    std::vector<QString> CreateTable(const Statement& st);
    // A table of the database described as data.
    QString CreateTable(const TableDefinition& table);
    // A global temporary table: this connection's copy and the catalog's entry (its data).
    std::vector<QString> CreateTable(const TempTable& table);
    // An index of a table of the file; of a global temporary table (`temporary`) also its entry.
    std::vector<QString> CreateIndex(const TempIndex& index, bool temporary);
    // A checked CREATE [OR REPLACE] VIEW and the entry that keeps its column types.
    std::vector<QString> CreateView(const Statement& st, const QString& name, const QString& columnTypes);
    // DROP TABLE / VIEW / INDEX (`kind` as written) of the object `name`, with its entries; a
    // global temporary table (`temporary`) takes the entries of its indexes along.
    std::vector<QString> Drop(const QString& kind, const QString& name, bool temporary);
    // A connection's own copy of a global temporary table and of its indexes, built from the
    // catalog's checked data.
    QString CopyOf(const TempTable& table);
    QString CopyOf(const TempIndex& index);

private:
    template <class F>
    void Stored(const ColumnDef& column, const QString& table, Type got, bool bind, F operand);
    void EmitBlock(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names,
                   bool siblings = false);
    void GroupingSets(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names);
    void Hierarchy(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names,
                   bool siblings, bool withOpen);
    void GroupHavingOrder(const Block& b, const std::vector<OrderItem>& orderBy);
    void Operand(const Query& q, const std::vector<QString>* names, bool left);
    void Items(const Block& b, const std::vector<QString>* names, bool positional);
    void From(const Block& b, bool limitSource);
    void SourceRef(const TableRef& r);
    // a table of FROM or the target of UPDATE/DELETE, with the alias its columns are read by
    void PutTable(const Source& s);
    void GroupTerm(const Expr& e);
    void ColumnRef(const Expr& e);
    void OrderTerm(const OrderItem& o, const QString& ref);
    void Limit(const Expr& e);
    // An Oracle column type as the target declares it.
    void ColumnType(const QString& oracle);
    // A column's declaration up to its default (written by `putDefault`, when there is one).
    void Column(const QString& name, const QString& type, const QString& collation, bool primaryKey, bool notNull,
                const std::function<void()>& putDefault);
    // Each item written by `each`, with ", " between.
    template <class C, class Each>
    void Separated(const std::vector<C>& items, Each each);
    // ", PRIMARY KEY (...)" / ", UNIQUE (...)" of a table's keys
    template <class Key>
    void Keys(const std::vector<Key>& keys);
    QString IdentList(const QStringList& names) const;
    void LimitedJoin(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names);

    // Columns of a limited join read from the derived table "_R" (see LimitedJoin).
    using ColumnKey = std::pair<const Source*, int>;
    const std::map<ColumnKey, int>* remap_ = nullptr;
    void Arith(const Expr& e);

    // GROUP BY ROLLUP/CUBE: the grouping expressions the set being written leaves out (NULL there)
    const std::vector<const Expr*>* groupingOff_ = nullptr;
    // CONNECT BY written as a recursive query: which part is being written
    enum class HierarchyPart : unsigned char { None, Anchor, Recursive, Outer };
    HierarchyPart hierarchyPart_ = HierarchyPart::None;
    const Source* hierarchySource_ = nullptr;
    bool inPrior_ = false;       // columns of the hierarchy's table are read from the parent row
    bool withOpen_ = false;      // a WITH list was just written: a hierarchy adds its own to it
    bool typedItems_ = false;    // the next block's items say their types (each part of a WITH
                                 // query's UNION: the server wants the recursive part's types exact)

    // Correlated sub-queries that a grouped block sums, read from its LATERAL derived table
    // (Dialect::lateral): each one's column there.
    std::map<const Expr*, QString> lateralRefs_;
    int lateralCount_ = 0;
    std::vector<const Expr*> SummedSubqueries(const Block& b) const;

    std::set<const Expr*> likeRanges_;  // LIKE conditions written with their index range
    void ChooseLikeRanges(const Block& b);
    void ChooseLikeRanges(const Expr* condition);
    void ChooseLikeRanges(const std::vector<const Expr*>& conditions);
    void LikeRange(const Expr& e);
    void FlattenConcat(const Expr& e, std::vector<const Expr*>& parts);
};

} // namespace db::oracle

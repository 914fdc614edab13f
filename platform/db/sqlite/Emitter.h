// The emitter: writes a checked statement as SQLite SQL. Oracle's implicit conversions become
// ora_num/ora_date/ora_char calls where the checker's types say Oracle would convert; NUMBER
// arithmetic goes through the exact ora_add/ora_sub/... functions.
#pragma once

#include "Ast.h"
#include "TemporaryTables.h"

#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace db::sqlite {

class Emitter {
public:
    QString out;
    bool planRewrites = true;  // TranslateOptions::planRewrites

    void Put(const char* s) { out += QLatin1String(s); }
    void Put(const QString& s) { out += s; }
    // "name", inner quotes doubled
    void PutIdent(const QString& name)
    {
        out += QLatin1Char('"');
        if (name.contains(QLatin1Char('"')))
            out += QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""));
        else
            out += name;
        out += QLatin1Char('"');
    }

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
    void Fn(const char* name, const Expr& call, const char* conversions);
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
    static std::vector<QString> CreateTable(const Statement& st);
    // A global temporary table: this connection's copy and the catalog's entry (its data).
    static std::vector<QString> CreateTable(const TempTable& table);
    // An index of a table of the file; of a global temporary table (`temporary`) also its entry.
    static std::vector<QString> CreateIndex(const TempIndex& index, bool temporary);
    // A checked CREATE [OR REPLACE] VIEW and the entry that keeps its column types.
    std::vector<QString> CreateView(const Statement& st, const QString& name, const QString& columnTypes);
    // DROP TABLE / VIEW / INDEX (`kind` as written) of the object `name`, with its entries; a
    // global temporary table (`temporary`) takes the entries of its indexes along.
    static std::vector<QString> Drop(const QString& kind, const QString& name, bool temporary);
    // A connection's own copy of a global temporary table and of its indexes, built from the
    // catalog's checked data.
    static QString CopyOf(const TempTable& table);
    static QString CopyOf(const TempIndex& index);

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
    void ColumnRef(const Expr& e);
    void OrderTerm(const OrderItem& o, const QString& ref);
    void Limit(const Expr& e);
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

    std::set<const Expr*> likeRanges_;  // LIKE conditions written with their index range
    void ChooseLikeRanges(const Block& b);
    void ChooseLikeRanges(const Expr* condition);
    void ChooseLikeRanges(const std::vector<const Expr*>& conditions);
    void LikeRange(const Expr& e);
    void FlattenConcat(const Expr& e, std::vector<const Expr*>& parts);
};

} // namespace db::sqlite

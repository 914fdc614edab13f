// The checker: resolves names against the catalog and the routine registry, gives every
// expression a type, numbers the bind variables, turns (+) outer joins into LEFT JOINs and
// ROWNUM conditions into limits (Rewrites.h). Errors name the object and where it was written.
#pragma once

#include "Ast.h"
#include "Catalog.h"

#include <QStringList>

namespace db::oracle {

class Checker {
public:
    Checker(Catalog& catalog, const QString& sql) : catalog_(catalog), sql_(sql) {}

    // Checks one statement (not a block: each statement of a block is checked on its own so
    // that each gets its own bind numbering). Returns the bind names in ?N order, in capitals.
    QStringList Check(Statement& st);

    static QString TableName(const QString& schema, const QString& name);

private:
    struct Scope {
        std::vector<Source*> sources;
        Block* block = nullptr;
        bool inWhere = false;
    };

    void CheckQuery(Query& q);
    void CheckCommonTable(CommonTable& c);
    void FinishSetOperation(Query& q);
    void CheckWindow(Expr& e);
    void ExpandGroupingSets(Block& b);
    void CheckBlock(Block& b, std::vector<OrderItem>* orderBy, Query& q);
    void CheckSource(TableRef& r);
    void CheckExpr(Expr& e);
    void CheckName(Expr& e);
    void CheckCall(Expr& e);
    void CheckRoutine(Expr& e, const QString& name);
    void CheckOrderBy(std::vector<OrderItem>& items, const std::vector<ColumnDef>& outputs, bool compound);
    const TableInfo& Table(const QString& schema, const QString& name, Pos pos);
    const TableInfo& Writable(const TableInfo& t, Pos pos) const;
    QString OutputName(const Expr& e) const;
    [[noreturn]] void Fail(const QString& msg, Pos pos) const;

    Catalog& catalog_;
    const QString& sql_;
    std::vector<Scope> scopes_;
    QStringList binds_;
    int outerMarks_ = 0;
    int orDepth_ = 0;      // inside an OR / IN list: (+) not allowed
    int aggDepth_ = 0;     // inside an aggregate's arguments
    bool sawAggregate_ = false;
    bool allowMarks_ = false;
    int viewCounter_ = 0;
    std::vector<CommonTable*> commonTables_;  // WITH queries in reach, innermost last
    bool windowsAllowed_ = false;            // select list and ORDER BY: analytic functions allowed
    Block* hierarchy_ = nullptr;              // the hierarchical block being checked
    bool inConnectBy_ = false;                // PRIOR allowed
};

} // namespace db::oracle

// One Oracle-dialect statement turned into what the connection runs: SQLite statements with
// their bind names, the result columns with their Oracle types, or a session command.
//
// Pipeline: Tokenize -> Parse (AST) -> Checker (names, types, (+) joins, ROWNUM) -> Emitter.
// The dialect read is Oracle's; only the emitter writes SQLite SQL, with the spellings of its
// Dialect (Dialect.h): the translator hands it checked statements and plain descriptions.
// Decisions worth knowing:
//   - SCHEMA.TABLE is the SQLite table "SCHEMA.TABLE"; a name without schema is the table of
//     exactly that name (CREATE and SELECT agree); DUAL is a built-in one-row source.
//   - A ROWNUM condition of a block becomes a LIMIT taken before the block's ORDER BY (and before
//     its grouping): ROWNUM compared with a number in any way, or below a bind variable; one that
//     no first row passes (ROWNUM > 1, ROWNUM = 2) is a limit of none, as in Oracle. ROWNUM in OR,
//     NOT or an expression is refused.
//   - (+) becomes LEFT JOIN per block; OR/IN across a mark, a table outer-joined to two tables,
//     two tables outer-joined to each other and marks beside ANSI joins are refused (Oracle's
//     own ORA-01719/01417/01416/25156), never turned into inner joins.
//   - What is written into a column is held to its type as Oracle holds it: NUMBER(p,s) rounded
//     to s decimals in decimal and refused beyond p digits, VARCHAR2(n)/CHAR(n) refused beyond n
//     characters (characters, as in a single-byte character set), CHAR(n) blank-padded to n and
//     compared blank-padded with literals and other CHARs.
//   - CONNECT BY becomes a recursive query over its one table (ORDER SIBLINGS BY, NOCYCLE and
//     ORA-01436 included); ROLLUP/CUBE become one grouping per set put together with UNION ALL.
//   - What Oracle has and this engine does not run is refused as "ORA-03001: unimplemented
//     feature: ... is not supported (line L, column C)".
//   - ON COMMIT of global temporary tables is ignored (every statement commits, rows live as long
//     as the connection).
#pragma once

#include <map>

#include "Ast.h"
#include "Catalog.h"
#include "db/Connection.h"

#include <QStringList>
#include <memory>

namespace db::oracle {

struct Step {
    QString sql;         // SQLite SQL
    QByteArray utf8;     // the same, ready for sqlite3_prepare
    QStringList params;  // bind name of ?1, ?2, ... in capitals
    // The connection's own copy of a global temporary table this step writes, as the target
    // names it (empty: none): an engine whose planner needs statistics of what it reads keeps
    // those of such a table current.
    QString writesTemporary;
};

struct Translation {
    Statement::Kind kind = Statement::Select;
    std::vector<Step> steps;
    std::vector<ColumnInfo> columns;  // Select
    bool changesSchema = false;
    QString setting, value;           // ALTER SESSION parameter/value; SET ROLE role/password
};

FieldType FieldTypeOf(Type t);

struct TranslateOptions {
    // Rewrites that change only how the engine plans a statement, never its result: LIKE
    // conditions with an index range, grouped views with sub-queries computed once (see
    // Emitter.h). Off gives the plain translation, to compare results with.
    bool planRewrites = true;
    // Routines written into the statements that call them, as a plan rewrite: the routine's name
    // (capitals) -> a value expression of the target's SQL, the call's arguments in %1, %2, ...
    std::map<QString, QString> routineBodies;
};

// Parses, checks and emits. Throws EDatabaseError with Oracle's message and the place.
std::shared_ptr<const Translation> Translate(const QString& sql, Catalog& catalog, const TranslateOptions& options = {});

} // namespace db::oracle

// Syntax tree of the Oracle dialect: expressions, query blocks, set operations and statements.
// The parser builds it; the checker annotates it (types, resolved names, join conversion,
// ROWNUM limits) and the emitter writes it as SQLite SQL.
#pragma once

#include "Routines.h"

#include <QString>
#include <memory>
#include <vector>

namespace db::oracle {

// Types the checker assigns to expressions. Unknown: a bound variable whose type only the
// context tells. Null: the literal NULL (and '').
enum class Type : unsigned char { Unknown, Null, Number, Text, Date, Blob, Bool };

struct Query;
struct FuncDef;
struct Source;
struct Window;
using QueryP = std::unique_ptr<Query>;

struct Pos {
    int line = 1;
    int column = 1;
};

struct Expr {
    enum Kind : unsigned char {
        NumberLit, StringLit, NullLit, Bind,
        DateLit,     // DATE '2024-03-15' / TIMESTAMP '...': text in canonical form
        Name,        // dotted name: column, alias.column, schema.table.column, or a routine without ()
        Call,        // name(args): built-in function, aggregate or server routine
        Star,        // COUNT(*)
        Unary,       // op: "-", "+", "NOT"
        Binary,      // op: + - * / || = <> < <= > >= AND OR
        IsNull,      // args[0] IS [NOT] NULL
        Like,        // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
        InList,      // args[0] [NOT] IN (args[1..])
        InQuery,     // args[0] [NOT] IN (sub)
        Between,     // args[0] [NOT] BETWEEN args[1] AND args[2]
        Exists,      // EXISTS (sub)
        Subquery,    // (sub) as a value
        Case,        // args: [operand] when/then pairs [else]; hasOperand, hasElse
        RowNum, SysDate, User,
        Level,       // LEVEL of a hierarchical query (the checker turns the name into it)
    };
    Kind kind;
    Pos pos;
    QString text;                 // literal text, operator, function name (capitals)
    std::vector<QString> parts;   // Name / Call: the dotted name in capitals (quoted parts as written)
    std::vector<std::unique_ptr<Expr>> args;
    QueryP sub;
    std::unique_ptr<Window> over; // analytic function: OVER (...)
    bool negated = false;         // NOT LIKE / NOT IN / NOT BETWEEN / IS NOT NULL
    bool distinct = false;        // aggregate(DISTINCT x)
    bool outerMark = false;       // column(+)
    bool hasOperand = false;      // simple CASE
    bool hasElse = false;
    int srcBegin = 0, srcEnd = 0; // the expression's text in the statement
    int depth = 1;                // levels of the tree below and including this node (parser)

    // Set by the checker.
    Type type = Type::Unknown;
    const Source* source = nullptr;  // Name resolved to a column of a FROM source
    int column = -1;
    bool rowid = false;              // the ROWID pseudo-column of a table
    const FuncDef* func = nullptr;
    const RoutineSignature* routine = nullptr;
    int bindIndex = 0;               // 1-based ?N
    int outputRef = 0;               // ORDER BY term that names a result column (1-based)
    int pathIndex = -1;              // SYS_CONNECT_BY_PATH: its path column of the hierarchy

    Expr(Kind k, Pos p) : kind(k), pos(p) {}
};
using ExprP = std::unique_ptr<Expr>;

struct ColumnDef {
    QString name;
    Type type = Type::Unknown;
    int size = 0;          // VARCHAR2(n) / CHAR(n): n characters
    bool fixed = false;    // CHAR(n): blank-padded to n
    int precision = 0;     // NUMBER(p,s): p; 0 for a NUMBER without limits
    int scale = 0;
};

// A FROM source resolved by the checker: a table or an inline view and its columns.
struct Source {
    QString alias;       // name columns are qualified with (capitals, or as quoted)
    QString sqlName;     // emitted name of the table ("LIVROS.EMPRESA")
    QString emitAlias;   // emitted alias
    std::vector<ColumnDef> columns;
    bool isTable = false;
    bool temp = false;         // the connection's own copy of a global temporary table
    bool commonTable = false;  // a WITH query read by name
    mutable bool referenced = false;  // a column of it is used (DUAL needs no FROM otherwise)
};

struct TableRef {
    enum Kind : unsigned char { Table, Subquery, Dual };
    Kind kind = Table;
    Pos pos;
    QString schema, name;  // Table
    QueryP sub;            // Subquery
    QString alias;
    // checker
    std::unique_ptr<Source> source;
};

struct FromItem {
    enum Join : unsigned char { First, Comma, Inner, Left, Right, Full, Cross };
    Join join = First;
    TableRef ref;
    ExprP on;
};

struct SelectItem {
    ExprP expr;           // null for * and t.*
    bool star = false;
    QString starQualifier;
    QString alias;
    Pos pos;
    // checker: the columns this item produces (several for a star)
    struct Out {
        QString name;
        Type type;
        int size;
        const Source* source;
        int column;
        bool fixed = false;  // a CHAR(size) column
    };
    std::vector<Out> outs;
};

struct OrderItem {
    ExprP expr;
    bool desc = false;
    int nulls = 0;  // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

// OVER ([PARTITION BY ...] [ORDER BY ...] [ROWS|RANGE frame])
struct Window {
    enum Bound : unsigned char { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };
    std::vector<ExprP> partition;
    std::vector<OrderItem> order;
    QString unit;           // "ROWS", "RANGE" or empty (the default frame)
    Bound start = UnboundedPreceding, end = CurrentRow;
    QString startOffset, endOffset;  // n of n PRECEDING / n FOLLOWING (a number literal)
    bool between = false;
};

// A WITH query: WITH name [(columns)] AS (query)
struct CommonTable {
    QString name;
    Pos pos;
    std::vector<QString> columns;
    QueryP query;
    // checker
    bool recursive = false;
    bool ready = false;           // its columns are known (a recursive one: after its first branch)
    std::vector<ColumnDef> outputs;
};

struct Block {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
    ExprP startWith, connectBy;   // hierarchical query
    bool noCycle = false;
    // checker
    ExprP rownumLimit;     // ROWNUM condition turned into a limit
    bool aggregate = false;
    // GROUP BY ROLLUP/CUBE: the sets of grouping expressions, each grouped on its own
    std::vector<std::vector<const Expr*>> groupingSets;
    std::vector<const Expr*> groupingExprs;  // every expression of those sets
    std::vector<const Expr*> paths;          // SYS_CONNECT_BY_PATH calls of a hierarchical block
};

struct Query {
    enum Kind : unsigned char { Select, Union, UnionAll, Minus, Intersect };
    Kind kind = Select;
    Pos pos;
    std::unique_ptr<Block> block;  // Select
    QueryP left, right;            // set operations
    std::vector<CommonTable> with;
    std::vector<OrderItem> orderBy;
    int depth = 1;                 // levels of expressions and queries below (parser)
    bool orderSiblings = false;    // ORDER SIBLINGS BY of a hierarchical query
    // checker: result columns
    std::vector<ColumnDef> columns;
    CommonTable* recursiveOf = nullptr;  // the recursive WITH query this set operation defines
};

struct ColumnSpec {
    QString name;
    QString declType;   // the Oracle type spelled one way: NUMBER(15,2), VARCHAR2(60), DATE, BLOB, CLOB
    ExprP defaultValue;
    bool notNull = false;
    bool primaryKey = false;
};

struct Statement {
    enum Kind : unsigned char {
        Select, Insert, Update, Delete,
        CreateTable, CreateIndex, CreateView, Drop,
        Block, Call, Null, SetRole, AlterSession, Commit, Rollback,
    };
    Kind kind = Select;
    Pos pos;

    QueryP query;                 // Select, Insert ... SELECT, CreateView

    // Insert / Update / Delete / CreateTable / CreateIndex / CreateView / Drop: the object
    QString schema, name, alias;
    Pos namePos;
    std::vector<QString> columns;             // Insert column list, index columns, view columns
    std::vector<ExprP> values;                // Insert VALUES, Update SET values
    ExprP where;                              // Update / Delete
    std::vector<ColumnSpec> columnSpecs;      // CreateTable
    struct Key {
        bool primary = false;                 // PRIMARY KEY, else UNIQUE
        std::vector<QString> columns;
    };
    std::vector<Key> keys;                    // CreateTable: table constraints
    std::vector<ExprP> indexExprs;            // CreateIndex
    QString indexTable;                       // CreateIndex: table (schema.name)
    bool unique = false, temporary = false, orReplace = false;
    QString objectKind;                       // Drop: TABLE, VIEW, INDEX

    ExprP call;                               // Call: a routine call
    std::vector<std::unique_ptr<Statement>> body;  // Block

    QString setting, value;                   // AlterSession / SetRole (role, password)

    // checker
    std::unique_ptr<Source> target;           // Insert / Update / Delete / CreateIndex table
    std::vector<ColumnDef> targets;           // Insert / Update: the columns written, in order
};
using StatementP = std::unique_ptr<Statement>;

} // namespace db::oracle

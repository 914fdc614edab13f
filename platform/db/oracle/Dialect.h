// The database the emitter writes for, described as data: how names and texts are quoted, how
// each Oracle column type is declared, which function of the target runs each Oracle built-in
// and each operation of the engine, and how the clauses the targets spell differently are
// written. The emitter's code serves any target; a target is one more instance of this table.
//
// Patterns hold %1, %2, ... where the emitter puts what the comment beside them names.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace db::oracle {

// The target's functions the emitter calls: the engine's own operations first, then Oracle's
// built-ins, aggregates and window functions.
enum class Func : unsigned char {
    // conversions where Oracle converts by itself
    ToNumber, ToDate, DateText, NumberText, BoundText,
    // exact NUMBER arithmetic, DATE arithmetic, || with Oracle's NULL as empty text
    Add, Sub, Mul, Div, Neg, DateAdd, DateDiff, Concat,
    // a value held to its column: NUMBER(p,s), VARCHAR2(n) / CHAR(n)
    StoreNumber, StoreText,
    // the index range of a LIKE pattern
    LikeLow, LikeHigh,
    SysDate, User,
    // CONNECT BY: the loop error, the place of a text in another, trailing blanks removed
    ConnectByLoop, Find, TrimBlanks,
    // built-ins
    Coalesce, NullIf, Substr, Instr, Length, Upper, Lower, Initcap, Trim, Ltrim, Rtrim, Lpad, Rpad, Replace,
    ToChar, ToCharDate, ToCharNumber, ToDateOf, ToNumberOf, TruncDate, TruncNumber, RoundDate, RoundNumber,
    Abs, Sign, Mod, LastDay, AddMonths, Greatest, Least, Ceil, Floor, Power, Sqrt, Chr, Ascii, Translate,
    MonthsBetween, NextDay, Extract, RegexpLike, RegexpSubstr, RegexpReplace, RegexpInstr, RegexpCount,
    // aggregates (Sum is the exact one) and window functions
    Sum, Count, Min, Max, RowNumber, Rank, DenseRank, Ntile, Lag, Lead, FirstValue, LastValue,
    Last_
};
inline constexpr size_t kFuncCount = size_t(Func::Last_);

struct FunctionName {
    Func func;
    const char* name;
};

// A column type: the target's spelling of an Oracle type as the parser writes it (NUMBER,
// NUMBER(15,2), VARCHAR2(60), CHAR(1), DATE, BLOB, CLOB); `arguments`: (p,s) / (n) follow.
struct TypeName {
    const char* oracle;
    const char* target;
    bool arguments;
};

struct Dialect {
    const char* name;
    char identifierQuote;
    char stringQuote;
    std::span<const TypeName> types;  // a type not listed is declared as written
    std::array<const char*, kFuncCount> functions;
    int maxArguments;                 // longer || chains nest their calls

    // ---- queries ----
    const char* dateLiteral;          // a DATE/TIMESTAMP literal: %1 its canonical text, quoted
    const char* nullSafeEqual;        // DECODE's comparison that matches NULL with NULL
    const char* minus;                // MINUS
    const char* nullsFirst;
    const char* nullsLast;
    const char* dual;                 // FROM DUAL
    const char* dualColumns;          // the columns of DUAL's one row
    const char* limit;                // a ROWNUM limit: %1 the count
    const char* limitCount;           // a count that is not a literal: %1 the number
    const char* standApart;           // after an inline view that must be computed on its own
    const char* rowNumber;            // ROWNUM read as a value
    const char* rowIdText;            // ROWID of the table aliased %1
    const char* rowId;                // the row id of the table aliased %1
    const char* recursiveWith;        // WITH of recursive queries
    const char* materialized;         // " AS " of a WITH query computed once
    const char* sortKey;              // fixed-width text of the row number %1, ending in '/'

    // ---- schema ----
    const char* createTable;          // %1 name, %2 columns and keys
    const char* createTemporaryTable; // a connection's own copy: %1 name, %2 columns and keys
    const char* createIndex;          // %1 "UNIQUE " or nothing, %2 name, %3 table, %4 columns
    const char* createTemporaryIndex; // the same for a temporary table
    const char* createView;           // %1 name, %2 query
    const char* dropViewIfExists;     // %1 name
    const char* dropIndex;            // %1 name
    const char* dropObject;           // %1 TABLE or VIEW, %2 schema, %3 name
    const char* mainSchema;
    const char* temporarySchema;
    const char* primaryKey;           // of a column
    const char* notNull;
    const char* columnDefault;        // %1 the default
    const char* tablePrimaryKey;      // %1 columns
    const char* tableUnique;          // %1 columns

    // ---- the catalog table's rows (%1 the catalog table) ----
    const char* rememberEntry;        // %2 name, %3 kind, %4 definition
    const char* forgetEntry;          // %2 name
    const char* forgetEntryOfKind;    // %2 name, %3 kind
    const char* forgetIndexEntries;   // %2 the index kind, %3 the table whose indexes go

    // ---- what a target other than SQLite spells its own way (the defaults are SQLite's) ----
    const char* bind = "?%1";         // a bind variable: %1 its number
    // "SCHEMA.TABLE" names the table TABLE of the schema SCHEMA (routines: "SCHEMA.PKG.NAME" is
    // the function "PKG.NAME" of SCHEMA); otherwise the whole text is the table's name
    bool schemaNames = false;
    const char* temporaryTable = "%1";  // a connection's own copy of a global temporary table: %1 its name
    const char* derivedAlias = "";    // after a derived table the target wants named
    // between the tables of a FROM list: a join of the same rank as JOIN, so that an ON written
    // after the list may read every table before it (a comma ranks below JOIN in standard SQL)
    const char* comma = ", ";
    const char* likeNoEscape = "";    // after a LIKE without ESCAPE: backslash is an ordinary character
    // after each bound of a LIKE's index range, which holds in code point order only
    const char* codePointOrder = "";
    const char* typedNumber = "%1";   // a NULL where the target must know its type: %1 the NULL
    const char* typedText = "%1";
    const char* typedDate = "%1";
    const char* condition = "%1";     // a function's truth value (REGEXP_LIKE...) used as a condition
    const char* groupConstant = "%1"; // a number literal in GROUP BY: a value, never a position

    const char* Function(Func f) const { return functions[size_t(f)]; }
};

// Every function named, once.
template <size_t N>
constexpr std::array<const char*, kFuncCount> FunctionNames(const FunctionName (&names)[N])
{
    std::array<const char*, kFuncCount> a{};
    for (const FunctionName& n : names)
        a[size_t(n.func)] = n.name;
    return a;
}

constexpr bool AllNamed(const std::array<const char*, kFuncCount>& names)
{
    for (const char* n : names)
        if (!n)
            return false;
    return true;
}

} // namespace db::oracle

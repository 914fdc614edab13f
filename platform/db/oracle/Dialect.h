// The database the emitter writes for, described as data: how names and texts are quoted, how
// each Oracle column type is declared, which function of the target runs each Oracle built-in
// and each operation of the engine, and how the clauses the targets spell differently are
// written. The emitter's code serves any target; a target is kBaseDialect with what is its own.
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

// Fields without a value in kBaseDialect (null) are spelled by every target its own way.
struct Dialect {
    const char* name = nullptr;
    char identifierQuote = '"';
    char stringQuote = '\'';
    std::span<const TypeName> types;  // a type not listed is declared as written
    std::array<const char*, kFuncCount> functions{};
    int maxArguments = 0;             // longer || chains nest their calls

    // ---- queries ----
    const char* dateLiteral = nullptr;          // a DATE/TIMESTAMP literal: %1 its canonical text, quoted
    const char* nullSafeEqual = nullptr;        // DECODE's comparison that matches NULL with NULL
    const char* minus = nullptr;                // MINUS
    const char* nullsFirst = nullptr;
    const char* nullsLast = nullptr;
    const char* dual = nullptr;                 // FROM DUAL
    const char* dualColumns = nullptr;          // the columns of DUAL's one row
    const char* limit = nullptr;                // a ROWNUM limit: %1 the count
    const char* limitCount = nullptr;           // a count that is not a literal: %1 the number
    const char* standApart = nullptr;           // after an inline view that must be computed on its own
    const char* rowNumber = nullptr;            // ROWNUM read as a value
    const char* rowIdText = nullptr;            // ROWID of the table aliased %1
    const char* rowId = nullptr;                // the row id of the table aliased %1
    const char* recursiveWith = nullptr;        // WITH of recursive queries
    const char* materialized = nullptr;         // " AS " of a WITH query computed once
    // A hierarchy's rows in Oracle's depth-first order. hierarchyQueue: the rows a recursive
    // query found wait to be expanded in the order of its ORDER BY (a queue by priority), so
    // that deepest first is depth first; otherwise its window functions rank each level's rows.
    // hierarchyPlace: in a query over all the rows "_H", a row's place in that order: with the
    // queue, as they come; else from the ranks "_R" of the rows and "_PR" of their parents.
    bool hierarchyQueue = false;
    const char* hierarchyPlace = nullptr;

    // ---- schema ----
    const char* createTable = nullptr;          // %1 name, %2 columns and keys
    const char* createTemporaryTable = nullptr; // a connection's own copy: %1 name, %2 columns and keys
    const char* createIndex = nullptr;          // %1 "UNIQUE " or nothing, %2 name, %3 table, %4 columns
    const char* createTemporaryIndex = nullptr; // the same for a temporary table
    const char* createView = nullptr;           // %1 name, %2 query
    const char* dropViewIfExists = nullptr;     // %1 name
    const char* dropIndex = nullptr;            // %1 name
    const char* dropObject = nullptr;           // %1 TABLE or VIEW, %2 schema, %3 name
    const char* mainSchema = nullptr;
    const char* temporarySchema = nullptr;
    const char* primaryKey = nullptr;           // of a column
    const char* notNull = nullptr;
    const char* columnDefault = nullptr;        // %1 the default
    const char* tablePrimaryKey = nullptr;      // %1 columns
    const char* tableUnique = nullptr;          // %1 columns
    const char* check = nullptr;                // of a column or a row: " CHECK (%1)", %1 the condition
    const char* references = nullptr;           // of a column: %1 the table, %2 its column
    const char* collate = nullptr;              // of a column: %1 the collation

    // ---- the catalog table's rows (%1 the catalog table) ----
    const char* rememberEntry = nullptr;        // %2 name, %3 kind, %4 definition
    const char* forgetEntry = nullptr;          // %2 name
    const char* forgetEntryOfKind = nullptr;    // %2 name, %3 kind
    const char* forgetIndexEntries = nullptr;   // %2 the index kind, %3 the table whose indexes go

    // ---- what only some targets spell their own way (the defaults suit SQLite) ----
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
    // a derived table of one row that reads the tables before it in FROM, computed on its own:
    // %1 its select list, %2 its alias. Null where the target has none: the sub-queries of a
    // grouped block's sums stay where they are written.
    const char* lateral = nullptr;
    // true when a LIKE's pattern (%1: its arguments) matches every text of its index range, so
    // the LIKE itself need not be evaluated there; null: the LIKE is always evaluated
    const char* likeExact = nullptr;
    // the upper bound of a LIKE's index range whose pattern reads a column of another table (a
    // prefix join), %1 the comparison: where the target cannot tell by itself that such a range
    // holds few rows; "%1" where it can
    const char* joinRangeBound = "%1";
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

// Every field a target must spell has its spelling; false at compile time names what is missing
// by failing the target's static_assert.
constexpr bool Complete(const Dialect& d)
{
    const char* const spelled[] = {
        d.name, d.dateLiteral, d.nullSafeEqual, d.minus, d.nullsFirst, d.nullsLast, d.dual, d.dualColumns, d.limit,
        d.limitCount, d.standApart, d.rowNumber, d.rowIdText, d.rowId, d.recursiveWith, d.materialized, d.hierarchyPlace,
        d.createTable, d.createTemporaryTable, d.createIndex, d.createTemporaryIndex, d.createView, d.dropViewIfExists,
        d.dropIndex, d.dropObject, d.mainSchema, d.temporarySchema, d.primaryKey, d.notNull, d.columnDefault,
        d.tablePrimaryKey, d.tableUnique, d.check, d.references, d.collate, d.rememberEntry, d.forgetEntry,
        d.forgetEntryOfKind, d.forgetIndexEntries,
    };
    for (const char* s : spelled)
        if (!s)
            return false;
    return AllNamed(d.functions) && d.maxArguments > 0;
}

// The engine's run-time functions (the ora_* functions every target provides, Runtime.h of each
// engine) and the standard SQL functions, by the names every target calls them.
inline constexpr FunctionName kStandardFunctions[] = {
    {Func::ToNumber, "ora_num"},
    {Func::ToDate, "ora_date"},
    {Func::DateText, "ora_date_char"},
    {Func::NumberText, "ora_num_char"},
    {Func::BoundText, "ora_char"},
    {Func::Add, "ora_add"},
    {Func::Sub, "ora_sub"},
    {Func::Mul, "ora_mul"},
    {Func::Div, "ora_div"},
    {Func::Neg, "ora_neg"},
    {Func::DateAdd, "ora_date_add"},
    {Func::DateDiff, "ora_date_diff"},
    {Func::Concat, "ora_concat"},
    {Func::StoreNumber, "ora_store_num"},
    {Func::StoreText, "ora_store_text"},
    {Func::LikeLow, "ora_like_low"},
    {Func::LikeHigh, "ora_like_high"},
    {Func::SysDate, "ora_sysdate"},
    {Func::User, "ora_user"},
    {Func::ConnectByLoop, "ora_connect_by_loop"},
    {Func::Find, "instr"},
    {Func::TrimBlanks, "rtrim"},
    {Func::Coalesce, "coalesce"},
    {Func::NullIf, "nullif"},
    {Func::Substr, "ora_substr"},
    {Func::Instr, "ora_instr"},
    {Func::Length, "ora_length"},
    {Func::Upper, "ora_upper"},
    {Func::Lower, "ora_lower"},
    {Func::Initcap, "ora_initcap"},
    {Func::Trim, "ora_trim"},
    {Func::Ltrim, "ora_ltrim"},
    {Func::Rtrim, "ora_rtrim"},
    {Func::Lpad, "ora_lpad"},
    {Func::Rpad, "ora_rpad"},
    {Func::Replace, "ora_replace"},
    {Func::ToChar, "ora_to_char"},
    {Func::ToCharDate, "ora_to_char_date"},
    {Func::ToCharNumber, "ora_to_char_num"},
    {Func::ToDateOf, "ora_to_date"},
    {Func::ToNumberOf, "ora_to_number"},
    {Func::TruncDate, "ora_trunc_date"},
    {Func::TruncNumber, "ora_trunc_num"},
    {Func::RoundDate, "ora_round_date"},
    {Func::RoundNumber, "ora_round_num"},
    {Func::Abs, "ora_abs"},
    {Func::Sign, "ora_sign"},
    {Func::Mod, "ora_mod"},
    {Func::LastDay, "ora_last_day"},
    {Func::AddMonths, "ora_add_months"},
    {Func::Greatest, "ora_greatest"},
    {Func::Least, "ora_least"},
    {Func::Ceil, "ora_ceil"},
    {Func::Floor, "ora_floor"},
    {Func::Power, "ora_power"},
    {Func::Sqrt, "ora_sqrt"},
    {Func::Chr, "ora_chr"},
    {Func::Ascii, "ora_ascii"},
    {Func::Translate, "ora_translate"},
    {Func::MonthsBetween, "ora_months_between"},
    {Func::NextDay, "ora_next_day"},
    {Func::Extract, "ora_extract"},
    {Func::RegexpLike, "ora_regexp_like"},
    {Func::RegexpSubstr, "ora_regexp_substr"},
    {Func::RegexpReplace, "ora_regexp_replace"},
    {Func::RegexpInstr, "ora_regexp_instr"},
    {Func::RegexpCount, "ora_regexp_count"},
    {Func::Sum, "ora_sum"},
    {Func::Count, "count"},
    {Func::Min, "min"},
    {Func::Max, "max"},
    {Func::RowNumber, "row_number"},
    {Func::Rank, "rank"},
    {Func::DenseRank, "dense_rank"},
    {Func::Ntile, "ntile"},
    {Func::Lag, "lag"},
    {Func::Lead, "lead"},
    {Func::FirstValue, "first_value"},
    {Func::LastValue, "last_value"},
};

// A run-time function, as its name in kStandardFunctions says.
constexpr bool IsRuntimeFunction(const char* name)
{
    return name && name[0] == 'o' && name[1] == 'r' && name[2] == 'a' && name[3] == '_';
}

// What every target spells alike: the function names above, standard SQL's clauses and the
// schema statements; a target adds the rest (Complete).
inline constexpr Dialect kBaseDialect = [] {
    Dialect d;
    d.functions = FunctionNames(kStandardFunctions);
    d.minus = " EXCEPT ";
    d.nullsFirst = " NULLS FIRST";
    d.nullsLast = " NULLS LAST";
    d.rowNumber = "row_number() OVER ()";
    d.recursiveWith = "WITH RECURSIVE ";
    d.materialized = " AS MATERIALIZED ";
    d.createTable = "CREATE TABLE %1 (%2)";
    d.createIndex = "CREATE %1INDEX %2 ON %3 (%4)";
    d.createView = "CREATE VIEW %1 AS %2";
    d.dropViewIfExists = "DROP VIEW IF EXISTS %1";
    d.dropIndex = "DROP INDEX %1";
    d.primaryKey = " PRIMARY KEY";
    d.notNull = " NOT NULL";
    d.columnDefault = " DEFAULT (%1)";
    d.tablePrimaryKey = "PRIMARY KEY (%1)";
    d.tableUnique = "UNIQUE (%1)";
    d.check = " CHECK (%1)";
    d.references = " REFERENCES %1 (%2)";
    d.collate = " COLLATE %1";
    return d;
}();

// The run-time functions' names qualified by the schema a target keeps them in ("schema.ora_num"),
// made at compile time; the other names stay as they are.
template <size_t Longest>
struct QualifiedNames {
    char text[kFuncCount][Longest]{};
};

template <size_t Longest>
constexpr QualifiedNames<Longest> QualifyRuntime(const std::array<const char*, kFuncCount>& names, const char* schema)
{
    QualifiedNames<Longest> q;
    for (size_t f = 0; f < kFuncCount; ++f) {
        size_t n = 0;
        const auto put = [&](const char* s) {
            for (; *s; ++s) {
                if (n + 1 >= Longest)
                    throw "a qualified function name is longer than its room";
                q.text[f][n++] = *s;
            }
        };
        if (IsRuntimeFunction(names[f])) {
            put(schema);
            put(".");
        }
        put(names[f]);
    }
    return q;
}

} // namespace db::oracle

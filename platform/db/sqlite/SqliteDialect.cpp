// SQLite as the emitter's target: Oracle's types are declared by their own names (SQLite keeps
// any declared type, and the catalog reads the Oracle type back from it), DATE values are text
// 'YYYY-MM-DD HH24:MI:SS', and Oracle's semantics come from the engine's ora_* functions.
#include "SqliteDialect.h"

namespace db::sqlite {

using namespace oracle;

namespace {

constexpr TypeName kTypes[] = {
    {"NUMBER", "NUMBER", true}, {"VARCHAR2", "VARCHAR2", true}, {"CHAR", "CHAR", true},
    {"DATE", "DATE", false},    {"BLOB", "BLOB", false},         {"CLOB", "CLOB", false},
};

constexpr FunctionName kFunctions[] = {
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

constexpr auto kFunctionNames = FunctionNames(kFunctions);
static_assert(AllNamed(kFunctionNames), "every function of the SQLite dialect has its name");

} // namespace

const Dialect kSqliteDialect = {
    .name = "SQLite",
    .identifierQuote = '"',
    .stringQuote = '\'',
    .types = kTypes,
    .functions = kFunctionNames,
    .maxArguments = 100,  // SQLite takes at most 127

    .dateLiteral = "%1",
    .nullSafeEqual = "IS",
    .minus = " EXCEPT ",
    .nullsFirst = " NULLS FIRST",
    .nullsLast = " NULLS LAST",
    .dual = "(SELECT 'X' AS \"DUMMY\")",
    .dualColumns = "'X' AS \"DUMMY\"",
    // OFFSET keeps SQLite from flattening the limited rows into the query around them, which
    // would let it pick the rows after sorting
    .limit = " LIMIT %1 OFFSET 0",
    .limitCount = "CAST(%1 AS INTEGER)",
    .standApart = " LIMIT -1 OFFSET 0",
    .rowNumber = "row_number() OVER ()",
    .rowIdText = "CAST(%1.rowid AS TEXT)",
    .rowId = "%1.rowid",
    .recursiveWith = "WITH RECURSIVE ",
    .materialized = " AS MATERIALIZED ",
    .sortKey = "printf('%012d/', %1)",

    .createTable = "CREATE TABLE %1 (%2)",
    .createTemporaryTable = "CREATE TEMP TABLE IF NOT EXISTS %1 (%2)",
    .createIndex = "CREATE %1INDEX %2 ON %3 (%4)",
    .createTemporaryIndex = "CREATE %1INDEX IF NOT EXISTS temp.%2 ON %3 (%4)",
    .createView = "CREATE VIEW %1 AS %2",
    .dropViewIfExists = "DROP VIEW IF EXISTS %1",
    .dropIndex = "DROP INDEX %1",
    .dropObject = "DROP %1 %2.%3",
    .mainSchema = "main",
    .temporarySchema = "temp",
    .primaryKey = " PRIMARY KEY",
    .notNull = " NOT NULL",
    .columnDefault = " DEFAULT (%1)",
    .tablePrimaryKey = "PRIMARY KEY (%1)",
    .tableUnique = "UNIQUE (%1)",

    .rememberEntry = "INSERT OR REPLACE INTO %1 (NAME, KIND, DEFINITION) VALUES (%2, %3, %4)",
    .forgetEntry = "DELETE FROM %1 WHERE NAME = %2",
    .forgetEntryOfKind = "DELETE FROM %1 WHERE NAME = %2 AND KIND = %3",
    .forgetIndexEntries = "DELETE FROM %1 WHERE KIND = %2 AND CASE WHEN json_valid(DEFINITION) "
                          "THEN json_extract(DEFINITION, '$.table') END = %3",
};

} // namespace db::sqlite

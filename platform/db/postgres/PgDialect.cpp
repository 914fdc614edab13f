// PostgreSQL as the emitter's target: Oracle's types are PostgreSQL's numeric, varchar, char,
// timestamp(0), bytea and text (the catalog reads the Oracle type back from them), "SCHEMA.TABLE"
// is the table TABLE of the schema SCHEMA, global temporary tables are each session's pg_temp
// tables, and Oracle's semantics come from the functions of the schema vorta_ora.
#include "PgDialect.h"

namespace db::postgres {

using namespace oracle;

namespace {

constexpr TypeName kTypes[] = {
    {"NUMBER", "numeric", true}, {"VARCHAR2", "varchar", true}, {"CHAR", "char", true},
    {"DATE", "timestamp(0)", false}, {"BLOB", "bytea", false}, {"CLOB", "text", false},
};

constexpr FunctionName kFunctions[] = {
    {Func::ToNumber, "vorta_ora.ora_num"},
    {Func::ToDate, "vorta_ora.ora_date"},
    {Func::DateText, "vorta_ora.ora_date_char"},
    {Func::NumberText, "vorta_ora.ora_num_char"},
    {Func::BoundText, "vorta_ora.ora_char"},
    {Func::Add, "vorta_ora.ora_add"},
    {Func::Sub, "vorta_ora.ora_sub"},
    {Func::Mul, "vorta_ora.ora_mul"},
    {Func::Div, "vorta_ora.ora_div"},
    {Func::Neg, "vorta_ora.ora_neg"},
    {Func::DateAdd, "vorta_ora.ora_date_add"},
    {Func::DateDiff, "vorta_ora.ora_date_diff"},
    {Func::Concat, "vorta_ora.ora_concat"},
    {Func::StoreNumber, "vorta_ora.ora_store_num"},
    {Func::StoreText, "vorta_ora.ora_store_text"},
    {Func::LikeLow, "vorta_ora.ora_like_low"},
    {Func::LikeHigh, "vorta_ora.ora_like_high"},
    {Func::SysDate, "vorta_ora.ora_sysdate"},
    {Func::User, "vorta_ora.ora_user"},
    {Func::ConnectByLoop, "vorta_ora.ora_connect_by_loop"},
    {Func::Find, "strpos"},
    {Func::TrimBlanks, "rtrim"},
    {Func::Coalesce, "coalesce"},
    {Func::NullIf, "nullif"},
    {Func::Substr, "vorta_ora.ora_substr"},
    {Func::Instr, "vorta_ora.ora_instr"},
    {Func::Length, "vorta_ora.ora_length"},
    {Func::Upper, "vorta_ora.ora_upper"},
    {Func::Lower, "vorta_ora.ora_lower"},
    {Func::Initcap, "vorta_ora.ora_initcap"},
    {Func::Trim, "vorta_ora.ora_trim"},
    {Func::Ltrim, "vorta_ora.ora_ltrim"},
    {Func::Rtrim, "vorta_ora.ora_rtrim"},
    {Func::Lpad, "vorta_ora.ora_lpad"},
    {Func::Rpad, "vorta_ora.ora_rpad"},
    {Func::Replace, "vorta_ora.ora_replace"},
    {Func::ToChar, "vorta_ora.ora_to_char"},
    {Func::ToCharDate, "vorta_ora.ora_to_char_date"},
    {Func::ToCharNumber, "vorta_ora.ora_to_char_num"},
    {Func::ToDateOf, "vorta_ora.ora_to_date"},
    {Func::ToNumberOf, "vorta_ora.ora_to_number"},
    {Func::TruncDate, "vorta_ora.ora_trunc_date"},
    {Func::TruncNumber, "vorta_ora.ora_trunc_num"},
    {Func::RoundDate, "vorta_ora.ora_round_date"},
    {Func::RoundNumber, "vorta_ora.ora_round_num"},
    {Func::Abs, "vorta_ora.ora_abs"},
    {Func::Sign, "vorta_ora.ora_sign"},
    {Func::Mod, "vorta_ora.ora_mod"},
    {Func::LastDay, "vorta_ora.ora_last_day"},
    {Func::AddMonths, "vorta_ora.ora_add_months"},
    {Func::Greatest, "vorta_ora.ora_greatest"},
    {Func::Least, "vorta_ora.ora_least"},
    {Func::Ceil, "vorta_ora.ora_ceil"},
    {Func::Floor, "vorta_ora.ora_floor"},
    {Func::Power, "vorta_ora.ora_power"},
    {Func::Sqrt, "vorta_ora.ora_sqrt"},
    {Func::Chr, "vorta_ora.ora_chr"},
    {Func::Ascii, "vorta_ora.ora_ascii"},
    {Func::Translate, "vorta_ora.ora_translate"},
    {Func::MonthsBetween, "vorta_ora.ora_months_between"},
    {Func::NextDay, "vorta_ora.ora_next_day"},
    {Func::Extract, "vorta_ora.ora_extract"},
    {Func::RegexpLike, "vorta_ora.ora_regexp_like"},
    {Func::RegexpSubstr, "vorta_ora.ora_regexp_substr"},
    {Func::RegexpReplace, "vorta_ora.ora_regexp_replace"},
    {Func::RegexpInstr, "vorta_ora.ora_regexp_instr"},
    {Func::RegexpCount, "vorta_ora.ora_regexp_count"},
    {Func::Sum, "vorta_ora.ora_sum"},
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
static_assert(AllNamed(kFunctionNames), "every function of the PostgreSQL dialect has its name");

// The catalog's own table: global temporary tables and views, kept on the server for every session.
#define VORTA_PG_CATALOG "vorta_ora.\"ORA_CATALOG\""

} // namespace

const Dialect kPostgresDialect = {
    .name = "PostgreSQL",
    .identifierQuote = '"',
    .stringQuote = '\'',
    .types = kTypes,
    .functions = kFunctionNames,
    .maxArguments = 90,  // PostgreSQL takes at most 100

    .dateLiteral = "CAST(%1 AS timestamp(0))",
    .nullSafeEqual = "IS NOT DISTINCT FROM",
    .minus = " EXCEPT ",
    .nullsFirst = " NULLS FIRST",
    .nullsLast = " NULLS LAST",
    .dual = "(SELECT text 'X' AS \"DUMMY\")",
    .dualColumns = "text 'X' AS \"DUMMY\"",
    .limit = " LIMIT %1",
    .limitCount = "CAST(trunc(%1) AS bigint)",
    // OFFSET 0 keeps PostgreSQL from pulling the inline view up into the query around it
    .standApart = " OFFSET 0",
    .rowNumber = "row_number() OVER ()",
    // the row's place in its table (block * 65536 + line): the same numbers as a table's row ids
    // while nothing moved it
    .rowIdText = "CAST(((%1.ctid::text::point)[0] * 65536 + (%1.ctid::text::point)[1])::bigint AS text)",
    .rowId = "((%1.ctid::text::point)[0] * 65536 + (%1.ctid::text::point)[1])::bigint",
    .recursiveWith = "WITH RECURSIVE ",
    .materialized = " AS MATERIALIZED ",
    .sortKey = "(lpad((%1)::text, 12, '0') || '/')",

    .createTable = "CREATE TABLE %1 (%2)",
    // the copy is the session's own whatever role it sets after logon (SET ROLE ... IDENTIFIED BY):
    // no other session can reach a temporary table
    .createTemporaryTable = "CREATE TEMP TABLE IF NOT EXISTS %1 (%2); GRANT ALL ON TABLE pg_temp.%1 TO PUBLIC",
    .createIndex = "CREATE %1INDEX %2 ON %3 (%4)",
    .createTemporaryIndex = "CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)",
    .createView = "CREATE VIEW %1 AS %2",
    .dropViewIfExists = "DROP VIEW IF EXISTS %1",
    .dropIndex = "DROP INDEX %1",
    .dropObject = "DROP %1 %3",
    .mainSchema = "public",
    .temporarySchema = "pg_temp",
    .primaryKey = " PRIMARY KEY",
    .notNull = " NOT NULL",
    .columnDefault = " DEFAULT (%1)",
    .tablePrimaryKey = "PRIMARY KEY (%1)",
    .tableUnique = "UNIQUE (%1)",

    .rememberEntry = "INSERT INTO " VORTA_PG_CATALOG " (\"NAME\", \"KIND\", \"DEFINITION\") VALUES (%2, %3, %4) "
                     "ON CONFLICT (\"NAME\") DO UPDATE SET \"KIND\" = EXCLUDED.\"KIND\", "
                     "\"DEFINITION\" = EXCLUDED.\"DEFINITION\"",
    .forgetEntry = "DELETE FROM " VORTA_PG_CATALOG " WHERE \"NAME\" = %2",
    .forgetEntryOfKind = "DELETE FROM " VORTA_PG_CATALOG " WHERE \"NAME\" = %2 AND \"KIND\" = %3",
    .forgetIndexEntries = "DELETE FROM " VORTA_PG_CATALOG " WHERE \"KIND\" = %2 AND CASE WHEN \"DEFINITION\" LIKE '{%}' "
                          "THEN \"DEFINITION\"::jsonb ->> 'table' END = %3",

    .bind = "$%1",
    .schemaNames = true,
    .temporaryTable = "pg_temp.%1",
    .derivedAlias = " AS \"_Q\"",
    .comma = " CROSS JOIN ",
    .likeNoEscape = " ESCAPE ''",
    // the column of the range sorts as its collation says; an index range of a LIKE needs
    // code point order (the classification is such a column)
    .codePointOrder = " COLLATE \"C\"",
    .typedNumber = "CAST(%1 AS numeric)",
    .typedText = "CAST(%1 AS text)",
    .typedDate = "CAST(%1 AS timestamp(0))",
    .condition = "%1",
    .groupConstant = "CAST(%1 AS numeric)",
};

} // namespace db::postgres

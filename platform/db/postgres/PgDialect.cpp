// PostgreSQL as the emitter's target: Oracle's types are PostgreSQL's numeric, varchar, char,
// timestamp(0), bytea and text (the catalog reads the Oracle type back from them), "SCHEMA.TABLE"
// is the table TABLE of the schema SCHEMA, global temporary tables are each session's pg_temp
// tables, and Oracle's semantics come from the run-time functions of their own schema
// (Runtime.h), the same names as on the file.
#include "PgDialect.h"

#include "Runtime.h"

namespace db::postgres {

using namespace oracle;

namespace {

constexpr TypeName kTypes[] = {
    {"NUMBER", "numeric", true}, {"VARCHAR2", "varchar", true}, {"CHAR", "char", true},
    {"DATE", "timestamp(0)", false}, {"BLOB", "bytea", false}, {"CLOB", "text", false},
};

constexpr auto kRuntimeNames = QualifyRuntime<48>(kBaseDialect.functions, kRuntimeSchema);

constexpr Dialect PostgresDialect()
{
    Dialect d = kBaseDialect;
    d.name = "PostgreSQL";
    d.types = kTypes;
    for (size_t f = 0; f < kFuncCount; ++f)
        d.functions[f] = kRuntimeNames.text[f];
    d.functions[size_t(Func::Find)] = "strpos";
    d.maxArguments = 90;  // PostgreSQL takes at most 100

    d.dateLiteral = "CAST(%1 AS timestamp(0))";
    d.nullSafeEqual = "IS NOT DISTINCT FROM";
    d.dual = "(SELECT text 'X' AS \"DUMMY\")";
    d.dualColumns = "text 'X' AS \"DUMMY\"";
    d.limit = " LIMIT %1";
    d.limitCount = "CAST(trunc(%1) AS bigint)";
    // OFFSET 0 keeps PostgreSQL from pulling the inline view up into the query around it
    d.standApart = " OFFSET 0";
    // the row's place in its table (block * 65536 + line): the same numbers as a table's row ids
    // while nothing moved it
    d.rowIdText = "CAST(((%1.ctid::text::point)[0] * 65536 + (%1.ctid::text::point)[1])::bigint AS text)";
    d.rowId = "((%1.ctid::text::point)[0] * 65536 + (%1.ctid::text::point)[1])::bigint";
    // no ORDER BY in a recursive query, but window functions: ranks level by level
    d.hierarchyPlace = "(SELECT " VORTA_PG_RUNTIME_SCHEMA ".ora_depth_first(array_agg(\"_PR\" ORDER BY \"_R\")) "
                       "FROM \"_H\")[\"_R\"]";

    // the copy is the session's own whatever role it sets after logon (SET ROLE ... IDENTIFIED BY):
    // no other session can reach a temporary table
    d.createTemporaryTable = "CREATE TEMP TABLE IF NOT EXISTS %1 (%2); GRANT ALL ON TABLE pg_temp.%1 TO PUBLIC";
    d.createTemporaryIndex = "CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)";
    d.dropObject = "DROP %1 %3";
    d.mainSchema = "public";
    d.temporarySchema = "pg_temp";

    // the catalog's own table: global temporary tables and views, kept on the server for every session
    d.rememberEntry = "INSERT INTO " VORTA_PG_CATALOG_TABLE " (\"NAME\", \"KIND\", \"DEFINITION\") VALUES (%2, %3, %4) "
                      "ON CONFLICT (\"NAME\") DO UPDATE SET \"KIND\" = EXCLUDED.\"KIND\", "
                      "\"DEFINITION\" = EXCLUDED.\"DEFINITION\"";
    d.forgetEntry = "DELETE FROM " VORTA_PG_CATALOG_TABLE " WHERE \"NAME\" = %2";
    d.forgetEntryOfKind = "DELETE FROM " VORTA_PG_CATALOG_TABLE " WHERE \"NAME\" = %2 AND \"KIND\" = %3";
    d.forgetIndexEntries = "DELETE FROM " VORTA_PG_CATALOG_TABLE " WHERE \"KIND\" = %2 AND CASE WHEN \"DEFINITION\" LIKE '{%}' "
                           "THEN \"DEFINITION\"::jsonb ->> 'table' END = %3";

    d.bind = "$%1";
    d.schemaNames = true;
    d.temporaryTable = "pg_temp.%1";
    d.derivedAlias = " AS \"_Q\"";
    d.comma = " CROSS JOIN ";
    d.likeNoEscape = " ESCAPE ''";
    // a LIKE's index range holds in code point order only, whatever the column's collation
    // (a column declared COLLATE "C", as the classification is, keeps its index)
    d.codePointOrder = " COLLATE \"C\"";
    // A correlated sub-query summed by a grouped block runs once per row of its FROM; read
    // through LATERAL, the planner may cache its value per distinct correlation (Memoize), as
    // Oracle caches scalar sub-queries.
    d.lateral = " CROSS JOIN LATERAL (SELECT %1 OFFSET 0) AS %2";
    // Besides skipping the LIKE for a plain prefix pattern, this tells the planner that a prefix
    // join keeps most of the rows of its range (a LIKE with a pattern read from another table is
    // estimated to keep 1 row in 200, which hides every repeated correlation from Memoize).
    d.likeExact = VORTA_PG_RUNTIME_SCHEMA ".ora_like_exact(%1)";
    d.typedNumber = "CAST(%1 AS numeric)";
    d.typedText = "CAST(%1 AS text)";
    d.typedDate = "CAST(%1 AS timestamp(0))";
    d.groupConstant = "CAST(%1 AS numeric)";
    return d;
}

static_assert(Complete(PostgresDialect()), "every clause of the PostgreSQL dialect has its spelling");

} // namespace

const Dialect kPostgresDialect = PostgresDialect();

} // namespace db::postgres

// The packages' routines on a PostgreSQL server: one function "SCHEMA"."PKG.NAME" per routine of
// the registry, with its arguments and result in the registry's types, the same results and the
// same ORA- errors. Package state lives in the session (custom settings; the inconsistencies of
// a refused posting in a session-level mark that the posting's rollback leaves in place).
#pragma once

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

// Creates or replaces every routine (in the existing schemas). Throws db::EDatabaseError.
void CreatePgRoutines(db::postgres::PgSession& s);
// Lets the server driver write the routines that statements call per row into those statements.
void RegisterPgInlineRoutines();

} // namespace server::postgres

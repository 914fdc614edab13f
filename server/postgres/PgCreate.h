// A new accounting database on a PostgreSQL server: the schema, the routines, the roles and
// their privileges, optionally the demo books or benchmark data, the demo user's and the
// application role's passwords chosen at random.
#pragma once

#include "server/CreateCommand.h"

#include "db/postgres/PgSession.h"

namespace server::postgres {

struct PgCreateRequest : Contents {
    db::postgres::PgConnectInfo admin;  // a superuser; `database` names the database to create
    bool force = false;  // replace an existing database (never one in use)
};

// Builds the database under a temporary name and renames it into place once complete: a failure
// leaves an existing database as it was. The roles are the cluster's: they are created when
// missing and reused otherwise (the demo user gets a new password). `path` of the result is the
// database's description (host, port, name). Throws DatabaseExists, db::EDatabaseError.
CreatedDatabase CreatePgDatabase(const PgCreateRequest& request);

} // namespace server::postgres

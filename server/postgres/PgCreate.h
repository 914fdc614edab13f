// A new accounting database on a PostgreSQL server: the schema, the routines, the roles and
// their privileges, optionally the demo books or benchmark data, the demo user's and the
// application role's passwords chosen at random.
#pragma once

#include "server/CreateCommand.h"

#include "db/postgres/PgSession.h"

#include <functional>

namespace server::postgres {

struct PgCreateRequest : Contents {
    db::postgres::PgConnectInfo admin;  // a superuser; `database` names the database to create
    bool force = false;  // replace an existing database (never one in use)
    // For tests: called with the building session once the tables, books and routines are in
    // place and before the passwords and privileges; what it throws fails the creation there.
    std::function<void(db::postgres::PgSession&)> halfWay;
};

// Builds the database under a temporary name, in one transaction run as its owner (vorta, who
// owns every object in it), and renames it into place once complete: a failure leaves an
// existing database as it was and nothing of the new one. The owner and the application role
// are the cluster's, created when missing; the demo user is this database's own (see
// EnsurePgRoles), and `notice` says so when it is not DEMO. `path` of the result is the
// database's description (host, port, name). Throws DatabaseExists, db::EDatabaseError.
CreatedDatabase CreatePgDatabase(const PgCreateRequest& request);

} // namespace server::postgres

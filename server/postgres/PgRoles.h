// Users and the application role of the accounting database as PostgreSQL roles, the privileges
// the module needs and no more, and the password check behind SET ROLE ... IDENTIFIED BY.
//
//   vorta        owns the schemas, tables and functions (no logon)
//   vorta_user   the application role: reads what the module reads, runs the routines, writes
//                the few rows the module writes (no logon)
//   demo         the demo user: logs on with its own password; has vorta_user only while a
//                session enables it with the role's password (vorta_ora.enable_role)
//
// Roles belong to the cluster: a second database on the same cluster reuses them.
#pragma once

#include "server/Credentials.h"
#include "server/Roles.h"

#include <QString>

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

using db::postgres::PgSession;

struct PgRoleNames {
    QString owner = kSchemaOwner.toLower();
    QString application = kApplicationRole.toLower();
    QString demo = kDemoUser.toLower();
};

// Creates the roles that are missing, leaves those there as they are, and gives the demo user
// this password (sent as a SCRAM verifier made here: the password itself never reaches the
// server). Needs a superuser session. Throws db::EDatabaseError.
void EnsurePgRoles(PgSession& admin, const PgRoleNames& names, const QString& demoPassword);

// What the owner needs to build this database: creating schemas in it, and in vorta_ora.
void PrepareOwner(PgSession& admin, const PgRoleNames& names);

// vorta_ora.enable_role / enable_role_done and the salted-hash check behind them (run as the
// owner, who holds the application role with the right to grant it).
void CreateRoleChecks(PgSession& s);

// The accounting database's schemas and its role check (SET ROLE ... IDENTIFIED BY through
// vorta_ora.enable_role), for every connection of the server driver.
void RegisterPgHooks();

// The application role's privileges on this database's objects; nothing for anyone else.
void GrantPgPrivileges(PgSession& s, const PgRoleNames& names);

// Stores the role's salted hash (the format of HashPassword) in VORTA.CREDENCIAL.
void SetPgRolePassword(PgSession& s, const QString& role, const QString& password,
                       int iterations = kPasswordIterations);

} // namespace server::postgres

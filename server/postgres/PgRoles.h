// Users and the application role of the accounting database as PostgreSQL roles, the privileges
// the module needs and no more, and the password check behind SET ROLE ... IDENTIFIED BY.
//
//   vorta        owns the database and every object in it (no logon)
//   vorta_user   the application role: reads what the module reads, runs the routines, writes
//                the few rows the module writes (no logon)
//   demo         the demo user: logs on with its own password; has vorta_user only while a
//                transaction enables it with the role's password (vorta_ora.enable_role) and
//                sets it, and never once that transaction ends
//
// Roles belong to the cluster: a second database on the same cluster shares the owner and the
// application role (whose password each database keeps for itself), and gets a demo user of its
// own, so that a working database's logon never changes.
//
// A module user of a database is a login role that may run its role check (vorta_ora.enable_role
// and enable_role_done, granted in that database: the creation grants them to its demo user);
// nobody else may. One check at a time per user, and a failed one is answered late.
#pragma once

#include "server/Roles.h"

#include <QString>

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

using db::postgres::PgSession;

// The cost of the role's blowfish hash (2^cost rounds), and how long a failed check of one user
// holds that user's next check back. Every logon of the module pays one hash: 2^8 rounds take
// about 16 ms of the server's compiled crypt (2^9 took 32 ms, a third of a logon's 100 ms, and
// kept a whole logon just above it). A guess at a stolen hash costs an attacker a quarter of
// what it did at 2^10, still the same slow, salted hash for each (a few hundred guesses a second
// per core, against billions for a plain digest); guesses on line wait for the delay and take
// their turns. Hashes of another cost are replaced at their next successful check.
inline constexpr int kRoleHashCost = 8;
inline constexpr int kRoleFailureDelayMs = 1000;

struct PgRoleNames {
    QString owner = kSchemaOwner.toLower();
    QString application = kApplicationRole.toLower();
    QString demo = kDemoUser.toLower();
    bool demoIsNew = false;  // the demo user was made for this creation
};

// Creates the owner and the application role when missing, and chooses the demo user of
// `database`: "demo" unless another database of the cluster has it, else one named after the
// database; a role that is not this database's demo user is left as it is. A demo user made here
// has no password yet. Returns the names, the demo user's among them. Needs a superuser session.
// Throws db::EDatabaseError.
PgRoleNames EnsurePgRoles(PgSession& admin, const QString& database);

// Gives a user this password, sent as a SCRAM verifier made here: the password itself never
// reaches the server.
void SetPgUserPassword(PgSession& admin, const QString& user, const QString& password);

// What the owner needs in a database it owns before its objects: the crypto functions of the
// role check, in a schema only the owner uses. Run as the owner.
void PrepareOwner(PgSession& s);

// vorta_ora.enable_role / enable_role_done and the salted-hash check behind them (run as the
// owner, who holds the application role with the right to grant it).
void CreateRoleChecks(PgSession& s);

// The accounting database's schemas and its role check (SET ROLE ... IDENTIFIED BY through
// vorta_ora.enable_role), for every connection of the server driver.
void RegisterPgHooks();

// What the row policies need of this database before the owner builds it: PostgreSQL's
// comparisons of two numbers marked leakproof, as it marks those of integers and texts (they
// neither fail nor say anything of their operands). Without the mark a user's `=` on a NUMBER
// column is held above the policies and reaches no index: the trial balance of the benchmark
// books then runs for minutes. Needs a superuser session, as the run-time's installation does;
// the mark is the database's, and a copy restored from a dump needs it again.
void PrepareRowSecurity(PgSession& admin);

// The application role's privileges on this database's objects, the row policies that keep each
// user to its companies, and the role check for the demo user; nothing for anyone else. Run as the
// owner.
void GrantPgPrivileges(PgSession& s, const PgRoleNames& names);

// Stores the role's salted blowfish hash in VORTA.CREDENCIAL.
void SetPgRolePassword(PgSession& s, const QString& role, const QString& password);

} // namespace server::postgres

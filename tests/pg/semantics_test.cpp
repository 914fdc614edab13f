// The engine's semantics suite (tests/db/translator_semantics_suite.h) on a PostgreSQL server:
// the same Oracle statements give the same rows as on the database file.
#include "db/translator_semantics_suite.h"
#include "driver_support.h"

namespace trtest {
namespace {

struct Postgres {
    using Db = pgtest::PgTestDb;
    static QString LogonUser(Db& db) { return db.Scratch().Info().user.toUpper(); }  // the logon, in capitals
    // every insert is a round trip to the server: fewer of them than on the file
    static constexpr int kCentPairs = 5000;
    static void Bulk(Db& db, bool begin) { db.conn->Session().Script(begin ? QStringLiteral("BEGIN") : QStringLiteral("COMMIT")); }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, Semantics, Postgres);
INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, OuterJoins, Postgres);
INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, Hierarchies, Postgres);

} // namespace trtest

// Oracle semantics of translated statements, checked by running them on SQLite: the engine's
// semantics suite (translator_semantics_suite.h) on a fresh database file.
#include "translator_semantics_suite.h"

namespace trtest {
namespace {

struct Sqlite {
    using Db = TestDb;
    static QString LogonUser(Db&) { return QStringLiteral("NULL"); }  // no schema owner named, no user
    static constexpr int kCentPairs = 100000;
    static void Bulk(Db& db, bool begin) { db.conn->ExecNative(begin ? QStringLiteral("BEGIN") : QStringLiteral("COMMIT")); }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, Semantics, Sqlite);
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, OuterJoins, Sqlite);
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, Hierarchies, Sqlite);

} // namespace trtest

// A new accounting database file: the schema, optionally filled with the demo books or with
// benchmark data, and the demo user's and role's passwords, chosen at random.
#pragma once

#include "db/Value.h"
#include "server/BenchData.h"
#include "server/BookWriter.h"

#include <QString>
#include <memory>
#include <optional>

namespace server {

// What a new database is filled with, on either engine.
struct Contents {
    bool demo = false;              // the books of a small group of companies
    std::optional<BenchSize> bench;  // or deterministic data for the benchmarks
};

struct CreateRequest : Contents {
    QString file;
    bool force = false;  // replace an existing file (never one in use)
};

struct CreatedDatabase {
    QString path;  // absolute
    QString user;  // the demo user and the application role
    QString role;
    QString userPassword;
    QString rolePassword;
    qint64 milliseconds = 0;
    QString notice;  // what the creator should know, in a sentence (empty: nothing)
};

// The file exists and the request does not replace it.
class DatabaseExists : public db::EDatabaseError {
public:
    using db::EDatabaseError::EDatabaseError;
};

// How each step of building a new database is done on one engine.
class BuildTarget {
public:
    virtual ~BuildTarget() = default;
    virtual void CreateTables() = 0;
    // The books are written through it while it lives.
    virtual std::unique_ptr<BookWriter> Books() = 0;
    // Sums the journal into the balances, and creates the triggers that keep them from then on.
    virtual void RebuildBalances() = 0;
    virtual void CreateIndexes() = 0;
    // The routines, where they are part of the database (a server's).
    virtual void CreateRoutines() {}
    // The demo user's (where the database keeps it) and the application role's passwords.
    virtual void StorePasswords(const CreatedDatabase& created) = 0;
};

// Refuses contents that cannot be made (db::EDatabaseError).
void CheckContents(const Contents& contents);
// The credentials of a new database at `where`: the demo user and the application role, with
// passwords chosen at random.
CreatedDatabase NewCredentials(const QString& where);
// The one sequence that builds a database, on whatever engine the target is; the books' companies
// are the demo user's.
void BuildDatabase(BuildTarget& target, const Contents& contents, const QString& demoUser);

// Builds the database beside the file and moves it into place once complete: a failure leaves
// an existing file as it was. One creation of a file at a time. Throws db::EDatabaseError.
CreatedDatabase CreateDatabase(const CreateRequest& request);

} // namespace server

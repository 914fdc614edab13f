// A new accounting database file: the schema, optionally filled with the demo books or with
// benchmark data, and the demo user's and role's passwords, chosen at random.
#pragma once

#include "db/Value.h"
#include "server/BenchData.h"

#include <QString>
#include <optional>

namespace server {

struct CreateRequest {
    QString file;
    bool demo = false;              // the books of a small group of companies
    std::optional<BenchSize> bench;  // or deterministic data for the benchmarks
    bool force = false;             // replace an existing file (never one in use)
};

struct CreatedDatabase {
    QString path;  // absolute
    QString user;  // the demo user and the application role
    QString role;
    QString userPassword;
    QString rolePassword;
    qint64 milliseconds = 0;
};

// The file exists and the request does not replace it.
class DatabaseExists : public db::EDatabaseError {
public:
    using db::EDatabaseError::EDatabaseError;
};

// Builds the database beside the file and moves it into place once complete: a failure leaves
// an existing file as it was. One creation of a file at a time. Throws db::EDatabaseError.
CreatedDatabase CreateDatabase(const CreateRequest& request);

} // namespace server

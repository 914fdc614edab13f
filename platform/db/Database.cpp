/*
 * Keeps named databases findable in a session and gives each one a connection, either opened from
 * its parameters or lent by a host. Databases enter and leave the session's list in their
 * constructor and destructor, and the list does not own them. Queries register through Attach, so
 * that Close can shut them before the connection goes and the destructor can tell the remaining
 * ones that their database is gone.
 */
#include "Database.h"

#include "Query.h"

#include <algorithm>

namespace db {

namespace {
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}

// ---------------------------------------------------------------- Session

Session::Session(QString name) : name_(std::move(name)) {}

Session::~Session() = default;

Session& Session::Default()
{
    static Session session(QStringLiteral("Default"));
    return session;
}

Database* Session::FindDatabase(const QString& name) const
{
    // With duplicate names the database registered first wins.
    for (Database* db : databases_)
        if (SameName(db->DatabaseName(), name))
            return db;
    return nullptr;
}

Database& Session::DatabaseByName(const QString& name) const
{
    if (Database* db = FindDatabase(name))
        return *db;
    throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(name));
}

void Session::Add(Database* db) { databases_.push_back(db); }

void Session::Remove(Database* db) { std::erase(databases_, db); }

// ---------------------------------------------------------------- Database

Database::Database(QString databaseName, Session& session) : name_(std::move(databaseName)), session_(&session)
{
    session_->Add(this);
}

Database::~Database()
{
    // Closing drops the queries that found this database by name; those linked explicitly stay in
    // the list and are told below.
    Close();
    // Queries that outlive their database must not keep a dangling pointer to it.
    for (Query* q : std::vector<Query*>(datasets_))
        q->OnDatabaseGone();
    datasets_.clear();
    session_->Remove(this);
}

void Database::SetDatabaseName(const QString& name)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    name_ = name;
}

void Database::SetParams(const QStringList& params)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    params_ = params;
}

QString Database::ParamValue(const QString& name) const
{
    for (const QString& line : params_) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The name is trimmed but the value is taken as it stands after the first equals sign:
        // "Key =a=b" gives "a=b" for KEY.
        if (eq >= 0 && SameName(line.left(eq).trimmed(), name))
            return line.mid(eq + 1);
    }
    return {};
}

void Database::SetHandle(Connection* handle)
{
    // Checked before anything is closed, so a refused handle leaves the present connection
    // working.
    if (handle && handle->SessionName().compare(SessionName(), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("Invalid database handle: it belongs to session '%1', not to '%2'")
                                 .arg(handle->SessionName(), SessionName()));
    if (Connected())
        Close();
    if (handle) {
        connection_ = handle;
        owned_ = false;
    }
}

void Database::Open()
{
    if (Connected())
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    // Read after BeforeConnect, so that changes the event made to the parameters count.
    const ConnectionParams params = ConnectionParams::FromList(params_, SessionName());
    own_ = db::Open(params);
    // Set before AfterConnect runs: statements the event runs on this database then use this
    // connection instead of opening another.
    connection_ = own_.get();
    owned_ = true;
    if (AfterConnect) {
        try {
            // the after-connect event is part of logging on: it may not hang it
            PrepareLogon(*own_, params, [this] { AfterConnect(this); });
        } catch (...) {
            Close();
            throw;
        }
    }
}

void Database::Close()
{
    // The datasets go first, while their BeforeClose events can still reach the connection; an own
    // connection is destroyed last.
    CloseDataSets();
    connection_ = nullptr;
    owned_ = false;
    own_.reset();
}

void Database::CloseDataSets()
{
    // Closing a query detaches it, so walk a copy.
    for (Query* q : std::vector<Query*>(datasets_))
        q->Close();
}

Connection& Database::EnsureConnection()
{
    if (!Connected())
        Open();
    return *connection_;
}

void Database::Attach(Query* q)
{
    // A query may attach twice, when it is linked and again when it opens, but is listed once.
    if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end())
        datasets_.push_back(q);
}

void Database::Detach(Query* q) { std::erase(datasets_, q); }

} // namespace db

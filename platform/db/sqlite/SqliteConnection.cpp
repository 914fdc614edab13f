// The SQLite connection: opens the file, installs the run-time functions and routines, and runs
// Oracle-dialect statements through the translator with cached translations and statements.
#include "SqliteDriver.h"

#include "IoErrors.h"
#include "NativeStatement.h"
#include "SqliteCatalog.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace db::sqlite {

using oracle::Lru;
using oracle::Step;

namespace {

constexpr size_t kStatementCacheSize = 64;

// Called by SQLite every few thousand instructions: non-zero interrupts the statement.
int Progress(void* control)
{
    return static_cast<StatementControl*>(control)->ShouldStop();
}

// A folder the user may not write in holds no -shm file for WAL: the file is read as it is.
bool NeedsReadOnly(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return false;
    const QByteArray name = QFile::encodeName(file.absoluteFilePath());
    const QByteArray dir = QFile::encodeName(file.absolutePath());
    return ::access(name.constData(), W_OK) != 0 || ::access(dir.constData(), W_OK) != 0;
}

QString Text(sqlite3_stmt* st, int col)
{
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// SAVEPOINT around statements that must succeed or fail together: a transaction of its own when
// none is open, a savepoint inside one.
void BeginSavepoint(sqlite3* db) { RunNative(db, "SAVEPOINT ora_atomic"); }
void ReleaseSavepoint(sqlite3* db) { RunNative(db, "RELEASE ora_atomic"); }
void UndoSavepoint(sqlite3* db) noexcept
{
    sqlite3_exec(db, "ROLLBACK TO ora_atomic", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE ora_atomic", nullptr, nullptr, nullptr);
}

} // namespace

struct SqliteConnection::Impl {
    sqlite3* db = nullptr;
    SessionState state;
    QString path;
    bool libraryDatabase = false;  // the routine library's routines and hooks are installed
    // A statement still running (a routine re-entered the connection) is finalized when it ends.
    std::vector<std::unique_ptr<NativeStatement>> retired;
    Lru<QString, std::unique_ptr<NativeStatement>> statements{kStatementCacheSize,
                                                              [this](std::unique_ptr<NativeStatement>& s) {
                                                                  if (s->Busy())
                                                                      retired.push_back(std::move(s));
                                                              }};
    NativeStatement versionStmt;
    int schemaVersion = -1;
    bool readOnly = false;

    ~Impl()
    {
        statements.Clear();
        retired.clear();
        versionStmt = {};
        if (db)
            sqlite3_close_v2(db);
    }

    // On a database of the routine library, not prepared for it yet: its routines, and the
    // schema owner as the user of a connection opened without a name. True when it did so.
    bool InstallLibrary()
    {
        const Registry& reg = Registry::Global();
        if (libraryDatabase || !reg.Recognises(db))
            return false;
        libraryDatabase = true;
        if (state.userName.isEmpty())
            state.userName = reg.schemaOwner.toUpper();
        reg.Install(db, state);
        return true;
    }

    void RunConnectHooks()
    {
        CallContext ctx{state};
        for (const auto& hook : Registry::Global().connectHooks)
            hook(ctx);
    }

    // Another connection may have changed the schema: translations depend on it. True when it
    // changed since the last look.
    bool SchemaChanged()
    {
        if (!versionStmt.Prepared())
            versionStmt.Prepare(db, "PRAGMA main.schema_version");
        const int v = versionStmt.Step() ? int(versionStmt.Int(0)) : -1;
        versionStmt.Reset();
        const bool changed = v != schemaVersion && schemaVersion != -1;
        schemaVersion = v;
        return changed;
    }

    static void Bind(NativeStatement& st, const Step& step, const std::vector<BoundParam>& params)
    {
        for (int i = 0; i < step.params.size(); ++i)
            st.BindValue(i + 1, BoundValue(params, step.params[i]));
    }

    // `above` is the same column of the row before (or null): a text equal to it shares its
    // string, so that a column that repeats (a title, a parameter) costs no copy per row.
    Value Cell(sqlite3_stmt* st, int col, FieldType type, const Value* above) const
    {
        int kind = sqlite3_column_type(st, col);
        if (kind == SQLITE_NULL)
            return {};
        switch (type) {
        case FieldType::Float:
        case FieldType::Integer:
            if (kind == SQLITE_INTEGER)
                return int64_t(sqlite3_column_int64(st, col));
            if (kind == SQLITE_FLOAT)
                return sqlite3_column_double(st, col);
            if (kind == SQLITE_TEXT) {
                bool ok = false;
                double d = Text(st, col).trimmed().toDouble(&ok);
                if (ok)
                    return d;
                return Text(st, col);
            }
            break;
        case FieldType::DateTime:
            if (kind == SQLITE_TEXT) {
                QString s = Text(st, col);
                toolkit::TDateTime days = 0;
                if (ParseCanonicalDate(s, days))
                    return DateValue{days};
                return s;
            }
            break;
        case FieldType::Blob:
            if (kind == SQLITE_BLOB || kind == SQLITE_TEXT)
                return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
            break;
        default:
            break;
        }
        switch (kind) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(st, col));
        case SQLITE_FLOAT:
            return NumberText(sqlite3_column_double(st, col), state.nls.decimalChar);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            const int n = sqlite3_column_bytes(st, col);
            if (!p || n == 0)
                return {};
            if (const auto* same = above ? std::get_if<QString>(above) : nullptr;
                same && QtPrivate::compareStrings(QStringView(*same), QUtf8StringView(p, n)) == 0)
                return *same;
            return QString::fromUtf8(p, n);
        }
        }
    }

    // The cached statement of a step, or (when the cached one is running: a routine re-entered
    // the connection) one of the caller's own in `own`.
    NativeStatement& PreparedFor(const Step& step, std::unique_ptr<NativeStatement>& own)
    {
        if (auto* cached = statements.Find(step.sql); cached && !(*cached)->Busy())
            return **cached;
        auto prepared = std::make_unique<NativeStatement>();
        try {
            prepared->Prepare(db, step.utf8.constData(), int(step.utf8.size()), SQLITE_PREPARE_PERSISTENT);
        } catch (const EDatabaseError&) {
            // SQLite's own limits on nesting are below the translator's
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            if (message == QLatin1String("parser stack overflow") || message.startsWith(QLatin1String("Expression tree is too large")))
                throw EDatabaseError(QStringLiteral("ORA-03001: unimplemented feature: statement nested too deeply for "
                                                    "the database engine (%1)").arg(message));
            throw;
        }
        if (statements.Find(step.sql)) {
            own = std::move(prepared);
            return *own;
        }
        return *statements.Insert(step.sql, std::move(prepared));
    }

    // Runs one SQLite statement; fills rows when `result` is a query.
    void Run(const Step& step, const std::vector<BoundParam>& params, ResultSet& result)
    {
        std::unique_ptr<NativeStatement> own;
        NativeStatement& statement = PreparedFor(step, own);
        // Ready for the next run, whatever happens in this one; one retired meanwhile goes now.
        struct Cleanup {
            Impl& d;
            NativeStatement& statement;
            ~Cleanup()
            {
                statement.Reset();
                auto r = std::find_if(d.retired.begin(), d.retired.end(),
                                      [this](const auto& s) { return s.get() == &statement; });
                if (r != d.retired.end())
                    d.retired.erase(r);
            }
        } cleanup{*this, statement};
        Bind(statement, step, params);
        sqlite3_stmt* st = statement.Handle();
        const size_t ncol = result.columns.size();
        std::vector<FieldType> types(ncol);
        for (size_t i = 0; i < ncol; ++i)
            types[i] = result.columns[i].type;
        while (statement.Step()) {
            if (!result.isQuery)
                continue;
            const std::vector<Value>* above = result.rows.empty() ? nullptr : &result.rows.back();
            std::vector<Value> row;
            row.reserve(ncol);
            for (size_t i = 0; i < ncol; ++i)
                row.push_back(Cell(st, int(i), types[i], above ? &(*above)[i] : nullptr));
            result.rows.push_back(std::move(row));
        }
        if (!result.isQuery)
            result.rowsAffected += sqlite3_changes64(db);
    }
};

SqliteConnection::SqliteConnection(const QString& sessionName, std::unique_ptr<Impl> impl)
    : ConnectionCore(sessionName, Timing::Client, {}), impl_(std::move(impl))
{
}

SqliteConnection::~SqliteConnection() = default;

QString SqliteConnection::UserName() const { return impl_->state.userName; }

sqlite3* SqliteConnection::Native() const { return impl_->db; }

SessionState& SqliteConnection::State() { return impl_->state; }

const QString& SqliteConnection::FilePath() const { return impl_->path; }

void SqliteConnection::SetBusyTimeout(int ms) { sqlite3_busy_timeout(impl_->db, ms); }

bool SqliteConnection::ReadOnly() const { return impl_->readOnly; }

QString DescribeSqliteError(int code, const QString& message, const QString& file, const QString& cause)
{
    const QString name = file.isEmpty() ? QStringLiteral(":memory:") : file;
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("ORA-01122: database file %1 failed verification check: not a database file").arg(name);
    case SQLITE_CORRUPT:
        return QStringLiteral("ORA-01578: data block corrupted in database file %1 (the file is damaged)").arg(name);
    case SQLITE_IOERR:
        return QStringLiteral("ORA-01115: IO error reading or writing database file %1 (%2)")
            .arg(name, cause.isEmpty() ? QStringLiteral("disk I/O error") : cause);
    case SQLITE_FULL:
        return QStringLiteral("ORA-01114: IO error writing database file %1 (the disk is full%2)")
            .arg(name, cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("ORA-00054: resource busy: database file %1 is locked by another connection; "
                              "try again when it has finished").arg(name);
    case SQLITE_READONLY:
        return QStringLiteral("ORA-16000: database file %1 open for read-only access").arg(name);
    case SQLITE_CANTOPEN:
        return QStringLiteral("ORA-01157: cannot identify/lock database file %1%2")
            .arg(name, cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause));
    case SQLITE_INTERRUPT:
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    default:
        return message;
    }
}

void SqliteConnection::ExecNative(const QString& sql)
{
    QByteArray u = sql.toUtf8();
    try {
        RunNative(impl_->db, u.constData());
    } catch (...) {
        ResetCaches();
        throw;
    }
    ResetCaches();
}

void SqliteConnection::Prepare(const QString& sql)
{
    RefuseWhileInHandler();
    BeforeStatement();
    const std::shared_ptr<const oracle::Translation> t = TranslationOf(sql);
    if (t->kind == oracle::Statement::Select) {
        std::unique_ptr<NativeStatement> own;
        impl_->PreparedFor(t->steps.front(), own);
    }
}

void SqliteConnection::RunStep(const Step& step, const std::vector<BoundParam>& params, ResultSet& result)
{
    impl_->Run(step, params, result);
}

void SqliteConnection::RunSchemaStep(const Step& step) { RunNative(impl_->db, step.utf8.constData()); }

bool SqliteConnection::InTransaction() const { return !sqlite3_get_autocommit(impl_->db); }

// A savepoint is a transaction of its own outside one: the same statement either way.
void SqliteConnection::BeginAtomic(bool) { BeginSavepoint(impl_->db); }

void SqliteConnection::CommitAtomic(bool) { ReleaseSavepoint(impl_->db); }

void SqliteConnection::RollbackAtomic(bool) noexcept { UndoSavepoint(impl_->db); }

void SqliteConnection::SetRole(const QString& role, const QString& password)
{
    const Registry& registry = Registry::Global();
    if (impl_->libraryDatabase && registry.setRoleHook) {
        CallContext ctx{impl_->state};
        registry.setRoleHook(ctx, role, password);
    }
}

const oracle::NlsSettings& SqliteConnection::Nls() const { return impl_->state.nls; }

void SqliteConnection::ChangeNls(const oracle::NlsSettings& changed) { impl_->state.nls = changed; }

void SqliteConnection::BeforeStatement()
{
    if (impl_->SchemaChanged())
        ResetCaches();
}

void SqliteConnection::AfterSchemaChange()
{
    impl_->schemaVersion = -1;
    impl_->SchemaChanged();
}

void SqliteConnection::DropPrepared() { impl_->statements.Clear(); }

std::unique_ptr<SqliteConnection> Open(const QString& path, const QString& user, const QString& password,
                                       const QString& sessionName)
{
    auto d = std::make_unique<SqliteConnection::Impl>();
    d->path = path;
    d->readOnly = path != QLatin1String(":memory:") && NeedsReadOnly(path);
    // A name is a file name, never a URI with options (mode, nolock, immutable...).
    QByteArray file = (path.startsWith(QLatin1String("file:")) ? QStringLiteral("./") + path : path).toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (d->readOnly) {
        // Our own URI of the absolute name, every special character escaped. Without a -shm file
        // (it cannot be made here) WAL cannot share memory: nobody can be writing then, and the
        // file is read as it stands.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const bool shared = QFileInfo::exists(absolute + QStringLiteral("-shm"));
        file = "file:" + QUrl::toPercentEncoding(absolute, "/") + "?mode=ro" + (shared ? "" : "&immutable=1");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    if (sqlite3_open_v2(file.constData(), &d->db, flags, nullptr) != SQLITE_OK) {
        QString msg = d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QStringLiteral("out of memory");
        if (const QString cause = IoErrorCause(d->db); !cause.isEmpty())
            msg += QStringLiteral(" (%1)").arg(cause);
        throw EDatabaseError(QStringLiteral("ORA-12154: cannot open the database %1: %2").arg(path, msg));
    }
    sqlite3* db = d->db;
    SessionState& state = d->state;
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(sessionName, std::move(d)));
    SqliteConnection::Impl& c = *connection->impl_;
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_progress_handler(db, 10000, Progress, &connection->Control());
    if (!c.readOnly) {
        RunNative(db, "PRAGMA journal_mode=WAL");
        RunNative(db, "PRAGMA synchronous=NORMAL");
    } else {
        RunNative(db, "SELECT count(*) FROM sqlite_schema");  // not a database: said now
    }
    state.db = db;
    state.userName = user.trimmed().toUpper();
    state.sessionName = sessionName;
    connection->SetCatalog(std::make_unique<SqliteCatalog>(db));

    RegisterOracleFunctions(db, state);
    const bool library = c.InstallLibrary();
    const Registry& reg = Registry::Global();
    CallContext ctx{state};
    if (library && !user.isEmpty() && reg.logonHook)
        reg.logonHook(ctx, state.userName, password);
    connection->Catalog().EnsureCatalogTable();
    connection->Catalog().CreateTemporaryTables();
    if (library)
        c.RunConnectHooks();
    return connection;
}

bool SqliteConnection::AdoptSchema()
{
    Impl& d = *impl_;
    ResetCaches();
    const bool library = d.InstallLibrary();
    Catalog().CreateTemporaryTables();
    if (library)
        d.RunConnectHooks();
    return d.libraryDatabase;
}

void ExecuteSchemaStatement(sqlite3* db, const QString& sql)
{
    SqliteCatalog catalog(db);
    catalog.EnsureCatalogTable();
    const auto t = oracle::Translate(sql, catalog);
    if (!t->changesSchema)
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement: not a schema statement: %1").arg(sql));
    // all or none
    BeginSavepoint(db);
    try {
        for (const auto& s : t->steps)
            RunNative(db, s.utf8.constData());
    } catch (...) {
        UndoSavepoint(db);
        throw;
    }
    ReleaseSavepoint(db);
}

std::unique_ptr<db::Connection> Connect(const ConnectionParams& params)
{
    const QString& file = params.database;
    if (file.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    // A client connects to an existing database: a mistyped name must not create an empty one.
    if (file != QLatin1String(":memory:") && !QFileInfo::exists(file))
        throw EDatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(file));
    // Logging on without a user name would make the client the schema owner.
    if (params.user.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    auto connection = Open(file, params.user, params.password, params.sessionName);
    if (params.statementTimeoutMs > 0)
        connection->SetStatementTimeout(params.statementTimeoutMs);
    return connection;
}

void RegisterDriver() { db::RegisterDriver(Engine::Sqlite, &Connect); }

} // namespace db::sqlite

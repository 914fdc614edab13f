// The SQLite connection: opens the file, installs the run-time functions and routines, and runs
// Oracle-dialect statements through the translator with cached translations and statements.
#include "SqliteDriver.h"

#include "IoErrors.h"
#include "NativeStatement.h"
#include "SqliteCatalog.h"
#include "db/oracle/Lru.h"
#include "db/oracle/Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace db::sqlite {

using oracle::Lru;
using oracle::Statement;
using oracle::Step;
using oracle::Translate;
using oracle::TranslateOptions;
using oracle::Translation;

namespace {

constexpr size_t kTranslationCacheSize = 256;
constexpr size_t kStatementCacheSize = 64;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called by SQLite every few thousand instructions: non-zero interrupts the statement.
int Progress(void* p)
{
    auto* state = static_cast<SessionState*>(p);
    if (state->cancelRequested.load(std::memory_order_relaxed))
        return 1;
    if (!state->deadlineMs && !state->progress)
        return 0;
    const int64_t now = NowMs();
    if (state->deadlineMs && now > state->deadlineMs)
        return 1;
    if (!state->progress || state->inProgress || now < state->nextProgressMs)
        return 0;
    state->nextProgressMs = now + SessionState::kProgressIntervalMs;
    state->inProgress = true;
    bool stop = true;  // an exception must not cross SQLite: the statement ends instead
    try {
        stop = state->progress();
    } catch (...) {
    }
    state->inProgress = false;
    // A stop also ends whatever routine statements the running one is still to start.
    if (stop)
        state->cancelRequested = true;
    return stop;
}

// The progress handler may let a window take events; none of them may run a statement on the
// connection whose statement is interrupted for it.
void RefuseWhileInProgressHandler(const SessionState& state)
{
    if (state.inProgress)
        throw EDatabaseError(QStringLiteral("ORA-03127: no new operations allowed until the active operation ends"));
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

// SAVEPOINT around statements that must succeed or fail together.
class Atomic {
public:
    explicit Atomic(sqlite3* db) : db_(db) { RunNative(db_, "SAVEPOINT ora_atomic"); }
    ~Atomic()
    {
        if (!done_) {
            sqlite3_exec(db_, "ROLLBACK TO ora_atomic", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE ora_atomic", nullptr, nullptr, nullptr);
        }
    }
    void Commit()
    {
        RunNative(db_, "RELEASE ora_atomic");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// The SQLite statements of a schema change, all or none.
void RunSchemaSteps(sqlite3* db, const Translation& t)
{
    Atomic atomic(db);
    for (const auto& s : t.steps)
        RunNative(db, s.utf8.constData());
    atomic.Commit();
}

} // namespace

struct SqliteConnection::Impl {
    sqlite3* db = nullptr;
    SessionState state;
    QString path;
    bool libraryDatabase = false;  // the routine library's routines and hooks are installed
    std::unique_ptr<SqliteCatalog> catalog;
    Lru<QString, std::shared_ptr<const Translation>> translations{kTranslationCacheSize};
    // A statement still running (a routine re-entered the connection) is finalized when it ends.
    std::vector<std::unique_ptr<NativeStatement>> retired;
    Lru<QString, std::unique_ptr<NativeStatement>> statements{kStatementCacheSize,
                                                              [this](std::unique_ptr<NativeStatement>& s) {
                                                                  if (s->Busy())
                                                                      retired.push_back(std::move(s));
                                                              }};
    NativeStatement versionStmt;
    int schemaVersion = -1;
    int depth = 0;  // Execute calls running (routines may re-enter)
    bool readOnly = false;
    TranslateOptions options;

    ~Impl()
    {
        translations.Clear();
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

    void ResetCaches()
    {
        translations.Clear();
        statements.Clear();
        catalog->Invalidate();
    }

    // Another connection may have changed the schema: translations depend on it.
    void CheckSchemaVersion()
    {
        if (!versionStmt.Prepared())
            versionStmt.Prepare(db, "PRAGMA main.schema_version");
        const int v = versionStmt.Step() ? int(versionStmt.Int(0)) : -1;
        versionStmt.Reset();
        if (v != schemaVersion) {
            if (schemaVersion != -1)
                ResetCaches();
            schemaVersion = v;
        }
    }

    std::shared_ptr<const Translation> TranslationOf(const QString& sql)
    {
        if (auto* t = translations.Find(sql))
            return *t;
        std::shared_ptr<const Translation> t;
        try {
            t = Translate(sql, *catalog, options);
        } catch (const EDatabaseError& e) {
            // a global temporary table defined by another connection after this one opened
            if (!e.Message().startsWith(QLatin1String("ORA-00942")))
                throw;
            catalog->CreateTemporaryTables();
            t = Translate(sql, *catalog, options);
        }
        translations.Insert(sql, t);
        return t;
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
        case SQLITE_FLOAT: {
            QString s = QString::number(sqlite3_column_double(st, col), 'g', 15);
            return s.replace(QLatin1Char('.'), state.nls.decimalChar);
        }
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

SqliteConnection::SqliteConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteConnection::~SqliteConnection() = default;

QString SqliteConnection::SessionName() const
{
    return impl_->state.sessionName;
}

QString SqliteConnection::UserName() const
{
    return impl_->state.userName;
}

sqlite3* SqliteConnection::Native() const
{
    return impl_->db;
}

SessionState& SqliteConnection::State()
{
    return impl_->state;
}

const QString& SqliteConnection::FilePath() const
{
    return impl_->path;
}

void SqliteConnection::ResetCaches()
{
    impl_->ResetCaches();
}

void SqliteConnection::SetTranslateOptions(const TranslateOptions& options)
{
    impl_->options = options;
    impl_->ResetCaches();
}

void SqliteConnection::Cancel()
{
    impl_->state.cancelRequested = true;
}

void SqliteConnection::SetProgressHandler(ProgressHandler handler)
{
    impl_->state.progress = std::move(handler);
}

void SqliteConnection::SetStatementTimeout(int64_t ms)
{
    impl_->state.statementTimeoutMs = std::max<int64_t>(0, ms);
}

void SqliteConnection::SetBusyTimeout(int ms)
{
    sqlite3_busy_timeout(impl_->db, ms);
}

bool SqliteConnection::ReadOnly() const
{
    return impl_->readOnly;
}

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
        impl_->ResetCaches();
        throw;
    }
    impl_->ResetCaches();
}

void SqliteConnection::Prepare(const QString& sql)
{
    Impl& d = *impl_;
    RefuseWhileInProgressHandler(d.state);
    d.CheckSchemaVersion();
    std::shared_ptr<const Translation> t = d.TranslationOf(sql);
    if (t->kind == Statement::Select) {
        std::unique_ptr<NativeStatement> own;
        d.PreparedFor(t->steps.front(), own);
    }
}

ResultSet SqliteConnection::Execute(const QString& sql, const std::vector<BoundParam>& params)
{
    Impl& d = *impl_;
    RefuseWhileInProgressHandler(d.state);
    // A routine that re-enters the connection runs within the time of the statement that called it.
    const bool outermost = d.depth++ == 0;
    struct Leave {
        Impl& d;
        bool outermost;
        ~Leave()
        {
            --d.depth;
            if (outermost) {
                d.state.deadlineMs = 0;
                d.state.cancelRequested = false;
            }
        }
    } leave{d, outermost};
    if (outermost && d.state.statementTimeoutMs > 0)
        d.state.deadlineMs = NowMs() + d.state.statementTimeoutMs;
    if (outermost && d.state.progress)
        d.state.nextProgressMs = NowMs() + SessionState::kProgressIntervalMs;
    d.CheckSchemaVersion();
    std::shared_ptr<const Translation> t = d.TranslationOf(sql);
    ResultSet result;
    switch (t->kind) {
    case Statement::Select:
        result.isQuery = true;
        result.columns = t->columns;
        d.Run(t->steps.front(), params, result);
        break;
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::Call:
        d.Run(t->steps.front(), params, result);
        break;
    case Statement::Block: {
        Atomic atomic(d.db);
        for (const auto& s : t->steps)
            d.Run(s, params, result);
        atomic.Commit();
        break;
    }
    case Statement::CreateTable:
    case Statement::CreateIndex:
    case Statement::CreateView:
    case Statement::Drop: {
        RunSchemaSteps(d.db, *t);
        d.ResetCaches();
        d.schemaVersion = -1;
        d.CheckSchemaVersion();
        break;
    }
    case Statement::SetRole:
        if (d.libraryDatabase && Registry::Global().setRoleHook) {
            CallContext ctx{d.state};
            Registry::Global().setRoleHook(ctx, t->setting, t->value);
        }
        break;
    case Statement::AlterSession:
        AlterSession(d.state.nls, t->setting, t->value);
        break;
    case Statement::Commit:
    case Statement::Rollback:
    case Statement::Null:
        break;  // every statement commits on its own
    }
    return result;
}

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
    sqlite3_extended_result_codes(d->db, 0);
    sqlite3_busy_timeout(d->db, 10000);
    sqlite3_progress_handler(d->db, 10000, Progress, &d->state);
    if (!d->readOnly) {
        RunNative(d->db, "PRAGMA journal_mode=WAL");
        RunNative(d->db, "PRAGMA synchronous=NORMAL");
    } else {
        RunNative(d->db, "SELECT count(*) FROM sqlite_schema");  // not a database: said now
    }
    d->state.db = d->db;
    d->state.userName = user.trimmed().toUpper();
    d->state.sessionName = sessionName;
    d->catalog = std::make_unique<SqliteCatalog>(d->db);

    RegisterOracleFunctions(d->db, d->state);
    const bool library = d->InstallLibrary();
    const Registry& reg = Registry::Global();
    CallContext ctx{d->state};
    if (library && !user.isEmpty() && reg.logonHook)
        reg.logonHook(ctx, d->state.userName, password);
    d->catalog->EnsureCatalogTable();
    d->catalog->CreateTemporaryTables();
    if (library)
        d->RunConnectHooks();
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(std::move(d)));
}

bool SqliteConnection::AdoptSchema()
{
    Impl& d = *impl_;
    d.ResetCaches();
    const bool library = d.InstallLibrary();
    d.catalog->CreateTemporaryTables();
    if (library)
        d.RunConnectHooks();
    return d.libraryDatabase;
}

void ExecuteSchemaStatement(sqlite3* db, const QString& sql)
{
    SqliteCatalog catalog(db);
    catalog.EnsureCatalogTable();
    const auto t = Translate(sql, catalog);
    if (!t->changesSchema)
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement: not a schema statement: %1").arg(sql));
    RunSchemaSteps(db, *t);
}

std::unique_ptr<db::Connection> OpenFromParams(const QStringList& params, const QString& sessionName)
{
    QString server, user, password;
    double timeoutSeconds = 0;
    for (const QString& line : params) {
        qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = line.left(eq).trimmed().toUpper();
        QString value = line.mid(eq + 1);
        if (key == QLatin1String("SERVER NAME"))
            server = value.trimmed();
        else if (key == QLatin1String("USER NAME"))
            user = value.trimmed();
        else if (key == QLatin1String("PASSWORD"))
            password = value;
        else if (key == QLatin1String("STATEMENT TIMEOUT"))
            timeoutSeconds = value.trimmed().toDouble();
    }
    if (server.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    // A client connects to an existing database: a mistyped name must not create an empty one.
    if (server != QLatin1String(":memory:") && !QFileInfo::exists(server))
        throw EDatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(server));
    // Logging on without a user name would make the client the schema owner.
    if (user.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    auto connection = Open(server, user, password, sessionName);
    if (timeoutSeconds > 0)
        connection->SetStatementTimeout(int64_t(std::min(timeoutSeconds, 1e9) * 1000));
    return connection;
}

} // namespace db::sqlite

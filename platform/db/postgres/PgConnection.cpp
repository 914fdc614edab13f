// The PostgreSQL connection: translates Oracle-dialect statements (cached), prepares each once
// per text and parameter types as a named statement of the session, and waits for the server
// while it runs one, asking the progress handler whether to cancel.
#include "PgDriver.h"

#include "PgCatalog.h"
#include "db/CanonicalDate.h"
#include "db/oracle/Lru.h"
#include "db/oracle/Nls.h"
#include "db/oracle/Translator.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <poll.h>

namespace db::postgres {

using oracle::Statement;
using oracle::Step;
using oracle::Translation;

namespace {

constexpr size_t kTranslationCacheSize = 256;
constexpr size_t kStatementCacheSize = 128;
constexpr int64_t kProgressIntervalMs = 100;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A statement whose tables changed under a cached translation: translated again, once.
bool Stale(const EDatabaseError& e)
{
    const QString& m = e.Message();
    return m.startsWith(QLatin1String("ORA-00942")) || m.startsWith(QLatin1String("ORA-00904")) ||
           m.contains(QLatin1String("cached plan must not change result type"));
}

// Statements that must succeed or fail together: a transaction, or a savepoint inside one.
class Atomic {
public:
    explicit Atomic(PgSession& s) : s_(s), nested_(s.InTransaction())
    {
        s_.Script(nested_ ? QStringLiteral("SAVEPOINT vorta_atomic") : QStringLiteral("BEGIN"));
    }
    ~Atomic()
    {
        if (done_)
            return;
        try {
            s_.Script(nested_ ? QStringLiteral("ROLLBACK TO SAVEPOINT vorta_atomic; RELEASE SAVEPOINT vorta_atomic")
                              : QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    void Commit()
    {
        s_.Script(nested_ ? QStringLiteral("RELEASE SAVEPOINT vorta_atomic") : QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    PgSession& s_;
    bool nested_;
    bool done_ = false;
};

} // namespace

struct PgConnection::Impl {
    std::unique_ptr<PgSession> session;
    QString sessionName;
    QString userName;
    oracle::NlsSettings nls;
    std::unique_ptr<PgCatalog> catalog;
    oracle::Lru<QString, std::shared_ptr<const Translation>> translations{kTranslationCacheSize};
    // named statements of the session by text and parameter types; those pushed out are
    // deallocated before the next one is prepared
    QList<QByteArray> unused;
    oracle::Lru<QByteArray, QByteArray> statements{kStatementCacheSize, [this](QByteArray& name) { unused << name; }};
    int statementCounter = 0;
    ProgressHandler progress;
    bool inProgress = false;
    std::atomic<bool> cancelRequested{false};
    int64_t timeoutMs = 0;

    void ResetCaches()
    {
        translations.Clear();
        statements.Clear();
        unused.clear();
        session->Script(QStringLiteral("DEALLOCATE ALL"));
        catalog->Invalidate();
    }

    std::shared_ptr<const Translation> TranslationOf(const QString& sql)
    {
        if (auto* t = translations.Find(sql))
            return *t;
        oracle::TranslateOptions options;
        options.planRewrites = false;  // SQLite's plans: PostgreSQL needs none of them
        std::shared_ptr<const Translation> t;
        try {
            t = oracle::Translate(sql, *catalog, options);
        } catch (const EDatabaseError& e) {
            // a table made by another session, or a global temporary table defined after this
            // session began
            if (!e.Message().startsWith(QLatin1String("ORA-00942")))
                throw;
            catalog->Invalidate();
            catalog->CreateTemporaryTables();
            t = oracle::Translate(sql, *catalog, options);
        }
        translations.Insert(sql, t);
        return t;
    }

    // Waits for what was just sent, taking the server's answer as it comes so that the progress
    // handler is asked about every 100 ms and a cancel goes to the server at once.
    PgResult Wait(int sent)
    {
        pg_conn* c = session->Native();
        if (!sent)
            return session->Check(nullptr);
        bool cancelled = false;
        int64_t nextProgress = NowMs() + kProgressIntervalMs;
        while (PQisBusy(c)) {
            if (cancelRequested.load() && !cancelled) {
                session->Cancel();
                cancelled = true;
            }
            pollfd fd{PQsocket(c), POLLIN, 0};
            const int64_t wait = progress ? std::max<int64_t>(1, nextProgress - NowMs()) : kProgressIntervalMs;
            if (::poll(&fd, 1, int(wait)) < 0 && errno != EINTR)
                break;
            if (!PQconsumeInput(c))
                break;
            // once told to stop, the handler is not asked again while the server ends the statement
            if (progress && !inProgress && !cancelled && NowMs() >= nextProgress) {
                inProgress = true;
                bool stop = true;  // a handler that throws ends the statement
                try {
                    stop = progress();
                } catch (...) {
                }
                inProgress = false;
                nextProgress = NowMs() + kProgressIntervalMs;
                if (stop)
                    cancelRequested = true;
            }
        }
        // the first error, else the last result
        pg_result* kept = nullptr;
        while (pg_result* r = PQgetResult(c)) {
            if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                PQclear(r);
                continue;
            }
            if (kept)
                PQclear(kept);
            kept = r;
        }
        return session->Check(kept);
    }

    // The session's statement of a step for these parameter types, prepared when new.
    QByteArray Prepared(const Step& step, const std::vector<PgParam>& params)
    {
        QByteArray key = step.utf8;
        key += '\0';
        for (const PgParam& p : params)
            key += QByteArray::number(p.type) + ',';
        if (QByteArray* name = statements.Find(key))
            return *name;
        if (!unused.isEmpty()) {
            QStringList names;
            for (const QByteArray& n : unused)
                names << QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(n));
            unused.clear();
            session->Script(names.join(QLatin1String("; ")));
        }
        const QByteArray name = "vorta_" + QByteArray::number(++statementCounter);
        std::vector<unsigned> types;
        for (const PgParam& p : params)
            types.push_back(p.type);
        Wait(PQsendPrepare(session->Native(), name.constData(), step.utf8.constData(), int(types.size()), types.data()));
        statements.Insert(key, name);
        return name;
    }

    // A value read as the column's Oracle type says.
    Value Cell(const PgResult& r, int row, int col, FieldType type) const
    {
        Value v = r.ValueAt(row, col);
        switch (type) {
        case FieldType::Float:
        case FieldType::Integer:
            if (const auto* s = std::get_if<QString>(&v)) {
                bool ok = false;
                const double d = s->trimmed().toDouble(&ok);
                if (ok)
                    return d;
            }
            return v;
        case FieldType::DateTime:
            if (const auto* s = std::get_if<QString>(&v)) {
                toolkit::TDateTime days = 0;
                if (db::ParseCanonicalDate(*s, days))
                    return DateValue{days};
            }
            return v;
        case FieldType::Blob:
            if (const auto* s = std::get_if<QString>(&v))
                return s->toUtf8();
            return v;
        default:
            if (const auto* i = std::get_if<int64_t>(&v))
                return QString::number(*i);
            if (const auto* d = std::get_if<double>(&v))
                return QString::number(*d, 'g', 15).replace(QLatin1Char('.'), nls.decimalChar);
            if (const auto* d = std::get_if<DateValue>(&v))
                return db::CanonicalDate(d->days);
            return v;
        }
    }

    void Run(const Step& step, const std::vector<BoundParam>& bound, ResultSet& result)
    {
        std::vector<PgParam> params;
        params.reserve(size_t(step.params.size()));
        for (const QString& name : step.params) {
            PgParam param = PgParamOf(BoundValue(bound, name));
            if (!param.type)
                param.type = kPgText;  // NULL: PostgreSQL takes an unknown value as text
            params.push_back(std::move(param));
        }
        const QByteArray name = Prepared(step, params);
        std::vector<const char*> values(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            values[i] = params[i].text ? params[i].text->constData() : nullptr;
        PgResult r = Wait(PQsendQueryPrepared(session->Native(), name.constData(), int(values.size()), values.data(),
                                              nullptr, nullptr, 0));
        if (!result.isQuery) {
            result.rowsAffected += r.RowsAffected();
            return;
        }
        const int ncol = std::min(r.Columns(), int(result.columns.size()));
        result.rows.reserve(result.rows.size() + size_t(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) {
            std::vector<Value> row;
            row.reserve(size_t(ncol));
            for (int c = 0; c < ncol; ++c)
                row.push_back(Cell(r, i, c, result.columns[size_t(c)].type));
            result.rows.push_back(std::move(row));
        }
    }

    void SetRole(const QString& role, const QString& password)
    {
        // the grant that SET ROLE needs lives only inside this transaction
        const QByteArray name = role.toLower().toUtf8();
        Atomic atomic(*session);
        session->Exec(QStringLiteral("SELECT vorta_ora.enable_role($1, $2)"),
                      {PgParam{name, kPgText}, PgParam{password.toUtf8(), kPgText}});
        session->Script(QStringLiteral("SET ROLE %1").arg(PgQuoteIdent(QString::fromUtf8(name))));
        session->Exec(QStringLiteral("SELECT vorta_ora.enable_role_done($1)"), {PgParam{name, kPgText}});
        atomic.Commit();
    }

    void AlterSession(const QString& setting, const QString& value)
    {
        oracle::NlsSettings changed = nls;
        oracle::AlterSession(changed, setting, value);
        const QString numeric = QString(changed.decimalChar) + changed.groupChar;
        session->Exec(QStringLiteral("SELECT set_config('vorta.nls_date_format', $1, false), "
                                     "set_config('vorta.nls_numeric_characters', $2, false), "
                                     "set_config('vorta.nls_date_language', $3, false), "
                                     "set_config('vorta.nls_currency', $4, false)"),
                      {PgParam{changed.dateFormat.toUtf8(), kPgText}, PgParam{numeric.toUtf8(), kPgText},
                       PgParam{changed.dateLanguage.toUtf8(), kPgText}, PgParam{changed.currency.toUtf8(), kPgText}});
        nls = changed;
    }

    ResultSet ExecuteOnce(const QString& sql, const std::vector<BoundParam>& params)
    {
        std::shared_ptr<const Translation> t = TranslationOf(sql);
        ResultSet result;
        switch (t->kind) {
        case Statement::Select:
            result.isQuery = true;
            result.columns = t->columns;
            Run(t->steps.front(), params, result);
            break;
        case Statement::Insert:
        case Statement::Update:
        case Statement::Delete:
        case Statement::Call:
            Run(t->steps.front(), params, result);
            break;
        case Statement::Block: {
            Atomic atomic(*session);
            for (const auto& s : t->steps)
                Run(s, params, result);
            atomic.Commit();
            break;
        }
        case Statement::CreateTable:
        case Statement::CreateIndex:
        case Statement::CreateView:
        case Statement::Drop: {
            {
                Atomic atomic(*session);
                for (const auto& s : t->steps)
                    Wait(PQsendQuery(session->Native(), s.utf8.constData()));
                atomic.Commit();
            }
            ResetCaches();
            break;
        }
        case Statement::SetRole:
            SetRole(t->setting, t->value);
            break;
        case Statement::AlterSession:
            AlterSession(t->setting, t->value);
            break;
        case Statement::Commit:
        case Statement::Rollback:
        case Statement::Null:
            break;  // every statement commits on its own
        }
        return result;
    }
};

PgConnection::PgConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PgConnection::~PgConnection() = default;

QString PgConnection::SessionName() const { return impl_->sessionName; }

QString PgConnection::UserName() const { return impl_->userName; }

void PgConnection::SetProgressHandler(ProgressHandler handler) { impl_->progress = std::move(handler); }

void PgConnection::Cancel()
{
    impl_->cancelRequested = true;
    impl_->session->Cancel();
}

void PgConnection::SetStatementTimeout(int64_t ms)
{
    impl_->timeoutMs = std::max<int64_t>(0, ms);
    impl_->session->Script(QStringLiteral("SET statement_timeout = %1").arg(impl_->timeoutMs));
}

void PgConnection::ResetCaches() { impl_->ResetCaches(); }

PgSession& PgConnection::Session() { return *impl_->session; }

ResultSet PgConnection::Execute(const QString& sql, const std::vector<BoundParam>& params)
{
    Impl& d = *impl_;
    // the progress handler may let a window take events: none of them may use this session
    if (d.inProgress)
        throw EDatabaseError(QStringLiteral("ORA-03127: no new operations allowed until the active operation ends"));
    struct Leave {
        Impl& d;
        ~Leave() { d.cancelRequested = false; }
    } leave{d};
    try {
        return d.ExecuteOnce(sql, params);
    } catch (const EDatabaseError& e) {
        // tables changed by another session since the statement was translated and prepared
        if (!Stale(e) || d.session->InTransaction() || d.cancelRequested.load())
            throw;
    }
    d.ResetCaches();
    return d.ExecuteOnce(sql, params);
}

std::unique_ptr<PgConnection> Open(const PgConnectInfo& info, const QString& sessionName)
{
    auto d = std::make_unique<PgConnection::Impl>();
    // An Oracle user name is an identifier: unquoted it is the same in any case, and PostgreSQL
    // keeps such names in lower case; a quoted name is taken as written.
    PgConnectInfo logon = info;
    if (logon.user.size() >= 2 && logon.user.startsWith(QLatin1Char('"')) && logon.user.endsWith(QLatin1Char('"')))
        logon.user = logon.user.mid(1, logon.user.size() - 2);
    else
        logon.user = logon.user.toLower();
    d->session = PgSession::Connect(logon);
    d->sessionName = sessionName;
    d->userName = d->session->ServerUser().toUpper();
    d->catalog = std::make_unique<PgCatalog>(*d->session);
    d->catalog->EnsureCatalogTable();
    d->catalog->CreateTemporaryTables();
    return std::unique_ptr<PgConnection>(new PgConnection(std::move(d)));
}

void ExecuteSchemaStatement(PgSession& session, const QString& sql)
{
    PgCatalog catalog(session);
    catalog.EnsureCatalogTable();
    catalog.CreateTemporaryTables();
    oracle::TranslateOptions options;
    options.planRewrites = false;
    const auto t = oracle::Translate(sql, catalog, options);
    if (!t->changesSchema)
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement: not a schema statement: %1").arg(sql));
    Atomic atomic(session);
    for (const auto& s : t->steps)
        session.Script(s.sql);
    atomic.Commit();
}

std::unique_ptr<db::Connection> OpenFromParams(const QStringList& params, const QString& sessionName)
{
    PgConnectInfo info;
    double timeoutSeconds = 0;
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("SERVER NAME"))
            info.database = value.trimmed();
        else if (key == QLatin1String("HOST NAME"))
            info.host = value.trimmed();
        else if (key == QLatin1String("PORT"))
            info.port = value.trimmed().toInt();
        else if (key == QLatin1String("USER NAME"))
            info.user = value.trimmed();
        else if (key == QLatin1String("PASSWORD"))
            info.password = value;
        else if (key == QLatin1String("STATEMENT TIMEOUT"))
            timeoutSeconds = value.trimmed().toDouble();
    }
    if (info.database.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    // Logging on without a user name would be whoever runs the program.
    if (info.user.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    auto connection = Open(info, sessionName);
    if (timeoutSeconds > 0)
        connection->SetStatementTimeout(int64_t(std::min(timeoutSeconds, 1e9) * 1000));
    return connection;
}

} // namespace db::postgres

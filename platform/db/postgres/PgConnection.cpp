// The PostgreSQL connection: runs a translated step unnamed the first time, prepares it as a named
// statement of the session (once per text and parameter types) when it comes again, and waits for
// the server while it runs one, asking the progress handler whether to cancel.
#include "PgDriver.h"

#include "Application.h"
#include "PgCatalog.h"
#include "db/CanonicalDate.h"
#include "db/Identifiers.h"

#include <libpq-fe.h>

namespace db::postgres {

using oracle::Step;

namespace {

constexpr size_t kStatementCacheSize = 128;

// A NULL goes as the type its parameter was given; of none, as text (what PostgreSQL takes an
// unknown value as).
unsigned TypeOfNull(ParamType type)
{
    switch (type) {
    case ParamType::Float:
    case ParamType::Integer: return kPgNumeric;
    case ParamType::Date: return kPgTimestamp;
    case ParamType::String:
    case ParamType::Unknown: break;
    }
    return kPgText;
}

// The plan rewrites hold here as on the file: the server cannot read an index range out of a
// LIKE whose pattern is computed, and folds a condition on a grouped view into its grouping,
// where every aggregate over a sub-query would be computed a second time.
oracle::TranslateOptions ServerTranslation() { return {}; }

// The rewrites of this database: also the routines whose function here is the one the
// application's body comes from.
oracle::TranslateOptions ServerTranslation(PgSession& session)
{
    oracle::TranslateOptions options = ServerTranslation();
    const auto& inlined = ApplicationHooks::Global().inlineRoutines;
    if (inlined.empty())
        return options;
    QStringList names;
    for (const auto& [name, routine] : inlined)
        names << name;
    const PgResult r = session.Exec(QStringLiteral(
        "SELECT upper(n.nspname) || '.' || upper(p.proname), p.prosrc FROM pg_catalog.pg_proc p "
        "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE p.prolang = "
        "(SELECT oid FROM pg_catalog.pg_language WHERE lanname = 'sql') "
        "AND upper(n.nspname) || '.' || upper(p.proname) = ANY ($1::text[])"),
        {PgParam{TextArray(names)}});
    for (int i = 0; i < r.Rows(); ++i) {
        const auto it = inlined.find(r.Text(i, 0));
        if (it != inlined.end() && it->second.definition == r.Text(i, 1))
            options.routineBodies.emplace(it->first, it->second.body);
    }
    return options;
}

} // namespace

struct PgConnection::Impl {
    std::unique_ptr<PgSession> session;
    QString userName;
    oracle::NlsSettings nls;
    oracle::TranslateOptions translation;
    StatementControl* control = nullptr;
    // named statements of the session by text and parameter types; those pushed out are
    // deallocated before the next one is prepared
    QList<QByteArray> unused;
    oracle::Lru<QByteArray, QByteArray> statements{kStatementCacheSize, [this](QByteArray& name) { unused << name; }};
    int statementCounter = 0;
    // Statements run once so far, by the same key. Most of what a module sends at start-up runs
    // once: sent unnamed, the server parses, plans and runs it in one round trip; the second time
    // it comes it is prepared, so that a repeated statement is parsed once.
    oracle::Lru<QByteArray, bool> runOnce{kStatementCacheSize * 4};
    // The session's temporary tables written since their statistics were last taken. PostgreSQL
    // never analyzes a temporary table itself: without statistics it takes a key set's
    // `WHERE CHAVE = 1` to keep one row in two hundred, and a statement joining the journal with
    // the key set is planned for a handful of rows where there are thousands.
    QStringList unanalyzed;
    bool analyzerMade = false;

    // Waits for what was just sent, asking the progress handler about every 100 ms.
    PgResult Wait(int sent) { return session->Await(sent, control); }

    static QByteArray KeyOf(const Step& step, const std::vector<PgParam>& params)
    {
        QByteArray key = step.utf8;
        key += '\0';
        for (const PgParam& p : params)
            key += QByteArray::number(p.type) + ',';
        return key;
    }

    // Prepares a step for these parameter types as a named statement of the session.
    QByteArray Prepare(const QByteArray& key, const Step& step, const std::vector<PgParam>& params)
    {
        if (!unused.isEmpty()) {
            QStringList names;
            for (const QByteArray& n : unused)
                names << QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(n));
            unused.clear();
            session->Script(names.join(QLatin1String("; ")));
        }
        const QByteArray name = "vorta_" + QByteArray::number(++statementCounter);
        const std::vector<unsigned> types = TypesOf(params);
        Wait(PQsendPrepare(session->Native(), name.constData(), step.utf8.constData(), int(types.size()), types.data()));
        statements.Insert(key, name);
        return name;
    }

    static std::vector<unsigned> TypesOf(const std::vector<PgParam>& params)
    {
        std::vector<unsigned> types;
        types.reserve(params.size());
        for (const PgParam& p : params)
            types.push_back(p.type);
        return types;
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
                if (ParseCanonicalDate(*s, days))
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
                return NumberText(*d, nls.decimalChar);
            if (const auto* d = std::get_if<DateValue>(&v))
                return CanonicalDate(d->days);
            return v;
        }
    }

    // Statistics of the temporary tables written since they were last taken, before a query that
    // names them (once for a key set filled row by row between other queries); the plans that
    // read them are made again. Only a table's owner may analyze it: the session's copies belong
    // to the user logged on, and the session may have set another role since, so the statistics
    // are taken by a function of the session that runs as the user logged on (SET role none: what
    // RESET ROLE would give the session anyway) and gives the role back when it returns, within a
    // caller's transaction too.
    void AnalyzeWrittenBefore(const Step& step)
    {
        QStringList read;
        for (const QString& table : unanalyzed)
            if (step.utf8.contains(table.toUtf8()))
                read << table;
        if (read.isEmpty() || !MakeAnalyzer())
            return;
        QStringList names;
        for (const QString& table : read) {
            unanalyzed.removeOne(table);
            names << SqlString(table);
        }
        Wait(PQsendQuery(session->Native(), QStringLiteral("SELECT pg_temp.vorta_analyze(ARRAY[%1]::regclass[])")
                                                .arg(names.join(QLatin1String(", ")))
                                                .toUtf8()
                                                .constData()));
    }

    // The function, made once per session by the user logged on (its owner may replace it), in a
    // transaction of its own: within a caller's, a rollback would take it along, and the tables
    // wait for a later query.
    bool MakeAnalyzer()
    {
        if (analyzerMade || session->InTransaction())
            return analyzerMade;
        try {
            Wait(PQsendQuery(session->Native(),
                             "BEGIN; SET LOCAL ROLE NONE; "
                             "CREATE OR REPLACE FUNCTION pg_temp.vorta_analyze(tables regclass[]) RETURNS void LANGUAGE plpgsql "
                             "SET role TO none AS $$DECLARE t regclass; BEGIN FOREACH t IN ARRAY tables LOOP "
                             "EXECUTE 'ANALYZE ' || t::text; END LOOP; END$$; COMMIT"));
        } catch (const EDatabaseError&) {
            // the script stopped inside its own transaction: the session is given back without it
            try {
                if (session->InTransaction())
                    session->Script(QStringLiteral("ROLLBACK"));
            } catch (const EDatabaseError&) {
            }
            throw;
        }
        analyzerMade = true;
        return true;
    }

    void Run(const Step& step, const std::vector<BoundParam>& bound, ResultSet& result)
    {
        if (result.isQuery && !unanalyzed.isEmpty())
            AnalyzeWrittenBefore(step);
        std::vector<PgParam> params;
        params.reserve(size_t(step.params.size()));
        for (const QString& name : step.params) {
            const BoundParam& b = Bound(bound, name);
            PgParam param = PgParamOf(b.value);
            if (!param.type)
                param.type = TypeOfNull(b.type);
            params.push_back(std::move(param));
        }
        std::vector<const char*> values(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            values[i] = params[i].text ? params[i].text->constData() : nullptr;
        const QByteArray key = KeyOf(step, params);
        QByteArray name;
        if (const QByteArray* prepared = statements.Find(key))
            name = *prepared;
        else if (runOnce.Find(key))
            name = Prepare(key, step, params);
        PgResult r;
        if (name.isEmpty()) {
            runOnce.Insert(key, true);
            r = Wait(PQsendQueryParams(session->Native(), step.utf8.constData(), int(values.size()), TypesOf(params).data(),
                                       values.data(), nullptr, nullptr, 0));
        } else {
            r = Wait(PQsendQueryPrepared(session->Native(), name.constData(), int(values.size()), values.data(), nullptr,
                                         nullptr, 0));
        }
        if (!result.isQuery) {
            result.rowsAffected += r.RowsAffected();
            if (r.RowsAffected() > 0 && !step.writesTemporary.isEmpty() && !unanalyzed.contains(step.writesTemporary))
                unanalyzed << step.writesTemporary;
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
};

ApplicationHooks& ApplicationHooks::Global()
{
    static ApplicationHooks hooks;
    return hooks;
}

PgConnection::PgConnection(const QString& sessionName, std::unique_ptr<Impl> impl)
    : ConnectionCore(sessionName, Timing::Engine, impl->translation), impl_(std::move(impl))
{
    impl_->control = &Control();
}

PgConnection::~PgConnection() = default;

QString PgConnection::UserName() const { return impl_->userName; }

PgSession& PgConnection::Session() { return *impl_->session; }

void PgConnection::RunStep(const Step& step, const std::vector<BoundParam>& params, ResultSet& result)
{
    impl_->Run(step, params, result);
}

void PgConnection::RunSchemaStep(const Step& step) { impl_->Wait(PQsendQuery(impl_->session->Native(), step.utf8.constData())); }

bool PgConnection::InTransaction() const { return impl_->session->InTransaction(); }

void PgConnection::BeginAtomic(bool nested) { BeginAtomicIn(*impl_->session, nested); }

void PgConnection::CommitAtomic(bool nested) { CommitAtomicIn(*impl_->session, nested); }

void PgConnection::RollbackAtomic(bool nested) noexcept { RollbackAtomicIn(*impl_->session, nested); }

void PgConnection::SetRole(const QString& role, const QString& password)
{
    const auto& check = ApplicationHooks::Global().setRole;
    if (!check)
        throw EDatabaseError(QStringLiteral("ORA-01031: insufficient privileges: this database checks no role's password"));
    check(*impl_->session, role, password);
}

const oracle::NlsSettings& PgConnection::Nls() const { return impl_->nls; }

void PgConnection::ChangeNls(const oracle::NlsSettings& changed)
{
    const QString numeric = QString(changed.decimalChar) + changed.groupChar;
    impl_->session->Exec(QStringLiteral("SELECT set_config('vorta.nls_date_format', $1, false), "
                                        "set_config('vorta.nls_numeric_characters', $2, false), "
                                        "set_config('vorta.nls_date_language', $3, false), "
                                        "set_config('vorta.nls_currency', $4, false)"),
                         {PgParam{changed.dateFormat.toUtf8(), kPgText}, PgParam{numeric.toUtf8(), kPgText},
                          PgParam{changed.dateLanguage.toUtf8(), kPgText}, PgParam{changed.currency.toUtf8(), kPgText}});
    impl_->nls = changed;
}

void PgConnection::DropPrepared()
{
    impl_->statements.Clear();
    impl_->runOnce.Clear();
    impl_->unused.clear();
    impl_->session->Script(QStringLiteral("DEALLOCATE ALL"));
}

void PgConnection::InterruptStatement() { impl_->session->Cancel(); }

void PgConnection::ApplyStatementTimeout(int64_t ms) { impl_->session->SetStatementTimeout(ms); }

bool PgConnection::RunAgainAfter(const EDatabaseError& e) const
{
    // Tables changed by another session since the statement was translated and prepared: a
    // table or column gone, or a prepared plan whose result type the change altered.
    const bool stale = e.OraCode() == 942 || e.OraCode() == 904 || e.SqlState() == QLatin1String("0A000");
    return stale && !impl_->session->InTransaction();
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
    // What the connection reads and creates before it is handed over is part of logging on.
    logon.statementTimeoutMs = ShorterLimit(info.statementTimeoutMs, info.connectTimeoutMs);
    d->session = PgSession::Connect(logon);
    d->userName = d->session->ServerUser().toUpper();
    PgSession& session = *d->session;
    try {
        d->translation = ServerTranslation(session);
    } catch (const EDatabaseError& e) {
        throw LogonError(e, logon.statementTimeoutMs);
    }
    std::unique_ptr<PgConnection> connection(new PgConnection(sessionName, std::move(d)));
    try {
        connection->SetCatalog(std::make_unique<PgCatalog>(session));
        connection->Catalog().EnsureCatalogTable();
        connection->Catalog().CreateTemporaryTables();
    } catch (const EDatabaseError& e) {
        throw LogonError(e, logon.statementTimeoutMs);
    }
    if (logon.statementTimeoutMs != info.statementTimeoutMs)
        connection->SetStatementTimeout(info.statementTimeoutMs);
    return connection;
}

void ExecuteSchemaStatement(PgSession& session, const QString& sql)
{
    PgCatalog catalog(session);
    catalog.EnsureCatalogTable();
    catalog.CreateTemporaryTables();
    const auto t = oracle::Translate(sql, catalog, ServerTranslation());
    if (!t->changesSchema)
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement: not a schema statement: %1").arg(sql));
    PgAtomic atomic(session);
    for (const auto& s : t->steps)
        session.Script(s.sql);
    atomic.Commit();
}

std::unique_ptr<db::Connection> Connect(const ConnectionParams& params)
{
    if (params.database.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    // Logging on without a user name would be whoever runs the program.
    if (params.user.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    PgConnectInfo info;
    info.database = params.database;
    info.host = params.host;
    info.port = params.port;
    info.user = params.user;
    info.password = params.password;
    info.connectTimeoutMs = params.connectTimeoutMs;
    info.statementTimeoutMs = params.statementTimeoutMs;
    info.SetTls(params.tls);
    return Open(info, params.sessionName);
}

void RegisterDriver() { db::RegisterDriver(Engine::Postgres, &Connect); }

} // namespace db::postgres

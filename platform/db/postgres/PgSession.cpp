#include "PgSession.h"

#include "db/CanonicalDate.h"
#include "db/ConnectionCore.h"

#include <libpq-fe.h>

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

namespace db::postgres {

namespace {

// How long past its limit the answer to a statement is awaited before the client cancels the
// statement itself (the server ends it at the limit: this is for a server that does not), and
// how long a cancelled statement's answer is awaited before the session is given up.
constexpr int64_t kAnswerGraceMs = 1000;
constexpr int64_t kCancelGraceMs = 3000;

// A server that vanishes without closing its connections is noticed within about a minute:
// keepalive probes after 30 s of silence, and data the server does not acknowledge for 60 s.
const std::pair<const char*, const char*> kTcpDefaults[] = {
    {"keepalives", "1"}, {"keepalives_idle", "30"}, {"keepalives_interval", "10"}, {"keepalives_count", "3"},
    {"tcp_user_timeout", "60000"},
};

// Keywords whose values are secrets: never shown, never taken from a command line.
bool IsSecret(const QByteArray& keyword) { return keyword == "password" || keyword == "sslpassword"; }

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

QString ErrorText(const PGconn* conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

// libpq's conninfo keyword=value pairs, values quoted as it reads them. `toConnect`: with the
// secrets and the layer's own settings (a later keyword overrides an earlier one).
QByteArray ConnInfo(const PgConnectInfo& info, bool toConnect)
{
    QByteArray out;
    auto add = [&](const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        QByteArray v = Utf8(value);
        v.replace('\\', "\\\\").replace('\'', "\\'");
        out += key;
        out += "='";
        out += v;
        out += "' ";
    };
    add("host", info.host);
    if (info.port > 0)
        add("port", QString::number(info.port));
    add("dbname", info.database);
    add("user", info.user);
    if (!toConnect) {
        for (const auto& [key, value] : info.options)
            if (!IsSecret(key))
                add(key.constData(), value);
        return out.trimmed();
    }
    add("password", info.password);
    add("application_name", info.applicationName);
    // libpq counts whole seconds, and takes less than 2 as 2
    if (info.connectTimeoutMs > 0)
        add("connect_timeout", QString::number((info.connectTimeoutMs + 999) / 1000));
    for (const auto& [key, value] : kTcpDefaults)
        add(key, QString::fromLatin1(value));
    for (const auto& [key, value] : info.options)
        add(key.constData(), value);
    add("client_encoding", QStringLiteral("UTF8"));  // what the layer reads and writes
    return out.trimmed();
}

// Why libpq could not log on, in the accounting database's words.
EDatabaseError LogonFailure(const PgConnectInfo& info, const QString& message)
{
    if (message.contains(QLatin1String("password authentication failed")) ||
        message.contains(QLatin1String("no password supplied")) || message.contains(QLatin1String("role \"")))
        return EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    if (message.contains(QLatin1String("database \"")) && message.contains(QLatin1String("does not exist")))
        return EDatabaseError(QStringLiteral("ORA-12514: the database server does not know the database %1").arg(info.database));
    if (message.contains(QLatin1String("timeout expired")))
        return EDatabaseError(QStringLiteral("ORA-12170: TNS:Connect timeout occurred (%1)").arg(info.Describe()));
    if (message.contains(QLatin1String("certificate")))
        return EDatabaseError(QStringLiteral("ORA-29024: Certificate validation failure (%1): %2").arg(info.Describe(), message));
    return EDatabaseError(
        QStringLiteral("ORA-12541: could not reach the database server (%1): %2").arg(info.Describe(), message));
}

} // namespace

QString PgConnectInfo::Describe() const { return QString::fromUtf8(ConnInfo(*this, false)); }

QString PgConnectInfo::Option(const QByteArray& keyword) const
{
    for (const auto& [key, value] : options)
        if (key == keyword)
            return value;
    return {};
}

void PgConnectInfo::SetOption(const QByteArray& keyword, const QString& value)
{
    std::erase_if(options, [&](const auto& o) { return o.first == keyword; });
    if (!value.isEmpty())
        options.emplace_back(keyword, value);
}

void PgConnectInfo::SetTls(const TlsOptions& tls)
{
    SetOption("sslmode", tls.mode);
    SetOption("sslrootcert", tls.rootCert);
    SetOption("sslcrl", tls.crl);
    SetOption("sslcert", tls.cert);
    SetOption("sslkey", tls.key);
    SetOption("sslpassword", tls.keyPassword);
}

namespace {

EDatabaseError PasswordInAddress(const QString& keyword)
{
    return EDatabaseError(QStringLiteral("ORA-12154: the server address must not hold a password (%1); "
                                         "give it in the settings file or in a pgpass file")
                              .arg(keyword));
}

} // namespace

PgConnectInfo PgConnectInfo::FromDsn(const QString& dsn)
{
    char* err = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(Utf8(dsn).constData(), &err);
    if (!parsed) {
        QString why = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("out of memory");
        PQfreemem(err);
        // libpq quotes the part it could not read, which may be the password: an address that
        // seems to hold one is refused for that before anything of it is shown.
        static const QRegularExpression uriPassword(QStringLiteral("^\\s*postgres(ql)?://[^/?#@]*:[^/?#@]*@"),
                                                    QRegularExpression::CaseInsensitiveOption);
        if (uriPassword.match(dsn).hasMatch())
            throw PasswordInAddress(QStringLiteral("password"));
        for (const QString& keyword : {QStringLiteral("sslpassword"), QStringLiteral("password")})
            if (dsn.contains(keyword, Qt::CaseInsensitive))
                throw PasswordInAddress(keyword);
        throw EDatabaseError(QStringLiteral("ORA-12154: invalid server address (%1)").arg(why));
    }
    PgConnectInfo info;
    QByteArray secret;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        const QByteArray key(o->keyword);
        if (key == "host")
            info.host = value;
        else if (key == "port")
            info.port = value.toInt();
        else if (key == "dbname")
            info.database = value;
        else if (key == "user")
            info.user = value;
        else if (key == "application_name")
            info.applicationName = value;
        else if (key == "connect_timeout")
            info.connectTimeoutMs = std::max(0, value.toInt()) * int64_t(1000);
        else if (IsSecret(key))
            secret = key;
        else
            info.options.emplace_back(key, value);
    }
    PQconninfoFree(parsed);
    if (!secret.isEmpty())
        throw PasswordInAddress(QString::fromLatin1(secret));
    return info;
}

// ---- results ----

PgResult::PgResult(pg_result* r) : r_(r) {}
PgResult::~PgResult()
{
    if (r_)
        PQclear(r_);
}
PgResult::PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
PgResult& PgResult::operator=(PgResult&& o) noexcept
{
    if (this != &o) {
        if (r_)
            PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

int PgResult::Rows() const { return r_ ? PQntuples(r_) : 0; }
int PgResult::Columns() const { return r_ ? PQnfields(r_) : 0; }
QString PgResult::ColumnName(int c) const { return QString::fromUtf8(PQfname(r_, c)); }
unsigned PgResult::ColumnType(int c) const { return PQftype(r_, c); }
bool PgResult::IsNull(int row, int c) const { return PQgetisnull(r_, row, c); }
QString PgResult::Text(int row, int c) const
{
    return QString::fromUtf8(PQgetvalue(r_, row, c), PQgetlength(r_, row, c));
}

QByteArray PgResult::Bytes(int row, int c) const
{
    const auto* raw = reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, c));
    if (PQftype(r_, c) != kPgBytea)
        return QByteArray(reinterpret_cast<const char*>(raw), PQgetlength(r_, row, c));
    size_t n = 0;
    unsigned char* bytes = PQunescapeBytea(raw, &n);
    if (!bytes)
        throw EDatabaseError(QStringLiteral("ORA-01460: unreadable binary value"));
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
    PQfreemem(bytes);
    return out;
}

namespace {

// PostgreSQL's text holds no NUL character: the run-time's CHR(0) gives U+FFFF (a noncharacter)
// instead, which is read back as NUL, and a NUL sent becomes it.
QString FromServerText(const char* p, int n)
{
    QString text = QString::fromUtf8(p, n);
    if (text.contains(QChar(0xFFFF)))
        text.replace(QChar(0xFFFF), QChar(0));
    return text;
}

QByteArray ToServerText(const QString& text)
{
    if (!text.contains(QChar(0)))
        return text.toUtf8();
    QString copy = text;
    return copy.replace(QChar(0), QChar(0xFFFF)).toUtf8();
}

} // namespace

Value PgResult::ValueAt(int row, int c) const
{
    if (PQgetisnull(r_, row, c))
        return {};
    const char* p = PQgetvalue(r_, row, c);
    const int n = PQgetlength(r_, row, c);
    switch (PQftype(r_, c)) {
    case kPgInt2:
    case kPgInt4:
    case kPgInt8:
        return int64_t(std::strtoll(p, nullptr, 10));
    case kPgBool:
        return int64_t(p[0] == 't' ? 1 : 0);
    case kPgNumeric:
    case kPgFloat4:
    case kPgFloat8: {
        // a whole number that fits is read as one, never through a double (19 digits do not
        // survive one)
        if (n > 0 && n <= 20 && std::strspn(p + (p[0] == '-'), "0123456789") == size_t(n - (p[0] == '-'))) {
            errno = 0;
            const long long i = std::strtoll(p, nullptr, 10);
            if (errno != ERANGE)
                return int64_t(i);
        }
        const double d = std::strtod(p, nullptr);
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return int64_t(d);
        return d;
    }
    case kPgDate:
    case kPgTimestamp:
    case kPgTimestampTz: {
        toolkit::TDateTime days = 0;
        QString text = QString::fromUtf8(p, n);
        if (text.size() == 10)
            text += QStringLiteral(" 00:00:00");
        if (db::ParseCanonicalDate(text.left(19), days))
            return DateValue{days};
        return text;
    }
    case kPgBytea:
        return Bytes(row, c);
    default:
        if (n == 0)
            return {};
        return FromServerText(p, n);
    }
}

int64_t PgResult::RowsAffected() const
{
    const char* n = r_ ? PQcmdTuples(r_) : "";
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}

// ---- the session ----

PgSession::PgSession(pg_conn* conn, PgConnectInfo info) : conn_(conn), info_(std::move(info)) {}

PgSession::~PgSession() { PQfinish(conn_); }

std::unique_ptr<PgSession> PgSession::Connect(const PgConnectInfo& info)
{
    PGconn* conn = PQconnectdb(ConnInfo(info, true).constData());
    if (!conn)
        throw EDatabaseError(QStringLiteral("ORA-12541: could not reach the database server (out of memory)"));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = ErrorText(conn);
        PQfinish(conn);
        throw LogonFailure(info, message);
    }
    // the server's notices (NOTICE, WARNING) are not errors and are nobody's output
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    std::unique_ptr<PgSession> session(new PgSession(conn, info));
    session->cancel_.reset(PQgetCancel(conn), PQfreeCancel);
    // Preparing the session is part of logging on: the connect timeout holds it too.
    const int64_t logon = ShorterLimit(info.statementTimeoutMs, info.connectTimeoutMs);
    session->timeoutMs_ = logon;
    // lc_messages is a superuser's setting: other users keep the server's language. The planner
    // cannot see into the Oracle functions, so its costs of a report statement are guesses high
    // enough to start compiling the statement, which costs more than the statement itself.
    // A recursive query (a hierarchy) repeats its recursive part once a level, and the planner
    // plans it as if it ran once: it would hash the few rows of a level and read the whole table
    // on every level. Taking the rows of a level for many, it hashes the table once instead.
    try {
        session->Script(QStringLiteral("SET statement_timeout = %1; SET client_encoding = 'UTF8'; "
                                       "SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 1; SET TimeZone = 'UTC'; SET jit = off; "
                                       "SET recursive_worktable_factor = 1000000; "
                                       "SELECT set_config('lc_messages', 'C', false) FROM pg_catalog.pg_roles "
                                       "WHERE rolname = current_user AND rolsuper; SET statement_timeout = %2")
                            .arg(logon)
                            .arg(info.statementTimeoutMs));
    } catch (const EDatabaseError& e) {
        throw LogonError(e, logon);
    }
    session->timeoutMs_ = info.statementTimeoutMs;
    return session;
}

PgResult PgSession::Check(pg_result* r)
{
    if (!r)
        throw EDatabaseError(DescribePgError("08006", ErrorText(conn_)), QStringLiteral("08006"));
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return PgResult(r);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    QString message = QString::fromUtf8(primary ? primary : PQresultErrorMessage(r)).trimmed();
    const std::string code = state ? state : "";
    PQclear(r);
    if (PQstatus(conn_) == CONNECTION_BAD)
        throw EDatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(message),
                             QString::fromLatin1(code.c_str()));
    throw EDatabaseError(DescribePgError(code.c_str(), message), QString::fromLatin1(code.c_str()));
}

PgResult PgSession::Await(int sent, StatementControl* control)
{
    if (!sent)
        return Check(nullptr);
    const int64_t started = NowMs();
    const int64_t cancelAt = timeoutMs_ > 0 ? started + timeoutMs_ + kAnswerGraceMs : 0;
    const uint64_t statement = ++statements_;
    awaiting_.store(statement);
    struct Done {
        std::atomic<uint64_t>& awaiting;
        ~Done() { awaiting.store(0); }
    } done{awaiting_};
    int64_t giveUpAt = 0;  // once a cancel was sent
    while (PQisBusy(conn_)) {
        const int64_t now = NowMs();
        if (!giveUpAt) {
            if ((control && control->CancelRequested()) || (cancelAt && now >= cancelAt)) {
                Cancel();
                giveUpAt = now + kCancelGraceMs;
            } else if (cancelled_.load() == statement) {
                giveUpAt = cancelledAtMs_.load() + kCancelGraceMs;  // cancelled from another thread
            }
        }
        if (giveUpAt && now >= giveUpAt) {
            Abandon();
            throw EDatabaseError(QStringLiteral("ORA-01013: user requested cancel of current operation (the server did "
                                                "not answer; the connection to it was closed)"),
                                 QStringLiteral("57014"));
        }
        int64_t wait = control ? control->MsToNextCheck() : -1;
        if (const int64_t next = giveUpAt ? giveUpAt : cancelAt)
            wait = wait < 0 ? next - now : std::min(wait, next - now);
        pollfd fd{PQsocket(conn_), POLLIN, 0};
        if (::poll(&fd, 1, int(std::clamp<int64_t>(wait, -1, 60000))) < 0 && errno != EINTR)
            break;
        if (!PQconsumeInput(conn_))
            break;
        // once told to stop, the handler is not asked again while the server ends the statement
        if (control && !giveUpAt)
            control->ShouldStop();
    }
    pg_result* kept = nullptr;
    while (pg_result* r = PQgetResult(conn_)) {
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        if (kept)
            PQclear(kept);
        kept = r;
    }
    return Check(kept);
}

void PgSession::Abandon()
{
    // Closed on this side only: libpq takes the connection as ended, and the server, should it
    // come back, ends the statement and the session with it.
    ::shutdown(PQsocket(conn_), SHUT_RDWR);
    PQconsumeInput(conn_);
    while (pg_result* r = PQgetResult(conn_))
        PQclear(r);
}

void PgSession::SetStatementTimeout(int64_t ms)
{
    ms = std::clamp<int64_t>(ms, 0, kMaxTimeoutMs);
    Script(QStringLiteral("SET statement_timeout = %1").arg(ms));
    timeoutMs_ = ms;
}

PgResult PgSession::Exec(const QString& sql, const std::vector<PgParam>& params)
{
    std::vector<const char*> values(params.size());
    std::vector<unsigned> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        values[i] = params[i].text ? params[i].text->constData() : nullptr;
        types[i] = params[i].type;
    }
    return Await(PQsendQueryParams(conn_, Utf8(sql).constData(), int(params.size()), types.data(), values.data(),
                                   nullptr, nullptr, 0));
}

void PgSession::Prepare(const QByteArray& name, const QString& sql, const std::vector<unsigned>& types)
{
    Await(PQsendPrepare(conn_, name.constData(), Utf8(sql).constData(), int(types.size()), types.data()));
}

PgResult PgSession::ExecPrepared(const QByteArray& name, const std::vector<PgParam>& params)
{
    std::vector<const char*> values(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        values[i] = params[i].text ? params[i].text->constData() : nullptr;
    return Await(PQsendQueryPrepared(conn_, name.constData(), int(params.size()), values.data(), nullptr, nullptr, 0));
}

void PgSession::Script(const QString& sql)
{
    // an error ends the script there; the server runs none of what follows
    Await(PQsendQuery(conn_, Utf8(sql).constData()));
}

std::optional<QString> PgSession::Scalar(const QString& sql, const std::vector<PgParam>& params)
{
    PgResult r = Exec(sql, params);
    if (r.Rows() == 0 || r.Columns() == 0 || r.IsNull(0, 0))
        return std::nullopt;
    return r.Text(0, 0);
}

void PgSession::Cancel()
{
    // Between statements there is nothing to end, and a request sent then could land on the next one.
    const uint64_t statement = awaiting_.load();
    if (!statement)
        return;
    cancelledAtMs_.store(NowMs());
    if (cancelled_.exchange(statement) == statement)
        return;
    std::shared_ptr<pg_cancel> cancel = cancel_;
    if (!cancel)
        return;
    const auto send = [cancel] {
        char buffer[256];
        PQcancel(cancel.get(), buffer, sizeof buffer);
    };
    // On a thread of its own: reaching a server that vanished takes as long as the network
    // says, and neither a window nor a statement's deadline may wait for that.
    try {
        std::thread(send).detach();
    } catch (const std::system_error&) {
        send();
    }
}

bool PgSession::InTransaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

QString PgSession::ServerUser() const { return QString::fromUtf8(PQuser(conn_)); }

// ---- atomic blocks ----

void BeginAtomicIn(PgSession& s, bool nested)
{
    s.Script(nested ? QStringLiteral("SAVEPOINT vorta_atomic") : QStringLiteral("BEGIN"));
}

void CommitAtomicIn(PgSession& s, bool nested)
{
    s.Script(nested ? QStringLiteral("RELEASE SAVEPOINT vorta_atomic") : QStringLiteral("COMMIT"));
}

void RollbackAtomicIn(PgSession& s, bool nested) noexcept
{
    try {
        s.Script(nested ? QStringLiteral("ROLLBACK TO SAVEPOINT vorta_atomic; RELEASE SAVEPOINT vorta_atomic")
                        : QStringLiteral("ROLLBACK"));
    } catch (...) {
        // the session is gone or the transaction already ended: nothing is left to undo
    }
}

PgAtomic::PgAtomic(PgSession& s) : s_(s), nested_(s.InTransaction()) { BeginAtomicIn(s_, nested_); }

PgAtomic::~PgAtomic()
{
    if (!done_)
        RollbackAtomicIn(s_, nested_);
}

void PgAtomic::Commit()
{
    CommitAtomicIn(s_, nested_);
    done_ = true;
}

// ---- errors ----

QString DescribePgError(const char* sqlstate, const QString& message)
{
    // a routine's own error, raised with Oracle's wording
    const qsizetype ora = message.indexOf(QLatin1String("ORA-"));
    if (ora == 0)
        return message;
    struct Code {
        const char* state;
        const char* ora;
    };
    static const Code codes[] = {
        {"23505", "ORA-00001"}, {"23503", "ORA-02291"}, {"23502", "ORA-01400"}, {"23514", "ORA-02290"},
        {"22001", "ORA-12899"}, {"22003", "ORA-01438"}, {"22012", "ORA-01476"}, {"22P02", "ORA-01722"},
        {"22007", "ORA-01858"}, {"22008", "ORA-01841"}, {"57014", "ORA-01013"}, {"55P03", "ORA-00054"},
        {"40P01", "ORA-00060"}, {"40001", "ORA-08177"}, {"42501", "ORA-01031"}, {"42P01", "ORA-00942"},
        {"42703", "ORA-00904"}, {"42883", "ORA-00904"}, {"42601", "ORA-00900"}, {"3F000", "ORA-01918"},
        {"28P01", "ORA-01017"}, {"28000", "ORA-01017"}, {"53300", "ORA-00018"}, {"08006", "ORA-03113"},
        {"25006", "ORA-16000"}, {"P0001", "ORA-20000"},
    };
    const std::string state = sqlstate ? sqlstate : "";
    if (state == "23503" && message.startsWith(QLatin1String("update or delete on table")))
        return QStringLiteral("ORA-02292: integrity constraint violated - child record found (%1)").arg(message);
    for (const Code& c : codes)
        if (state == c.state)
            return QStringLiteral("%1: %2").arg(QLatin1String(c.ora), message);
    return QStringLiteral("ORA-00600: internal error [%1]: %2").arg(QString::fromLatin1(state.c_str()), message);
}

PgParam PgParamOf(const Value& v)
{
    struct Visitor {
        PgParam operator()(std::monostate) const { return {std::nullopt, 0}; }
        PgParam operator()(int64_t i) const { return {QByteArray::number(qlonglong(i)), kPgNumeric}; }
        PgParam operator()(double d) const
        {
            if (!std::isfinite(d))
                throw EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
            return {QByteArray::number(d, 'g', QLocale::FloatingPointShortest), kPgNumeric};
        }
        PgParam operator()(const QString& s) const
        {
            if (s.isEmpty())
                return {std::nullopt, kPgText};
            return {ToServerText(s), kPgText};
        }
        PgParam operator()(const QByteArray& b) const
        {
            QByteArray hex = "\\x" + b.toHex();
            return {hex, kPgBytea};
        }
        PgParam operator()(const DateValue& d) const
        {
            return {db::CanonicalDate(d.days).toUtf8(), kPgTimestamp};
        }
    };
    return std::visit(Visitor{}, v);
}

} // namespace db::postgres

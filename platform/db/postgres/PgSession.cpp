#include "PgSession.h"

#include "db/CanonicalDate.h"

#include <libpq-fe.h>

#include <QLocale>
#include <cmath>
#include <cstring>

namespace db::postgres {

namespace {

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

QString ErrorText(const PGconn* conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

// libpq's conninfo keyword=value pairs, values quoted as it reads them.
QByteArray ConnInfo(const PgConnectInfo& info, bool withPassword)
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
    if (withPassword)
        add("password", info.password);
    add("application_name", info.applicationName);
    add("client_encoding", QStringLiteral("UTF8"));
    add("connect_timeout", QStringLiteral("10"));
    return out.trimmed();
}

} // namespace

QString PgConnectInfo::Describe() const { return QString::fromUtf8(ConnInfo(*this, false)); }

PgConnectInfo PgConnectInfo::FromDsn(const QString& dsn)
{
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(Utf8(dsn).constData(), &err);
    if (!options) {
        QString why = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("out of memory");
        PQfreemem(err);
        throw EDatabaseError(QStringLiteral("ORA-12154: invalid server address (%1)").arg(why));
    }
    PgConnectInfo info;
    bool password = false;
    QString unknown;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        const QByteArray key(o->keyword);
        if (key == "host" || key == "hostaddr")
            info.host = value;
        else if (key == "port")
            info.port = value.toInt();
        else if (key == "dbname")
            info.database = value;
        else if (key == "user")
            info.user = value;
        else if (key == "password")
            password = true;
        else if (key == "application_name")
            info.applicationName = value;
    }
    PQconninfoFree(options);
    if (password)
        throw EDatabaseError(QStringLiteral("ORA-12154: the server address must not hold a password; "
                                            "give it in the settings file or in a pgpass file"));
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
int PgResult::ColumnModifier(int c) const { return PQfmod(r_, c); }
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
        if (!std::memchr(p, '.', n) && !std::memchr(p, 'e', n) && n < 19 && std::strcmp(p, "NaN") != 0)
            return int64_t(std::strtoll(p, nullptr, 10));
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
        return QString::fromUtf8(p, n);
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
        if (message.contains(QLatin1String("password authentication failed")) ||
            message.contains(QLatin1String("no password supplied")) ||
            message.contains(QLatin1String("role \"")))
            throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        if (message.contains(QLatin1String("database \"")) && message.contains(QLatin1String("does not exist")))
            throw EDatabaseError(QStringLiteral("ORA-12514: the database server does not know the database %1")
                                     .arg(info.database));
        throw EDatabaseError(QStringLiteral("ORA-12541: could not reach the database server (%1): %2")
                                 .arg(info.Describe(), message));
    }
    // the server's notices (NOTICE, WARNING) are not errors and are nobody's output
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    std::unique_ptr<PgSession> session(new PgSession(conn, info));
    // lc_messages is a superuser's setting: other users keep the server's language. The planner
    // cannot see into the Oracle functions, so its costs of a report statement are guesses high
    // enough to start compiling the statement, which costs more than the statement itself.
    session->Script(QStringLiteral("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; "
                                   "SET extra_float_digits = 1; SET TimeZone = 'UTC'; SET jit = off; "
                                   "SELECT set_config('lc_messages', 'C', false) FROM pg_catalog.pg_roles "
                                   "WHERE rolname = current_user AND rolsuper"));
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

PgResult PgSession::Exec(const QString& sql, const std::vector<PgParam>& params)
{
    std::vector<const char*> values(params.size());
    std::vector<unsigned> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        values[i] = params[i].text ? params[i].text->constData() : nullptr;
        types[i] = params[i].type;
    }
    return Check(PQexecParams(conn_, Utf8(sql).constData(), int(params.size()), types.data(), values.data(),
                              nullptr, nullptr, 0));
}

void PgSession::Prepare(const QByteArray& name, const QString& sql, const std::vector<unsigned>& types)
{
    Check(PQprepare(conn_, name.constData(), Utf8(sql).constData(), int(types.size()), types.data()));
}

PgResult PgSession::ExecPrepared(const QByteArray& name, const std::vector<PgParam>& params)
{
    std::vector<const char*> values(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        values[i] = params[i].text ? params[i].text->constData() : nullptr;
    return Check(PQexecPrepared(conn_, name.constData(), int(params.size()), values.data(), nullptr, nullptr, 0));
}

void PgSession::Script(const QString& sql)
{
    PGresult* r = PQexec(conn_, Utf8(sql).constData());
    Check(r);
    // PQexec keeps only the last result; an earlier failure already ended the script there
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
    if (PGcancel* cancel = PQgetCancel(conn_)) {
        char buffer[256];
        PQcancel(cancel, buffer, sizeof buffer);
        PQfreeCancel(cancel);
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

QString PgQuoteLiteral(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString PgQuoteIdent(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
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
            return {s.toUtf8(), kPgText};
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

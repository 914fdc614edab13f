#include "HostSession.h"

#include "db/Identifiers.h"
#include "db/postgres/PgDriver.h"
#include "db/sqlite/SqliteDriver.h"

#include <functional>

namespace {

// Opens the settings' database, returning how to give it its time limit afterwards.
std::unique_ptr<db::Connection> OpenDatabase(const db::ClientSettings& settings, std::function<void(int64_t)>& setTimeout)
{
    if (settings.engine == QLatin1String("postgres")) {
        db::postgres::PgConnectInfo info;
        info.host = settings.host;
        info.port = settings.port;
        info.database = settings.server;
        info.user = settings.user;
        info.password = settings.password;
        auto connection = db::postgres::Open(info);
        setTimeout = [c = connection.get()](int64_t ms) { c->SetStatementTimeout(ms); };
        return connection;
    }
    auto connection = db::sqlite::Open(settings.server, settings.user, settings.password);
    setTimeout = [c = connection.get()](int64_t ms) { c->SetStatementTimeout(ms); };
    return connection;
}

} // namespace

HostSession::HostSession(const db::ClientSettings& settings, const QString& language, const QString& company)
    : database_(settings.server), company_(company), language_(language)
{
    std::function<void(int64_t)> setTimeout;
    connection_ = OpenDatabase(settings, setTimeout);
    Run(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + db::QuoteIdentifier(settings.rolePassword));
    Run(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
    Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), db::Value{company.toDouble()}}});
    Run(QStringLiteral("DELETE vorta.vorta_session WHERE name LIKE '*BDE*%'"));
    const QString insert = QStringLiteral("INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:name, :value, :ordem)");
    Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*LANGUAGE")}},
                 {QStringLiteral("value"), db::Value{language}},
                 {QStringLiteral("ordem"), db::Value{int64_t(1)}}});
    Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*DEFAULT COMPANY")}},
                 {QStringLiteral("value"), db::Value{company}},
                 {QStringLiteral("ordem"), db::Value{int64_t(2)}}});
    // Set last: logging on and preparing the session are not the user's statements.
    setTimeout(int64_t(settings.statementTimeout) * 1000);
}

void HostSession::Run(const QString& sql, const std::vector<db::BoundParam>& params) { connection_->Execute(sql, params); }

QString HostSession::Describe() const
{
    return QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3   Idioma: %4")
        .arg(database_, connection_->UserName(), company_, language_);
}

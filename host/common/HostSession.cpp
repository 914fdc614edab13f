/*
 * Registers the database drivers and builds a logged-on connection whose role, company and
 * parameter rows are set before the constructor returns. The drivers must be registered before a
 * session is constructed. Each preparation statement goes through Run inside the PrepareLogon
 * callback, so an exception from any of them leaves no HostSession behind.
 */
#include "HostSession.h"

#include "db/Identifiers.h"
#include "db/postgres/PgDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "server/Roles.h"

void RegisterDatabaseDrivers()
{
    db::sqlite::RegisterDriver();
    db::postgres::RegisterDriver();
}

HostSession::HostSession(const db::ClientSettings& settings, const QString& language, const QString& company)
    : database_(settings.server), company_(company), language_(language)
{
    const db::ConnectionParams params = db::ConnectionParams::FromSettings(settings);
    connection_ = db::Open(params);
    // Preparing the session is part of logging on: within the logon's limit, then the statements
    // run under the settings' limit.
    db::PrepareLogon(*connection_, params, [&] {
        // One two-argument arg() call fills both markers at once, so a password containing "%1" is
        // not substituted again.
        Run(QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(server::kApplicationRole, db::QuoteIdentifier(settings.rolePassword)));
        Run(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
        Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"),
            {{QStringLiteral("empresa"), db::Value{company.toDouble()}}});
        // The asterisks are literal in LIKE; only % is a wildcard. This must precede the inserts,
        // or it would remove their rows.
        Run(QStringLiteral("DELETE vorta.vorta_session WHERE name LIKE '*BDE*%'"));
        const QString insert = QStringLiteral("INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:name, :value, :ordem)");
        Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*LANGUAGE")}},
                     {QStringLiteral("value"), db::Value{language}},
                     {QStringLiteral("ordem"), db::Value{int64_t(1)}}});
        Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*DEFAULT COMPANY")}},
                     {QStringLiteral("value"), db::Value{company}},
                     {QStringLiteral("ordem"), db::Value{int64_t(2)}}});
    });
}

void HostSession::Run(const QString& sql, const std::vector<db::BoundParam>& params) { connection_->Execute(sql, params); }

QString HostSession::Describe() const
{
    return QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3   Idioma: %4")
        .arg(database_, connection_->UserName(), company_, language_);
}

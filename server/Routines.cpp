/*
 * Converts between engine values and Qt types for the routine packages, finds the head company of
 * a company, and fills the global SQLite registry and the PostgreSQL hooks. Registration runs
 * once, normally from the static initialiser at the end, before any connection opened later looks
 * for the routines.
 */
#include "server/Routines.h"

#include "server/Roles.h"
#include "server/RoutineSupport.h"
#include "server/Sql.h"
#include "server/postgres/PgRoles.h"
#include "server/postgres/PgRoutines.h"

#include <cmath>
#include <mutex>

namespace server {

namespace routines {

std::optional<int64_t> IntArg(const Value& v)
{
    if (auto* i = std::get_if<int64_t>(&v))
        return *i;
    // Accepts 3.0 as 3 and refuses 3.5, infinities and NaN. The bound lies just under 2^53, up to
    // which a double holds every whole number exactly.
    if (auto* d = std::get_if<double>(&v)) {
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9e15)
            return int64_t(*d);
    }
    return std::nullopt;
}

std::optional<double> NumberArg(const Value& v)
{
    if (auto* i = std::get_if<int64_t>(&v))
        return double(*i);
    if (auto* d = std::get_if<double>(&v))
        return *d;
    return std::nullopt;
}

QString TextArg(const Value& v)
{
    if (auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

namespace {
const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();
}

// Days count from 30 December 1899, with the time as the fraction: 2.75 is 1 January 1900.
// Rounding down, not towards zero, puts -0.25 on 29 December.
std::optional<QDate> DayArg(const Value& v)
{
    if (auto* d = std::get_if<db::DateValue>(&v))
        return QDate::fromJulianDay(kEpochJulian + qint64(std::floor(d->days)));
    return std::nullopt;
}

QString DayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

QDate DayOfText(const QString& canonical) { return QDate::fromString(canonical.left(10), QStringLiteral("yyyy-MM-dd")); }

// The code is padded to five digits, the width MensagemErro searches for. The text goes in last,
// so a %1 inside it stays as written.
void Raise(int code, const QString& text)
{
    throw db::EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text));
}

// Goes up one level only. A company registered as a branch more than once gets the owner from the
// row with the lowest ID_FILIAL.
std::optional<int64_t> HeadCompany(sqlite3* db, int64_t company)
{
    db::sqlite::NativeStatement owner(db, QStringLiteral(
        "SELECT CODIGO_EMPRESA FROM \"VORTA_FIS.FILIAL\" WHERE CODIGO_EMPRESA_FILIAL = ?1 ORDER BY ID_FILIAL LIMIT 1"));
    owner.Bind(1, company);
    if (owner.Step())
        return owner.Int(0);
    db::sqlite::NativeStatement self(db, QStringLiteral("SELECT CODIGO_EMPRESA FROM \"VORTA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = ?1"));
    self.Bind(1, company);
    if (self.Step())
        return self.Int(0);
    return std::nullopt;
}

} // namespace routines

bool IsAccountingDatabase(sqlite3* db)
{
    try {
        return db::sqlite::ScalarInt(db, QStringLiteral(
                   "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                   " AND name IN ('VORTA_FIS.EMPRESA', 'VORTA_FIS.CONTA_CONTABIL', 'VORTA_FIS.LANCAMENTO_CONTABIL')")) == 3;
    } catch (const db::EDatabaseError&) {
        return false;  // the driver says what is wrong with the file
    }
}

void RegisterRoutines()
{
    static std::once_flag once;
    // If a step throws, the flag stays unset and the next call runs the whole list again.
    std::call_once(once, [] {
        auto& registry = db::sqlite::Registry::Global();
        registry.schemaOwner = kSchemaOwner;
        registry.recognises = IsAccountingDatabase;
        routines::RegisterSessionPackage(registry);
        routines::RegisterErrorPackage(registry);
        routines::RegisterAccountPackage(registry);
        routines::RegisterPostingPackages(registry);
        routines::RegisterLogonChecks(registry);
        postgres::RegisterPgHooks();
        postgres::RegisterPgInlineRoutines();
    });
}

namespace {
// A host that links this library gets the routines on every connection it or a module opens.
const bool registeredAtLoad = (RegisterRoutines(), true);
} // namespace

} // namespace server

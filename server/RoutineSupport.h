// Shared pieces of the routine units: argument reading, dates as the tables store them, and the
// registration entry points of each package.
#pragma once

#include "db/sqlite/Runtime.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace server::routines {

using db::Value;

std::optional<int64_t> IntArg(const Value& v);  // a whole number, else nothing
std::optional<double> NumberArg(const Value& v);
QString TextArg(const Value& v);
std::optional<QDate> DayArg(const Value& v);  // the calendar day of a DATE argument

QString DayText(const QDate& day);  // 'YYYY-MM-DD 00:00:00'
QDate DayOfText(const QString& canonical);

[[noreturn]] void Raise(int code, const QString& text);  // "ORA-<code>: text"

// Head company whose chart a company uses: the owner when it is registered as a branch company,
// else itself when it exists.
std::optional<int64_t> HeadCompany(sqlite3* db, int64_t company);

void RegisterSessionPackage(db::sqlite::Registry& registry);
void RegisterErrorPackage(db::sqlite::Registry& registry);
void RegisterAccountPackage(db::sqlite::Registry& registry);
void RegisterPostingPackages(db::sqlite::Registry& registry);
void RegisterLogonChecks(db::sqlite::Registry& registry);

} // namespace server::routines

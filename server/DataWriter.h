// Bulk writer of companies, charts and journal entries for the demo and benchmark generators:
// prepared statements reused for every row, inside the caller's transaction.
#pragma once

#include "server/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace server {

class DataWriter {
public:
    explicit DataWriter(sqlite3* db);

    void Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                 const QString& city = {}, const QString& uf = {}, const QByteArray& logo = {});
    void Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard, bool affiliated);
    void Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                 const QString& reduced, bool active);
    int64_t Entry(int64_t company, const QDate& day, int origem, const QString& historico,
                  const QString& especie = {}, const QString& documento = {});
    void Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents);
    // Lets each user (kept in capitals) see every company written so far.
    void GrantCompanies(const QStringList& users);

    int64_t LastEntry() const { return nextEntry_ - 1; }

private:
    sqlite3* db_;
    db::sqlite::NativeStatement company_;
    db::sqlite::NativeStatement branch_;
    db::sqlite::NativeStatement account_;
    db::sqlite::NativeStatement entry_;
    db::sqlite::NativeStatement item_;
    int64_t nextEntry_ = 1;
};

} // namespace server

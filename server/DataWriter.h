// Bulk writer of the books into an SQLite accounting database: prepared statements reused for
// every row, inside the caller's transaction.
#pragma once

#include "server/BookWriter.h"
#include "server/Sql.h"

namespace server {

// Each override runs a single insert per call, except GrantCompanies, which runs one per user. The
// connection is borrowed and must outlive the writer, because the statements are prepared on it.
class DataWriter final : public BookWriter {
public:
    explicit DataWriter(sqlite3* db);

    void Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                 const QString& city = {}, const QString& uf = {}, const QByteArray& logo = {}) override;
    // Here owner is the company that has the branch and company is the branch's own company
    // record, so ids 2, 1, 3 mean branch 2 of company 1, kept as company 3.
    void Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard,
                bool affiliated) override;
    void Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                 const QString& reduced, bool active) override;
    void Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents) override;
    void FiscalYear(const FiscalYearRow& row) override;
    void ClosingRelease(int64_t company, const QDate& day, bool reprocessed) override;
    void GrantCompanies(const QStringList& users) override;

private:
    // Takes an id that has already been assigned; this class numbers nothing itself.
    void WriteEntry(int64_t id, int64_t company, const QDate& day, int origem, const QString& historico,
                    const QString& especie, const QString& documento) override;

    sqlite3* db_;
    db::sqlite::NativeStatement company_;
    db::sqlite::NativeStatement branch_;
    db::sqlite::NativeStatement account_;
    db::sqlite::NativeStatement entry_;
    db::sqlite::NativeStatement item_;
};

} // namespace server

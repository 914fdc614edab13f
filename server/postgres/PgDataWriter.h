// Bulk writer of the books into an accounting database on a PostgreSQL server: rows are held
// back and written many at a time (one prepared INSERT per table reading arrays), parents before
// children, inside the caller's transaction.
#pragma once

#include "server/BookWriter.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

namespace db::postgres {
class PgSession;
}

namespace server::postgres {

class PgDataWriter final : public BookWriter {
public:
    explicit PgDataWriter(db::postgres::PgSession& s);
    ~PgDataWriter() override = default;

    void Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                 const QString& city = {}, const QString& uf = {}, const QByteArray& logo = {}) override;
    void Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard,
                bool affiliated) override;
    void Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                 const QString& reduced, bool active) override;
    void Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents) override;
    void FiscalYear(const FiscalYearRow& row) override;
    void ClosingRelease(int64_t company, const QDate& day, bool reprocessed) override;
    void GrantCompanies(const QStringList& users) override;
    void Flush() override;

    // A column of held-back rows, written as one PostgreSQL array.
    struct Column {
        QByteArray type;  // element type the array is cast to
        QList<std::optional<QByteArray>> values;
    };
    struct Table {
        QByteArray name;  // "SCHEMA"."TABLE"
        QList<QByteArray> columns;
        std::vector<Column> data;
        QByteArray statement;  // prepared name, once prepared
    };

private:
    void WriteEntry(int64_t id, int64_t company, const QDate& day, int origem, const QString& historico,
                    const QString& especie, const QString& documento) override;
    void Row(Table& t, const QList<std::optional<QByteArray>>& values);
    void Write(Table& t);

    db::postgres::PgSession& s_;
    Table companies_, branches_, accounts_, entries_, items_, years_, releases_;
    int held_ = 0;
};

// PostgreSQL's text form of an array of these elements (NULL for nullopt).
QByteArray PgArrayLiteral(const QList<std::optional<QByteArray>>& values);

} // namespace server::postgres

// What the demo and benchmark generators write the books through: companies, branches, charts,
// journal entries, fiscal years and closing releases. One implementation per database engine
// (DataWriter for the SQLite file, postgres::PgDataWriter for a server), so that the
// generators themselves are written once.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace server {

struct FiscalYearRow {
    int64_t company = 0;
    QDate first;
    QDate last;
    int64_t bookNumber = 0;
    int64_t lastPage = 0;
    QString accountant;
    QString accountantCrc;
    QString director;
    QString directorCpf;
};

class BookWriter {
public:
    virtual ~BookWriter() = default;

    virtual void Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                         const QString& city = {}, const QString& uf = {}, const QByteArray& logo = {}) = 0;
    virtual void Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard,
                        bool affiliated) = 0;
    virtual void Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                         const QString& reduced, bool active) = 0;
    // A new journal entry, numbered from 1 in the order written; returns its number.
    int64_t Entry(int64_t company, const QDate& day, int origem, const QString& historico,
                  const QString& especie = {}, const QString& documento = {})
    {
        const int64_t id = nextEntry_++;
        WriteEntry(id, company, day, origem, historico, especie, documento);
        return id;
    }
    virtual void Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents) = 0;
    virtual void FiscalYear(const FiscalYearRow& row) = 0;
    virtual void ClosingRelease(int64_t company, const QDate& day, bool reprocessed) = 0;
    // Lets each user (kept in capitals) see every company written so far.
    virtual void GrantCompanies(const QStringList& users) = 0;
    // Writes whatever is still held back; the writer may be used on afterwards.
    virtual void Flush() {}

    int64_t LastEntry() const { return nextEntry_ - 1; }

protected:
    virtual void WriteEntry(int64_t id, int64_t company, const QDate& day, int origem, const QString& historico,
                            const QString& especie, const QString& documento) = 0;

private:
    int64_t nextEntry_ = 1;
};

} // namespace server

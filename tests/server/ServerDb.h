// A connection of the driver to a database with the accounting schema, and small helpers to run
// SQLite's own SQL on it and call routines in the tests of the server objects.
#pragma once

#include "server/Routines.h"
#include "server/Schema.h"
#include "common/CreateCommand.h"
#include "common/ServerCases.h"
#include "common/TestSupport.h"
#include "db/sqlite/SqliteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

namespace servertest {

class ServerDb {
public:
    // Opens the file (`schema`: and creates the accounting schema in it first).
    explicit ServerDb(const QString& path = QStringLiteral(":memory:"), bool schema = true)
        : connection_(db::sqlite::Open(path))
    {
        if (schema) {
            server::CreateSchema(handle());
            connection_->AdoptSchema();
        }
    }

    sqlite3* handle() const { return connection_->Native(); }
    db::sqlite::SessionState& state() { return connection_->State(); }
    db::sqlite::SqliteConnection& connection() { return *connection_; }

    void Exec(const QString& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : sqlite3_errmsg(handle());
            sqlite3_free(err);
            throw std::runtime_error(message);
        }
    }

    // The error message of a statement that must fail, empty when it succeeded.
    QString ErrorOf(const QString& sql)
    {
        try {
            Query(sql);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // All rows, each as its columns' texts joined with "|" (NULL as "null").
    QStringList Query(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle()));
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (sqlite3_column_type(st, i) == SQLITE_NULL)
                    cols << QStringLiteral("null");
                else
                    cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            }
            rows << cols.join(QLatin1Char('|'));
        }
        std::string message = rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(handle()));
        sqlite3_finalize(st);
        if (!message.empty())
            throw std::runtime_error(message);
        return rows;
    }

    QString Text(const QString& sql)
    {
        const QStringList rows = Query(sql);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
    }

    // SELECT routine(args): the routine's SQL function as the translator calls it.
    QString Call(const QString& routine, const QString& args = {})
    {
        return Text(QStringLiteral("SELECT %1(%2)").arg(db::sqlite::RoutineSqlName(routine), args));
    }

private:
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
};

// The small group of the shared cases (ServerCases.h).
inline void AddSmallGroup(ServerDb& db)
{
    using namespace servercases;
    for (const CompanyRow& c : kCompanies)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (%1, '%2', '%3')")
                    .arg(c.code).arg(QString::fromUtf8(c.name), QString::fromUtf8(c.cnpj)));
    for (const BranchRow& b : kBranches)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.FILIAL\" (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL,"
                               " ATIVO, PADRAO, COLIGADA) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(b.id).arg(b.owner).arg(b.company).arg(b.code).arg(b.active).arg(b.standard).arg(b.affiliated));
    for (const AccountRow& a : kAccounts)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.CONTA_CONTABIL\" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO,"
                               " DESCRICAO, CONTA, ATIVA) VALUES (%1, %2, '%3', '%4', %5, %6)")
                    .arg(a.code).arg(a.company).arg(QString::fromUtf8(a.classification), QString::fromUtf8(a.description),
                                                    a.reduced ? QStringLiteral("'%1'").arg(QLatin1String(a.reduced)) : QStringLiteral("NULL"))
                    .arg(a.active));
}

// One entry with its items, each "account:branch:D|C:value" (branch "null" for none).
inline void AddEntry(ServerDb& db, int id, const QString& date, const QStringList& items, int company = 1, int origem = 0)
{
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ORIGEM)"
                           " VALUES (%1, %2, '%3 00:00:00', %4)").arg(id).arg(company).arg(date).arg(origem));
    for (const QString& item : items) {
        const QStringList p = item.split(QLatin1Char(':'));
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR)"
                               " VALUES (%1, %2, %3, '%4', %5)").arg(id).arg(p[0], p[1], p[2], p[3]));
    }
}

// `vorta-db create` run in the process: its exit status, and its output and errors in `output`.
inline int RunCreate(const QStringList& args, const QString& settingsPath, QString* output = nullptr)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int status = RunCreateCommand(args, settingsPath, out, err);
    out.flush();
    err.flush();
    if (output)
        *output = outText + errText;
    return status;
}

} // namespace servertest

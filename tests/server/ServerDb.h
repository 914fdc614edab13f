// A connection of the driver to a database with the accounting schema, and small helpers to run
// SQLite's own SQL on it and call routines in the tests of the server objects.
#pragma once

#include "server/Routines.h"
#include "server/Schema.h"
#include "common/CreateCommand.h"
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

// A small group: head company 1 with branch 1 (company 2) and affiliate branch 2 (company 3),
// an independent company 4, and a chart for company 1 and one for company 4.
inline void AddSmallGroup(ServerDb& db)
{
    db.Exec(QStringLiteral(R"(
INSERT INTO "VORTA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES
  (1, 'MATRIZ LTDA', '11222333000181'), (2, 'MATRIZ LTDA - FILIAL', '11222333000262'),
  (3, 'COLIGADA S.A.', '22333444000190'), (4, 'INDEPENDENTE ME', '33444555000100');
INSERT INTO "VORTA_FIS.FILIAL" (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, ATIVO, PADRAO, COLIGADA) VALUES
  (1, 1, 2, 1, 1, 1, 0), (2, 1, 3, 2, 1, 1, 1), (3, 1, 2, 3, 0, 0, 0);
INSERT INTO "VORTA_FIS.CONTA_CONTABIL" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, DESCRICAO, CONTA, ATIVA) VALUES
  (10, 1, '1', 'ATIVO', NULL, 1),
  (11, 1, '1.1', 'ATIVO CIRCULANTE', NULL, 1),
  (12, 1, '1.1.1', 'Caixa', '12', 1),
  (13, 1, '1.1.2', 'Bancos', '13', 1),
  (14, 1, '1.10', 'Outros Ativos', '14', 1),
  (15, 1, '1.1.3', 'Conta Inativa', '15', 0),
  (20, 1, '2', 'PASSIVO', NULL, 1),
  (21, 1, '2.1', 'Fornecedores', '21', 1),
  (30, 1, '3', 'RECEITAS', NULL, 1),
  (31, 1, '3.1', 'Vendas', '31', 1),
  (100, 4, '1', 'ATIVO', NULL, 1),
  (101, 4, '1.1', 'Caixa', '101', 1);
)"));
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

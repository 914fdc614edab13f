// An accounting database on the test cluster (a scratch database with the schema), and small
// helpers to run PostgreSQL's own SQL on it and call the server routines.
#pragma once

#include "common/PgTestCluster.h"
#include "common/ServerCases.h"
#include "server/postgres/PgBalanceCheck.h"
#include "server/postgres/PgRoutines.h"
#include "server/postgres/PgSchema.h"
#include "db/Identifiers.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

namespace pgservertest {

using db::SqlString;
using db::postgres::PgResult;
using db::postgres::PgSession;

// Rows as one text, a line each, for comparisons that print readably.
inline std::string Lines(const QStringList& rows) { return rows.join(QLatin1Char('\n')).toStdString(); }

// All rows of a result, each as its columns' texts joined with "|" (NULL as "null").
inline QStringList Rows(const PgResult& r)
{
    QStringList rows;
    for (int i = 0; i < r.Rows(); ++i) {
        QStringList cols;
        for (int c = 0; c < r.Columns(); ++c)
            cols << (r.IsNull(i, c) ? QStringLiteral("null") : r.Text(i, c));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

// The message of the error `f` throws, empty when it throws none.
inline QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

// "SCHEMA.PKG.NAME" -> "SCHEMA"."PKG.NAME": the routine's function on the server.
inline QString RoutineFunction(const QString& routine)
{
    const qsizetype dot = routine.indexOf(QLatin1Char('.'));
    return QStringLiteral("\"%1\".\"%2\"").arg(routine.left(dot), routine.mid(dot + 1));
}

class ServerPg {
public:
    // A scratch database; `schema`: with the accounting tables, triggers and routines (owned
    // by the superuser), else empty.
    explicit ServerPg(bool schema = true) : session_(PgSession::Connect(scratch_.Info()))
    {
        if (schema) {
            server::postgres::CreatePgSchema(*session_, session_->ServerUser());
            server::postgres::CreatePgRoutines(*session_);
        }
    }

    PgSession& session() { return *session_; }
    const pgtest::ScratchDatabase& scratch() const { return scratch_; }
    std::unique_ptr<PgSession> Connect() const { return PgSession::Connect(scratch_.Info()); }

    void Exec(const QString& sql) { session_->Script(sql); }
    QStringList Query(const QString& sql) { return Rows(session_->Exec(sql)); }
    QString Text(const QString& sql)
    {
        const QStringList rows = Query(sql);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
    }
    QString ErrorOf(const QString& sql)
    {
        return pgservertest::ErrorOf([&] { session_->Exec(sql); });
    }
    // SELECT routine(args)
    QString Call(const QString& routine, const QString& args = {})
    {
        return Text(QStringLiteral("SELECT %1(%2)").arg(RoutineFunction(routine), args));
    }

private:
    pgtest::ScratchDatabase scratch_;
    std::unique_ptr<PgSession> session_;
};

// The small group of the shared cases.
inline void AddSmallGroup(PgSession& s)
{
    using namespace servercases;
    for (const CompanyRow& c : kCompanies)
        s.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"EMPRESA\" (\"CODIGO_EMPRESA\", \"RAZAO_SOCIAL\", \"CGC\") VALUES ($1, $2, $3)"),
               {{QByteArray::number(c.code)}, {QByteArray(c.name)}, {QByteArray(c.cnpj)}});
    for (const BranchRow& b : kBranches)
        s.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"FILIAL\" (\"ID_FILIAL\", \"CODIGO_EMPRESA\", \"CODIGO_EMPRESA_FILIAL\","
                              " \"CODIGO_FILIAL\", \"ATIVO\", \"PADRAO\", \"COLIGADA\") VALUES (%1, %2, %3, %4, %5, %6, %7)")
                   .arg(b.id).arg(b.owner).arg(b.company).arg(b.code).arg(b.active).arg(b.standard).arg(b.affiliated));
    for (const AccountRow& a : kAccounts) {
        db::postgres::PgParam reduced;
        if (a.reduced)
            reduced.text = QByteArray(a.reduced);
        s.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"CONTA_CONTABIL\" (\"CODIGO_CONTA_CONTABIL\", \"CODIGO_EMPRESA\","
                              " \"CLASSIFICACAO\", \"DESCRICAO\", \"CONTA\", \"ATIVA\") VALUES ($1, $2, $3, $4, $5, $6)"),
               {{QByteArray::number(a.code)}, {QByteArray::number(a.company)}, {QByteArray(a.classification)},
                {QByteArray(a.description)}, reduced, {QByteArray::number(a.active)}});
    }
}

// One entry with its items, each "account:branch:D|C:value" (branch "null" for none), in one
// statement each.
inline void AddEntry(PgSession& s, int id, const QString& date, const QStringList& items, int company = 1)
{
    s.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\", \"DATA\")"
                          " VALUES (%1, %2, '%3 00:00:00')").arg(id).arg(company).arg(date));
    for (const QString& item : items) {
        const QStringList p = item.split(QLatin1Char(':'));
        s.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\","
                              " \"ID_FILIAL\", \"TIPO\", \"VALOR\") VALUES (%1, %2, %3, '%4', %5)").arg(id).arg(p[0], p[1], p[2], p[3]));
    }
}

// Day totals computed from the journal itself, without zero rows, and as the triggers keep them.
inline QStringList JournalTotals(PgSession& s)
{
    return Rows(s.Exec(QStringLiteral(
        "SELECT i.\"CODIGO_CONTA_CONTABIL\", date_trunc('day', l.\"DATA\")::date, coalesce(i.\"ID_FILIAL\", 0),"
        "  sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END)::numeric(15,2),"
        "  sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END)::numeric(15,2)"
        " FROM \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" i"
        " JOIN \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" l USING (\"ID_LANCAMENTO_CONTABIL\")"
        " GROUP BY 1, 2, 3"
        " HAVING sum(CASE i.\"TIPO\" WHEN 'D' THEN i.\"VALOR\" ELSE 0 END) <> 0 OR sum(CASE i.\"TIPO\" WHEN 'C' THEN i.\"VALOR\" ELSE 0 END) <> 0"
        " ORDER BY 1, 2, 3")));
}

inline QStringList StoredTotals(PgSession& s)
{
    return Rows(s.Exec(QStringLiteral(
        "SELECT \"CODIGO_CONTA_CONTABIL\", \"DATA\"::date, \"ID_FILIAL\", \"TOTAL_DEBITO\", \"TOTAL_CREDITO\""
        " FROM \"VORTA_FIS\".\"SALDO_CONTA\" ORDER BY 1, 2, 3")));
}

// Every running balance that differs from the day totals through its day, and every day with
// totals that has none (empty: none); with the day totals equal to the journal's, the running
// balances are the journal's.
inline QStringList WrongRunningBalances(PgSession& s) { return server::postgres::PgRunningBalancesOffTheDayTotals(s); }

} // namespace pgservertest

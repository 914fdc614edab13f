// The trial balance report statement over the default benchmark database (company 1, July 2024,
// head office and branches 1-4), run as the module runs it (Connection::Execute of the statement
// as written, every row read) beside a hand-written SQLite statement that computes the same
// figures on the same connection: the limit of what the storage allows. Both variants: month
// totals from SALDO_CONTA, and journal items summed without the closing entries.
//   VORTA_BENCH_DB=/path/bench.db ./build/bench/bench_trial_balance
// The memory benchmarks report the peak resident size above the process's size before the run;
// run them in a process of their own for a clean figure: --benchmark_filter=Memory.
#include "BenchSupport.h"

#include "db/sqlite/SqliteDriver.h"
#include "server/Routines.h"
#include "toolkit/DateTime.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <map>

namespace {

// Previous balance, month debits and credits of every account of the chart of company ?4, each
// account summed with every account whose classification starts with its own (parents rolled up
// through the classification index, driven from the parent side); the key set 1 holds the
// branches (0 = head office). ?1, ?2: first and last day of the month; ?3: Julian day of the
// first; ?5: 'N' month totals from SALDO_CONTA, 'S' journal items without the closing entries.
const char* const kHandWritten = R"SQL(
WITH K(ID) AS (SELECT DISTINCT NUMERO FROM temp."VORTA.CLAUSULA_IN" WHERE CHAVE = 1),
M(CODIGO, DEB, CRED) AS (
  SELECT T.CODIGO_CONTA_CONTABIL, sum(T.TOTAL_DEBITO), sum(T.TOTAL_CREDITO)
    FROM "VORTA_FIS.CONTA_CONTABIL" A
    JOIN "VORTA_FIS.SALDO_CONTA" T ON T.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL
   WHERE ?5 = 'N' AND A.CODIGO_EMPRESA = ?4 AND T.DATA BETWEEN ?1 AND ?2 AND T.ID_FILIAL IN K
   GROUP BY T.CODIGO_CONTA_CONTABIL
  UNION ALL
  SELECT I.CODIGO_CONTA_CONTABIL, sum(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE 0 END),
         sum(CASE I.TIPO WHEN 'C' THEN I.VALOR ELSE 0 END)
    FROM "VORTA_FIS.LANCAMENTO_CONTABIL" L
    JOIN "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL" I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
   WHERE ?5 = 'S' AND L.DATA BETWEEN ?1 AND ?2 AND L.ORIGEM <> 9 AND ifnull(I.ID_FILIAL, 0) IN K
   GROUP BY I.CODIGO_CONTA_CONTABIL),
O(CODIGO, ANT, DEB, CRED) AS MATERIALIZED (
  SELECT A.CODIGO_CONTA_CONTABIL,
         (SELECT total((SELECT S.SALDO_CENTAVOS FROM "VORTA_FIS.SALDO_CONTA_ACUMULADO" S
                         WHERE S.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL AND S.ID_FILIAL = K.ID
                           AND S.DIA < ?3 ORDER BY S.DIA DESC LIMIT 1)) FROM K),
         ifnull(M.DEB, 0), ifnull(M.CRED, 0)
    FROM "VORTA_FIS.CONTA_CONTABIL" A LEFT JOIN M ON M.CODIGO = A.CODIGO_CONTA_CONTABIL
   WHERE A.CODIGO_EMPRESA = ?4),
R AS (
  SELECT C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, count(*) > 1 PAI,
         length(C.CLASSIFICACAO) - length(replace(C.CLASSIFICACAO, '.', '')) + 1 NIVEL,
         round(sum(O.ANT)) / 100 ANT, round(sum(O.DEB), 2) DEB, round(sum(O.CRED), 2) CRED
    FROM "VORTA_FIS.CONTA_CONTABIL" C
    JOIN "VORTA_FIS.CONTA_CONTABIL" F ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
         AND F.CLASSIFICACAO >= C.CLASSIFICACAO AND F.CLASSIFICACAO < C.CLASSIFICACAO || char(1114111)
    JOIN O ON O.CODIGO = F.CODIGO_CONTA_CONTABIL
   WHERE C.CODIGO_EMPRESA = ?4
   GROUP BY C.CODIGO_EMPRESA, C.CLASSIFICACAO)
SELECT R.CLASSIFICACAO, CASE WHEN R.PAI THEN NULL ELSE R.CONTA END CONTA,
       substr(printf('%.*c', 4 * (R.NIVEL - 1), ' ') || R.DESCRICAO, 1, 90) DESCRICAO,
       R.ANT SALDO_ANTERIOR, CASE WHEN R.ANT < 0 THEN 'C' WHEN R.ANT > 0 THEN 'D' END SIGLA_SALDO_ANTERIOR,
       round(R.DEB - R.CRED, 2) MOVIMENTO,
       CASE WHEN R.DEB - R.CRED < 0 THEN 'C' WHEN R.DEB - R.CRED > 0 THEN 'D' END SIGLA_MOVIMENTO,
       round(R.ANT + R.DEB - R.CRED, 2) SALDO_ATUAL,
       CASE WHEN round(R.ANT + R.DEB - R.CRED, 2) < 0 THEN 'C' WHEN round(R.ANT + R.DEB - R.CRED, 2) > 0 THEN 'D' END SIGLA_SALDO_ATUAL,
       R.CLASSIFICACAO ORDEM, R.DEB VALOR_DEBITO, R.CRED VALOR_CREDITO, R.NIVEL,
       ?5 P_ENCERRAMENTO, 'Balancete' P_TITULO, 'P' P_IMPRIMIR_TEXTO,
       'Empresa: (' || printf('%02d', E.CODIGO_EMPRESA) || ') ' || E.RAZAO_SOCIAL P_EMPRESA,
       'CNPJ: ' || E.CGC P_CNPJ, 'Inscr.Estadual: ' || E.INSCRICAO_ESTADUAL P_INSCRICAO_ESTADUAL,
       'Referência: Julho de 2024' P_REFERENCIA, 'VORTA' USUARIO
  FROM R, "VORTA_FIS.EMPRESA" E
 WHERE E.CODIGO_EMPRESA = ?4 AND abs(R.ANT) + abs(R.DEB) + abs(R.CRED) <> 0
 ORDER BY R.CLASSIFICACAO
)SQL";

constexpr int kCompany = 1;

struct Session {
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    QString statement = benchsupport::TrialBalanceStatement();
    sqlite3_stmt* handWritten = nullptr;

    Session()
    {
        server::RegisterRoutines();
        conn = db::sqlite::Open(benchsupport::DatabasePath());
        if (statement.isEmpty())
            throw std::runtime_error("trial balance statement not found");
        conn->Execute(QStringLiteral("DELETE FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1"), {});
        for (int branch = 0; branch <= 4; ++branch)
            conn->Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :n)"),
                          {{QStringLiteral("n"), double(branch)}});
        if (sqlite3_prepare_v2(conn->Native(), kHandWritten, -1, &handWritten, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(conn->Native()));
    }
    ~Session() { sqlite3_finalize(handWritten); }

    std::vector<db::BoundParam> Params(const char* closing) const
    {
        return {{QStringLiteral("P_DATA_INICIAL"), db::DateValue{toolkit::EncodeDate(2024, 7, 1)}},
                {QStringLiteral("P_CODIGO_EMPRESA"), double(kCompany)},
                {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), double(kCompany)},
                {QStringLiteral("P_ORDEM"), QStringLiteral("C")},
                {QStringLiteral("CLASSIFICACAO"), db::Value{}},
                {QStringLiteral("P_NIVEL"), db::Value{}},
                {QStringLiteral("P_ENCERRAMENTO"), QString::fromLatin1(closing)},
                {QStringLiteral("P_SEM_MOVIMENTO"), QStringLiteral("S")},
                {QStringLiteral("P_TITULO"), QStringLiteral("Balancete")},
                {QStringLiteral("P_REFERENCIA"), QStringLiteral("Referência: Julho de 2024")},
                {QStringLiteral("P_IMPRIMIR_TEXTO"), QStringLiteral("P")}};
    }

    db::ResultSet Report(const char* closing) { return conn->Execute(statement, Params(closing)); }

    // Rows of the hand-written statement: classification -> the three amounts in cents.
    std::map<QString, std::array<int64_t, 3>> HandWritten(const char* closing)
    {
        sqlite3_stmt* st = handWritten;
        sqlite3_bind_text(st, 1, "2024-07-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2024-07-31 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, QDate(2024, 7, 1).toJulianDay());
        sqlite3_bind_int(st, 4, kCompany);
        sqlite3_bind_text(st, 5, closing, -1, SQLITE_STATIC);
        std::map<QString, std::array<int64_t, 3>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString classification = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            for (int c = 1; c < 21; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            rows[classification] = {std::llround(sqlite3_column_double(st, 3) * 100),
                                    std::llround(sqlite3_column_double(st, 10) * 100),
                                    std::llround(sqlite3_column_double(st, 11) * 100)};
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(conn->Native()));
        sqlite3_reset(st);
        return rows;
    }
};

Session& Shared()
{
    static Session session;
    return session;
}

int64_t Cents(const db::Value& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return *i * 100;
    if (auto d = std::get_if<double>(&v))
        return std::llround(*d * 100);
    return 0;
}

// The report's rows in the form of the hand-written ones; the benchmark fails when they differ.
void CheckSameFigures(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    const db::ResultSet report = s.Report(closing);
    std::map<QString, std::array<int64_t, 3>> rows;
    for (const auto& row : report.rows)
        rows[std::get<QString>(row[0])] = {Cents(row[3]), Cents(row[10]), Cents(row[11])};
    if (rows != s.HandWritten(closing))
        state.SkipWithError("the report and the hand-written statement differ");
    state.counters["rows"] = double(report.rows.size());
}

void BM_ReportStatement(benchmark::State& state, const char* closing)
{
    CheckSameFigures(state, closing);
    Session& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Report(closing));
}
BENCHMARK_CAPTURE(BM_ReportStatement, MonthTotals, "N")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_ReportStatement, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HandWritten(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.HandWritten(closing));
}
BENCHMARK_CAPTURE(BM_HandWritten, MonthTotals, "N")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_HandWritten, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->MinTime(2);

// Peak resident size while the report runs, above the size before it (the first run counts:
// later ones reuse memory that SQLite's page cache and the allocator kept).
void BM_ReportMemory(benchmark::State& state, const char* closing)
{
    Session& s = Shared();
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::ResetPeak();
        const long before = benchsupport::StatusKb("VmRSS:");
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.Report(closing));
        state.PauseTiming();
        peakMb = std::max(peakMb, (benchsupport::StatusKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_start"] = peakMb;
}
BENCHMARK_CAPTURE(BM_ReportMemory, MonthTotals, "N")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ReportMemory, WithoutClosing, "S")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

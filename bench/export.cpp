// Spreadsheet export: 100,000 trial balance records (21 fields) through exportar_excel2 of the
// report window base, against the same cells written directly with libxlsxwriter (in its default
// mode and in its constant-memory mode); time and peak memory above the open query.
#include "BenchSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "output/C_Print_Form5.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <xlsxwriter.h>

namespace {

// The insert in Records spells 100000 on its own, so both numbers must change together, or the
// cell count reported by Run no longer fits the table.
constexpr int kRows = 100000;

using bench::ResetPeak;
using bench::Scratch;
using bench::StatusKb;

// The trial balance's record, 100,000 rows of it, open in a query: built once per process.
struct Records {
    // Members are destroyed in reverse order: the query goes first, then the database, and last
    // the connection whose raw pointer the database was given.
    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;

    Records()
    {
        connection = db::sqlite::Open(Scratch().filePath("bench.db"));
        // The quoted name is one identifier with a dot in it, not a schema and a table. Row i = 1,
        // for example, gets CLASSIFICACAO 1.2.01.000001, CONTA 1001, SALDO_ANTERIOR (1 - 3) *
        // 1234.56 + 1 = -2468.12 with sign C, and MOVIMENTO -98765.43 with sign C.
        connection->ExecNative(
            "create table \"VORTA.BALANCETE\" (CLASSIFICACAO VARCHAR2(30), CONTA VARCHAR2(10), DESCRICAO VARCHAR2(90), "
            "SALDO_ANTERIOR NUMBER, SIGLA_SALDO_ANTERIOR VARCHAR2(1), MOVIMENTO NUMBER, SIGLA_MOVIMENTO VARCHAR2(1), "
            "SALDO_ATUAL NUMBER, SIGLA_SALDO_ATUAL VARCHAR2(1), ORDEM VARCHAR2(60), VALOR_DEBITO NUMBER, "
            "VALOR_CREDITO NUMBER, NIVEL NUMBER, P_ENCERRAMENTO VARCHAR2(1), P_TITULO VARCHAR2(60), "
            "P_IMPRIMIR_TEXTO VARCHAR2(1), P_EMPRESA VARCHAR2(80), P_CNPJ VARCHAR2(30), "
            "P_INSCRICAO_ESTADUAL VARCHAR2(40), P_REFERENCIA VARCHAR2(60), USUARIO VARCHAR2(30));"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
            "insert into \"VORTA.BALANCETE\" select '1.' || (i % 9 + 1) || '.' || printf('%02d', i % 50) || '.' || "
            "printf('%06d', i), case when i % 4 = 0 then '' else cast(1000 + i as text) end, "
            "substr('            ', 1, (i % 5) * 4) || 'CONTA CONTABIL DE TESTE NUMERO ' || i, "
            "((i % 7) - 3) * 1234.56 + i, case when (i % 7) < 3 then 'C' else 'D' end, "
            "((i % 5) - 2) * 98765.43, case when (i % 5) < 2 then 'C' else 'D' end, "
            "((i % 7) - 3) * 1234.56 + i + ((i % 5) - 2) * 98765.43, 'D', printf('%010d', i), "
            "(i % 11) * 100.25, (i % 13) * 75.5, i % 5 + 1, 'N', 'Balancete', 'T', "
            "'Empresa: (01) EMPRESA DEMONSTRACAO LTDA', 'CNPJ: 12.345.678/0001-90', 'Inscr.Estadual: 123.456.789', "
            "'Referência: Março de 2024', 'DEMO' from n;");
        database = std::make_unique<db::Database>(QStringLiteral("Bench"));
        database->SetHandle(connection.get());
        query = std::make_unique<db::Query>(*database);
        query->SQL().Add("select * from VORTA.BALANCETE");
        query->Open();
    }
};

// Scratch() is first called inside the constructor, so its folder is complete before the records
// are and is removed only after the connection in it has closed.
Records& Data()
{
    static Records records;
    return records;
}

// The same cells as exportar_excel2 writes, straight from the query into libxlsxwriter.
void WriteDirect(db::Query& query, const QString& path, bool constantMemory)
{
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter keeps only the current row and flushes it when a later
    // one begins, so cells must arrive row by row, as the loops below write them.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    workbook_add_worksheet(book, "Sheet2");
    const int fields = query.FieldCount();
    // The labels take row 0, which is why the records start at row 1.
    for (int c = 0; c < fields; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), query.Fields(c).DisplayLabel().toUtf8().constData(), nullptr);
    // Every export shares one open query and leaves it at its end; without the rewind a second run
    // would write the header row alone.
    query.First();
    for (lxw_row_t row = 1; !query.Eof(); ++row, query.Next()) {
        for (int c = 0; c < fields; ++c) {
            const db::Field& field = query.Fields(c);
            // Only Float fields become numeric cells; all others are written as their display
            // text.
            if (field.DataType() == db::FieldType::Float)
                worksheet_write_number(sheet, row, lxw_col_t(c), field.AsFloat(), nullptr);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), field.DisplayText().toUtf8().constData(), nullptr);
        }
    }
    // Closing is what assembles the file and frees the workbook, so it belongs to the measured
    // time, and a failed write shows up here.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close failed");
}

// Time per export; peak resident memory above the open query, from the first iteration.
template <class Export> void Run(benchmark::State& state, Export&& exportOnce)
{
    Records& data = Data();
    double peakMb = 0;
    const QString path = Scratch().filePath("bench.xlsx");
    for (auto _ : state) {
        state.PauseTiming();
        // The peak is reset before the resident size is read; otherwise VmHWM could still hold the
        // higher mark of an earlier export. Reading /proc stays outside the timing.
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        exportOnce(*data.query, path);
        state.PauseTiming();
        // Both figures are in KiB: 200,000 before and a peak of 302,400 give 100 MB. The largest
        // iteration is kept. If neither figure can be read, both are -1 and the result is 0.
        peakMb = qMax(peakMb, (StatusKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_query"] = peakMb;
    // Each iteration writes to the same path, so this is the size of the last file.
    state.counters["file_MB"] = QFile(path).size() / 1048576.0;
    // The header row counts too: 100,001 rows of 21 fields make 2,100,021 cells.
    state.counters["cells"] = double(kRows + 1) * data.query->FieldCount();
}

void BM_ExportarExcel2(benchmark::State& state)
{
    toolkit::DialogRecorder dialogs;  // answers the question after the export with No
    Run(state, [&dialogs](db::Query& query, const QString& path) {
        dialogs.Answer(toolkit::ModalResult::No);
        // A new window per export, as the export dialog makes one: the workbook starts fresh.
        TF_Print_Form5 form;
        // Making and destroying the window happens inside exportOnce, so its cost is part of the
        // measured time.
        form.exportar_excel2(&query, path);
    });
    // The outcome is read from the last dialog: no dialog, or a text that does not begin with
    // "Exporta", marks the benchmark as failed and shows that text.
    if (dialogs.Shown().empty() || !dialogs.Shown().back().text.startsWith("Exporta"))
        state.SkipWithError(dialogs.Shown().empty() ? "no message" : qPrintable(dialogs.Shown().back().text));
}
BENCHMARK(BM_ExportarExcel2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibxlsxwriterDirect(benchmark::State& state)
{
    Run(state, [](db::Query& query, const QString& path) { WriteDirect(query, path, false); });
}
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibxlsxwriterDirectConstantMemory(benchmark::State& state)
{
    Run(state, [](db::Query& query, const QString& path) { WriteDirect(query, path, true); });
}
BENCHMARK(BM_LibxlsxwriterDirectConstantMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data();  // the query is open before any export is measured
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

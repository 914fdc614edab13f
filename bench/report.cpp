// Report engine: 5,000 trial balance rows generated and written as PDF, against drawing the same
// texts and lines directly with QPainter on a QPdfWriter; painting a page in the viewer; peak
// memory of generating and caching every page. The layout is the module's own, fed from memory.
#include "BenchSupport.h"
#include "balancete/BalanceteReport.h"
#include "report/Devices.h"
#include "report/Pipeline.h"
#include "report/Viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;

// The trial balance's layout over rows made up in memory: accounts of levels 1 to 5 with amounts
// of both signs, a level-1 account every 40 rows, level 2 every 10, level 3 every 5.
struct TrialBalance {
    report::MemoryPipeline rows{{"CLASSIFICACAO", "CONTA", "DESCRICAO", "SALDO_ANTERIOR", "SIGLA_SALDO_ANTERIOR",
                                 "MOVIMENTO", "SIGLA_MOVIMENTO", "SALDO_ATUAL", "SIGLA_SALDO_ATUAL", "NIVEL",
                                 "USUARIO", "P_TITULO", "P_REFERENCIA"},
                                "BDERelatorio"};
    report::MemoryPipeline company{{"CGC", "INSCRICAO_ESTADUAL"}, "BDEPipeline2"};
    LayoutBalancete layout{rows, company};
    report::Report& report = layout.ppRelatorio;

    explicit TrialBalance(int count)
    {
        using toolkit::Variant;
        auto letter = [](double v) { return Variant::UString(v < 0 ? "C" : (v > 0 ? "D" : "")); };
        for (int i = 1; i <= count; ++i) {
            const int level = (i - 1) % 40 == 0 ? 1 : (i - 1) % 10 == 0 ? 2 : (i - 1) % 5 == 0 ? 3 : 4 + i % 2;
            const double previous = (i % 7 - 3) * 1234.56 + i;
            const double movement = (i % 5 - 2) * 98765.43;
            rows.AddRecord({Variant::UString(QStringLiteral("1.%1.%2").arg(level).arg(i, 5, 10, QChar('0'))),
                            Variant::Double(1000 + i), Variant::UString(QStringLiteral("CONTA %1 NIVEL %2").arg(i).arg(level)),
                            Variant::Double(previous), letter(previous), Variant::Double(movement), letter(movement),
                            Variant::Double(previous + movement), letter(previous + movement), Variant::Double(level),
                            Variant::UString("VORTA"), Variant::UString("Balancete"),
                            Variant::UString("Referência: Março de 2024")});
        }
        company.AddRecord({Variant::UString("12.345.678/0001-90"), Variant::UString("110.042.490.114")});
        company.First();
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(QColor(30, 90, 160));
        layout.ppImage1->SetPicture(logo);
        layout.AvisoLiberacao(toolkit::Variant::Null());
        report.SetShowCancelDialog(false);
        report.SetShowPrintDialog(false);
    }
};

using bench::ResetPeak;
using bench::Scratch;
using bench::StatusKb;

// Peak resident memory while generating and caching all pages, above what the process held before
// (the first iteration counts: later ones reuse memory the allocator kept). Run it first, in a
// process of its own for a clean figure: --benchmark_filter=PeakMemory.
void BM_PeakMemoryGenerateAndCache(benchmark::State& state)
{
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto layout = std::make_unique<TrialBalance>(kRows);
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        auto document = layout->report.Generate();
        state.PauseTiming();
        peakMb = qMax(peakMb, (StatusKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_start"] = peakMb;
    state.counters["peak_MB_process"] = StatusKb("VmHWM:") / 1024.0;
}
BENCHMARK(BM_PeakMemoryGenerateAndCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineGenerateAndWritePdf(benchmark::State& state)
{
    TrialBalance layout(kRows);
    layout.report.SetDeviceType(report::DeviceType::PdfFile);
    layout.report.SetTextFileName(Scratch().filePath("engine.pdf"));
    for (auto _ : state)
        layout.report.Print();
    state.counters["pages"] = layout.report.Pages()->PageCount();
    state.counters["bytes"] = QFile(Scratch().filePath("engine.pdf")).size();
}
BENCHMARK(BM_EngineGenerateAndWritePdf)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_EngineGenerateOnly(benchmark::State& state)
{
    TrialBalance layout(kRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.report.Generate());
}
BENCHMARK(BM_EngineGenerateOnly)->Unit(benchmark::kMillisecond)->MinTime(2);

// The physical limit: the texts of every page, already formatted and placed, drawn one by one
// with QPainter on a QPdfWriter, with the rules, the logo and the same fonts; argument 0 writes
// the file directly, 1 the way the engine does (QSaveFile: synced to disk, then renamed).
struct PreparedText {
    QRectF rect;
    QString text;
    int font;
    int flags;
};
struct PreparedPage {
    std::vector<PreparedText> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> images;
};

std::vector<PreparedPage> Prepare(const report::Document& document)
{
    std::vector<PreparedPage> pages(document.PageCount());
    for (int p = 0; p < document.PageCount(); ++p)
        for (const report::PageItem& item : document.PageAt(p).items) {
            if (const auto* t = std::get_if<report::TextItem>(&item))
                pages[p].texts.push_back({t->rect, t->text, t->font, int(t->alignment) | Qt::AlignTop | Qt::TextDontClip});
            else if (const auto* l = std::get_if<report::LineItem>(&item))
                pages[p].lines.push_back(l->line);
            else if (const auto* i = std::get_if<report::ImageItem>(&item))
                pages[p].images.push_back(i->target);
        }
    return pages;
}

void BM_DirectQPainterPdf(benchmark::State& state)
{
    TrialBalance layout(kRows);
    auto document = layout.report.Generate();
    const std::vector<PreparedPage> pages = Prepare(*document);
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    const QString file = Scratch().filePath("direct.pdf");
    const bool safeWrite = state.range(0) == 1;  // the engine's way: temporary file, synced, renamed
    for (auto _ : state) {
        QSaveFile saveFile(file);
        QFile plainFile(file);
        QIODevice& device = safeWrite ? static_cast<QIODevice&>(saveFile) : plainFile;
        device.open(QIODevice::WriteOnly);
        QPdfWriter writer(&device);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(1200);
        std::vector<QFont> fonts;
        for (const report::FontSpec& fontSpec : document->Fonts())
            fonts.push_back(report::DeviceFont(fontSpec, writer.logicalDpiY()));
        QPainter painter(&writer);
        const double scale = writer.logicalDpiX() / 72.0;
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            painter.save();
            painter.scale(scale, scale);
            for (const QRectF& target : pages[p].images)
                painter.drawImage(target, logo);
            QPen pen(Qt::black);
            pen.setWidthF(0.75);
            painter.setPen(pen);
            for (const QLineF& line : pages[p].lines)
                painter.drawLine(line);
            int current = -1;
            for (const PreparedText& t : pages[p].texts) {
                if (t.font != current) {
                    painter.setFont(fonts[t.font]);
                    painter.setPen(document->Fonts()[t.font].color);
                    current = t.font;
                }
                painter.drawText(t.rect, t.flags, t.text);
            }
            painter.restore();
        }
        painter.end();
        if (safeWrite)
            saveFile.commit();
    }
    state.counters["pages"] = pages.size();
    state.counters["bytes"] = QFile(file).size();
}
BENCHMARK(BM_DirectQPainterPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ViewerPaintPageAtPageWidth(benchmark::State& state)
{
    TrialBalance layout(kRows);
    report::Viewer viewer;
    viewer.resize(1280, 900);
    viewer.show();
    viewer.SetReport(&layout.report);
    layout.report.SetDeviceType(report::DeviceType::Screen);
    layout.report.Print();
    viewer.SetZoomSetting(report::ZoomSetting::PageWidth);
    viewer.GotoPage(2);
    QImage target(viewer.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        viewer.viewport()->render(&target);
    state.counters["px_per_pt"] = viewer.PixelsPerPoint();
}
BENCHMARK(BM_ViewerPaintPageAtPageWidth)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A report with the trial balance's page, bands, elements and print events, fed by an in-memory
// pipeline: the engine's realistic workload for tests and the benchmark.
#pragma once

#include "report/Pipeline.h"
#include "report/Report.h"
#include "toolkit/FormatSettings.h"

#include <QImage>
#include <QStringList>
#include <array>

namespace testreport {

// Builds a report with two in-memory pipelines: one supplies the account rows that drive it, the
// other a single company record for the header. The constructor fills both and then lays out the
// bands; data added to the row pipeline afterwards is picked up by the next run. During a run,
// print events adjust the layout: the header hides or shows one element, the detail changes its
// height around the upper levels, the footer numbers the page, and the last record sets the page
// limit. Test switches are plain members that the events read at print time, so they can change
// between runs.
inline QStringList TrialBalanceFields()
{
    // The order must match the values in TrialBalanceRow, since records carry values by position
    // and not by name.
    return {"CLASSIFICACAO", "CONTA", "DESCRICAO", "SALDO_ANTERIOR", "SIGLA_SALDO_ANTERIOR", "MOVIMENTO",
            "SIGLA_MOVIMENTO", "SALDO_ATUAL", "SIGLA_SALDO_ATUAL", "NIVEL", "USUARIO", "P_TITULO",
            "P_REFERENCIA"};
}

// One account row: level 1 to 5 classification, amounts with both signs.
inline std::vector<toolkit::Variant> TrialBalanceRow(int i, int level)
{
    using toolkit::Variant;
    // The remainder makes amounts negative, near zero and positive in turn. Row 1 gives (1 - 3) *
    // 1234.56 + 1 = -2468.12, while row 3 gives just 3. The movement is zero whenever i % 5 is 2.
    const double previous = (i % 7 - 3) * 1234.56 + i;
    const double movement = (i % 5 - 2) * 98765.43;
    const double current = previous + movement;
    // Gives C for a negative amount, D for a positive one and an empty text for zero. The amount
    // columns print without a sign, so this letter is what tells the two apart.
    auto letter = [](double v) { return Variant::UString(v < 0 ? "C" : (v > 0 ? "D" : "")); };
    // For row 7 at level 4 the classification is 1.4.00007 and the account code 1007. Tests find
    // rows by the code and by the description, so changing either text breaks their lookups.
    return {Variant::UString(QStringLiteral("1.%1.%2").arg(level).arg(i, 5, 10, QChar('0'))),
            Variant::Double(1000 + i),
            Variant::UString(QStringLiteral("CONTA %1 NIVEL %2").arg(i).arg(level)),
            Variant::Double(previous), letter(previous),
            Variant::Double(movement), letter(movement),
            Variant::Double(current), letter(current),
            Variant::Double(level),
            Variant::UString("VORTA"),
            Variant::UString("Balancete"),
            Variant::UString("Referência: 03/2024")};
}

// The print events capture this object's address, so it must stay where it was built for as long
// as the report can run.
class TrialBalanceLayout {
public:
    // `levels[i]` is the level of row i.
    explicit TrialBalanceLayout(const std::vector<int>& levels)
        : rows(TrialBalanceFields(), "BDERelatorio"), company({"CGC", "INSCRICAO_ESTADUAL"}, "BDEPipeline2")
    {
        // Rows count from 1 while levels count from 0: levels[0] becomes account 1 with code 1001.
        // An empty vector leaves the pipeline without rows, ready for a test to add its own.
        for (size_t i = 0; i < levels.size(); ++i)
            rows.AddRecord(TrialBalanceRow(int(i) + 1, levels[i]));
        company.AddRecord({toolkit::Variant::UString("12.345.678/0001-90"), toolkit::Variant::UString("123.456.789")});
        // The report is attached to the other pipeline, so this one is placed on its only record
        // here, and the header reads that record on each page.
        company.First();
        Build();
    }

    report::Report report;
    report::MemoryPipeline rows;
    report::MemoryPipeline company;
    // Kept in column order, so index 2 is the description and 3 the previous balance. Tests rely
    // on these positions, and the detail events move all nine together.
    std::array<report::DBText*, 9> fields{};
    report::Image* logo = nullptr;
    report::DBText* reference = nullptr;
    report::SystemVariable* totalPages = nullptr;
    report::Variable* pageNumber = nullptr;
    // With 40 here, the first page prints 41.
    int bookLastPage = 0;      // pages already used in the book
    int lastPagePrinted = 0;   // set by the footer event
    bool referenceOnFirstPageOnly = false;

private:
    static report::FontSpec Arial(double size, bool bold = false, bool italic = false)
    {
        // Only size and style are set; the typeface stays whatever FontSpec starts with.
        report::FontSpec f;
        f.size = size;
        f.bold = bold;
        f.italic = italic;
        return f;
    }

    void Build()
    {
        using namespace report;
        // Units come first because the measures that follow are read in the current unit.
        report.SetUnits(Unit::Millimetres);
        report.SetPaperSize(QPageSize(QPageSize::A4));
        report.SetMargins(6.35, 6.35, 6.35, 6.35);
        report.SetDocumentName("Report");
        // In two-pass mode the detail events run once per row in each pass, so they must tolerate
        // being repeated within one run.
        report.SetTwoPass(true);
        report.SetShowPrintDialog(false);
        report.SetShowCancelDialog(false);
        report.Texts().generating = "Gerando o relatório...";
        report.Texts().generatingPage = "Gerando página %1...";
        report.Texts().pageOfCount = "Página %1 de %2";
        report.Texts().cancelled = "Geração cancelada";
        // Elements without a pipeline of their own, such as the title, read from this one.
        report.SetPipeline(&rows);
        // Read only after paper and margins are set: 210 mm less twice 6.35 mm leaves about 197.3
        // mm for the rules.
        const double width = report.PrintableWidth();

        Band& header = report.Header();
        header.SetName("ppHeaderBand1");
        header.SetHeight(36.513);
        logo = header.AddImage("ppImage1");
        logo->SetBounds(1.323, 0.265, 42.863, 13.229);
        logo->SetStretch(true);
        logo->SetCenter(true);
        QImage picture(120, 40, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        logo->SetPicture(picture);
        auto* title = header.AddDBText("ppDBText1");
        title->SetDataField("P_TITULO");
        title->SetFont(Arial(12, true));
        title->SetAlignment(Align::Right);
        title->SetBounds(91.811, 8.731, 104.775, 5.027);
        auto* rule = header.AddLine("ppLine4");
        rule->SetBounds(0, 14.023, width, 1);
        auto label = [&](const char* name, const QString& caption, double left, double top, double w,
                         FontSpec font, Align align = Align::Left) {
            auto* l = header.AddLabel(name);
            l->SetCaption(caption);
            l->SetFont(font);
            l->SetAlignment(align);
            l->SetBounds(left, top, w, 3);
            return l;
        };
        const FontSpec small = Arial(6, false, true);
        label("ppLabel8", "Empresa:", 2.646, 15.875, 8.996, small, Align::Right);
        label("ppLabel29", "EMPRESA DEMONSTRACAO LTDA", 11.906, 15.875, 83.079, small);
        label("ppLabel19", "CNPJ:", 95.515, 15.875, 6.085, small);
        auto* cnpj = header.AddDBText("ppDBText16");
        cnpj->SetPipeline(&company);
        cnpj->SetDataField("CGC");
        cnpj->SetFont(small);
        cnpj->SetBounds(102.129, 15.875, 31.75, 3);
        label("ppLabel20", "Inscr. Estadual:", 152.4, 15.875, 14.552, small);
        auto* ie = header.AddDBText("ppDBText17");
        ie->SetPipeline(&company);
        ie->SetDataField("INSCRICAO_ESTADUAL");
        ie->SetFont(small);
        ie->SetBounds(167.482, 15.875, 27.781, 3);
        label("ppLabel22", "Filial:", 6.879, 18.521, 4.763, small, Align::Right);
        label("ppLabel23", "<Matriz>", 11.906, 18.521, 83.079, small);
        reference = header.AddDBText("ppDBText2");
        reference->SetDataField("P_REFERENCIA");
        reference->SetFont(small);
        reference->SetBounds(0.794, 21.431, 188.119, 3.175);
        auto* line1 = header.AddLine("ppLine1");
        line1->SetBounds(0, 32.015, width, 1);
        const FontSpec caption = Arial(7);
        label("ppLabel1", "Classificação", 8.731, 32.808, 19.05, caption);
        label("ppLabel2", "Red.", 28.575, 32.808, 8.996, caption, Align::Right);
        label("ppLabel3", "Descrição", 38.365, 32.808, 85.196, caption);
        label("ppLabel4", "Saldo Anterior", 125.413, 32.808, 23.019, caption, Align::Right);
        label("ppLabel6", "Movimento", 149.225, 32.808, 23.283, caption, Align::Right);
        label("ppLabel7", "Saldo Atual", 173.567, 32.808, 23.548, caption, Align::Right);
        auto* line2 = header.AddLine("ppLine2");
        line2->SetBounds(0, 36.248, width, 1);
        // Visibility is assigned both ways on each header, so an element hidden on page 2 returns
        // on page 1 of the next run, and clearing the switch brings it back everywhere.
        header.BeforePrint = [this] {
            reference->SetVisible(!referenceOnFirstPageOnly || report.PageNo() == 1);
        };

        Band& detail = report.Detail();
        detail.SetName("ppDetailBand1");
        // A run changes this height but has to end with it restored, as the level spacing test
        // checks.
        detail.SetHeight(2.381);
        struct Column { const char* name; const char* field; double left, width; bool right; bool amount; };
        // Each amount is followed closely by its letter: the first ends at 125.413 + 20.108 =
        // 145.521 mm and its letter starts at 145.786.
        const Column columns[9] = {
            {"ppDBText7", "CLASSIFICACAO", 8.731, 19.05, false, false},
            {"ppDBText8", "CONTA", 28.575, 8.996, true, false},
            {"ppDBText9", "DESCRICAO", 38.629, 85.196, false, false},
            {"ppDBText10", "SALDO_ANTERIOR", 125.413, 20.108, true, true},
            {"ppDBText13", "SIGLA_SALDO_ANTERIOR", 145.786, 2.646, true, false},
            {"ppDBText11", "MOVIMENTO", 149.754, 20.109, true, true},
            {"ppDBText14", "SIGLA_MOVIMENTO", 170.127, 2.381, true, false},
            {"ppDBText12", "SALDO_ATUAL", 173.832, 20.108, true, true},
            {"ppDBText15", "SIGLA_SALDO_ATUAL", 194.205, 2.91, true, false},
        };
        for (int i = 0; i < 9; ++i) {
            auto* f = detail.AddDBText(columns[i].name);
            f->SetDataField(columns[i].field);
            f->SetFont(Arial(6));
            f->SetAlignment(columns[i].right ? Align::Right : Align::Left);
            // The sections are for positive, negative and zero. The negative one has no minus
            // sign, so -2468.12 prints as 2.468,12 under Brazilian settings and the letter beside
            // it carries the sign.
            if (columns[i].amount)
                f->SetDisplayFormat(",0.00;,0.00;,0.00");
            f->SetBounds(columns[i].left, 0, columns[i].width, 2.381);
            fields[i] = f;
        }
        // Rows of the first three levels print after a blank strip (heights in inches, as the
        // events of the trial balance give them).
        detail.BeforePrint = [this] {
            // Height and tops change together: 0.3126 in is about 7.94 mm, and fields starting
            // 0.1458 in down still end inside the band.
            if (rows.FieldFloat("NIVEL") <= 3) {
                report.SetUnits(Unit::Inches);
                report.Detail().SetHeight(0.3126);
                for (auto* f : fields)
                    f->SetTop(0.1458);
                // Millimetres must be back before other code measures the layout; the tests read
                // the height in that unit.
                report.SetUnits(Unit::Millimetres);
            }
        };
        detail.AfterPrint = [this] {
            // Still sees the row just printed. The height set here is not the design height: for
            // levels 4, 4, 1, 4 the rows are 2.381 mm, 2.381 mm, 0.3126 in and 0.1526 in high, and
            // later rows of level 4 or 5 keep the last value.
            if (rows.FieldFloat("NIVEL") <= 3) {
                report.SetUnits(Unit::Inches);
                report.Detail().SetHeight(0.1526);
                for (auto* f : fields)
                    f->SetTop(0);
                report.SetUnits(Unit::Millimetres);
            }
        };

        Band& footer = report.Footer();
        footer.SetName("ppFooterBand1");
        footer.SetHeight(7.144);
        auto* footerRule = footer.AddLine("ppLine5");
        footerRule->SetBounds(0, 0.794, width, 1);
        auto footerLabel = [&](const char* name, const QString& caption, double left) {
            auto* l = footer.AddLabel(name);
            l->SetCaption(caption);
            l->SetFont(Arial(8));
            l->SetBounds(left, 1.323, 0, 4);
            return l;
        };
        footerLabel("ppLabel16", "TALVENOR Software", 0.265);
        footerLabel("ppLabel5", "Usuário:", 44.979);
        auto* user = footer.AddDBText("ppDBText5");
        user->SetDataField("USUARIO");
        user->SetFont(Arial(8));
        user->SetBounds(56.092, 1.323, 42.863, 4);
        footerLabel("ppLabel17", "Emissão:", 115.623);
        auto* printed = footer.AddSystemVariable("ppSystemVariable1");
        printed->SetKind(SystemVariableKind::PrintDateTime);
        printed->SetDisplayFormat("dd/mm/yyyy hh:nn");
        printed->SetFont(Arial(8));
        printed->SetBounds(128.059, 1.323, 22.013, 4);
        totalPages = footer.AddSystemVariable("TotalPaginas");
        totalPages->SetKind(SystemVariableKind::PageCount);
        // Hidden so that it never reaches a page, yet its text must stay readable for the
        // last-record event.
        totalPages->SetVisible(false);
        totalPages->SetBounds(151.607, 1.323, 10, 4);
        footerLabel("ppLabel18", "Página:", 182.298);
        pageNumber = footer.AddVariable("ppVariable1");
        pageNumber->SetFont(Arial(8));
        pageNumber->SetBounds(192.352, 1.323, 4.763, 4);
        footer.BeforePrint = [this] {
            // Each footer overwrites the last number, so after a run of three pages with 40
            // already used it holds 43.
            pageNumber->SetValue(toolkit::Variant::Integer(report.PageNo() + bookLastPage));
            lastPagePrinted = report.AbsolutePageCount() + bookLastPage;
        };

        Band& summary = report.Summary();
        summary.SetName("ppSummaryBand1");
        summary.SetHeight(17.463);
        // Stacks a rule, a name and an identification. The lowest line ends at 11.377 + 3.5 =
        // 14.877 mm, inside the 17.463 mm band, and the right-hand block ends at 193.94 mm, within
        // the printable width.
        auto signature = [&](const char* line, const char* name, const char* id, double left, const QString& who,
                             const QString& number) {
            auto* rule = summary.AddLine(line);
            rule->SetBounds(left, 6.35, 63.5, 1);
            auto* l1 = summary.AddLabel(name);
            l1->SetCaption(who);
            l1->SetFont(Arial(8, true));
            l1->SetAlignment(Align::Center);
            l1->SetBounds(left, 7.938, 63.5, 3.5);
            auto* l2 = summary.AddLabel(id);
            l2->SetCaption(number);
            l2->SetFont(Arial(8, true));
            l2->SetAlignment(Align::Center);
            l2->SetBounds(left, 11.377, 63.5, 3.5);
        };
        signature("ppLine15", "ppLabel9", "ppLabel10", 8.202, "JOSE CONTADOR", "CRC 1SP123456");
        signature("ppLine3", "ppLabel11", "ppLabel12", 130.44, "MARIA DIRETORA", "CPF 123.456.789-00");

        rows.OnLast = [this] {
            // The limit is taken from the count of the current run, not a stored one, so adding
            // rows and generating again must not cut the longer report short.
            report.SetPageLimit(int(toolkit::StrToInt(totalPages->Text())));
        };
    }
};

// Levels of a chart of accounts: a level-1 account every 40 rows, level 2 every 10, level 3
// every 5, the rest level 4 and 5.
inline std::vector<int> ChartLevels(int count)
{
    std::vector<int> levels(count);
    // The widest step is tested first because multiples of 40 are also multiples of 10 and 5.
    // Indexes 0, 5, 6, 7 and 10 give levels 1, 3, 4, 5 and 2.
    for (int i = 0; i < count; ++i)
        levels[i] = i % 40 == 0 ? 1 : i % 10 == 0 ? 2 : i % 5 == 0 ? 3 : 4 + i % 2;
    return levels;
}

} // namespace testreport

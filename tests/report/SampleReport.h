// A report of several pages with the elements a business report is made of, over rows held in
// memory: a logo, a bold title, an italic line fed by a second pipeline, column captions and
// rules in the header; code, description and a formatted amount per row; the page number in the
// footer; a closing line as summary. Engine tests run it on every device.
#pragma once

#include "report/Pipeline.h"
#include "report/Report.h"

#include <QImage>
#include <array>

namespace testreport {

class SampleReport {
public:
    // Geometry in millimetres: A4 with 10 mm margins, a 30 mm header, 7 mm rows and a 10 mm
    // footer, so 33 rows fill a page.
    static constexpr double kMargin = 10;
    static constexpr double kHeaderHeight = 30;
    static constexpr double kRowHeight = 7;
    static constexpr int kRowsPerPage = 33;

    // Row i (from 1) holds the code 1000 + i, the description "CONTA i" and an amount of either
    // sign.
    explicit SampleReport(int rowCount) : rows({"CODIGO", "DESCRICAO", "VALOR"}, "Linhas"), company({"CNPJ"}, "Empresa")
    {
        for (int i = 1; i <= rowCount; ++i)
            AddRow(i);
        company.AddRecord({toolkit::Variant::UString("12.345.678/0001-90")});
        company.First();
        Build();
    }

    void AddRow(int i)
    {
        rows.AddRecord({toolkit::Variant::UString(QString::number(1000 + i)),
                        toolkit::Variant::UString(QStringLiteral("CONTA %1").arg(i)),
                        toolkit::Variant::Double((i % 7 - 3) * 1234.56)});
    }

    report::Report report;
    report::MemoryPipeline rows;
    report::MemoryPipeline company;
    report::Label* title = nullptr;
    report::DBText* cnpj = nullptr;       // read from `company`
    std::array<report::DBText*, 3> fields{};  // code, description, amount

private:
    static report::FontSpec Arial(double size, bool bold = false, bool italic = false)
    {
        report::FontSpec font;
        font.size = size;
        font.bold = bold;
        font.italic = italic;
        return font;
    }

    void Build()
    {
        using namespace report;
        report.SetUnits(Unit::Millimetres);
        report.SetPaperSize(QPageSize(QPageSize::A4));
        report.SetMargins(kMargin, kMargin, kMargin, kMargin);
        report.SetDocumentName("Contas");
        report.SetTwoPass(true);
        report.SetShowPrintDialog(false);
        report.SetShowCancelDialog(false);
        report.Texts().generating = "Gerando o relatório...";
        report.Texts().generatingPage = "Gerando página %1...";
        report.Texts().pageOfCount = "Página %1 de %2";
        report.Texts().cancelled = "Geração cancelada";
        report.SetPipeline(&rows);
        const double width = report.PrintableWidth();

        Band& header = report.Header();
        header.SetHeight(kHeaderHeight);
        Image* logo = header.AddImage("logo");
        logo->SetBounds(0, 0, 40, 12);
        logo->SetStretch(true);
        QImage picture(120, 40, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        logo->SetPicture(picture);
        title = header.AddLabel("title");
        title->SetCaption("RELATÓRIO DE CONTAS");
        title->SetFont(Arial(12, true));
        title->SetAlignment(Align::Right);
        title->SetBounds(90, 2, 100, 6);
        Label* companyCaption = header.AddLabel("companyCaption");
        companyCaption->SetCaption("CNPJ:");
        companyCaption->SetFont(Arial(7, false, true));
        companyCaption->SetBounds(0, 14, 15, 4);
        cnpj = header.AddDBText("cnpj");
        cnpj->SetPipeline(&company);
        cnpj->SetDataField("CNPJ");
        cnpj->SetFont(Arial(7, false, true));
        cnpj->SetBounds(16, 14, 40, 4);
        header.AddLine("upperRule")->SetBounds(0, 20, width, 0.3);
        auto caption = [&](const char* name, const char* text, double left, double w, Align align) {
            Label* label = header.AddLabel(name);
            label->SetCaption(text);
            label->SetFont(Arial(8));
            label->SetAlignment(align);
            label->SetBounds(left, 22, w, 4);
        };
        caption("codeCaption", "Código", 0, 20, Align::Left);
        caption("descriptionCaption", "Descrição", 22, 100, Align::Left);
        caption("amountCaption", "Saldo", 150, 40, Align::Right);
        header.AddLine("lowerRule")->SetBounds(0, 27, width, 0.3);

        Band& detail = report.Detail();
        detail.SetHeight(kRowHeight);
        auto field = [&](const char* name, const char* dataField, double left, double w, Align align) {
            DBText* text = detail.AddDBText(name);
            text->SetDataField(dataField);
            text->SetFont(Arial(8));
            text->SetAlignment(align);
            text->SetBounds(left, 1, w, 4);
            return text;
        };
        fields = {field("code", "CODIGO", 0, 20, Align::Left), field("description", "DESCRICAO", 22, 100, Align::Left),
                  field("amount", "VALOR", 150, 40, Align::Right)};
        fields[2]->SetDisplayFormat(",0.00;-,0.00");

        Band& footer = report.Footer();
        footer.SetHeight(10);
        footer.AddLine("footerRule")->SetBounds(0, 1, width, 0.3);
        Label* pageCaption = footer.AddLabel("pageCaption");
        pageCaption->SetCaption("Página:");
        pageCaption->SetFont(Arial(8));
        pageCaption->SetBounds(160, 3, 15, 4);
        SystemVariable* page = footer.AddSystemVariable("page");
        page->SetKind(SystemVariableKind::PageNumber);
        page->SetFont(Arial(8));
        page->SetBounds(176, 3, 14, 4);

        Band& summary = report.Summary();
        summary.SetHeight(15);
        Label* end = summary.AddLabel("end");
        end->SetCaption("FIM DO RELATÓRIO");
        end->SetFont(Arial(8, true));
        end->SetAlignment(Align::Center);
        end->SetBounds(0, 5, width, 4);
    }
};

} // namespace testreport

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

    // A text element in its font, aligned, in its box (millimetres from the band's corner).
    template <class Text>
    static Text* Place(Text* text, const report::FontSpec& font, report::Align align, double left, double top,
                       double width, double height = 4)
    {
        text->SetFont(font);
        text->SetAlignment(align);
        text->SetBounds(left, top, width, height);
        return text;
    }

    static report::Label* Caption(report::Band& band, const char* name, const char* caption)
    {
        report::Label* label = band.AddLabel(name);
        label->SetCaption(caption);
        return label;
    }

    static report::DBText* Field(report::Band& band, const char* name, const char* dataField)
    {
        report::DBText* text = band.AddDBText(name);
        text->SetDataField(dataField);
        return text;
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
        const Align left = Align::Left, right = Align::Right;

        Band& header = report.Header();
        header.SetHeight(kHeaderHeight);
        Image* logo = header.AddImage("logo");
        logo->SetBounds(0, 0, 40, 12);
        logo->SetStretch(true);
        QImage picture(120, 40, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        logo->SetPicture(picture);
        title = Place(Caption(header, "title", "RELATÓRIO DE CONTAS"), Arial(12, true), right, 90, 2, 100, 6);
        Place(Caption(header, "companyCaption", "CNPJ:"), Arial(7, false, true), left, 0, 14, 15);
        cnpj = Place(Field(header, "cnpj", "CNPJ"), Arial(7, false, true), left, 16, 14, 40);
        cnpj->SetPipeline(&company);
        header.AddLine("upperRule")->SetBounds(0, 20, width, 0.3);
        Place(Caption(header, "codeCaption", "Código"), Arial(8), left, 0, 22, 20);
        Place(Caption(header, "descriptionCaption", "Descrição"), Arial(8), left, 22, 22, 100);
        Place(Caption(header, "amountCaption", "Saldo"), Arial(8), right, 150, 22, 40);
        header.AddLine("lowerRule")->SetBounds(0, 27, width, 0.3);

        Band& detail = report.Detail();
        detail.SetHeight(kRowHeight);
        fields = {Place(Field(detail, "code", "CODIGO"), Arial(8), left, 0, 1, 20),
                  Place(Field(detail, "description", "DESCRICAO"), Arial(8), left, 22, 1, 100),
                  Place(Field(detail, "amount", "VALOR"), Arial(8), right, 150, 1, 40)};
        fields[2]->SetDisplayFormat(",0.00;-,0.00");

        Band& footer = report.Footer();
        footer.SetHeight(10);
        footer.AddLine("footerRule")->SetBounds(0, 1, width, 0.3);
        Place(Caption(footer, "pageCaption", "Página:"), Arial(8), left, 160, 3, 15);
        Place(footer.AddSystemVariable("page"), Arial(8), left, 176, 3, 14)->SetKind(SystemVariableKind::PageNumber);

        Band& summary = report.Summary();
        summary.SetHeight(15);
        Place(Caption(summary, "end", "FIM DO RELATÓRIO"), Arial(8, true), Align::Center, 0, 5, width);
    }
};

} // namespace testreport

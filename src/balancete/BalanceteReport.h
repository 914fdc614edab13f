// The trial balance's banded report: A4 page, header with company, branch, reference line,
// release-date warning and column captions; one detail row per account; footer with user, print
// time and page number; the signature block as summary. The window binds the print events and
// makes the adjustments of each run through the operations below.
#pragma once

#include "report/Report.h"
#include "toolkit/Variant.h"

#include <array>

namespace report {
class DataPipeline;
}

class LayoutBalancete {
public:
    // `relatorio` feeds the rows (BDERelatorio), `empresa` the company's CNPJ and state
    // registration (BDEPipeline2). Both must outlive the layout.
    LayoutBalancete(report::DataPipeline& relatorio, report::DataPipeline& empresa);
    LayoutBalancete(const LayoutBalancete&) = delete;
    LayoutBalancete& operator=(const LayoutBalancete&) = delete;

    report::Report ppRelatorio;  // measures in inches

    report::Band* ppHeaderBand1;
    report::Band* ppDetailBand1;
    report::Band* ppFooterBand1;
    report::Band* ppSummaryBand1;

    report::Image* ppImage1;
    report::DBText* ppDBText1;   // title
    report::Label* ppLabel29;    // the company as the window shows it
    report::Label* ppLabel23;    // the branch caption
    report::DBText* ppDBText2;   // reference line or opening-balance text
    report::Label* ppLabel25;    // release-date warning
    report::Line* ppLine1;
    report::Line* ppLine2;
    std::array<report::Label*, 6> legendasColunas;  // ppLabel1, 2, 3, 4, 6, 7
    // Detail fields in column order: ppDBText7, 8, 9, 10, 13, 11, 14, 12, 15.
    std::array<report::DBText*, 9> camposDetalhe;
    report::Label* ppLabel5;     // "Usuário:"
    report::SystemVariable* TotalPaginas;
    report::Variable* ppVariable1;  // page number
    std::array<report::Element*, 6> assinaturas;  // ppLine15, ppLine3, ppLabel9 to ppLabel12

    // The opening balance shows classification, code, description and the current balance only.
    void MostraColunasAbertura(bool abertura);
    // The signature block's rules and names, or nothing (the summary band prints either way).
    void MostraAssinaturas(bool mostra, const QString& contador, const QString& crc, const QString& diretor,
                           const QString& cpf);
    // Header with the warning under the reference line when `datas` is not null, else the
    // shorter header without it.
    void AvisoLiberacao(const toolkit::Variant& datas);

    static constexpr double kAlturaCabecalhoComAviso = 1.4375;  // inches
    static constexpr double kAlturaCabecalhoSemAviso = 1.1875;

private:
    void CriaCabecalho();
    void CriaDetalhe();
    void CriaRodape();
    void CriaResumo();

    report::DataPipeline& empresa_;
};

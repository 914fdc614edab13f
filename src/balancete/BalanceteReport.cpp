/*
 * Builds the trial balance's page once, band by band, and then lets the window adjust that same
 * layout before each run. The constructor sets up paper, margins and output defaults, then calls
 * four builders that create the elements and keep pointers to those changed later. Positions are
 * given in millimetres while building and in inches afterwards. The three public operations switch
 * elements by their place in the arrays the builders filled, so the order in which an array is
 * filled is part of the contract. What they set stays on the layout until the next call.
 */
#include "balancete/BalanceteReport.h"

#include "output/ReportTexts.h"
#include "report/Pipeline.h"

#include <QDir>
#include <QStandardPaths>

using namespace report;

namespace {

FontSpec Arial(double size, bool bold = false, bool italic = false)
{
    FontSpec font;
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

// Height of a one-line text box for a font size, in millimetres.
double TextHeight(double size) { return size * 0.3528 * 1.25; }

// The same pattern stands for positive, negative and zero amounts, so the number itself carries no
// minus sign. The detail band therefore puts a SIGLA_ field directly to the right of each amount.
const QString kFormatoValor = QStringLiteral(",0.00;,0.00;,0.00");

} // namespace

// Only references to the two pipelines are kept. `empresa_` is bound before the body runs, which
// CriaCabecalho needs because it hands its address to the CNPJ and state registration fields.
LayoutBalancete::LayoutBalancete(DataPipeline& relatorio, DataPipeline& empresa) : empresa_(empresa)
{
    UseModuleReportTexts(ppRelatorio);
    // Must come before the margins and the builders, whose numbers are all millimetres.
    ppRelatorio.SetUnits(Unit::Millimetres);
    ppRelatorio.SetPaperSize(QPageSize(QPageSize::A4));
    ppRelatorio.SetOrientation(QPageLayout::Portrait);
    ppRelatorio.SetMargins(6.35, 6.35, 6.35, 6.35);
    ppRelatorio.SetDocumentName(QStringLiteral("Report"));
    ppRelatorio.SetPipeline(&relatorio);
    ppRelatorio.SetTwoPass(true);   // the page count is known while printing
    ppRelatorio.SetCachePages(true);
    // Only a starting value: the window sets the device again for preview, print and PDF.
    ppRelatorio.SetDeviceType(DeviceType::Screen);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system reports no documents folder, so the path
    // always has a directory.
    ppRelatorio.SetTextFileName(QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(QStringLiteral("Report.pdf")));

    CriaCabecalho();
    CriaDetalhe();
    CriaRodape();
    CriaResumo();
    // From here on positions are read as inches. The window's detail band events rely on it, since
    // they set heights and tops without touching the units.
    ppRelatorio.SetUnits(Unit::Inches);
}

// Builds the header at its tallest, with room for the warning: 36.513 mm is the 1.4375 inches of
// kAlturaCabecalhoComAviso. AvisoLiberacao later chooses between this and the shorter form.
void LayoutBalancete::CriaCabecalho()
{
    Band& header = ppRelatorio.Header();
    ppHeaderBand1 = &header;
    header.SetName(QStringLiteral("ppHeaderBand1"));
    header.SetHeight(36.513);
    // Needs paper, orientation and margins already set: 210 mm less two margins of 6.35 mm leaves
    // 197.3 mm for the rules.
    const double width = ppRelatorio.PrintableWidth();

    ppImage1 = header.AddImage(QStringLiteral("ppImage1"));
    ppImage1->SetBounds(1.323, 0.265, 42.863, 13.229);
    ppImage1->SetStretch(true);
    ppImage1->SetMaintainAspectRatio(false);
    ppImage1->SetCenter(true);

    ppDBText1 = header.AddDBText(QStringLiteral("ppDBText1"));
    ppDBText1->SetDataField(QStringLiteral("P_TITULO"));
    ppDBText1->SetFont(Arial(12, true));
    ppDBText1->SetAlignment(Align::Right);
    ppDBText1->SetBounds(91.811, 8.731, 104.775, 5.027);

    auto rule = [&](const char* name, double top) {
        Line* line = header.AddLine(QString::fromLatin1(name));
        line->SetBounds(0, top, width, 0.265);
        line->SetWeight(0.75);
        return line;
    };
    rule("ppLine4", 14.023);

    // The box height follows from the font, so only left, top and width are given; a 6 point label
    // gets 6 * 0.3528 * 1.25 = 2.646 mm.
    auto label = [&](const char* name, const QString& caption, double left, double top, double w, const FontSpec& font,
                     Align align = Align::Left) {
        Label* l = header.AddLabel(QString::fromLatin1(name));
        l->SetCaption(caption);
        l->SetFont(font);
        l->SetAlignment(align);
        l->SetBounds(left, top, w, TextHeight(font.size));
        return l;
    };
    auto field = [&](const char* name, const char* dataField, double left, double top, double w, const FontSpec& font,
                     DataPipeline* pipeline) {
        DBText* t = header.AddDBText(QString::fromLatin1(name));
        t->SetDataField(QString::fromLatin1(dataField));
        t->SetPipeline(pipeline);
        t->SetFont(font);
        t->SetBounds(left, top, w, TextHeight(font.size));
        return t;
    };
    const FontSpec small = Arial(6, false, true);
    label("ppLabel8", QStringLiteral("Empresa:"), 2.646, 15.875, 8.996, small, Align::Right);
    // Created without text because it changes with each run; AbreRelatorio fills it, and ppLabel23
    // below, before printing.
    ppLabel29 = label("ppLabel29", QString(), 11.906, 15.875, 83.079, small);
    label("ppLabel19", QStringLiteral("CNPJ:"), 95.515, 15.875, 6.085, small);
    field("ppDBText16", "CGC", 102.129, 15.875, 31.75, small, &empresa_);
    label("ppLabel20", QStringLiteral("Inscr. Estadual:"), 152.4, 15.875, 14.552, small);
    field("ppDBText17", "INSCRICAO_ESTADUAL", 167.482, 15.875, 27.781, small, &empresa_);
    label("ppLabel22", QStringLiteral("Filial:"), 6.879, 18.521, 4.763, small, Align::Right);
    ppLabel23 = label("ppLabel23", QString(), 11.906, 18.521, 83.079, small);
    ppDBText2 = field("ppDBText2", "P_REFERENCIA", 0.794, 21.431, 188.119, small, nullptr);
    // Replaces the 2.646 mm that the helper derived from the font.
    ppDBText2->SetHeight(3.175);

    FontSpec warning = Arial(7);
    warning.color = Qt::red;
    ppLabel25 = label("ppLabel25", QString(), 1.852, 25.135, 188.913, warning);
    ppLabel25->SetHeight(6.879);
    ppLabel25->SetWordWrap(true);

    ppLine1 = rule("ppLine1", 32.015);
    const FontSpec caption = Arial(7);
    // The list is evaluated from left to right, so index 3 is the previous balance and index 4 the
    // movement. MostraColunasAbertura hides these by index and AvisoLiberacao moves all six.
    legendasColunas = {
        label("ppLabel1", QStringLiteral("Classificação"), 8.731, 32.808, 19.05, caption),
        label("ppLabel2", QStringLiteral("Red."), 28.575, 32.808, 8.996, caption, Align::Right),
        label("ppLabel3", QStringLiteral("Descrição"), 38.365, 32.808, 85.196, caption),
        label("ppLabel4", QStringLiteral("Saldo Anterior"), 125.413, 32.808, 23.019, caption, Align::Right),
        label("ppLabel6", QStringLiteral("Movimento"), 149.225, 32.808, 23.283, caption, Align::Right),
        label("ppLabel7", QStringLiteral("Saldo Atual"), 173.567, 32.808, 23.548, caption, Align::Right),
    };
    ppLine2 = rule("ppLine2", 36.248);
}

void LayoutBalancete::CriaDetalhe()
{
    Band& detail = ppRelatorio.Detail();
    ppDetailBand1 = &detail;
    detail.SetName(QStringLiteral("ppDetailBand1"));
    detail.SetHeight(2.381);
    struct Coluna {
        const char* nome;
        const char* campo;
        double left, width;
        Align align;
        bool valor;
    };
    // The row order becomes the index in camposDetalhe. Each amount is followed by its SIGLA_
    // field, so 3 and 4 belong to the previous balance, 5 and 6 to the movement, 7 and 8 to the
    // current balance. A new column in the middle shifts the indices used in
    // MostraColunasAbertura.
    const Coluna colunas[9] = {
        {"ppDBText7", "CLASSIFICACAO", 8.731, 19.05, Align::Left, false},
        {"ppDBText8", "CONTA", 28.575, 8.996, Align::Right, false},
        {"ppDBText9", "DESCRICAO", 38.629, 85.196, Align::Left, false},
        {"ppDBText10", "SALDO_ANTERIOR", 125.413, 20.108, Align::Right, true},
        {"ppDBText13", "SIGLA_SALDO_ANTERIOR", 145.786, 2.646, Align::Right, false},
        {"ppDBText11", "MOVIMENTO", 149.754, 20.109, Align::Right, true},
        {"ppDBText14", "SIGLA_MOVIMENTO", 170.127, 2.381, Align::Right, false},
        {"ppDBText12", "SALDO_ATUAL", 173.832, 20.108, Align::Right, true},
        {"ppDBText15", "SIGLA_SALDO_ATUAL", 194.205, 2.91, Align::Right, false},
    };
    for (int i = 0; i < 9; ++i) {
        DBText* t = detail.AddDBText(QString::fromLatin1(colunas[i].nome));
        t->SetDataField(QString::fromLatin1(colunas[i].campo));
        t->SetFont(Arial(6));
        t->SetAlignment(colunas[i].align);
        if (colunas[i].valor)
            t->SetDisplayFormat(kFormatoValor);
        t->SetBounds(colunas[i].left, 0, colunas[i].width, 2.381);
        camposDetalhe[size_t(i)] = t;
    }
}

void LayoutBalancete::CriaRodape()
{
    Band& footer = ppRelatorio.Footer();
    ppFooterBand1 = &footer;
    footer.SetName(QStringLiteral("ppFooterBand1"));
    footer.SetHeight(7.144);
    Line* rule = footer.AddLine(QStringLiteral("ppLine5"));
    rule->SetBounds(0, 0.794, ppRelatorio.PrintableWidth(), 0.265);
    rule->SetWeight(0.75);
    const FontSpec font = Arial(8);
    const double height = TextHeight(8);
    auto label = [&](const char* name, const QString& caption, double left) {
        Label* l = footer.AddLabel(QString::fromLatin1(name));
        l->SetCaption(caption);
        l->SetFont(font);
        l->SetAutoSize(true);
        // Width 0 is enough because the label sizes itself to its caption.
        l->SetBounds(left, 1.323, 0, height);
        return l;
    };
    label("ppLabel16", QStringLiteral("TALVENOR Software"), 0.265);
    ppLabel5 = label("ppLabel5", QStringLiteral("Usuário:"), 44.979);
    DBText* user = footer.AddDBText(QStringLiteral("ppDBText5"));
    user->SetDataField(QStringLiteral("USUARIO"));
    user->SetFont(font);
    user->SetBounds(56.092, 1.323, 42.863, height);
    label("ppLabel17", QStringLiteral("Emissão:"), 115.623);
    SystemVariable* printed = footer.AddSystemVariable(QStringLiteral("ppSystemVariable1"));
    printed->SetKind(SystemVariableKind::PrintDateTime);
    printed->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    printed->SetFont(font);
    printed->SetBounds(128.059, 1.323, 22.013, height);
    TotalPaginas = footer.AddSystemVariable(QStringLiteral("TotalPaginas"));
    TotalPaginas->SetKind(SystemVariableKind::PageCount);
    TotalPaginas->SetFont(font);
    TotalPaginas->SetBounds(151.607, 1.323, 10, height);
    // Never printed, yet it must exist: the window reads its text to learn the page count when the
    // rows reach their end.
    TotalPaginas->SetVisible(false);
    label("ppLabel18", QStringLiteral("Página:"), 182.298);
    // Has no data field; the window's footer event gives it the page number, including the book's
    // offset.
    ppVariable1 = footer.AddVariable(QStringLiteral("ppVariable1"));
    ppVariable1->SetFont(font);
    ppVariable1->SetBounds(192.352, 1.323, 4.763, height);
}

void LayoutBalancete::CriaResumo()
{
    Band& summary = ppRelatorio.Summary();
    ppSummaryBand1 = &summary;
    summary.SetName(QStringLiteral("ppSummaryBand1"));
    summary.SetHeight(17.463);
    const FontSpec font = Arial(8, true);
    struct Bloco {
        Line* linha;
        Label* nome;
        Label* numero;
    };
    // Makes one signature block: a rule 63.5 mm wide with two centred lines of text below it, all
    // sharing the same left edge. The name sits at 7.938 mm and the number at 11.377 mm.
    auto signature = [&](const char* line, const char* name, const char* id, double left) {
        Bloco b;
        b.linha = summary.AddLine(QString::fromLatin1(line));
        b.linha->SetBounds(left, 6.35, 63.5, 0.265);
        b.linha->SetWeight(0.75);
        b.nome = summary.AddLabel(QString::fromLatin1(name));
        b.numero = summary.AddLabel(QString::fromLatin1(id));
        for (Label* l : {b.nome, b.numero}) {
            l->SetFont(font);
            l->SetAlignment(Align::Center);
            l->SetBounds(left, l == b.nome ? 7.938 : 11.377, 63.5, TextHeight(8));
        }
        return b;
    };
    const Bloco contador = signature("ppLine15", "ppLabel9", "ppLabel10", 8.202);
    const Bloco diretor = signature("ppLine3", "ppLabel11", "ppLabel12", 130.44);
    // Both rules come first and the four labels after them. MostraAssinaturas casts entries 2 to 5
    // to Label, so a rule moved into that range would make the cast invalid.
    assinaturas = {contador.linha, diretor.linha, contador.nome, contador.numero, diretor.nome, diretor.numero};
    for (Element* e : assinaturas)
        e->SetVisible(false);
}

void LayoutBalancete::MostraColunasAbertura(bool abertura)
{
    // Covers both captions and the four detail fields of the previous balance and the movement.
    // Visibility is set in both directions, because the layout is reused and an ordinary run may
    // follow an opening one.
    for (Element* e : std::initializer_list<Element*>{legendasColunas[3], legendasColunas[4], camposDetalhe[3],
                                                       camposDetalhe[5], camposDetalhe[4], camposDetalhe[6], ppLabel5})
        e->SetVisible(!abertura);
}

void LayoutBalancete::MostraAssinaturas(bool mostra, const QString& contador, const QString& crc,
                                        const QString& diretor, const QString& cpf)
{
    for (Element* e : assinaturas)
        e->SetVisible(mostra);
    // Hidden labels keep the captions of an earlier run, which does no harm since they are
    // replaced before being shown again.
    if (!mostra)
        return;
    static_cast<Label*>(assinaturas[2])->SetCaption(contador);
    static_cast<Label*>(assinaturas[3])->SetCaption(crc);
    static_cast<Label*>(assinaturas[4])->SetCaption(diretor);
    static_cast<Label*>(assinaturas[5])->SetCaption(cpf);
}

void LayoutBalancete::AvisoLiberacao(const toolkit::Variant& datas)
{
    // The numbers below are inches, whatever unit is current. The previous unit is put back at the
    // end so the caller's measurements keep their meaning.
    const Unit units = ppRelatorio.Units();
    ppRelatorio.SetUnits(Unit::Inches);
    const bool aviso = !datas.IsEmptyOrNull();
    ppLabel25->SetVisible(aviso);
    ppLabel25->SetCaption(aviso ? QStringLiteral("Os dados deste relatório podem estar inconsistentes, pois houve liberação "
                                                 "de fechamento nos dias ") + datas.ToString()
                                      + QStringLiteral(" que ainda não foram reprocessadas.")
                                : QString());
    // Both cases set every position outright instead of shifting it, so repeated calls do not add
    // up. Without the warning, the captions and their two rules move up by about 0.27 inch into
    // the space it leaves.
    ppHeaderBand1->SetHeight(aviso ? kAlturaCabecalhoComAviso : kAlturaCabecalhoSemAviso);
    ppLine1->SetTop(aviso ? 1.2604 : 0.9896);
    for (Label* l : legendasColunas)
        l->SetTop(aviso ? 1.2917 : 1.0208);
    ppLine2->SetTop(aviso ? 1.4271 : 1.1563);
    ppRelatorio.SetUnits(units);
}

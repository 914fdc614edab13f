#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "data/U_VORTA.h"
#include "db/Query.h"
#include "sql/ModuleSql.h"
#include "output/ReportTexts.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "toolkit/DateTime.h"
#include "toolkit/FormatSettings.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

struct Coluna {
    const char* header;
    const char* field;
    int width;  // 0: the rest of the grid
};

const Coluna kColunas[] = {
    {"Empresa", "CODIGO_EMPRESA", 76}, {"Data", "DATA", 74},           {"Chave", "CHAVE", 69},
    {"Espécie", "ESPECIE", 126},       {"Documento", "DOCUMENTO", 146}, {"Descrição", "DESCRICAO", 0},
};
constexpr int kColunaCount = int(std::size(kColunas));

report::FontSpec Arial(double size, bool bold = false, bool italic = false)
{
    report::FontSpec font;
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

} // namespace

// The grid's view of Q_Inconsistencia: the rows' texts, taken each time the query opens.
class InconsistenciaModel : public QAbstractTableModel {
public:
    InconsistenciaModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

    void Limpa()
    {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }

    void Recarrega()
    {
        beginResetModel();
        rows_.clear();
        numeric_.fill(false);
        if (query_.Active()) {
            const db::Bookmark position = query_.GetBookmark();
            for (int c = 0; c < kColunaCount; ++c)
                if (db::Field* field = query_.FindField(QLatin1String(kColunas[c].field)))
                    numeric_[size_t(c)] = field->DataType() == db::FieldType::Float;
            for (query_.First(); !query_.Eof(); query_.Next()) {
                std::array<QString, kColunaCount> row;
                for (int c = 0; c < kColunaCount; ++c)
                    if (db::Field* field = query_.FindField(QLatin1String(kColunas[c].field)))
                        row[size_t(c)] = field->DisplayText();
                rows_.push_back(std::move(row));
            }
            if (query_.BookmarkValid(position))
                query_.GotoBookmark(position);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColunaCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        if (role == Qt::DisplayRole)
            return rows_[size_t(index.row())][size_t(index.column())];
        if (role == Qt::TextAlignmentRole)
            return int((numeric_[size_t(index.column())] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= kColunaCount)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(kColunas[section].header);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    db::Query& query_;
    std::vector<std::array<QString, kColunaCount>> rows_;
    std::array<bool, kColunaCount> numeric_{};
};

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    SetBorder(true, Qt::WindowMinMaxButtonsHint);
    resize(885, 560);

    ToolButton1 = AddToolDivider("ToolButton1");
    B_Imprime = AddToolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                              GlyphKind::Print);
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };

    Q_Inconsistencia = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    Q_Inconsistencia->SQL().SetText(module_sql::Text(module_sql::Inconsistencias()));

    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // A grid site, not a data grid: Enter reaches it unchanged.
    cxGrid1DBTableView1 = new QTreeView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    DS_Inconsistencia = new InconsistenciaModel(*Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    cxGrid1DBTableView1->setModel(DS_Inconsistencia);
    cxGrid1DBTableView1->setRootIsDecorated(false);
    cxGrid1DBTableView1->setItemsExpandable(false);
    cxGrid1DBTableView1->setUniformRowHeights(true);
    cxGrid1DBTableView1->setAllColumnsShowFocus(true);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setWordWrap(false);
    cxGrid1DBTableView1->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = cxGrid1DBTableView1->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    for (int c = 0; c < kColunaCount; ++c)
        if (kColunas[c].width > 0)
            header->resizeSection(c, kColunas[c].width);
    cxGrid1DBTableView1->setStyleSheet(QStringLiteral(
        "QTreeView { selection-background-color: #316ac5; }"
        "QTreeView::item { border-right: 1px solid #d4d0c8; border-bottom: 1px solid #d4d0c8; padding: 1px 2px; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d6dff7);"
        " border: 0px; border-right: 1px solid #a5b6de; border-bottom: 1px solid #a5b6de; padding: 2px; }"));
    gridLayout->addWidget(cxGrid1DBTableView1, 1);

    auto* footer = new QFrame(cxGrid1);
    footer->setObjectName(QStringLiteral("cxGrid1DBTableView1FooterPanel"));
    footer->setFixedHeight(20);
    footer->setAutoFillBackground(true);
    QPalette footerPalette = footer->palette();
    footerPalette.setColor(QPalette::Window, QColor(0xd6, 0xdf, 0xf7));
    footer->setPalette(footerPalette);
    cxGrid1DBTableView1Footer = new QLabel(footer);
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    cxGrid1DBTableView1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxGrid1DBTableView1Footer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    gridLayout->addWidget(footer);
    connect(header, &QHeaderView::sectionResized, this, [this] { PosicionaRodape(); });
    connect(cxGrid1DBTableView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PosicionaRodape(); });

    Q_Inconsistencia->AfterOpen = [this](db::Query*) {
        DS_Inconsistencia->Recarrega();
        cxGrid1DBTableView1Footer->setText(
            toolkit::FormatFloat(QStringLiteral("Total:,0"), double(DS_Inconsistencia->rowCount())));
    };
    Q_Inconsistencia->BeforeClose = [this](db::Query*) {
        DS_Inconsistencia->Limpa();
        cxGrid1DBTableView1Footer->clear();
    };

    MontaRelatorio();

    FormCreate(this);
    Q_Inconsistencia->Open();
    resizeEvent(nullptr);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    FormDestroy(this);
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
    // The pipeline and the hooks refer to the query; they go first.
    Relatorio.reset();
    Q_Relatorio.reset();
    Q_Inconsistencia->AfterOpen = nullptr;
    Q_Inconsistencia->BeforeClose = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio()
{
    using namespace report;
    Q_Relatorio = std::make_unique<QueryPipeline>(*Q_Inconsistencia, QStringLiteral("Q_Relatorio"));
    Relatorio = std::make_unique<Report>();
    Report& r = *Relatorio;
    UseModuleReportTexts(r);
    r.SetUnits(Unit::Millimetres);
    r.SetPaperSize(QPageSize(QSizeF(210.079, 296.863), QPageSize::Millimeter, QStringLiteral("A4"),
                             QPageSize::ExactMatch));
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(6.35, 6.35, 19.05, 6.35);
    r.SetDocumentName(QStringLiteral("Relação Inconsistências Contabilização"));
    r.SetPipeline(Q_Relatorio.get());
    r.BeforePrint = [this] { RelatorioBeforePrint(); };
    const double width = 202.142;

    Band& header = r.Header();
    header.SetName(QStringLiteral("ppHeaderBand1"));
    header.SetHeight(38.1);
    auto label = [](Band& band, const QString& name, const QString& caption, double left, double top, double w,
                    double h, FontSpec font, Align align = Align::Left) {
        Label* l = band.AddLabel(name);
        l->SetCaption(caption);
        l->SetFont(font);
        l->SetAlignment(align);
        l->SetBounds(left, top, w, h);
        return l;
    };
    auto rule = [](Band& band, const QString& name, double left, double top, double w) {
        Line* line = band.AddLine(name);
        line->SetWeight(0.75);
        line->SetBounds(left, top, w, 0.5);
    };
    label(header, QStringLiteral("ppLabel1"), QStringLiteral("Relação Inconsistências Contabilização"), 99.748, 11.377,
          97.102, 5.821, Arial(14, true), Align::Right);
    rule(header, QStringLiteral("ppLine1"), 0.265, 18.256, width);
    const FontSpec italic = Arial(9, false, true);
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.794, 20.638, 14.023, 3.969, italic);
    pplbEmpresa = label(header, QStringLiteral("pplbEmpresa"), QString(), 15.61, 20.638, 113.242, 3.969, italic);
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.117, 25.4, 12.7, 3.969, italic);
    pplbPeriodo = label(header, QStringLiteral("pplbPeriodo"), QString(), 15.61, 25.4, 67.733, 3.969, italic);
    rule(header, QStringLiteral("ppLine2"), 0, 32.808, width);
    const struct {
        const char* caption;
        double left;
    } headings[] = {{"Empresa", 0.794}, {"Data", 13.229},       {"Chave", 40.217},
                    {"Espécie", 49.477}, {"Documento", 86.519}, {"Descrição", 107.95}};
    int n = 4;
    for (const auto& h : headings)
        label(header, QStringLiteral("ppLabel%1").arg(n++), QString::fromUtf8(h.caption), h.left, 33.338, 0, 3.44,
              Arial(8))
            ->SetAutoSize(true);
    rule(header, QStringLiteral("ppLine3"), 0, 37.306, width);

    Band& detail = r.Detail();
    detail.SetName(QStringLiteral("ppDetailBand1"));
    detail.SetHeight(3.704);
    const struct {
        const char* name;
        const char* field;
        double left;
        double width;
        Align align;
    } fields[] = {
        {"ppDBText1", "CODIGO_EMPRESA", 0.529, 11.113, Align::Right},
        {"ppDBText2", "DATA", 13.229, 16.933, Align::Left},
        {"ppDBText3", "CHAVE", 30.956, 17.463, Align::Right},
        {"ppDBText4", "ESPECIE", 49.213, 35.983, Align::Left},
        {"ppDBText5", "DOCUMENTO", 86.519, 20.638, Align::Left},
        {"ppDBMemo1", "DESCRICAO_ERRO", 107.95, 85.461, Align::Left},
    };
    for (const auto& f : fields) {
        DBText* text = detail.AddDBText(QLatin1String(f.name));
        text->SetDataField(QLatin1String(f.field));
        text->SetFont(Arial(8));
        text->SetAlignment(f.align);
        text->SetBounds(f.left, 0, f.width, 3.704);
    }
    // The whole description, in as many lines as it takes.
    auto* memo = static_cast<DBText*>(detail.FindElement(QStringLiteral("ppDBMemo1")));
    memo->SetWordWrap(true);
    memo->SetStretch(true);

    Band& footer = r.Footer();
    footer.SetName(QStringLiteral("ppFooterBand1"));
    footer.SetHeight(5.027);
    rule(footer, QStringLiteral("ppLine4"), 0, 0, width);
    const FontSpec small = Arial(9);
    label(footer, QStringLiteral("ppLabel10"), QStringLiteral("Vorta - Sistemas Corporativos - RB"), 0, 0.794, 0, 3.969,
          small)
        ->SetAutoSize(true);
    label(footer, QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 138.377, 0.794, 0, 3.969, small)
        ->SetAutoSize(true);
    SystemVariable* printed = footer.AddSystemVariable(QStringLiteral("ppSystemVariable1"));
    printed->SetKind(SystemVariableKind::PrintDateTime);
    printed->SetDisplayFormat(toolkit::DefaultFormatSettings().ShortDateFormat);
    printed->SetFont(small);
    printed->SetBounds(153.723, 0.794, 20, 3.969);
    label(footer, QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178.859, 0.794, 0, 3.969, small)
        ->SetAutoSize(true);
    SystemVariable* page = footer.AddSystemVariable(QStringLiteral("ppSystemVariable2"));
    page->SetKind(SystemVariableKind::PageNumber);
    page->SetFont(small);
    page->SetAlignment(Align::Right);
    page->SetBounds(194.998, 0.794, 7.144, 3.969);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().ToDouble());
    sPeriodoContabil = toolkit::DateToStr(DataHoraServidor()) + QStringLiteral(" a ")
                       + toolkit::DateToStr(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    Relatorio->SetDeviceType(QStringLiteral("Printer"));
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->SetCaption(sEmpresaContabil);
    pplbPeriodo->SetCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::resizeEvent(QResizeEvent* event)
{
    if (event)
        TF_Single_Form5::resizeEvent(event);
    const int top = ToolBarHeight;
    cxGrid1->setGeometry(0, top, width(), height() - top);
    PosicionaRodape();
}

void TF_ProcessarContabilizacaoInconsistencia::PosicionaRodape()
{
    QHeaderView* header = cxGrid1DBTableView1->header();
    const int left = cxGrid1DBTableView1->frameWidth() + header->sectionViewportPosition(0);
    cxGrid1DBTableView1Footer->setGeometry(left + 1, 1, header->sectionSize(0) - 2, 18);
}

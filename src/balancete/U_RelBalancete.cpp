/*
 * Lets the user choose company, branches, month and options, then previews, prints or exports the
 * trial balance. Choosing a company loads its branch codes into the memo and its book numbering
 * into Q_Impressao. A button click then resolves the typed branches, opens the report query, reads
 * the release dates, sends the output and, if asked, stores the last page number. That order
 * matters, because each step uses what earlier ones left in the window's fields and in the layout.
 * Print events run during output and share the two page globals with the click handler.
 */
#include "balancete/U_RelBalancete.h"

#include "balancete/BalanceteReport.h"
#include "sql/BalanceteSql.h"
#include "data/U_VORTA.h"
#include "db/Query.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "report/QueryPipeline.h"
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"
#include "gui/Application.h"
#include "gui/DBLookupComboBox.h"
#include "gui/Dialogs.h"
#include "ui/Glyphs.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <iterator>
#include <set>

TF_RelBalancete* F_RelBalancete = nullptr;
// Last page already used in the book, or 0 when book numbering is off. It is set at each click and
// added to the report's own page numbers.
double UltimaPaginaLivro = 0;
// Number of the report's last page within the book. The footer event keeps it up to date and
// GravaUltimaPagina stores it.
double UltimaPaginaImpressa = 0;

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

// A control's key-down event: the handler sees the key first and may swallow it (key 0).
class KeyDownFilter : public QObject {
public:
    // The filter is a child of the control it watches, so Qt deletes the two together and callers
    // need not keep the pointer.
    KeyDownFilter(QWidget* control, toolkit::KeyEvent handler) : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass through untouched, as false tells Qt to deliver them normally.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A copy the handler may change by reference; the Qt event keeps its own key. Only a
        // handler that sets the copy to 0 stops the event from reaching the control.
        int key = keyEvent->key();
        toolkit::Application::Run(watched, [&] { handler_(watched, key, keyEvent->modifiers()); });
        return key == 0;
    }

private:
    toolkit::KeyEvent handler_;
};

// The parent owns the new widget, which is why the window's members can be plain pointers that
// nobody deletes.
template <class W>
W* Create(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// `right` is the edge where the caption ends. The label must take its size before the move, since
// its left side is worked out from its width. The Empresa label ends at 89, four pixels before its
// combo at 93.
QLabel* CreateLabel(QWidget* parent, const char* name, const QString& caption, int right, int top)
{
    auto* label = Create<QLabel>(parent, name);
    label->setText(caption);
    label->adjustSize();
    label->move(right - label->width(), top);
    return label;
}

QCheckBox* CreateCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* box = Create<QCheckBox>(parent, name);
    box->setText(caption);
    box->setGeometry(left, top, width, 17);
    return box;
}

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

// A whole number without grouping or decimals; other numbers in the standard form.
QString PlainNumber(double value)
{
    // The bound keeps the conversion to a 64-bit integer exact and free of overflow; infinities
    // fail it and NaN fails the comparison. So 2001.0 gives "2001", while 12.5 goes on to
    // FloatToStr.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return toolkit::FloatToStr(value);
}

} // namespace

// The steps depend on each other: the combo must exist before it gets its list source, the queries
// before CriaRelatorio builds pipelines on them, and everything before FormCreate opens the
// company list. The queries only receive their text here.
TF_RelBalancete::TF_RelBalancete(QWidget* parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelBalancete"));
    setWindowTitle(QStringLiteral("Balancete"));
    setFixedSize(508, 541);
    CriaControles();

    Q_Empresa = std::make_unique<db::Query>(kDataBase);
    Q_Empresa->SQL().SetText(balancete_sql::Empresa().join(QLatin1Char('\n')));
    Q_Impressao = std::make_unique<db::Query>(kDataBase);
    Q_Impressao->SQL().SetText(balancete_sql::Impressao().join(QLatin1Char('\n')));
    Q_Filial = std::make_unique<db::Query>(kDataBase);
    Q_Filial->SQL().SetText(balancete_sql::Filial().join(QLatin1Char('\n')));
    Q_Id = std::make_unique<db::Query>(kDataBase);
    Q_Id->SQL().SetText(balancete_sql::Id().join(QLatin1Char('\n')));
    Q_Liberacao = std::make_unique<db::Query>(kDataBase);
    Q_Liberacao->SQL().SetText(balancete_sql::Liberacao().join(QLatin1Char('\n')));
    Q_Relatorio = std::make_unique<db::Query>(kDataBase);
    Q_Relatorio->SQL().SetText(balancete_sql::Relatorio().join(QLatin1Char('\n')));
    DBLookupComboBox1->SetListSource(Q_Empresa.get(), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("EMPRESA"));
    CriaRelatorio();

    // One handler serves the three buttons; the base guards the first two from FormCreate on.
    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Exportar->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Exportar->setVisible(true);
    OnShow = [this](QObject* sender) { FormShow(sender); };
    FormCreate(this);
}

// Undoes the links in order: first the combo's events, then the queries closed by FormDestroy,
// then the layout.
TF_RelBalancete::~TF_RelBalancete()
{
    // Taking the window down moves the focus out of the combo: that is no exit of the user's.
    DBLookupComboBox1->OnExit = nullptr;
    DBLookupComboBox1->OnCloseUp = nullptr;
    toolkit::Application::Run(this, [this] { FormDestroy(this); });
    // The report's pipelines read the queries: the report goes first.
    Layout.reset();
    // Another window may already have taken the global pointer; only a pointer to this one is
    // cleared.
    if (F_RelBalancete == this)
        F_RelBalancete = nullptr;
}

void TF_RelBalancete::CriaControles()
{
    Label1 = CreateLabel(this, "Label1", QStringLiteral("Empresa"), 89, 69);
    DBLookupComboBox1 = Create<toolkit::TDBLookupComboBox>(this, "DBLookupComboBox1");
    DBLookupComboBox1->setGeometry(93, 66, 356, 21);
    DBLookupComboBox1->OnCloseUp = [this](QObject* sender) { DBLookupComboBox1CloseUp(sender); };
    // Shares the close-up handler because a company can also be chosen from the keyboard without
    // opening the list. Running it twice for the same company is harmless: the branch memo is left
    // alone the second time.
    DBLookupComboBox1->OnExit = [this](QObject* sender) { DBLookupComboBox1CloseUp(sender); };

    Label2 = CreateLabel(this, "Label2", QStringLiteral("Filial"), 89, 94);
    MemoFilial = Create<QPlainTextEdit>(this, "MemoFilial");
    MemoFilial->setGeometry(93, 91, 73, 59);
    MemoFilial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoFilial->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoFilial->setTabChangesFocus(true);
    new KeyDownFilter(MemoFilial, [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        MemoFilialKeyDown(sender, key, shift);
    });
    b_filial = Create<TSpeedButton>(this, "b_filial");
    b_filial->setGeometry(169, 92, 21, 21);
    b_filial->setIcon(Glyph(GlyphKind::View, 14));
    b_filial->setIconSize(QSize(14, 14));
    b_filial->setToolTip(QStringLiteral("Pesquisar filiais (F3)"));
    b_filial->OnClick = [this](QObject* sender) { b_filialClick(sender); };

    Label4 = CreateLabel(this, "Label4", QStringLiteral("Mês"), 89, 157);
    NumEdit3 = Create<TNumEdit>(this, "NumEdit3");
    NumEdit3->setGeometry(93, 154, 23, 21);
    NumEdit3->SetDecimals(0);
    NumEdit3->SetMinValue(1);
    NumEdit3->SetMaxValue(12);
    NumEdit3->SetMaxLength(2);
    NumEdit3->SetShowSeparator(true);
    NumEdit3->SetAlignment(Qt::AlignHCenter);
    Label21 = CreateLabel(this, "Label21", QStringLiteral("Ano"), 145, 157);
    NumEdit2 = Create<TNumEdit>(this, "NumEdit2");
    NumEdit2->setGeometry(149, 154, 43, 21);
    NumEdit2->SetDecimals(0);
    NumEdit2->SetMinValue(1980);
    NumEdit2->SetMaxValue(9999);
    NumEdit2->SetMaxLength(4);
    NumEdit2->SetShowSeparator(false);
    NumEdit2->SetAlignment(Qt::AlignHCenter);
    // Holds only until FormShow puts in the current year.
    NumEdit2->SetValue(2001);

    GroupBox1 = Create<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Opções de Impressão"));
    GroupBox1->setGeometry(25, 187, 457, 329);
    GroupBox1->setFont(FormFont(11, true));
    QWidget* g = GroupBox1;

    CheckBox8 = CreateCheckBox(g, "CheckBox8", QStringLiteral("Filtrar Classificação"), 16, 24, 150);
    Edit2 = Create<QLineEdit>(g, "Edit2");
    Edit2->setGeometry(170, 22, 140, 21);
    // Shown by CheckBox8Click when the filter is ticked; AbreRelatorio ignores its text otherwise.
    Edit2->setVisible(false);
    CheckBox4 = CreateCheckBox(g, "CheckBox4", QStringLiteral("Imprimir até o nível"), 16, 50, 150);
    NumEdit1 = Create<TNumEdit>(g, "NumEdit1");
    NumEdit1->setGeometry(170, 48, 21, 21);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetMinValue(1);
    NumEdit1->SetMaxValue(9);
    NumEdit1->SetMaxLength(1);
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetValue(1);
    NumEdit1->setVisible(false);
    CheckBox6 = CreateCheckBox(g, "CheckBox6", QStringLiteral("Ocultar contas sem movimentação"), 16, 76, 300);
    // Ticked before the signals are connected at the end of this method, so no handler runs on a
    // half-built window.
    CheckBox6->setChecked(true);
    CheckBox1 = CreateCheckBox(g, "CheckBox1", QStringLiteral("Imprimir Assinaturas no final do relatório"), 16, 100, 300);
    CheckBox5 = CreateCheckBox(g, "CheckBox5", QStringLiteral("Desconsiderar movimento de encerramento do exercício"),
                               16, 124, 330);
    CheckBox2 = CreateCheckBox(g, "CheckBox2", QStringLiteral("Utilizar numeração de páginas do Diário Geral"), 16, 148, 330);
    Label6 = CreateLabel(g, "Label6", QStringLiteral("No. Livro:"), 88, 172);
    Label5 = Create<QLabel>(g, "Label5");
    Label5->setGeometry(92, 172, 50, 13);
    Label7 = CreateLabel(g, "Label7", QStringLiteral("Página inicial:"), 220, 172);
    Label8 = Create<QLabel>(g, "Label8");
    Label8->setGeometry(224, 172, 50, 13);
    for (QLabel* l : {Label5, Label8}) {
        // Stands in until AtualizaNumeracaoLivro writes the real numbers.
        l->setText(QStringLiteral("###"));
        l->setFont(FormFont(11, true));
        SetTextColour(l, QColor(0, 0, 128));
    }
    CheckBox3 = CreateCheckBox(g, "CheckBox3", QStringLiteral("Gravar numeração "), 300, 170, 140);
    QFont italic = FormFont();
    italic.setItalic(true);
    CheckBox3->setFont(italic);
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Label8), static_cast<QWidget*>(CheckBox3)})
        w->setVisible(false);

    RadioButton1 = Create<QRadioButton>(g, "RadioButton1");
    RadioButton1->setText(QStringLiteral("Ordem Classificação"));
    RadioButton1->setGeometry(16, 198, 140, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = Create<QRadioButton>(g, "RadioButton2");
    RadioButton2->setText(QStringLiteral("Ordem Alfabética"));
    RadioButton2->setGeometry(170, 198, 140, 17);
    CheckBox7 = CreateCheckBox(g, "CheckBox7", QStringLiteral("Balancete de Abertura"), 16, 222, 200);

    GroupBox2 = Create<QGroupBox>(g, "GroupBox2");
    GroupBox2->setTitle(QStringLiteral("Imprimir Texto"));
    GroupBox2->setGeometry(16, 244, 425, 76);
    RadioButton3 = Create<QRadioButton>(GroupBox2, "RadioButton3");
    RadioButton3->setText(QStringLiteral("Apenas na 1ª folha"));
    RadioButton3->setGeometry(12, 20, 140, 17);
    RadioButton3->setChecked(true);
    RadioButton4 = Create<QRadioButton>(GroupBox2, "RadioButton4");
    RadioButton4->setText(QStringLiteral("Todas as folhas"));
    RadioButton4->setGeometry(170, 20, 140, 17);
    Edit1 = Create<QLineEdit>(GroupBox2, "Edit1");
    Edit1->setGeometry(12, 44, 391, 18);
    Edit1->setMaxLength(120);
    Edit1->setText(QStringLiteral("SALDOS INICIAIS EM 00/00/0000 QUE TRANSFERIMOS DO EXERCÍCIO CONTÁBL ANTERIOR PARA O "
                                  "EXERCÍCIO ORA INICIADO"));
    Edit1->setCursorPosition(0);  // the text shows from its start
    // Only the group's caption is bold; its controls keep the window's font.
    for (QWidget* w : g->findChildren<QWidget*>())
        if (w != CheckBox3 && w != Label5 && w != Label8)
            w->setFont(FormFont());
    // Has to follow the loop, which reaches the controls nested in GroupBox2 too and would replace
    // this smaller font.
    Edit1->setFont(FormFont(7));

    // Each pair of radio buttons is a group of its own: Qt otherwise takes every radio button
    // under the options' frame for one group, and tabbing to the order's pair would take the
    // text's pair out of the tab order.
    for (auto [first, second] : {std::pair{RadioButton1, RadioButton2}, std::pair{RadioButton3, RadioButton4}}) {
        // Owned by the window; it draws nothing and only keeps the two buttons exclusive of each
        // other.
        auto* pair = new QButtonGroup(this);
        pair->addButton(first);
        pair->addButton(second);
    }

    // Tab order: company, branches, month, year, then the options from top to bottom.
    QWidget* order[] = {DBLookupComboBox1, MemoFilial, NumEdit3, NumEdit2, CheckBox8, Edit2, CheckBox4, NumEdit1,
                        CheckBox6, CheckBox1, CheckBox5, CheckBox3, CheckBox2, RadioButton1, RadioButton2, CheckBox7,
                        RadioButton3, RadioButton4, Edit1};
    // Links each control to the one before it, so the chain is complete only if the array is
    // walked in order.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The toggled signal also fires when code changes the box, so the dependent controls follow in
    // either case.
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { toolkit::Fire([this](QObject* s) { CheckBox2Click(s); }, CheckBox2); });
    connect(CheckBox4, &QCheckBox::toggled, this, [this] { toolkit::Fire([this](QObject* s) { CheckBox4Click(s); }, CheckBox4); });
    connect(CheckBox6, &QCheckBox::toggled, this, [this] { toolkit::Fire([this](QObject* s) { CheckBox4Click(s); }, CheckBox6); });
    connect(CheckBox7, &QCheckBox::toggled, this, [this] { toolkit::Fire([this](QObject* s) { CheckBox7Click(s); }, CheckBox7); });
    connect(CheckBox8, &QCheckBox::toggled, this, [this] { toolkit::Fire([this](QObject* s) { CheckBox8Click(s); }, CheckBox8); });
}

// The pipelines come first because the layout keeps references to them. The layout stays alive for
// the life of the window, so the events are bound just once.
void TF_RelBalancete::CriaRelatorio()
{
    BDERelatorio = std::make_unique<report::QueryPipeline>(*Q_Relatorio, QStringLiteral("BDERelatorio"));
    ppBDEPipeline2 = std::make_unique<report::QueryPipeline>(*Q_Empresa, QStringLiteral("BDEPipeline2"));
    Layout = std::make_unique<LayoutBalancete>(*BDERelatorio, *ppBDEPipeline2);
    // A shortcut into the layout, which owns the report; it is valid only as long as Layout is.
    ppRelatorio = &Layout->ppRelatorio;
    BDERelatorio->OnLast = [this] { BDERelatorioLast(); };
    ppRelatorio->BeforePrint = [this] { ppRelatorioBeforePrint(); };
    // Records whether the run finished. B_VisualizaClick clears the flag before output and reads
    // it afterwards to decide about storing the page number.
    ppRelatorio->AfterPrint = [this] { paginasGeradas_ = !ppRelatorio->WasCancelled(); };
    Layout->ppHeaderBand1->BeforePrint = [this] { ppHeaderBand1BeforePrint(); };
    Layout->ppDetailBand1->BeforePrint = [this] { ppDetailBand1BeforePrint(); };
    Layout->ppDetailBand1->AfterPrint = [this] { ppDetailBand1AfterPrint(); };
    Layout->ppFooterBand1->BeforePrint = [this] { ppFooterBand1BeforePrint(); };
}

// --- window handlers ---------------------------------------------------------------------------

void TF_RelBalancete::FormCreate(QObject* Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    // Stays open while the window lives: the combo lists from it, and EmpresaSelecionada and the
    // header's company fields read its current row.
    Q_Empresa->Open();
    DBLookupComboBox1->RefreshList();
    Q_Impressao->Open();  // no parameters yet: no row until a company is chosen
}

void TF_RelBalancete::FormShow(QObject* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    int ano = 0, mes = 0, dia = 0;
    toolkit::DecodeDate(toolkit::Date(), ano, mes, dia);
    // Month and year must be in place before the close-up handler at the end, which takes the date
    // for the book numbering from them.
    NumEdit3->SetValue(mes);
    NumEdit2->SetValue(ano);
    RadioButton3->setEnabled(false);
    RadioButton4->setEnabled(false);
    Edit1->setEnabled(false);
    // Forgets the company whose branches are loaded, so each showing of the window fills the memo
    // afresh.
    empresa = 0;

    db::Query q(kDataBase);
    q.SQL().SetText(balancete_sql::EmpresaDoFormulario().join(QLatin1Char('\n')));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(EmpresaAtual());
    q.Open();
    // Without a matching company the combo stays empty and the user has to choose; ResolveFiliais
    // refuses to run until then.
    if (q.IsEmpty())
        return;
    DBLookupComboBox1->SetKeyValue(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsVariant());
    // Called directly so that branches and book numbers are loaded for the key just set.
    DBLookupComboBox1CloseUp(DBLookupComboBox1);
}

void TF_RelBalancete::FormDestroy(QObject*)
{
    Q_Empresa->Close();
    Q_Filial->Close();
    Q_Impressao->Close();
}

double TF_RelBalancete::EmpresaSelecionada() const
{
    // Reads the list's current row, not the combo. Before a choice this is merely the first
    // company, so callers that matter check the combo's index.
    return Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
}

// Gives the first day of the chosen month: 3 and 2001 become 1 March 2001. The report, the book
// numbering and the release check all start from this date.
toolkit::TDateTime TF_RelBalancete::DataInicial() const
{
    // Built as a date: a text in the desktop's date format would not always read back.
    return toolkit::EncodeDate(int(NumEdit2->Value()), int(NumEdit3->Value()), 1);
}

void TF_RelBalancete::DBLookupComboBox1CloseUp(QObject*)
{
    // Until a company is chosen the list's first row is current, but it is not what the combo
    // shows: its branches and book numbers would belong to a company the user never saw.
    if (DBLookupComboBox1->currentIndex() < 0)
        return;
    const double selecionada = EmpresaSelecionada();
    // Read again even for the same company, because the month or year may have changed since the
    // last time.
    Q_Impressao->Close();
    Q_Impressao->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(selecionada);
    Q_Impressao->ParamByName(QStringLiteral("DATA")).SetAsDateTime(DataInicial());
    Q_Impressao->Open();
    AtualizaNumeracaoLivro();
    if (selecionada == empresa)
        return;  // the memo keeps what the user typed

    Q_Filial->Close();
    Q_Filial->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(selecionada);
    Q_Filial->Open();
    db::Query coligada(QStringLiteral("data_base"));
    coligada.SQL().SetText(balancete_sql::Coligada().join(QLatin1Char('\n')));
    coligada.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(selecionada);
    coligada.Open();
    // Any row marks the company as affiliated. Its branch list is then fixed: the memo and the
    // search button are disabled further down.
    const bool ehColigada = !coligada.IsEmpty();

    QStringList linhas;
    for (Q_Filial->First(); !Q_Filial->Eof(); Q_Filial->Next()) {
        db::Field& codigo = Q_Filial->FieldByName(QStringLiteral("CODIGO_FILIAL"));
        // Affiliated companies list only branch codes above zero; for the others every code goes
        // into the memo.
        if (ehColigada && !(codigo.AsFloat() > 0))
            continue;
        linhas << codigo.AsString();
    }
    MemoFilial->setPlainText(linhas.join(QLatin1Char('\n')));

    MemoFilial->setEnabled(!ehColigada);
    b_filial->setEnabled(!ehColigada);
    QPalette palette = MemoFilial->palette();
    // The memo of an affiliated company is painted as an inactive border, as the system shows it.
    palette.setColor(QPalette::Base, ehColigada ? QColor(212, 208, 200) : QApplication::palette().color(QPalette::Base));
    MemoFilial->setPalette(palette);
    // Set last on purpose: if a query above throws, the old value remains and the next call loads
    // the branches again.
    empresa = selecionada;
}

void TF_RelBalancete::AtualizaNumeracaoLivro()
{
    Label5->setText(PlainNumber(Q_Impressao->FieldByName(QStringLiteral("NUMERO_LIVRO")).AsFloat()));
    // Shows the page the next report will start on: with 120 as the last page stored, the label
    // reads 121.
    Label8->setText(PlainNumber(Q_Impressao->FieldByName(QStringLiteral("ULTIMA_PAGINA")).AsFloat() + 1));
}

void TF_RelBalancete::b_filialClick(QObject*)
{
    MemoFilial->setFocus();
    // The search window is a separate global form and may not have been created.
    if (!F_PesquisaGlobal5)
        throw toolkit::Exception(QStringLiteral("A pesquisa de filiais não está disponível."));
    const QString sql = balancete_sql::PesquisaFiliais(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
    const toolkit::Variant filial = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
    // Closing the search without a choice leaves the memo as it is.
    if (!filial.IsEmptyOrNull())
        AdicionaLinhaFilial(filial.ToString());
}

void TF_RelBalancete::MemoFilialKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // `Key` is left unchanged, so the filter still passes F3 on to the memo after the search has
    // run.
    if (Key == Qt::Key_F3)
        b_filial->Click();
}

void TF_RelBalancete::CheckBox2Click(QObject*)
{
    const bool livro = CheckBox2->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Label8), static_cast<QWidget*>(CheckBox3)})
        w->setVisible(livro);
    // Refreshes the numbers on every toggle, so that they are current at the moment the labels
    // appear.
    AtualizaNumeracaoLivro();
}

void TF_RelBalancete::CheckBox4Click(QObject*) { NumEdit1->setVisible(CheckBox4->isChecked()); }

// Text and page choice belong to the opening balance only; ordinary runs print the month as
// reference instead.
void TF_RelBalancete::CheckBox7Click(QObject*)
{
    const bool abertura = CheckBox7->isChecked();
    RadioButton3->setEnabled(abertura);
    RadioButton4->setEnabled(abertura);
    Edit1->setEnabled(abertura);
}

void TF_RelBalancete::CheckBox8Click(QObject*) { Edit2->setVisible(CheckBox8->isChecked()); }

void TF_RelBalancete::AdicionaLinhaFilial(const QString& linha)
{
    QTextDocument* document = MemoFilial->document();
    // An empty document still has one block, so the first code fills that block instead of
    // starting a second line.
    if (document->isEmpty()) {
        MemoFilial->setPlainText(linha);
        return;
    }
    // Adds the code as a last line of its own: "1, 2" on two lines plus 5 gives three lines, and a
    // memo that already ends in a line break gets no blank line in between.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // A memo ending with a line break already has its new last line.
    if (!document->lastBlock().text().isEmpty())
        cursor.insertBlock();
    cursor.insertText(linha);
}

// --- the report run ----------------------------------------------------------------------------

void TF_RelBalancete::DefineSaida(Saida saida, const QString& arquivo)
{
    // Remains in force for later clicks until it is set again; the file name is used only for
    // ArquivoPdf.
    saida_ = saida;
    arquivoSaida_ = arquivo;
}

// Serves the three buttons, told apart by Sender only when the output is chosen by button. Any
// step that aborts ends the click before something is printed or stored.
void TF_RelBalancete::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    UltimaPaginaImpressa = 0;
    // Taken before output because the footer event adds it to every page number.
    UltimaPaginaLivro = CheckBox2->isChecked() ? Q_Impressao->FieldByName(QStringLiteral("ULTIMA_PAGINA")).AsFloat() : 0;
    ResolveFiliais();
    AbreRelatorio();
    LeLiberacao();
    // The report's AfterPrint sets it to true for a completed run; an output path that never
    // prints leaves it false.
    paginasGeradas_ = false;

    switch (saida_) {
    case Saida::Nenhuma:
        // The queries are open and the layout is ready at this point, but nothing is sent and the
        // book's number is not stored.
        return;
    case Saida::ArquivoPdf:
        ppRelatorio->SetDeviceType(report::DeviceType::PdfFile);
        ppRelatorio->SetTextFileName(arquivoSaida_);
        ppRelatorio->Print();
        break;
    case Saida::PorBotao:
        if (Sender == B_Visualiza) {
            ppRelatorio->SetDeviceType(report::DeviceType::Screen);
            Preview(Sender, ppRelatorio);
        } else if (Sender == B_Imprime) {
            ppRelatorio->SetDeviceType(report::DeviceType::Printer);
            ppRelatorio->Print();
        } else {
            exportar_relatorio(Q_Relatorio.get(), ppRelatorio, 9);
        }
        break;
    }
    // Only pages that went out continue the book: a print dialog cancelled, a generation stopped
    // or an export without the report leaves the stored number as it was.
    if (CheckBox2->isChecked() && CheckBox3->isChecked() && paginasGeradas_)
        GravaUltimaPagina();
}

// Does not return: toolkit::Abort leaves by an exception. ResolveFiliais depends on that, as it
// goes on to read the branch row straight after its checks.
void TF_RelBalancete::FalhaFilial(const QString& mensagem)
{
    toolkit::MessageDlg(mensagem, toolkit::MsgDlgType::Error, toolkit::MsgDlgBtn::OK);
    MemoFilial->setFocus();
    toolkit::Abort();
}

// Turns the memo's lines into branch ids for the report's IN list and into the header's branch
// caption. It also sets empresaMatriz_ and legendaFiliais_, which AbreRelatorio uses, so it has to
// run first.
void TF_RelBalancete::ResolveFiliais()
{
    const double selecionada = EmpresaSelecionada();
    double totalFiliais = 0;
    {
        db::Query q(kDataBase);
        q.SQL().SetText(balancete_sql::QuantidadeFiliais().join(QLatin1Char('\n')));
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(selecionada);
        q.Open();
        if (!q.IsEmpty())
            totalFiliais = q.FieldByName(QStringLiteral("QTDE")).AsFloat();
    }
    empresaMatriz_ = EmpresaMatriz(selecionada);
    const QString texto = MemoFilial->toPlainText();
    if (texto.isEmpty())
        FalhaFilial(QStringLiteral("É necessário informar a filial!"));
    if (DBLookupComboBox1->currentIndex() < 0) {
        // Branches typed before any company was chosen: the report would carry a company the
        // window does not show.
        toolkit::MessageDlg(QStringLiteral("É necessário informar a empresa!"), toolkit::MsgDlgType::Error,
                            toolkit::MsgDlgBtn::OK);
        DBLookupComboBox1->setFocus();
        toolkit::Abort();
    }

    // Empties list 1 before the loop fills it; otherwise the branches of the previous run would be
    // reported along with the new ones.
    LimpaClausulaIn(1);
    QString legenda;
    // A branch typed twice is one branch: the captions count the branches, not the lines.
    std::set<double> filiais;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        // Blank lines, such as the one after a final line break, are not taken for branches.
        if (linha.trimmed().isEmpty())
            continue;
        // The query is reused for each line, so it is closed before the parameters change and
        // opened again.
        Q_Id->Close();
        Q_Id->ParamByName(QStringLiteral("codigo_filial")).SetAsString(linha);
        Q_Id->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresaMatriz_);
        try {
            Q_Id->Open();
        } catch (const db::EDatabaseError& e) {
            // The line goes to the database as typed and is compared with the numeric branch
            // codes: the only text of the statement that can fail to read as a number is the
            // line, and the user is told which one rather than shown the conversion error.
            constexpr int kNumeroInvalido = 1722;
            // Other database errors are not about the typed code and go on to the caller
            // unchanged.
            if (e.OraCode() != kNumeroInvalido)
                throw;
            FalhaFilial(QStringLiteral("Filial (") + linha + QStringLiteral(") inválida: o código da filial deve ser um número!"));
        }
        if (Q_Id->IsEmpty())
            FalhaFilial(QStringLiteral("Filial (") + linha + QStringLiteral(") não cadastrada para empresa informada!"));
        const double id = Q_Id->FieldByName(QStringLiteral("Id_Filial")).AsFloat();
        GravaClausulaIn(1, toolkit::Variant::Double(id));
        if (!legenda.isEmpty())
            legenda += QStringLiteral(" / ");
        legenda += linha.trimmed();
        filiais.insert(id);
    }
    // Compares distinct branches with the company's total: with three branches, typing all three
    // gives "<Todas>" instead of "1 / 2 / 3".
    if (double(filiais.size()) == totalFiliais)
        legenda = QStringLiteral("<Todas>");
    // Comes second so that a company with a single branch shows that branch's name, not "<Todas>".
    // Q_Id still holds the last line's row, and with one distinct id this is the right branch even
    // when it was typed twice.
    if (filiais.size() == 1)
        legenda = Q_Id->FieldByName(QStringLiteral("razao_filial")).AsString();
    legendaFiliais_ = legenda;
}

// Carries the window's choices into the query's parameters and the layout, then opens the query.
// Query and layout are kept between runs, so options that are off are written too, as null, "N" or
// hidden.
void TF_RelBalancete::AbreRelatorio()
{
    Q_Relatorio->Close();
    Layout->ppLabel23->SetCaption(legendaFiliais_);
    Layout->ppLabel29->SetCaption(Q_Empresa->FieldByName(QStringLiteral("EMPRESA")).AsString());

    const toolkit::TDateTime dataInicial = DataInicial();
    // Returns a reference, so the setters below act on the query's own parameter.
    auto param = [this](const char* name) -> db::Param& { return Q_Relatorio->ParamByName(QString::fromLatin1(name)); };
    param("P_DATA_INICIAL").SetAsDateTime(dataInicial);
    param("P_CODIGO_EMPRESA").SetAsFloat(EmpresaSelecionada());
    param("P_CODIGO_EMPRESA_MATRIZ").SetAsFloat(empresaMatriz_);
    param("P_ORDEM").SetAsString(RadioButton1->isChecked() ? QStringLiteral("C") : QStringLiteral("A"));
    // Null means no filter, which is different from filtering by an empty text.
    if (CheckBox8->isChecked())
        param("classificacao").SetAsString(Edit2->text());
    else
        param("classificacao").SetNull(db::ParamType::String);
    if (CheckBox4->isChecked())
        param("P_NIVEL").SetAsFloat(NumEdit1->Value());
    else
        param("P_NIVEL").SetNull(db::ParamType::Float);
    param("P_ENCERRAMENTO").SetAsString(CheckBox5->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // "S" is sent when the box to hide accounts without movement is ticked, although the
    // parameter's name could suggest the opposite.
    param("P_SEM_MOVIMENTO").SetAsString(CheckBox6->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));

    if (CheckBox7->isChecked()) {
        param("P_TITULO").SetAsString(QStringLiteral("Balancete de Abertura"));
        // The user's text takes the place of the month line; both reach the header through the
        // same P_REFERENCIA field.
        param("P_REFERENCIA").SetAsString(Edit1->text());
        Layout->MostraColunasAbertura(true);
    } else {
        param("P_TITULO").SetAsString(QStringLiteral("Balancete"));
        Layout->MostraColunasAbertura(false);
        // The database supplies the month's name. It is trimmed in case it comes padded; a name of
        // "Março" with year 2001 gives "Referência: Março de 2001", as PlainNumber adds no
        // thousands separator.
        db::Query mes(kDataBase);
        mes.SQL().Add(balancete_sql::NomeMes(int(NumEdit3->Value()), int(NumEdit2->Value())));
        mes.Open();
        if (!mes.IsEmpty())
            param("P_REFERENCIA").SetAsString(QStringLiteral("Referência: ") + mes.FieldByName(QStringLiteral("mes")).AsString().trimmed()
                                              + QStringLiteral(" de ") + PlainNumber(NumEdit2->Value()));
    }
    param("P_IMPRIMIR_TEXTO").SetAsString(RadioButton3->isChecked() ? QStringLiteral("P") : QStringLiteral("T"));

    auto impressao = [this](const char* name) { return Q_Impressao->FieldByName(QString::fromLatin1(name)).AsString(); };
    // The names come from the Q_Impressao row loaded with the company, and are passed even when
    // the signatures stay hidden.
    Layout->MostraAssinaturas(CheckBox1->isChecked(), impressao("CONTADOR_NOME"), impressao("CONTADOR_CRC"),
                              impressao("DIRETOR_NOME"), impressao("DIRETOR_CPF"));
    AbreConsultaDoRelatorio(Q_Relatorio.get(), ppRelatorio);
    // The amounts read with thousands and two decimals wherever the rows go as they are (the
    // exported workbook); the report's own columns have their formats.
    for (const char* valor : {"SALDO_ANTERIOR", "MOVIMENTO", "SALDO_ATUAL", "VALOR_DEBITO", "VALOR_CREDITO"})
        if (db::Field* campo = Q_Relatorio->FindField(QLatin1String(valor)))
            campo->DisplayFormat = QStringLiteral("#,##0.00");
}

void TF_RelBalancete::LeLiberacao()
{
    Q_Liberacao->Close();
    Q_Liberacao->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(EmpresaSelecionada());
    Q_Liberacao->ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDateTime(DataInicial());
    Q_Liberacao->Open();
    // Called on every run, with or without dates, so a warning left by an earlier run disappears.
    // It has to happen before output, since it changes the header's height.
    Layout->AvisoLiberacao(Q_Liberacao->FieldByName(QStringLiteral("datas")).AsVariant());
}

// Stores the book's new last page. With 120 stored before and a report of 8 pages, the pages are
// numbered 121 to 128 and 128 is written.
void TF_RelBalancete::GravaUltimaPagina()
{
    db::Query q(kDataBase);
    q.SQL().SetText(balancete_sql::GravaUltimaPagina(qint64(UltimaPaginaImpressa)).join(QLatin1Char('\n')));
    // Company and date are copied from the query that supplied the old number, not read from the
    // window again, so the update goes by the same keys even if the user has since edited the
    // month.
    q.ParamByName(QStringLiteral("EMPRESA")) = Q_Impressao->ParamByName(QStringLiteral("EMPRESA"));
    q.ParamByName(QStringLiteral("DATA")) = Q_Impressao->ParamByName(QStringLiteral("DATA"));
    q.ExecSQL();
}

// --- print events ------------------------------------------------------------------------------

void TF_RelBalancete::ppRelatorioBeforePrint()
{
    report::Image* logo = Layout->ppImage1;
    if (!logo->Visible() || logo->Tag() != 0)
        return;
    // Marked before the attempt, so a logo that is missing or fails to load is not tried again on
    // later runs.
    logo->SetTag(1);  // the logo is read once per window
    try {
        if (std::unique_ptr<QImage> picture = LogotipoEmpresa())
            logo->SetPicture(*picture);
    } catch (const std::exception&) {
        // the report prints without its logo
    }
}

void TF_RelBalancete::ppHeaderBand1BeforePrint()
{
    // Only the opening text can be limited to the first page; the month reference prints on all of
    // them.
    const bool soNaPrimeira = CheckBox7->isChecked() && RadioButton3->isChecked();
    Layout->ppDBText2->SetVisible(!soNaPrimeira || ppRelatorio->PageNo() == 1);
}

void TF_RelBalancete::ppDetailBand1BeforePrint()
{
    // Accounts down to level 3 get a taller band with their text lowered, which leaves a gap above
    // them. Deeper levels print without that gap. The measures are inches, the unit the layout is
    // left in.
    if (BDERelatorio->FieldFloat(QStringLiteral("NIVEL")) > 3)
        return;
    Layout->ppDetailBand1->SetHeight(0.3126);
    for (report::DBText* campo : Layout->camposDetalhe)
        campo->SetTop(0.1458);
}

void TF_RelBalancete::ppDetailBand1AfterPrint()
{
    // Must test the same level as the event before printing, so that just the rows that were
    // lowered are put back; the next deeper account then starts at the top of its band again.
    if (BDERelatorio->FieldFloat(QStringLiteral("NIVEL")) > 3)
        return;
    Layout->ppDetailBand1->SetHeight(0.1526);
    for (report::DBText* campo : Layout->camposDetalhe)
        campo->SetTop(0);
}

void TF_RelBalancete::ppFooterBand1BeforePrint()
{
    // Page 1 of a report that follows book page 120 prints as 121; without book numbering the
    // offset is 0.
    Layout->ppVariable1->SetValue(toolkit::Variant::Double(ppRelatorio->PageNo() + UltimaPaginaLivro));
    // Overwritten at each footer, so the value that counts is the one left when the run ends.
    UltimaPaginaImpressa = ppRelatorio->AbsolutePageCount() + UltimaPaginaLivro;
}

void TF_RelBalancete::BDERelatorioLast()
{
    // Runs when the rows pipeline reaches its last row. The count is taken from the hidden
    // TotalPaginas element, whose text must be a whole number for the conversion.
    ppRelatorio->SetPageLimit(int(toolkit::StrToInt(Layout->TotalPaginas->Text())));
}

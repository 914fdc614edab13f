/*
 * Shows a caller's statement in a grid with a word search, an active/inactive filter and optional
 * marking of several rows, and answers with a list of strings. Callers fill parametrosPesquisa
 * before Open; Open maps the query's fields onto a fixed set of grid columns, and showing the
 * window runs a first search. Each search rebuilds the statement from parametrosPesquisa.Sql, so
 * filters do not pile up. Marks live in the query's SEL field, which the grid shows as a check box
 * and Open reads after acceptance. The request returns to its defaults after each call, whether
 * accepted, cancelled or failed.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "db/Query.h"
#include "lookup/GlifosPesquisa.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
const QColor kLinhaSelecionada(10, 36, 106);
// Field by which rows are marked; a statement used with multiple selection must return it, since
// the marking methods and Open look it up by this name.
const QString kSel = QStringLiteral("SEL");
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TPesquisaForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(526, 380);
    move(209, 128);

    Panel_ToolBar = CriaBarraOkCancela("ToolBar2", 60, 70, &ToolBar2);
    B_Localiza = BotaoBarra(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"), 76);
    B_Localiza->setEnabled(false);

    CriaPainelPesquisa(57);
    // Panel4 takes the stretching left part with the search fields above the situation boxes, and
    // Panel3 the fixed right part with the case rules. Keeping pnlAtivo a frame of its own lets
    // Open hide both boxes together.
    Panel4 = new QFrame(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel5 = new QFrame(Panel4);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(35);
    ComboBox1 = Lista(Panel5, "ComboBox1", 145, {});
    ComboBox1->move(6, 7);
    ComboBox2 = Lista(Panel5, "ComboBox2", 81, kOperadores);
    ComboBox2->move(155, 7);
    Word_Search = new QLineEdit(Panel5);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(240, 7, 190, 22);
    pnlAtivo = new QFrame(Panel4);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    pnlAtivo->setFixedHeight(22);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkAtivos->setGeometry(6, 2, 80, 18);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(90, 2, 80, 18);
    auto* left = new QVBoxLayout(Panel4);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(Panel5);
    left->addWidget(pnlAtivo);
    left->addStretch();
    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(87);
    RadioMaiuscula = BotaoRegra(Panel3, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->setGeometry(2, 3, 85, 16);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = BotaoRegra(Panel3, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioMinuscula->setGeometry(2, 20, 85, 16);
    RadioIdentico = BotaoRegra(Panel3, "RadioIdentico", QStringLiteral("&Idêntico"));
    RadioIdentico->setGeometry(2, 37, 85, 16);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Panel4, 1);
    panelLayout->addWidget(Panel3);

    cxGrid1 = new toolkit::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The user can reorder the rows inside the grid without touching the query, so grid order and
    // query order may differ; MarcaLinhas therefore works with record numbers.
    cxGrid1->SetClientSorting(true);
    // Eleven slots: the mark column, nine data columns at 1 to 9, and the active flag, which stays
    // invisible and only tells the drawing code which field to read. Open assigns the field names,
    // so the limits 9 and 11 must change together with the loops there.
    std::vector<toolkit::GridColumn> columns(11);
    columns[grdColunSelecionado].name = QStringLiteral("grdColunSelecionado");
    columns[grdColunSelecionado].checkBox = true;
    columns[grdColunSelecionado].editable = true;
    for (int i = 1; i <= 9; ++i) {
        // Names run one ahead of the index: slot 1 is Column2 and slot 9 is Column10.
        columns[i].name = QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 1);
        columns[i].headerAlignment = Qt::AlignCenter;
    }
    columns[grdAtivo].name = QStringLiteral("grdAtivo");
    columns[grdAtivo].visible = false;
    cxGrid1->SetColumns(std::move(columns));
    cxGrid1->horizontalHeader()->setMinimumSectionSize(20);
    cxGrid1->SetColumnFixedWidth(grdColunSelecionado, 41);
    cxGrid1->SetColumnMinimumWidth(1, 50);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(2, 0, 2, 0);
    marks->setSpacing(0);
    // Capturing by reference is sound because the lambda is used only inside this constructor.
    // Each button is added to the layout as it is made, so the order of the calls is the order on
    // screen.
    auto marker = [&](const char* name, const QString& hint, const QIcon& glyph) {
        auto* button = new TSpeedButton(pnlMultiplasSelecao);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setIcon(glyph);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFixedSize(28, 27);
        marks->addWidget(button);
        return button;
    };
    b_SelecionarTodos = marker("b_SelecionarTodos", QStringLiteral("Selecionar Todos (Ctrl+T)"), GlifoSelecionarTodos());
    b_DesmarcarTodos = marker("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos (Ctrl+N)"), GlifoDesmarcarTodos());
    b_InverterSelecao = marker("b_InverterSelecao", QStringLiteral("Inverter Seleção (Ctrl+I)"), GlifoInverterSelecao());
    // The marking buttons take no focus: their keys work wherever the focus is in the window.
    b_SelecionarTodos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    b_DesmarcarTodos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    b_InverterSelecao->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    marks->addStretch();

    Dispoe(Panel_ToolBar, cxGrid1, pnlMultiplasSelecao);
    OrdemTab({ComboBox1, ComboBox2, Word_Search, chkAtivos, chkInativos, RadioMaiuscula, cxGrid1});

    Localizar1 = CriaMenus(
        cxGrid1, Word_Search, QStringLiteral("&Localizar"), [this](QObject* s) { Pesquisar1Click(s); },
        [this](QObject* s) { OK1Click(s); }, [this](QObject* s) { Cancela1Click(s); }, "Localizar1",
        QStringLiteral("Localizar"), [this](QObject* s) { Localizar1Click(s); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    // The clicked signal comes from the user's action and not from setChecked, so FormShow can
    // reset both boxes without starting a search for each.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { toolkit::Fire([this](QObject* s) { chkAtivosClick(s); }, chkAtivos); });
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { toolkit::Fire([this](QObject* s) { chkInativosClick(s); }, chkInativos); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { toolkit::Fire([this](QObject* s) { Word_SearchChange(s); }, Word_Search); });
    cxGrid1->OnDblClick = [this](QObject* s) { cxGrid1DBTableView1DblClick(s); };
    cxGrid1->OnCustomDrawCell = [this](toolkit::DataGrid*, int recNo, int column, bool selected, QColor& text,
                                       QColor& background) {
        cxGrid1DBTableView1CustomDrawCell(recNo, column, selected, text, background);
    };
    OnShow = [this](QObject* s) { FormShow(s); };

    // Marks are posted to the rows of the query while updates are cached; no method of this class
    // applies them. Set before the query is first opened.
    Query->CachedUpdates = true;
    cxGrid1->SetDataSet(Query.get());

    AoTeclar(Word_Search, [this](int& k, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, k, shift); });
    AoTeclar(cxGrid1, [this](int& k, Qt::KeyboardModifiers shift) { cxGrid1KeyDown(cxGrid1, k, shift); });
    Word_Search->setFocus();
    // Comes last, when the widgets and handlers exist, and gives the request its starting values.
    toolkit::Fire([this](QObject* s) { FormCreate(s); }, this);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*) { IniciaParametros(); }

// The defaults of a request: first result field, second search field, third comparison, no active
// field, single choice. Because each Open ends here, directly or through FormCloseQuery, a caller
// must fill in the request anew before each call.
void TF_PesquisaGlobal5Report::IniciaParametros()
{
    parametrosPesquisa.Sql.clear();
    parametrosPesquisa.ResultField = toolkit::Variant::Integer(1);
    parametrosPesquisa.DefaultField = toolkit::Variant::Integer(2);
    parametrosPesquisa.DefaultOperator = toolkit::Variant::Integer(3);
    parametrosPesquisa.nomeCampoAtivo.clear();
    parametrosPesquisa.Style = pgWordSearch;
    parametrosPesquisa.utilizaMultiplasSelecao = false;
}

// Starts again from the caller's statement, dropping word and situation conditions added by an
// earlier search. The alias T names the inline view. The query is left open.
void TF_PesquisaGlobal5Report::MontaConsulta()
{
    MontaSql(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "));
    Query->Open();
}

// A null pointer means cancelled or failed before acceptance; an empty list means accepted with no
// row, or with none marked. A single choice gives all fields of the current row, a multiple choice
// one field per marked row, except that a lone row gives all its fields.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> answer;
    try {
        const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        cxGrid1->SetColumnVisible(grdColunSelecionado, multipla);
        // When the caller names no active field, a statement containing ATIVO in any letter case
        // gets the filter on a field of that name.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        const QString campoAtivo = parametrosPesquisa.nomeCampoAtivo;
        pnlAtivo->setVisible(!campoAtivo.isEmpty());
        // With no active field the slot keeps the name from an earlier call; the drawing code then
        // ignores it, since pnlAtivo is hidden.
        if (!campoAtivo.isEmpty())
            cxGrid1->Column(grdAtivo).fieldName = campoAtivo;
        MontaConsulta();
        const auto closeQuery = qScopeGuard([this] { Query->Close(); });

        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        int ativo = -1;
        int sel = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            const QString name = ComboBox1->itemText(i).toUpper();
            // The result name is put in capitals but campoAtivo is taken as given, so the caller
            // must write nomeCampoAtivo in capitals for a match.
            if (name == campoAtivo)
                ativo = i;
            if (multipla && name == kSel)
                sel = i;
            // With marking, field 0 goes to the check box column, so SEL must be the statement's
            // first field. Without it, slot 0 is skipped and field 0 goes to column 1. The limit
            // is thus ten fields with marking and nine without, the active field counted: a tenth
            // at i = 9 would need column 10.
            const int column = multipla ? i : i + 1;
            if (column > 9)  // the data columns end before the active flag's
                throw toolkit::Exception(QStringLiteral("List index out of bounds (%1)").arg(column));
            cxGrid1->Column(column).fieldName = ComboBox1->itemText(i);
        }
        RemoveItem(ComboBox1, ativo);
        // Removing the active entry moves later ones up by one: with ativo 1 and sel 3, SEL is now
        // at 2.
        if (ativo >= 0 && sel > ativo)
            --sel;
        // Number of leading slots in use once the active field is left out. For CODIGO, NOME,
        // ATIVO without marking, two entries remain, n is 3 and columns 1 and 2 show, while ATIVO
        // in column 3 is hidden. Hiding goes by count and not by name, so the active field has to
        // be the statement's last.
        const int n = multipla ? ComboBox1->count() : ComboBox1->count() + 1;
        for (int c = 1; c <= 9; ++c)
            cxGrid1->Column(c).visible = c < n;
        if (multipla) {
            // The heading above the check boxes is set explicitly to an empty text.
            cxGrid1->Column(grdColunSelecionado).caption.clear();
            cxGrid1->Column(grdColunSelecionado).captionSet = true;
        }
        cxGrid1->ColumnsChanged();
        cxGrid1->SetColumnVisible(grdColunSelecionado, multipla);
        // SEL is still in the list here, so with marking it counts as one of the three.
        cxGrid1->SetAutoWidth(ComboBox1->count() <= 3);
        RemoveItem(ComboBox1, sel);
        // Selected after both removals, so DefaultField counts only the fields left in the list,
        // unlike a position in the statement: for SEL, CODIGO, NOME a value of 2 picks NOME.
        SelecionaItem(ComboBox1, int(parametrosPesquisa.DefaultField.ToInt64()) - 1);
        SelecionaItem(ComboBox2, int(parametrosPesquisa.DefaultOperator.ToInt64()) - 1);
        Tag = 1;

        // A cancel needs no reset here, because FormCloseQuery has already done it by way of done.
        if (ExecutaModal() != toolkit::ModalResult::OK)
            return answer;
        answer = std::make_unique<QStringList>();
        if (Query->Active()) {
            auto allFields = [&] {
                for (int i = 0; i < Query->FieldCount(); ++i)
                    answer->append(Query->Fields(i).AsString());
            };
            // One row in the result counts as chosen whether or not it is marked, and all its
            // fields are returned, SEL included.
            if (multipla && Query->RecordCount() == 1) {
                allFields();
            } else if (multipla) {
                // Used as a zero-based index without subtracting 1: SEL takes position 0, so
                // ResultField 1 is the first field after it.
                const int result = int(parametrosPesquisa.ResultField.ToInt64());
                Query->First();
                while (!Query->Eof()) {
                    // A row counts as marked when SEL reads as the text 1, the value the marking
                    // methods write.
                    if (Query->FieldByName(kSel).AsString() == QLatin1String("1"))
                        answer->append(Query->Fields(result).AsString());
                    Query->Next();
                }
            } else if (!Query->IsEmpty()) {
                allFields();
            }
        }
        // Comes after the rows are read, since ResultField is still needed until then.
        IniciaParametros();
    } catch (const std::exception&) {
        // The caller gets no message: the request starts over and the answer is what it was.
        IniciaParametros();
    }
    return answer;
}

// Closing the dialog with a result passes through here. The base class runs first, and the check
// that follows looks at the modal result; canClose is not consulted afterwards.
void TF_PesquisaGlobal5Report::done(int result)
{
    TPesquisaForm::done(result);
    bool canClose = true;
    FormCloseQuery(this, canClose);
}

// Anything but OK drops the request. After OK it is kept, because Open still has to read
// ResultField from it once the modal loop returns.
void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool& CanClose)
{
    if (GetModalResult() != toolkit::ModalResult::OK)
        IniciaParametros();
    CanClose = true;
}

// Both boxes are reset before the search, so a window with the situation filter starts with active
// rows only. The word left from the previous call is not cleared and takes part in this first
// search; it is selected so that typing replaces it.
void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // Tells B_LocalizaClick that no user asked for this search, so a single row is shown instead
    // of being accepted before the window can be used. The guard resets the flag even when the
    // search leaves through Abort.
    mostrando_ = true;
    const auto shown = qScopeGuard([this] { mostrando_ = false; });
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject*) { SetModalResult(toolkit::ModalResult::OK); }

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject*) { SetModalResult(toolkit::ModalResult::Cancel); }

void TF_PesquisaGlobal5Report::OK1Click(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal5Report::Cancela1Click(QObject*) { B_Cancela->Click(); }

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject*) { B_Localiza->Click(); }

void TF_PesquisaGlobal5Report::Localizar1Click(QObject*)
{
    B_Localiza->Click();
    cxGrid1->setFocus();
}

// Runs the search for the button, the two situation boxes and the showing of the window. No row
// leaves the window waiting, one row is accepted unless the window is just being shown, and
// otherwise the grid goes to the first row and the caller's action is aborted.
void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    // isHidden reports whether the panel itself was hidden, as Open does it; isVisible would also
    // be false while the window around it is not yet shown.
    const bool filtroAtivo = !pnlAtivo->isHidden();
    // With neither situation chosen no search is run and the rows already shown stay.
    if (filtroAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        toolkit::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                            toolkit::MsgDlgType::Information, toolkit::MsgDlgBtn::OK);
        return;
    }
    {
        toolkit::WaitCursor hourglass;
        // The order matters: rebuild the statement, apply the word to it, then append the
        // situation. Marks made on the earlier rows are not carried over by this code.
        MontaConsulta();
        AplicaPalavra();
        if (filtroAtivo) {
            const QString campo = parametrosPesquisa.nomeCampoAtivo;
            // Both boxes need no restriction, so only an empty line is added. Otherwise one box
            // decides: with the field ATIVO, Ativos alone adds AND ATIVO = 1 and Inativos alone
            // AND ATIVO = 0. The leading AND relies on AplicaPalavra leaving the statement at the
            // end of a condition.
            if (chkAtivos->isChecked() && chkInativos->isChecked())
                Query->SQL().Add(QString());
            else if (chkAtivos->isChecked())
                Query->SQL().Add(QStringLiteral(" AND ") + campo + QStringLiteral(" = 1 "));
            else
                Query->SQL().Add(QStringLiteral(" AND ") + campo + QStringLiteral(" = 0 "));
        }
        // MontaConsulta opened the query before the conditions were added, so it has to be closed
        // and opened again for them to count.
        Query->Close();
        Query->Open();
    }
    if (Query->IsEmpty())
        return;
    if (Query->RecordCount() == 1 && !mostrando_) {
        B_OK->Click();
        return;
    }
    Query->First();
    cxGrid1->SyncWithDataSet();
    toolkit::Abort();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        B_Localiza->Click();
    }
}

// Calls the search handler directly and not through B_Localiza, which is disabled while the word
// is empty; the filter has to work then too.
void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*) { B_LocalizaClick(chkAtivos); }

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*) { B_LocalizaClick(chkInativos); }

// Guards the methods that edit or accept rows, which need an open query with a current record.
bool TF_PesquisaGlobal5Report::TemLinhas() const { return Query->Active() && !Query->IsEmpty(); }

// With marking, the row is marked before it is accepted, so it joins the rows marked earlier in
// Open's answer. On an empty grid a double click does nothing.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (!TemLinhas())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query->Edit();
        Query->FieldByName(kSel).SetAsFloat(1);
        Query->Post();
        cxGrid1->SyncWithDataSet();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::MarcaLinhas(TipoMarca tipo)
{
    if (!TemLinhas())
        return;
    db::Bookmark bookmark = Query->GetBookmark();
    for (int recNo : cxGrid1->RecNosInViewOrder()) {
        if (!Query->Active())
            Query->Open();
        Query->SetRecNo(recNo);
        Query->Edit();
        db::Field& sel = Query->FieldByName(kSel);
        double value = 1;
        if (tipo == TipoMarca::Nenhum)
            value = 0;
        else if (tipo == TipoMarca::Inverte)
            value = sel.AsFloat() != 0 ? 0 : 1;
        sel.SetAsFloat(value);
        Query->Post();
    }
    Query->GotoBookmark(bookmark);
    Query->FreeBookmark(bookmark);
    cxGrid1->SyncWithDataSet();
}

void TF_PesquisaGlobal5Report::cxGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // The space bar marks or unmarks the current row, whichever of its cells is current.
    if (Key != Qt::Key_Space || Shift != Qt::NoModifier || !parametrosPesquisa.utilizaMultiplasSelecao || !TemLinhas())
        return;
    // Reached only for a plain space with marking on and a row present; other keys leave Key
    // untouched for the grid.
    Key = 0;
    Query->Edit();
    db::Field& sel = Query->FieldByName(kSel);
    sel.SetAsFloat(sel.AsFloat() != 0 ? 0 : 1);
    Query->Post();
    cxGrid1->SyncWithDataSet();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) { MarcaLinhas(TipoMarca::Todos); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) { MarcaLinhas(TipoMarca::Nenhum); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) { MarcaLinhas(TipoMarca::Inverte); }

// Selected rows are white on dark blue whatever their situation. Others are black on white, or red
// when the situation filter is in use and the active field does not read 1, which includes an
// empty value or a field the query lacks.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int RecNo, int, bool Selected, QColor& Text,
                                                                 QColor& Background)
{
    if (Selected) {
        Text = Qt::white;
        Background = kLinhaSelecionada;
        return;
    }
    Background = Qt::white;
    QString ativo;
    const QString campoAtivo = cxGrid1->Column(grdAtivo).fieldName;
    // RecNo counts from 1 and ValueAt from 0, so record 1 is read at row 0. The value is fetched
    // by position, so drawing does not move the query's current row.
    if (db::Field* field = Query->Active() && !campoAtivo.isEmpty() ? Query->FindField(campoAtivo) : nullptr)
        ativo = field->DisplayTextOf(Query->ValueAt(RecNo - 1, field->Index()));
    Text = pnlAtivo->isHidden() || ativo == QLatin1String("1") ? QColor(Qt::black) : QColor(Qt::red);
}

/*
 * Shows a caller's SELECT in a modal grid, optionally narrowed by a typed word, and returns one
 * field of the accepted row. Open builds and runs the statement, prepares the search lists and
 * records the mode in Tag, which FormShow reads to place the focus. A search reopens the same
 * Query and then acts on the number of rows: none leaves the window waiting, one accepts it at
 * once, several leave the choice to the user. Each reopening passes through QueryAfterOpen, which
 * hides the ROWID column again.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "db/Query.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/WaitCursor.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TPesquisaForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(540, 438);
    move(209, 128);

    Panel_ToolBar = CriaBarraOkCancela("ToolBar2", 60, 70, &ToolBar2);
    B_Localiza = BotaoBarra(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"), 76);
    // Matches the empty search box; from here on Word_SearchChange keeps the button in step with
    // the text.
    B_Localiza->setEnabled(false);

    CriaPainelPesquisa(54);
    ComboBox1 = Lista(Panel1, "ComboBox1", 145, {});
    ComboBox1->move(8, 16);
    ComboBox2 = Lista(Panel1, "ComboBox2", 81, kOperadores);
    ComboBox2->move(157, 16);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 16, 196, 22);
    RadioMaiuscula = BotaoRegra(Panel1, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->setGeometry(446, 2, 92, 16);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = BotaoRegra(Panel1, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioMinuscula->setGeometry(446, 19, 92, 16);
    RadioIdentico = BotaoRegra(Panel1, "RadioIdentico", QStringLiteral("&Idêntico"));
    RadioIdentico->setGeometry(446, 36, 92, 16);

    DBGrid1 = new toolkit::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(FormFont(11));

    Dispoe(Panel_ToolBar, DBGrid1);
    OrdemTab({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, DBGrid1});

    Localizar1 = CriaMenus(
        DBGrid1, Word_Search, QStringLiteral("&Localizar"), [this](QObject* s) { Pesquisar1Click(s); },
        [this](QObject* s) { OK1Click(s); }, [this](QObject* s) { Cancela1Click(s); }, "Localizar1",
        QStringLiteral("Localizar"), [this](QObject* s) { Localizar1Click(s); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](toolkit::DataGrid*, int column) { DBGrid1TitleClick(column); };
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { toolkit::Fire([this](QObject* s) { Word_SearchChange(s); }, Word_Search); });
    OnShow = [this](QObject* s) { FormShow(s); };

    // Hooked up before the first Open, so that the caller's own statement is covered as well as
    // later searches and reorderings.
    Query->AfterOpen = [this](db::Query* q) { QueryAfterOpen(q); };
    DBGrid1->SetDataSet(Query.get());

    AoTeclar(Word_Search, [this](int& k, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, k, shift); });
    Word_Search->setFocus();
}

toolkit::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                          pgStyle Style, const QString& OrderField)
{
    MontaSql(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
    db::SqlLines& lines = Query->SQL();
    // A blank OrderField adds no ordering. NOME, with or without outer spaces, adds ORDER BY
    // "NOME"; in standard SQL a quoted name keeps its case, so it must be spelled exactly as the
    // result column is.
    const QString order = OrderField.trimmed();
    if (!order.isEmpty())
        lines.Add(QStringLiteral("ORDER BY \"") + order + QLatin1Char('"'));
    Query->Open();
    const auto closeQuery = qScopeGuard([this] { Query->Close(); });

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        // Stays -1 when the result has no ROWID field.
        int rowId = -1;
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                rowId = i;
        // Selecting before the removal is what makes DefaultField count ROWID: with the fields
        // ROWID, CODIGO, NOME a value of 3 picks index 2, NOME. Swapping the two calls would shift
        // the default of each caller whose ROWID comes earlier.
        SelecionaItem(ComboBox1, DefaultField - 1);
        RemoveItem(ComboBox1, rowId);
        SelecionaItem(ComboBox2, DefaultOperator - 1);
        Tag = 1;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (ExecutaModal() != toolkit::ModalResult::OK || !Query->Active())
        return toolkit::Variant::Null();
    // ResultField counts the query's fields, not the grid's visible columns, so a hidden ROWID can
    // still be the answer.
    return Query->Fields(ResultField - 1).AsVariant();
}

void TF_PesquisaGlobal5::B_OKClick(QObject*) { SetModalResult(toolkit::ModalResult::OK); }

void TF_PesquisaGlobal5::B_CancelaClick(QObject*) { SetModalResult(toolkit::ModalResult::Cancel); }

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal5::OK1Click(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal5::Cancela1Click(QObject*) { B_Cancela->Click(); }

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*) { B_Localiza->Click(); }

void TF_PesquisaGlobal5::Localizar1Click(QObject*)
{
    B_Localiza->Click();
    DBGrid1->setFocus();
}

// The inner block ends the hourglass before the result is acted on, so it is gone when B_OK is
// clicked or the handler aborts.
void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    {
        toolkit::WaitCursor hourglass;
        AplicaPalavra();
        Query->Open();
    }
    // Nothing found: the window stays open and the user can change the word.
    if (Query->IsEmpty())
        return;
    // A single match needs no choice, so it is accepted as if the user had pressed OK.
    if (Query->RecordCount() == 1) {
        B_OK->Click();
        return;
    }
    Query->First();
    DBGrid1->SyncWithDataSet();
    // Several rows: the user picks one; whatever started the search goes no further.
    toolkit::Abort();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        B_Localiza->Click();
    }
}

// The field name is read from the grid before the query behind it is changed and reopened.
void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column)
{
    const QString field = DBGrid1->ColumnFieldName(Column);
    toolkit::WaitCursor hourglass;
    OrdenaPorCampo(*Query, field);
    Query->Open();
}

// Runs after each opening of the query. Only the grid column is hidden; the field stays in the
// query for Open to return. The comparison ignores case.
void TF_PesquisaGlobal5::QueryAfterOpen(db::Query*)
{
    for (int c = 0; c < DBGrid1->ColumnCount(); ++c)
        if (DBGrid1->ColumnFieldName(c).toUpper() == QLatin1String("ROWID"))
            DBGrid1->SetColumnVisible(c, false);
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // The word kept from the previous call is selected, so typing replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

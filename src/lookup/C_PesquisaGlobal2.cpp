/*
 * Lets the user pick one row of a caller's SELECT in a modal grid and hands back one field of it.
 * The constructor builds the widgets once and ties buttons, menu entries and keys to the handlers;
 * Open then wraps the statement, runs it, fits the search panel to the requested style and waits.
 * Menu entries, Enter and double click go through the buttons' Click, so accepting, cancelling and
 * searching each have a single handler. Searches and title clicks change the shared Query and
 * reopen it while the window stays up.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "db/Query.h"
#include "gui/Application.h"
#include "ui/Glyphs.h"
#include "gui/WaitCursor.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {
// The order is part of Open's contract: DefaultOperator is a 1-based position in this list, so 4
// picks "=" at index 3. Inserting or moving an entry changes what callers get.
const QStringList kOperadores2 = {
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
    QStringLiteral(">="), QStringLiteral("<>")};
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TPesquisaForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(705, 440);

    Panel_ToolBar = CriaBarraOkCancela("ToolBar1", 76, 76, &ToolBar1);
    SeparadorBarra(ToolBar1, "ToolButton1");

    CriaPainelPesquisa(51);
    ComboBox1 = Lista(Panel1, "ComboBox1", 145, {});
    ComboBox1->move(8, 4);
    ComboBox2 = Lista(Panel1, "ComboBox2", 81, kOperadores2);
    ComboBox2->setFont(FormFont(11, true));
    ComboBox2->move(157, 4);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 4, 300, 22);
    RadioMaiuscula = BotaoRegra(Panel1, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->setGeometry(8, 31, 92, 16);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = BotaoRegra(Panel1, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioMinuscula->setGeometry(104, 31, 92, 16);
    RadioIdentico = BotaoRegra(Panel1, "RadioIdentico", QStringLiteral("&Idêntico"));
    RadioIdentico->setGeometry(200, 31, 92, 16);
    B_Pesquisa = TSpeedButton::ToolBarButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"), QString(),
                                             Glyph(GlyphKind::Find, 16), 16, QSize(90, 40));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->move(552, 5);

    DBGrid1 = new toolkit::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    Dispoe(Panel_ToolBar, DBGrid1);
    OrdemTab({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, DBGrid1});

    Localizar1 = CriaMenus(
        DBGrid1, Panel1, QStringLiteral("&Pesquisar"), [this](QObject* s) { Pesquisar1Click(s); },
        [this](QObject* s) { OK1Click(s); }, [this](QObject* s) { Cancela1Click(s); }, "Localizar1",
        QStringLiteral("&Localizar"), [this](QObject* s) { Localizar1Click(s); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](toolkit::DataGrid*, int column) { DBGrid1TitleClick(column); };
    OnShow = [this](QObject* s) { FormShow(s); };
    DBGrid1->SetDataSet(Query.get());

    AoTeclar(Word_Search, [this](int& k, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, k, shift); });
    AoTeclar(DBGrid1, [this](int& k, Qt::KeyboardModifiers shift) { DBGrid1KeyDown(DBGrid1, k, shift); });
}

toolkit::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                          pgStyle Style)
{
    // The caller's statement becomes an inline view, so it must stand on its own as a SELECT
    // between the parentheses.
    MontaSql(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
    Query->Open();
    // Set only after a successful open, the guard closes the query on each way out, exceptions
    // included.
    const auto closeQuery = qScopeGuard([this] { Query->Close(); });

    const bool search = Style == pgWordSearch;
    B_Pesquisa->setVisible(search);
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    // The names come from the query just opened. Both defaults count from 1 and the lists from 0,
    // so DefaultField 2 selects index 1. The typed word is not cleared and carries over from the
    // previous call.
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        SelecionaItem(ComboBox1, DefaultField - 1);
        SelecionaItem(ComboBox2, DefaultOperator - 1);
    }

    if (ExecutaModal() != toolkit::ModalResult::OK || !Query->Active())
        return toolkit::Variant::Null();
    // The return expression is evaluated before local objects are destroyed, so the field is read
    // while the query is still open.
    return Query->Fields(ResultField - 1).AsVariant();
}

void TF_PesquisaGlobal2::B_OKClick(QObject*) { SetModalResult(toolkit::ModalResult::OK); }

void TF_PesquisaGlobal2::B_CancelaClick(QObject*) { SetModalResult(toolkit::ModalResult::Cancel); }

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject*) { B_OK->Click(); }

// Enter in the grid accepts the current row, as a double click does; Key goes back to the caller
// as 0 once used.
void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        B_OK->Click();
    }
}

void TF_PesquisaGlobal2::OK1Click(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal2::Cancela1Click(QObject*) { B_Cancela->Click(); }

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*) { B_Pesquisa->Click(); }

void TF_PesquisaGlobal2::Localizar1Click(QObject*)
{
    B_Pesquisa->Click();
    DBGrid1->setFocus();
}

// The word is applied first and the reopening then fetches the filtered rows; whatever their
// number, the window stays open for the user to choose.
void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    toolkit::WaitCursor hourglass;
    AplicaPalavra();
    Query->Open();
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        B_Pesquisa->Click();
    }
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int Column)
{
    const QString field = DBGrid1->ColumnFieldName(Column);
    toolkit::WaitCursor hourglass;
    OrdenaPorCampo(*Query, field);
    Query->Open();
}

// Without the search panel there is nothing to type, so the grid takes the focus and Enter accepts
// at once.
void TF_PesquisaGlobal2::FormShow(QObject*)
{
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

#include "lookup/C_PesquisaGlobal.h"

#include "db/Query.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "ui/Glyphs.h"
#include "gui/WaitCursor.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TPesquisaForm(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(426, 336);

    Panel_ToolBar = CriaBarraOkCancela("ToolBar1", 76, 76, &ToolBar1);
    SeparadorBarra(ToolBar1, "ToolButton1");

    CriaPainelPesquisa(62);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 100, 16);
    auto modo = [this](const char* name, const QString& caption, const QString& hint, int left) {
        auto* radio = new QRadioButton(caption, Panel1);
        radio->setObjectName(QLatin1String(name));
        radio->setToolTip(hint);
        radio->setGeometry(left, 6, 100, 16);
        return radio;
    };
    RadioButton1 = modo("RadioButton1", QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 110);
    RadioButton1->setChecked(true);
    RadioButton2 = modo("RadioButton2", QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa"), 205);
    RadioButton3 = modo("RadioButton3", QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa"), 305);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 30, 311, 22);
    B_Pesquisa = TSpeedButton::ToolBarButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"), QString(),
                                             Glyph(GlyphKind::Find, 16), 16, QSize(90, 36));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->move(326, 23);

    DBGrid1 = new toolkit::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    Dispoe(Panel_ToolBar, DBGrid1);
    OrdemTab({RadioButton1, Word_Search, DBGrid1});

    Pesquisar2 = CriaMenus(
        DBGrid1, Panel1, QStringLiteral("&Pesquisar"), [this](QObject* s) { Pesquisar1Click(s); },
        [this](QObject* s) { OK1Click(s); }, [this](QObject* s) { Cancela1Click(s); }, "Pesquisar2",
        QStringLiteral("&Localizar"), [this](QObject* s) { Pesquisar2Click(s); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](toolkit::DataGrid*, int column) { DBGrid1TitleClick(column); };
    OnShow = [this](QObject* s) { FormShow(s); };
    DBGrid1->SetDataSet(Query.get());
    RoteiaTeclas();
}

toolkit::Variant TF_PesquisaGlobal::Open()
{
    const auto closeQuery = qScopeGuard([this] { Query->Close(); });
    if (ExecutaModal() != toolkit::ModalResult::OK || !Query->Active())
        return toolkit::Variant::Null();
    std::vector<toolkit::Variant> row;
    for (int i = 0; i < Query->FieldCount(); ++i)
        row.push_back(Query->Fields(i).AsVariant());
    const toolkit::Variant result = Query->Fields(ResultField - 1).AsVariant();
    Results = std::move(row);
    return result;
}

toolkit::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > int(Results.size()))
        throw toolkit::Exception(QStringLiteral("List index out of bounds (%1)").arg(index - 1));
    return Results[index - 1];
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->setVisible(true);
        Word_Search->setFocus();
        DefineParametro();
    } else {
        Panel1->setVisible(false);
        DBGrid1->setFocus();
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::DefineParametro()
{
    // The word as the server upper-cases a text, every letter (accented ones too).
    const QString word = ValorPorRegra(Word_Search->text(), RegraCaixa::Maiusculas).trimmed();
    QString value;
    if (RadioButton2->isChecked())
        value = word + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        value = QLatin1Char('%') + word;
    else
        value = QLatin1Char('%') + word + QLatin1Char('%');
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(value);
}

void TF_PesquisaGlobal::B_OKClick(QObject*) { SetModalResult(toolkit::ModalResult::OK); }

void TF_PesquisaGlobal::B_CancelaClick(QObject*) { SetModalResult(toolkit::ModalResult::Cancel); }

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    DefineParametro();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column) { OrdenaGrid(DBGrid1, Column); }

void TF_PesquisaGlobal::OK1Click(QObject*) { B_OK->Click(); }

void TF_PesquisaGlobal::Cancela1Click(QObject*) { B_Cancela->Click(); }

void TF_PesquisaGlobal::Pesquisar1Click(QObject*) { B_Pesquisa->Click(); }

void TF_PesquisaGlobal::Pesquisar2Click(QObject*)
{
    B_Pesquisa->Click();
    DBGrid1->setFocus();
}

void OrdenaGrid(toolkit::DataGrid* Grid, int Column)
{
    toolkit::WaitCursor hourglass;
    db::Query* query = Grid->DataSet();
    if (!query)
        return;
    const QString field = Grid->ColumnFieldName(Column);
    const QString oldText = query->SQL().Text();
    const std::vector<db::Param> params = query->Params();
    auto restoreParams = [&] {
        for (const db::Param& saved : params)
            if (db::Param* p = query->FindParam(saved.Name()))
                *p = saved;
    };
    query->SQL().Clear();
    query->SQL().Add(TextoOrdenado(oldText, field));
    restoreParams();
    try {
        query->Close();
        query->Open();
    } catch (const std::exception&) {
        toolkit::MessageDlg(QStringLiteral("Erro no filtro!"), toolkit::MsgDlgType::Error, toolkit::MsgDlgBtn::OK);
        query->SQL().Clear();
        query->SQL().SetText(oldText.endsWith(QLatin1Char('\n')) ? oldText.chopped(1) : oldText);
        restoreParams();
        query->Close();
        query->Open();
        toolkit::Abort();
    }
}

// TF_PesquisaGlobal5Report: the lookup window for report filters. The caller fills
// parametrosPesquisa and calls Open, which answers a list of texts: with multiple selection the
// chosen column of every marked row, otherwise every column of the accepted row. Rows carrying an
// active flag can be narrowed to active or inactive ones. The request is reset after every call.
#pragma once

#include "lookup/PesquisaForm.h"
#include "gui/DataGrid.h"

#include <QStringList>
#include <memory>

class QCheckBox;

struct TParametrosPesquisa {
    QString Sql;
    // With multiple selection, the column answered for every marked row, counted from 0 (with
    // the SEL column first, 1 is the first column after it).
    toolkit::Variant ResultField;
    // 1-based among the offered search columns (SEL and the active flag are not offered).
    toolkit::Variant DefaultField;
    // 1-based in the comparison list.
    toolkit::Variant DefaultOperator;
    // Name of the active-flag column in capitals; empty lets Open look for ATIVO.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;  // not consulted: the search panel is always offered
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the rows of parametrosPesquisa.Sql modally. Returns a new list for the caller, or
    // none when the user cancels. A failure inside is absorbed: the request is reset and what
    // was collected so far is returned.
    std::unique_ptr<QStringList> Open();

    QFrame* Panel_ToolBar;
    QFrame* ToolBar2;
    TSpeedButton* B_Localiza;
    QFrame* Panel3;
    QFrame* Panel4;
    QFrame* Panel5;
    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    TSpeedButton* b_SelecionarTodos;
    TSpeedButton* b_DesmarcarTodos;
    TSpeedButton* b_InverterSelecao;
    toolkit::DataGrid* cxGrid1;
    QAction* Localizar1;

    // Grid columns: the check box, nine data columns, the hidden active flag.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;

    void IniciaParametros();
    void MontaConsulta();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Space marks or unmarks the current row (multiple selection).
    void cxGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(int RecNo, int Column, bool Selected, QColor& Text, QColor& Background);

protected:
    void done(int result) override;

private:
    enum class TipoMarca { Todos, Nenhum, Inverte };
    void MarcaLinhas(TipoMarca tipo);
    bool TemLinhas() const;
    bool mostrando_ = false;  // FormShow's search never closes the window
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

// TF_PesquisaGlobal: the older lookup contract. The caller writes the statement into the window's
// query (with the parameter WordSearch when the search panel is offered), sets ResultField and
// WordSearch and calls Open; the search only sets the parameter, and a click on a column title
// toggles between ascending and descending order by editing the statement text. After an
// accepted call every column of the chosen row can be read back with GetResults.
#pragma once

#include "lookup/PesquisaForm.h"
#include "gui/DataGrid.h"

#include <vector>

class QLabel;

class TF_PesquisaGlobal : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Values of every column of the last accepted row, in result order.
    std::vector<toolkit::Variant> Results;
    // 1-based position of the column Open answers.
    int ResultField = 1;
    // Offer the search panel; the statement must then have the parameter WordSearch.
    bool WordSearch = false;

    // Shows the rows modally; the value of column ResultField of the accepted row, or Null.
    toolkit::Variant Open();
    // Column `index` (from 1) of the last accepted row.
    toolkit::Variant GetResults(int index) const;

    QFrame* Panel_ToolBar;
    QFrame* ToolBar1;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    TSpeedButton* B_Pesquisa;
    toolkit::DataGrid* DBGrid1;
    QAction* Pesquisar2;

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);

private:
    // The parameter WordSearch from the word and the chosen mode.
    void DefineParametro();
};

// Orders a data grid's query by the clicked column, toggling ascending and descending; a query
// that fails to open so is put back as it was ("Erro no filtro!") and the action abandoned.
void OrdenaGrid(toolkit::DataGrid* Grid, int Column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;

// TF_PesquisaGlobal5: the general lookup window. It runs the caller's SELECT as an inline view,
// filters it by a typed word compared with a chosen column, orders it by a clicked title and
// returns one column of the accepted row (Null when the user cancels).
//
// The single instance keeps the search word, the case rule and the enabled state of B_Localiza
// from one call of Open to the next; everything else is set anew by each call.
#pragma once

#include "lookup/PesquisaForm.h"
#include "gui/DataGrid.h"

class TF_PesquisaGlobal5 : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of `SQL` modally. ResultField counts the result columns from 1; DefaultField
    // (ROWID counted) and DefaultOperator pre-select the search column and the comparison;
    // OrderField names a result column for the initial ordering. Returns the value of column
    // ResultField of the current row when the user accepts, Null otherwise. A failing statement
    // raises before the window is shown.
    toolkit::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                          const QString& OrderField);

    QFrame* Panel_ToolBar;
    QFrame* ToolBar2;
    TSpeedButton* B_Localiza;
    toolkit::DataGrid* DBGrid1;
    QAction* Localizar1;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1TitleClick(int Column);
    void QueryAfterOpen(db::Query* DataSet);
    void FormShow(QObject* Sender);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

// TF_PesquisaGlobal2: a single-choice lookup window with the caller contract of the general one,
// without an initial ordering, without hiding a ROWID column and without closing by itself after
// a search. Its comparison list starts with "Contendo".
#pragma once

#include "lookup/PesquisaForm.h"
#include "gui/DataGrid.h"

class TF_PesquisaGlobal2 : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // As the general lookup's Open, without OrderField; DefaultOperator counts in this window's
    // comparison order (1 "Contendo", 2 "Iniciado", 3 "Finalizado", 4 "=", ...).
    toolkit::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    QFrame* Panel_ToolBar;
    QFrame* ToolBar1;
    TSpeedButton* B_Pesquisa;
    toolkit::DataGrid* DBGrid1;
    QAction* Localizar1;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1TitleClick(int Column);
    void FormShow(QObject* Sender);
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

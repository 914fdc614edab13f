// What the lookup windows share: the modal result, the query on Data_Base, the context menus that
// take keys before the controls, the search panel's controls and the search that rewrites the
// filter line of the statement.
#pragma once

#include "lookup/PesquisaSql.h"
#include "toolkit/Variant.h"
#include "gui/Dialogs.h"
#include "gui/PopupMenu.h"
#include "ui/SpeedButton.h"

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace db {
class Query;
}

// Styles of the lookup dialogs' Open: the grid alone, or the grid with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TPesquisaForm : public QDialog {
    Q_OBJECT
public:
    explicit TPesquisaForm(QWidget* parent = nullptr);
    ~TPesquisaForm() override;

    // The statement's query, on the database Data_Base.
    std::unique_ptr<db::Query> Query;

    // Components every lookup window has; those of the search panel stay null in a window
    // without column list, comparison list or case rule.
    TSpeedButton* B_OK = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    toolkit::PopupMenu* PopupMenu1 = nullptr;
    toolkit::PopupMenu* PopupMenu2 = nullptr;
    // PopupMenu1's entries.
    QAction* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    // The integer tag every component carries.
    int Tag = 0;

    // Ends the modal loop with this result once the running handler returns.
    void SetModalResult(toolkit::ModalResult result);
    toolkit::ModalResult GetModalResult() const { return modalResult_; }

    // The comparison part of the filter line for a comparison text and a value.
    QString Predicado(const QString& operador, const QString& valor) const { return PredicadoSql(operador, valor); }

protected:
    // Shows the window modally and returns how it ended (Cancel for Esc and the close box).
    toolkit::ModalResult ExecutaModal();

    // A white tool bar of the given height with its buttons' row.
    QFrame* CriaBarra(const char* panelName, const char* barName, int height, QFrame** bar);
    // Every window's first row: the tool bar Panel_ToolBar holding B_OK and B_Cancela.
    QFrame* CriaBarraOkCancela(const char* barName, int okWidth, int cancelaWidth, QFrame** bar);
    // A thin vertical line after the last button of a tool bar's row.
    void SeparadorBarra(QFrame* bar, const char* name);
    TSpeedButton* BotaoBarra(QWidget* bar, const char* name, const QString& caption, const QString& hint, int width);
    QRadioButton* BotaoRegra(QWidget* parent, const char* name, const QString& caption);
    QComboBox* Lista(QWidget* parent, const char* name, int width, const QStringList& items);

    // The search panel Panel1 below the tool bar, `altura` high.
    void CriaPainelPesquisa(int altura);
    // The window from top to bottom: tool bar, search panel Panel1, the grid taking the rest and,
    // when given, a row below it.
    void Dispoe(QWidget* barra, QWidget* grade, QWidget* rodape = nullptr);
    // Tab moves through the controls in this order.
    void OrdemTab(std::initializer_list<QWidget*> controles);

    // PopupMenu1 (Pesquisar1 on F3, OK1 on Enter, Cancela1 on Esc) for the window and the grid,
    // and PopupMenu2 with its one entry (Enter, returned) for `alvoLocalizar`.
    QAction* CriaMenus(QWidget* grade, QWidget* alvoLocalizar, const QString& pesquisar, toolkit::Event aoPesquisar,
                        toolkit::Event aoOk, toolkit::Event aoCancela, const char* nomeLocalizar,
                        const QString& localizar, toolkit::Event aoLocalizar);

    // Replaces the statement by the caller's SELECT wrapped as an inline view between `abertura`
    // and `fechamento`, followed by the filter line and the ordering line.
    void MontaSql(const QString& abertura, const QString& sql, const QString& fechamento);

    // A key down on `controle` that its context menu did not take; the handler sets the key to 0
    // when it used it.
    using KeyDown = std::function<void(int& key, Qt::KeyboardModifiers shift)>;
    void AoTeclar(QWidget* controle, KeyDown handler);

    // The case rule chosen with the radio buttons.
    RegraCaixa Regra() const;
    // Replaces the filter line by one made of the chosen column, comparison, case rule and word.
    void AplicaPalavra();

    // Window events, run through the application object.
    toolkit::Event OnShow;

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // Routes the keys of the window's controls through their context menus first (created by
    // RoteiaTeclas once the controls exist).
    void RoteiaTeclas();
    toolkit::MenuKeyRouter* keys_ = nullptr;

private:
    toolkit::ModalResult modalResult_ = toolkit::ModalResult::None;
    std::map<QWidget*, KeyDown> keyDown_;
};

// Selects entry `index` of a list as the toolkit does: an index outside the list selects nothing.
void SelecionaItem(QComboBox* lista, int index);
// Deletes an entry; the selected entry stays selected, and deleting the selected one leaves none.
void RemoveItem(QComboBox* lista, int index);

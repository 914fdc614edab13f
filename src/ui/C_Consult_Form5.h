// TF_Consult_Form5: a consultation window with the standard consultation buttons and the ordering
// of a grid's query by a clicked column title.
//
// Statements that a consultation window orders carry two marker lines: "/* Clausula WHERE */"
// and "/* Clausula ORDER BY */"; everything from the last ORDER BY marker on is the ordering tail
// that CliqueTitulo replaces. Derived windows follow the contract of TF_Single_Form5 and call
// B_LocalizaClick of the base first from their own.
#pragma once

#include "ui/C_Form5.h"

#include <QString>
#include <memory>

class QPrintDialog;
class QPrinter;

namespace db {
class Query;
}

// The marker lines of statements that windows filter or re-order at run time.
inline const QString kClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Replaces the ordering tail of `query`'s text (or appends the WHERE marker when it has none) by
// the ORDER BY marker and "ORDER BY" the field name quoted as an identifier. Leaves the query
// closed; the caller reopens it.
void OrdenaPorCampo(db::Query& query, const QString& fieldName);

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QFrame* ToolButton1;
    TSpeedButton* B_Localiza;
    TSpeedButton* b_detalhe;
    TSpeedButton* b_imprime;
    TSpeedButton* b_grafico;

    // The print dialog the window holds for its derived windows (the base never opens it);
    // created on first use, since building one asks the print system for its printers.
    QPrintDialog* PrintDialog1();

    // Takes the focus away from every control, so that the one being edited finishes its edit.
    void B_LocalizaClick(QObject* Sender);

    // Orders a grid's query by the column whose title was clicked (its field name), ascending,
    // and opens it again under the wait cursor. A failure to open propagates; the query then
    // stays closed with its new text.
    void CliqueTitulo(db::Query& query, const QString& fieldName);

private:
    std::unique_ptr<QPrinter> printer_;
    QPrintDialog* printDialog_ = nullptr;
};

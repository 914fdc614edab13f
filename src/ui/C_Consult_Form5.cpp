/*
 * Adds the consultation buttons to the base window's tool bar and rewrites a query's ordering when
 * a column title is clicked. CliqueTitulo has OrdenaPorCampo replace the end of the SQL text, then
 * opens the query. The print dialog and its printer are built together on first request and must
 * be released dialog first.
 */
#include "ui/C_Consult_Form5.h"

#include "db/Query.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>

void OrdenaPorCampo(db::Query& query, const QString& fieldName)
{
    db::SqlLines& sql = query.SQL();
    const int marker = sql.LastIndexContaining(kClausulaOrderBy);
    if (marker >= 0) {
        while (sql.Count() > marker)
            sql.Delete(sql.Count() - 1);
    } else {
        sql.Add(kClausulaWhere);
    }
    sql.Add(kClausulaOrderBy);
    QString quoted = fieldName;
    // A quote inside the name is doubled, or it would end the identifier early: A"B becomes
    // "A""B".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sql.Add(QStringLiteral("ORDER BY \"%1\"").arg(quoted));
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    SetBorder(true, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = AddToolDivider("ToolButton1");
    B_Localiza = AddToolButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"),
                               GlyphKind::Find);
    b_detalhe = AddToolButton("b_detalhe", QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"), GlyphKind::Details);
    b_imprime = AddToolButton("b_imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"),
                              GlyphKind::Print);
    b_grafico = AddToolButton("b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"),
                              GlyphKind::Chart);
    b_grafico->setVisible(false);
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
}

TF_Consult_Form5::~TF_Consult_Form5()
{
    // Left to its parent, the dialog would outlive printer_, since members are destroyed before
    // the QWidget base deletes its children.
    delete printDialog_;  // before the printer it works on
}

QPrintDialog* TF_Consult_Form5::PrintDialog1()
{
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = new QPrintDialog(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    QWidget* active = QApplication::focusWidget();
    if (active && active->window() == this)
        active->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(db::Query& query, const QString& fieldName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Also runs when Open throws; override cursors stack, so each one set needs its own restore.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    OrdenaPorCampo(query, fieldName);
    query.Open();
}

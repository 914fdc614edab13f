// TF_ProcessarContabilizacaoInconsistencia: the inconsistencies of a refused accounting posting,
// listed in a grid and printed as a report. The error window creates, shows and releases it.
#pragma once

#include "ui/C_Form5.h"

#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QTreeView;
class QWidget;

namespace db {
class Query;
}
namespace report {
class Label;
class QueryPipeline;
class Report;
}

class InconsistenciaModel;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;  // current company's name, for the report header
    QString sPeriodoContabil;  // period line of the report header

    QFrame* ToolButton1;
    TSpeedButton* B_Imprime;
    QWidget* cxGrid1;                   // the table view and its footer
    QTreeView* cxGrid1DBTableView1;
    QLabel* cxGrid1DBTableView1Footer;  // "Total:" and the row count, under the first column
    std::unique_ptr<db::Query> Q_Inconsistencia;
    std::unique_ptr<report::QueryPipeline> Q_Relatorio;
    std::unique_ptr<report::Report> Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    void FormCreate(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MontaRelatorio();
    void PosicionaRodape();
    InconsistenciaModel* DS_Inconsistencia;
};

// The window of the error handler's run in progress, if any.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

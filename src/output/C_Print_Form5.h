// TF_Print_Form5: the base of the module's report windows. A white tool bar with the report
// buttons, Enter moving to the next field, a guard against a second run while one is in progress,
// and the preview of a derived window's report.
//
// A derived window:
//   1. binds its one report handler to B_Visualiza->OnClick and B_Imprime->OnClick (and to
//      B_Exportar->OnClick, making that button visible), telling the buttons apart by Sender;
//   2. then calls its FormCreate, which calls TF_Print_Form5::FormCreate first: the base captures
//      the handlers bound at that moment and guards them (a handler bound later runs unguarded);
//   3. rebinds OnShow to its own FormShow, which calls TF_Print_Form5::FormShow first;
//   4. in the handler, calls TF_Print_Form5::B_VisualizaClick first, prepares its query and
//      report, and then for B_Visualiza sets the device "Screen" and calls Preview(Sender, report),
//      for B_Imprime sets the device "Printer" and prints the report, and for B_Exportar calls
//      exportar_relatorio with its query, its report and its number of columns.
// It declares Q_OBJECT: the base's caption translations name the window by its class name
// TF_Print_Form5, and a class name of its own keeps the derived window's caption out of them.
#pragma once

#include "gui/Event.h"
#include "gui/Language.h"
#include "ui/SpeedButton.h"

#include <QDialog>
#include <QFrame>
#include <QString>
#include <memory>

class QPrintDialog;
class QPrinter;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace sheet {
class Workbook;
}

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // The client area below the tool bar starts at this height.
    static constexpr int ToolBarHeight = 37;

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QFrame* Bevel_Panel;
    TSpeedButton* B_Visualiza;
    TSpeedButton* B_Imprime;
    TSpeedButton* B_Exportar;
    TSpeedButton* B_Envia;
    TSpeedButton* B_Sair;
    QFrame* ToolButton1;
    // Created by its first use (B_ConfiguraClick): building a print dialog asks the print system
    // for its printers, which a window that never opens it should not wait for.
    QPrintDialog* PrintDialog1 = nullptr;
    toolkit::LanguageTranslator* siLang_F_Print_Form5;

    // Declared for derived windows; nothing in the base reads or writes them.
    db::Query* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // Window events, bound to the base's handlers; a derived window rebinds them to its own.
    toolkit::Event OnShow;
    toolkit::KeyPressEvent OnKeyPress;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void B_VisualizaClick(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);
    void B_ConfiguraClick(QObject* Sender);

    // Shows the report (device type already "Screen") in a modal preview window and returns when
    // the user closes it; the preview window is released on every path.
    void Preview(QObject* Sender, report::Report* Report);

    // Opens the query a report is made of under the report's progress dialog, whose cancel
    // button ends a statement that takes long. A cancelled opening says so and ends the run
    // silently; any other failure propagates.
    void AbreConsultaDoRelatorio(db::Query* Consulta, report::Report* Relatorio);

    // Opens the export dialog for the query (spreadsheet) and the report (PDF) and returns when
    // the dialog is closed.
    void exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
    // The query as a workbook whose first sheet "Relatório" holds its fields, written to
    // `caminho` over an existing file; reports success (offering to open the file) or failure
    // itself and raises nothing.
    void exportar_excel2(db::Query* Q_Registro, const QString& caminho);
    // The query's leading fields (all when NumeroTotalColunas is 0) as a plain table, cells typed
    // by how their text reads; asks before replacing an existing file.
    void exportar_excel(db::Query* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The report as a PDF file; asks before replacing an existing file. The report's device, file
    // and print dialog are what they were before, whatever the outcome.
    void exportar_pdf(report::Report* ppRelatorio, const QString& caminho);

    // The workbook of exportar_excel2, kept by the window: each export through the same window
    // works on it again.
    std::unique_ptr<sheet::Workbook> XLS;

    // Whether a guarded run of B_Visualiza or B_Imprime is in progress.
    bool Running() const { return BotaoClicado; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void Executa(const toolkit::Event& handler, QObject* Sender);
    void AddTranslations();
    // Open a saved spreadsheet without waiting for the program: the desktop's application for
    // the file, else the office suite's spreadsheet, else a warning.
    void abrir_planilha(const QString& arquivo);
    void abrir_excel(const QString& arquivo);       // throws when it cannot start one
    void abrir_openoffice(const QString& arquivo);  // throws when it cannot start one

    bool BotaoClicado = false;
    toolkit::Event EventoVisualizaFilho;
    toolkit::Event EventoImprimeFilho;
    bool centred_ = false;
    std::unique_ptr<QPrinter> printer_;
};

// The hidden instance that the export dialog runs its exports with.
extern TF_Print_Form5* F_Print_Form5;

// TF_RelBalancete: the trial balance window. The user picks a company, its branches, a month and
// the printing options; the report run resolves the branches into key set 1, opens the report
// query and previews, prints or exports the trial balance, optionally numbering its pages as a
// continuation of the company's accounting book.
//
// Without a person at the screen (the batch command) the window is created hidden, FormShow is
// called once, the controls are set as a user would set them, DefineSaida chooses where the next
// runs put the report, and B_Visualiza->Click() (or B_Imprime->Click()) runs the very handler the
// buttons run. Validation messages go through the toolkit's dialogs (a DialogRecorder answers
// them) and end the run with toolkit::EAbort; database errors propagate out of Click().
#pragma once

#include "output/C_Print_Form5.h"

#include "toolkit/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TNumEdit;
class LayoutBalancete;

namespace db {
class Query;
}
namespace report {
class QueryPipeline;
}
namespace toolkit {
class TDBLookupComboBox;
}

class TF_RelBalancete : public TF_Print_Form5 {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate (the company list is opened now); a failure there
    // propagates to the caller.
    explicit TF_RelBalancete(QWidget* parent = nullptr);
    ~TF_RelBalancete() override;

    QLabel* Label1;
    toolkit::TDBLookupComboBox* DBLookupComboBox1;
    QLabel* Label2;
    QPlainTextEdit* MemoFilial;
    TSpeedButton* b_filial;
    QLabel* Label4;
    TNumEdit* NumEdit3;  // month
    QLabel* Label21;
    TNumEdit* NumEdit2;  // year
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox8;  // "Filtrar Classificação"
    QLineEdit* Edit2;
    QCheckBox* CheckBox4;  // "Imprimir até o nível"
    TNumEdit* NumEdit1;
    QCheckBox* CheckBox6;  // "Ocultar contas sem movimentação"
    QCheckBox* CheckBox1;  // signatures
    QCheckBox* CheckBox5;  // without the year-end closing
    QCheckBox* CheckBox2;  // book numbering
    QLabel* Label6;
    QLabel* Label5;        // book number
    QLabel* Label7;
    QLabel* Label8;        // first page of the next print
    QCheckBox* CheckBox3;  // store the last page
    QRadioButton* RadioButton1;  // classification order
    QRadioButton* RadioButton2;  // alphabetical order
    QCheckBox* CheckBox7;  // opening balance
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton3;  // text on the first page only
    QRadioButton* RadioButton4;  // text on every page
    QLineEdit* Edit1;

    std::unique_ptr<db::Query> Q_Empresa;
    std::unique_ptr<db::Query> Q_Impressao;
    std::unique_ptr<db::Query> Q_Filial;
    std::unique_ptr<db::Query> Q_Id;
    std::unique_ptr<db::Query> Q_Liberacao;
    std::unique_ptr<db::Query> Q_Relatorio;
    std::unique_ptr<report::QueryPipeline> BDERelatorio;    // rows of Q_Relatorio
    std::unique_ptr<report::QueryPipeline> ppBDEPipeline2;  // the selected company of Q_Empresa
    std::unique_ptr<LayoutBalancete> Layout;                // ppRelatorio and its elements

    // Company code for which MemoFilial was last filled.
    double empresa = 0;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void DBLookupComboBox1CloseUp(QObject* Sender);
    void b_filialClick(QObject* Sender);
    void MemoFilialKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void CheckBox2Click(QObject* Sender);
    void CheckBox4Click(QObject* Sender);
    void CheckBox7Click(QObject* Sender);
    void CheckBox8Click(QObject* Sender);
    void B_VisualizaClick(QObject* Sender);
    void AtualizaNumeracaoLivro();

    // Print events of ppRelatorio.
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppDetailBand1BeforePrint();
    void ppDetailBand1AfterPrint();
    void ppFooterBand1BeforePrint();
    void BDERelatorioLast();

    // Where the next runs of B_VisualizaClick put the report:
    // - PorBotao: by the button, as the tool bar does (preview, printer, export dialog);
    // - Nenhuma: nowhere; the run stops once Q_Relatorio is open and the header is laid out, and
    //   stores no page number (for reading the rows of Q_Relatorio);
    // - ArquivoPdf: into the PDF file `arquivo`, the pages the preview would show, written beside
    //   it and renamed into place; the page number is stored afterwards as after a preview.
    enum class Saida { PorBotao, Nenhuma, ArquivoPdf };
    void DefineSaida(Saida saida, const QString& arquivo = {});

    // The branch caption of the last run (the header's "Filial:").
    QString LegendaFiliais() const { return legendaFiliais_; }
    // The company selected in the combo (CODIGO_EMPRESA of the current row of Q_Empresa).
    double EmpresaSelecionada() const;

private:
    void CriaControles();
    void CriaRelatorio();
    void ResolveFiliais();
    void AbreRelatorio();
    void LeLiberacao();
    void GravaUltimaPagina();
    void AdicionaLinhaFilial(const QString& linha);
    [[noreturn]] void FalhaFilial(const QString& mensagem);
    toolkit::TDateTime DataInicial() const;

    int32_t empresaMatriz_ = 0;
    QString legendaFiliais_;
    bool paginasGeradas_ = false;  // the run's pages reached their device
    Saida saida_ = Saida::PorBotao;
    QString arquivoSaida_;
};

// The window that Ex_F_RelBalancete created last (while it exists).
extern TF_RelBalancete* F_RelBalancete;

// Page numbering shared by every trial balance window: the pages already used in the accounting
// book before this print (0 without book numbering), and the number of the last page produced.
extern double UltimaPaginaLivro;
extern double UltimaPaginaImpressa;

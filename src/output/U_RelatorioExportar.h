// TF_RelatorioExportar: the export dialog of the report windows. The user picks "Excel" or "PDF"
// and a path and saves: the query goes to a workbook, the report to a PDF file, both through a
// hidden report window that the dialog keeps while it is open. By keys: Tab between the format
// and the path, F3 in the path browses, Enter in it or Alt+S saves, Esc closes.
#pragma once

#include "ui/C_Consult_Form5.h"

#include <QString>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace db {
class Query;
}
namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;  // "Excel", "PDF"
    QLabel* Label11;
    QLineEdit* caminho;
    TSpeedButton* b_arquivo;
    // The save dialog of b_arquivo, while it runs.
    QFileDialog* SaveDialog1 = nullptr;

    // Set by exportar_relatorio before the dialog shows.
    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    // Enter in the path saves; other keys as in every consultation window.
    void FormKeyPress(QObject* Sender, QChar& Key);
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);

    // The extension the save dialog gives a name typed without one, by the chosen format.
    QString DefaultSuffix() const;
    // The file the PDF branch writes for the typed path: ".pdf" appended unless it ends so.
    static QString CaminhoPdf(const QString& caminho);
};

// The export dialog while it is open.
extern TF_RelatorioExportar* F_RelatorioExportar;

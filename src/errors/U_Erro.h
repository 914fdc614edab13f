// TF_Erro: the module's error window. Its Translate is the handler of every exception that leaves
// a window of the module: the database turns the raw message into a text for the user, shown in
// this borderless window with the raw message kept for "Copiar informações técnicas"; a posting
// refused with "CTB_ONLINE" lists its inconsistencies in the inconsistency report instead.
#pragma once

#include "ui/SpeedButton.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1;  // background
    QLabel* Image2;  // exclamation
    QPlainTextEdit* Memo1;
    TSpeedButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // Raw message of the last error shown.
    QString sMensagemTecnica;

    // The application-wide exception handler. Sender is ignored; only the message of E is used.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The lines of Memo1 (none after an empty translation).
    const QStringList& Linhas() const { return linhas_; }
    // Replaces the lines of Memo1 with `text`, split at its line breaks.
    void SetTexto(const QString& text);
    // The text put on the clipboard: both headings, the displayed and the technical message.
    QString InformacoesTecnicas() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MostraInconsistencias();
    QStringList linhas_{QString()};  // one empty line until the first error
};

extern TF_Erro* F_Erro;

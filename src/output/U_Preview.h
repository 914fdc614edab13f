// TF_Preview: the modal window that shows a report on screen, with page navigation, a page
// field, zoom choices, printing, a status line and a context menu with keyboard shortcuts.
#pragma once

#include "report/Viewer.h"
#include "ui/NumEdit.h"
#include "ui/SpeedButton.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Binds the report (its device type already "Screen") to the viewer and shows the window
    // modally, maximised; returns when the window closes.
    void Execute(report::Report* Report);

    // Whether the report has run to the viewer during the current showing (a run that failed
    // does not count: entering the page field again retries it).
    bool Executed() const { return executed_; }

    report::Viewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QFrame* ToolBar1;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Imprime;
    QFrame* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;

    toolkit::Event OnShow;

    void FormShow(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSpeedButton* NavigationButton(QWidget* parent, const char* name, int glyph, const QString& hint,
                                   void (TF_Preview::*handler)(QObject*));
    QAction* MenuItem(const char* name, const QString& caption, const QKeySequence& shortcut,
                      void (TF_Preview::*handler)(QObject*));

    bool executed_ = false;
    bool executing_ = false;  // the report is running to the viewer now
};

// The preview window while it exists.
extern TF_Preview* F_Preview;

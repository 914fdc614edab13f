// TF_Single_Form5: a window with a "Sair" button, Esc to close (the context menu's "&Sair") and
// Enter moving to the next field.
//
// A derived window rebinds OnShow and OnKeyPress to its own FormShow and FormKeyPress (each
// calling the base handler of the same name first), calls its own FormCreate (which calls
// TF_Single_Form5::FormCreate first) at the end of its constructor and its own FormDestroy at
// the start of its destructor.
#pragma once

#include "gui/Event.h"
#include "ui/C_Global_Form5.h"

class KeyPreviewFilter;
class QAction;
class QMenu;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    TSpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;  // "&Sair", shortcut Esc

    // Window events, bound to the base's handlers; a derived window rebinds them to its own.
    toolkit::Event OnShow;
    toolkit::KeyPressEvent OnKeyPress;

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void B_SairClick(QObject* Sender);
    void Sair1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyPreviewFilter* keyPreview_;
};

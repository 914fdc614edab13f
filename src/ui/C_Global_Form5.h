// TF_Global_Form5: the common look of the module's data-entry and consultation windows, a white
// tool-bar strip at the top. Derived windows put their buttons on ToolBar1 with AddToolButton.
#pragma once

#include "ui/ToolBar.h"

#include <QDialog>

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // The client area below the tool bar starts at this height.
    static constexpr int ToolBarHeight = ToolBarStrip::Height;

    QFrame* Panel_ToolBar;
    QFrame* Bevel_Panel;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QFrame* Panel_Separator_1;

    // Appends to ToolBar1, after the controls already there.
    TSpeedButton* AddToolButton(const char* name, const QString& caption, const QString& hint, GlyphKind glyph);
    QFrame* AddToolDivider(const char* name);

protected:
    // A fixed border (this window's) or a sizeable one with the given title-bar boxes.
    void SetBorder(bool sizeable, Qt::WindowFlags boxes);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ToolBarStrip strip_;
    bool centred_ = false;
};

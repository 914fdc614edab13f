// TNumEdit: a single-line edit for one number with fixed decimals, sign toggling, a range
// checked on exit and the value shown formatted while the control has no focus.
#pragma once

#include "gui/Event.h"

#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The number the text denotes; never fails (only digits, the first decimal separator and a
    // leading minus sign count).
    double Value() const;
    void SetValue(double value);

    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals);  // 0..255; rewrites the text with the new count

    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);  // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter

    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);

    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }

    // Characters the user may type; 0 = no limit. Text set by the program is not cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }

    // Text in fixed format (no grouping) and in number format (grouped) of the current value.
    QString FixedText() const;
    QString DisplayText() const;  // what the control shows while unfocused
    // The text the last paint drew itself; empty when the edit painted itself (focused).
    QString LastPaintedText() const { return lastPainted_; }

    toolkit::Event OnOutOfRange;
    toolkit::Event OnEnter;
    toolkit::Event OnExit;
    toolkit::Event OnChange;
    toolkit::Event OnClick;
    toolkit::KeyPressEvent OnKeyPress;
    toolkit::KeyEvent OnKeyDown;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double StrToValue(const QString& text) const;
    void FilterKey(QChar& key);
    void ToggleSign(QChar& key);
    void TypeDecimalSeparator(QChar& key);
    void LimitDecimals(QChar& key);
    bool CheckRange();
    void Reject(QChar& key);
    void Insert(QChar key);
    void Paste();
    bool Fits(const QString& text) const;
    QRect TextArea() const;
    int SelStart() const;
    int SelLength() const;
    void SetTextKeepingLimits(const QString& text);

    int decimals_ = 2;
    Qt::Alignment alignment_ = Qt::AlignRight;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    int maxLength_ = 0;
    bool entered_ = false;        // focus entered through focusInEvent and not yet left
    bool focusedByMouse_ = false; // the pending mouse press is the one that gave the focus
    QString lastPainted_;
};

// Working a window by keys alone: the Alt+letter commands it offers and whether two of them take
// one letter, and waiting for what a key starts (a button pressed by its letter clicks a moment
// later).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

namespace testsupport {

// "Alt+S: B_Localiza B_Sair" for every letter that more than one visible, enabled control of the
// window answers to with Alt (buttons, group boxes, labels that lead to a field); empty when none.
inline std::string MnemonicClashes(QWidget* window)
{
    QMap<QString, QStringList> owners;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabledTo(window))
            continue;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            text = group->title();
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            text = label->text();
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (!mnemonic.isEmpty())
            owners[mnemonic.toString()] << w->objectName();
    }
    QStringList clashes;
    for (auto it = owners.begin(); it != owners.end(); ++it)
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char(' '));
    return clashes.join(QStringLiteral("; ")).toStdString();
}

// A key pressed where the focus is, as the user presses it.
inline void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus ? focus : QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, Qt::Key(key), modifiers);
}

inline void TypeText(const QString& text)
{
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, text);
}

// Lets the event loop run until `done` holds (at most a few seconds); whether it did.
inline bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

} // namespace testsupport

#pragma once
// Typing into widgets in tests, through the same key events a keyboard sends.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testkeys {

inline void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

inline void type(QWidget* w, const QString& s)
{
    for (QChar c : s) key(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
}

} // namespace testkeys

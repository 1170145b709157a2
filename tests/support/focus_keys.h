#pragma once
// Keys typed as the keyboard sends them: to whatever widget holds the
// application's focus, so that a key the window routes to the wrong widget
// is lost in the test as it is on screen. Needs Qt's test library.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace focuskeys {

inline QWidget* focused() { return QApplication::focusWidget(); }

// A key with its modifiers, to the focused widget.
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* f = focused()) QTest::keyClick(f, k, mods);
}

// Letters, digits and signs as their keys; any other character (Chinese)
// as an input method hands it on: a key without a code, the character as
// its text.
inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* f = focused();
        if (!f) return;
        if (c.unicode() < 0x80) {
            QTest::keyClick(f, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f, &release);
    }
}

} // namespace focuskeys

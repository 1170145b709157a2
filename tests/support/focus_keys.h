#pragma once
// Keys typed as the keyboard sends them: to whatever widget holds the
// application's focus, so that a key the window routes to the wrong widget
// is lost in the test as it is on screen. Needs Qt's test library.
#include "runtime/messagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

namespace focuskeys {

inline QWidget* focused() { return QApplication::focusWidget(); }

// A key with its modifiers, to the focused widget.
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* f = focused()) QTest::keyClick(f, k, mods);
    QCoreApplication::processEvents();
}

// Letters, digits and signs as their keys; any other character (Chinese)
// as an input method hands it on: a key without a code, the character as
// its text. What the keys queue runs before the next key, as between two
// keystrokes on screen.
inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* f = focused();
        if (!f) return;
        if (c.unicode() < 0x80) {
            QTest::keyClick(f, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &release);
        }
        QCoreApplication::processEvents();
    }
}

// A scripted message service whose boxes take the focus while they are up,
// as a box on screen does: the window that asked loses its focus for the
// time of the box and gets it back afterwards.
class FocusTakingBoxes : public rt::ScriptedMessageService {
public:
    int show(const rt::MessageRequest& request) override
    {
        QWidget* window = QApplication::activeWindow();
        QPushButton box(QString::fromStdString(request.text));
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus();
        QCoreApplication::processEvents();
        const int answer = rt::ScriptedMessageService::show(request);
        box.hide();
        if (window) QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
        return answer;
    }
};

} // namespace focuskeys

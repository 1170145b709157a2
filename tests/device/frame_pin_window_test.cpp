// The frame's picture PIN window driven headless through its widgets: the
// background of the device type under the boxes and pictures, a pre-filled
// PIN masked and selected, the number box out of reach, Enter and Esc
// inert, and the frame session's own PIN cache written on OK only.
#include "device/nvo_skpcmd.h"
#include "device/pin_entry_window.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "tests/device/pin_window_driver.h"
#include "tests/device/skpcmd_fake.h"
#include "tests/support/keys.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

QLineEdit* edit(rt::Control& c) { return qobject_cast<QLineEdit*>(c.widget()); }

void key(QWidget* target, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void click(QWidget* target)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Whether the control is what the user meets at its middle.
bool onTop(w_skp_welcome& w, rt::Control& c)
{
    QWidget* at = w.widget()->childAt(c.widget()->geometry().center());
    return at && (at == c.widget() || c.widget()->isAncestorOf(at));
}

using FramePinWindow = PinWindowTest<w_skp_welcome>;

TEST_F(FramePinWindow, TheBackgroundFollowsTheDeviceTypeUnderTheBoxesAndPictures)
{
    const struct { int type; bool taxControl; } cases[] = {{0, true}, {1, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        w_skp_welcome w(cache);
        bool checked = false;
        const str_opendisk reply = run(w, request(c.type), {[&](w_skp_welcome& win) {
            EXPECT_EQ(win.p_skp.visible(), c.taxControl);
            EXPECT_EQ(win.p_csp.visible(), !c.taxControl);
            for (rt::Control* top : {static_cast<rt::Control*>(&win.sle_skpbh),
                                     static_cast<rt::Control*>(&win.sle_passwd),
                                     static_cast<rt::Control*>(&win.p_ok), static_cast<rt::Control*>(&win.p_cancel)})
                EXPECT_TRUE(onTop(win, *top)) << top->name();
            EXPECT_EQ(edit(win.sle_skpbh)->text().toStdString(), "661000000001");
            checked = true;
        }});
        EXPECT_TRUE(checked);
        EXPECT_EQ(reply.value, -1);
    }
    EXPECT_TRUE(cached.empty());
}

TEST_F(FramePinWindow, APreFilledPinIsMaskedSelectedAndReplacedByTyping)
{
    w_skp_welcome w(cache);
    const str_opendisk reply = run(w, request(0, "4321"), {[](w_skp_welcome& win) {
        QLineEdit* pin = edit(win.sle_passwd);
        EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
        EXPECT_EQ(pin->selectedText().toStdString(), "4321");
        key(pin, Qt::Key_9, "9");
        key(pin, Qt::Key_8, "8");
        EXPECT_EQ(pin->text().toStdString(), "98");
        click(win.p_ok.widget());
    }});
    EXPECT_EQ(reply.value, 0);
    EXPECT_EQ(reply.passwd, "98");
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].pin, "98");
    EXPECT_EQ(cached[0].number, "661000000001");
    EXPECT_EQ(cached[0].type, 0);
    EXPECT_EQ(cached[0].taxapp, 2);
}

// The PIN box puts letters in capitals as they are typed or offered, and
// hands the PIN over that way; Cancel still hands back what arrived.
TEST_F(FramePinWindow, APinWithSmallLettersIsHandedOverInCapitals)
{
    const struct {
        const char* offered;
        const char* typed;     // key by key, after the offered PIN is replaced
        const char* shown;
        bool confirm;
    } cases[] = {
        {"", "aB3dE6gH", "AB3DE6GH", true},
        {"", "x1y2z3ä", "X1Y2Z3Ä", true},
        {"ab12", "", "AB12", true},
        {"ab12", "", "AB12", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + "/" + c.typed);
        cached.clear();
        w_skp_welcome w(cache);
        std::string shown;
        const str_opendisk reply = run(w, request(0, c.offered), {[&](w_skp_welcome& win) {
            QLineEdit* pin = edit(win.sle_passwd);
            testkeys::type(pin, QString::fromUtf8(c.typed));
            shown = pin->text().toStdString();
            if (c.confirm)
                click(win.p_ok.widget());
        }});
        EXPECT_EQ(shown, c.shown);
        if (c.confirm) {
            EXPECT_EQ(reply.value, 0);
            EXPECT_EQ(reply.passwd, c.shown);
            ASSERT_EQ(cached.size(), 1u);
            EXPECT_EQ(cached[0].pin, c.shown);
        } else {
            EXPECT_EQ(reply.value, -1);
            EXPECT_EQ(reply.passwd, c.offered);
            EXPECT_TRUE(cached.empty());
        }
    }
}

TEST_F(FramePinWindow, TheNumberBoxCannotBeEditedOrReachedAndEnterAndEscDoNothing)
{
    w_skp_welcome w(cache);
    bool stayedOpen = false;
    const str_opendisk reply = run(w, request(1, "1"), {[&](w_skp_welcome& win) {
        QLineEdit* number = edit(win.sle_skpbh);
        EXPECT_TRUE(number->isReadOnly());
        EXPECT_FALSE(number->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(edit(win.sle_passwd)->focusPolicy() & Qt::TabFocus);
        for (QWidget* target : {static_cast<QWidget*>(edit(win.sle_passwd)), win.widget()}) {
            key(target, Qt::Key_Return);
            key(target, Qt::Key_Enter);
            key(target, Qt::Key_Escape);
        }
        stayedOpen = win.isOpen() && win.visible();
    }});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(reply.value, -1);
    EXPECT_EQ(reply.passwd, "1");   // Cancel hands back what arrived
    EXPECT_TRUE(cached.empty());
}

TEST_F(FramePinWindow, AnEmptyPinKeepsTheWindowOpenAndABlankIsAPin)
{
    w_skp_welcome w(cache);
    const str_opendisk reply = run(w, request(0), {[](w_skp_welcome& win) { click(win.p_ok.widget()); },
                                                   [](w_skp_welcome& win) {
                                                       EXPECT_TRUE(win.isOpen());
                                                       edit(win.sle_passwd)->setText(" ");
                                                       click(win.p_ok.widget());
                                                   }});
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "口令字符串长度为１－８位字符！");
    EXPECT_EQ(reply.value, 0);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].pin, " ");
}

// The frame session opens its picture window itself when the installation
// has the artwork, and the PIN goes into that session's cache.
TEST_F(FramePinWindow, TheFrameSessionAsksInItsPictureWindowAndCachesOnOkOnly)
{
    const fitest::TempFolder dir("fi_frame_pin_");
    fs::create_directories(dir / "image");
    for (const char* f : {"p_税控盘登陆界面_税控盘.jpg", "p_税控盘登陆界面_报税盘.jpg"})
        std::ofstream(dir / "image" / f) << "not a picture";
    const std::string savedDir = rt::installDir();
    rt::setInstallDir(dir.string());

    FakeSkp fake;
    fake.script("opendisk", 0, "6610000000010102");
    nvo_skpcmd session(fake);
    session.of_initial_datastore();

    std::string answer;   // "": cancel, else the PIN typed
    std::vector<std::string> windows;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->objectName() != "w_skp_welcome") continue;
            windows.push_back(top->objectName().toStdString());
            if (answer.empty()) {
                click(top->findChild<QWidget*>("p_cancel"));
                return;
            }
            auto* pin = top->findChild<QLineEdit*>("sle_passwd");
            ASSERT_NE(pin, nullptr);
            pin->setText(QString::fromStdString(answer));
            click(top->findChild<QWidget*>("p_ok"));
            return;
        }
    });
    timer.start(5);
    std::string opened, info;
    EXPECT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), -1);
    EXPECT_EQ(session.ids_disk->rowcount(), 0);
    answer = "24681357";
    EXPECT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), 1) << info;
    timer.stop();
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_EQ(fake.count("checkpin 0 24681357"), 1u);
    std::string pin;
    EXPECT_TRUE(session.of_other_get_passwd("661000000001", 0, 1, pin));
    EXPECT_EQ(pin, "24681357");

    rt::setInstallDir(savedDir);
}

}  // namespace

// The PIN windows driven headless: the length rule, what OK and Cancel hand
// back and cache, the texts per device type, the refusal hint, and the
// session opening a disk through the real window. Also the toolbar pieces.
#include "device/nvo_skpcmd_inherit.h"
#include "device/pin_entry_window.h"
#include "base/uo_toolbar.h"
#include "device/w_public_wait.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "tests/device/pin_window_driver.h"
#include "tests/device/skpcmd_fake.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

struct PinWindow : PinWindowTest<pin_entry_window> {
    static std::function<void(pin_entry_window&)> type(std::string pin)
    {
        return [pin](pin_entry_window& w) { w.sle_passwd.setText(pin); };
    }
    static std::function<void(pin_entry_window&)> ok()
    {
        return [](pin_entry_window& w) { w.ok_clicked(); };
    }
};

TEST_F(PinWindow, PinsOfOneToEightCharactersAreTakenAsTyped)
{
    for (const std::string pin : {"1", "aB3dE6gH", " "}) {
        cached.clear();
        w_skp_welcome0 w(cache);
        const str_opendisk reply = run(w, request(0), {type(pin), ok()});
        EXPECT_EQ(reply.value, 0) << pin;
        EXPECT_EQ(reply.passwd, pin);
        EXPECT_EQ(reply.disknumber, "661000000001");
        ASSERT_EQ(cached.size(), 1u) << pin;
        EXPECT_EQ(cached[0].pin, pin);   // never upper-cased, never trimmed
        EXPECT_EQ(cached[0].number, "661000000001");
        EXPECT_EQ(cached[0].type, 0);
        EXPECT_EQ(cached[0].taxapp, 2);
    }
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(PinWindow, WrongLengthsAreRefusedAndTheWindowStaysOpen)
{
    struct Case {
        const char* what;
        std::string offered;
        std::string typed;
    } cases[] = {
        {"empty", "", ""},
        {"nine characters offered", "123456789", "123456789"},
    };
    for (const Case& c : cases) {
        cached.clear();
        boxes.clear();
        w_skp_welcome0 w(cache);
        bool stillOpen = false;
        const str_opendisk reply =
            run(w, request(0, c.offered),
                {type(c.typed), ok(), [&](pin_entry_window& win) { stillOpen = win.isOpen(); }});
        EXPECT_TRUE(stillOpen) << c.what;
        ASSERT_EQ(boxes.callCount(), 1u) << c.what;
        EXPECT_EQ(boxes.lastCall().title, "提示信息");
        EXPECT_EQ(boxes.lastCall().text, "口令字符串长度为１－８位字符！");
        EXPECT_EQ(boxes.lastCall().icon, rt::Icon::Exclamation);
        // The run ends with Cancel: nothing cached, the offered PIN comes back.
        EXPECT_EQ(reply.value, -1) << c.what;
        EXPECT_EQ(reply.passwd, c.offered);
        EXPECT_TRUE(cached.empty()) << c.what;
    }
}

TEST_F(PinWindow, TheKeyboardTakesAtMostEightCharacters)
{
    w_skp_welcome0 w(cache);
    int limit = -1;
    run(w, request(0), {[&](pin_entry_window& win) { limit = win.sle_passwd.limit(); }});
    EXPECT_EQ(limit, 8);
}

TEST_F(PinWindow, TextsFollowTheDeviceType)
{
    struct Case {
        int type;
        const char* label;
        const char* title;
    } cases[] = {{0, "税控盘编号：", "欢迎使用税控盘"}, {1, "报税盘编号：", "欢迎使用报税盘"},
                 {5, "报税盘编号：", "欢迎使用报税盘"}};
    for (const Case& c : cases) {
        w_skp_welcome0 w(cache);
        std::string label, title, number;
        bool numberEditable = true;
        run(w, request(c.type), {[&](pin_entry_window&) {
                label = w.st_skpbh.text();
                title = w.st_title.text();
                number = w.sle_skpbh.text();
                numberEditable = !w.sle_skpbh.displayOnly();
            }});
        EXPECT_EQ(label, c.label) << c.type;
        EXPECT_EQ(title, c.title) << c.type;
        EXPECT_EQ(number, "661000000001");
        EXPECT_FALSE(numberEditable);
    }
}

TEST_F(PinWindow, TheRefusalOfTheLastPinIsShown)
{
    w_skp_welcome w(cache);
    w.setHint("口令输入错误，还有 2 次输入口令机会！");
    bool shown = false, csp = false;
    std::string hint;
    run(w, request(1), {[&](pin_entry_window&) {
            shown = w.st_hint.visible();
            hint = w.st_hint.text();
            csp = w.p_csp.visible() && !w.p_skp.visible();
        }});
    EXPECT_TRUE(shown);
    EXPECT_EQ(hint, "口令输入错误，还有 2 次输入口令机会！");
    EXPECT_TRUE(csp);

    w_skp_welcome0 plain(cache);
    run(plain, request(0), {[&](pin_entry_window&) { shown = plain.st_hint.visible(); }});
    EXPECT_FALSE(shown);
}

TEST_F(PinWindow, PictureWindowConfirmsByItsPicture)
{
    w_skp_welcome w(cache);
    const str_opendisk reply = run(w, request(0), {type("12345678"), [](pin_entry_window& win) {
                                                        static_cast<w_skp_welcome&>(win).p_ok.clicked();
                                                    }});
    EXPECT_EQ(reply.value, 0);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].pin, "12345678");
}

TEST_F(PinWindow, SessionOpensADiskWithThePinTypedInItsWindow)
{
    FakeSkp fake;
    fake.script("opendisk", 0, "6610000000010102");
    nvo_skpcmd_inherit session(fake);
    session.of_initial_datastore();
    // The prompt is the picture window, typed into and confirmed.
    session.setPinPrompt([&](str_opendisk& r, const std::string& hint) {
        w_skp_welcome w([&](const std::string& n, int t, int a, const std::string& p) { session.of_insert_row(n, t, a, p); });
        w.setHint(hint);
        r = run(w, r, {type("5678abcd"), ok()});
    });
    std::string opened, info;
    ASSERT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), 1) << info;
    EXPECT_EQ(opened, "661000000001");
    EXPECT_EQ(fake.count("checkpin 0 5678ABCD"), 1u);   // the picture window's box holds capitals
    ASSERT_EQ(session.ids_disk->rowcount(), 1);
}

TEST_F(PinWindow, SessionsOwnPromptTakesThePinTypedIntoItsBox)
{
    FakeSkp fake;
    fake.script("opendisk", 0, "6610000000010102");
    nvo_skpcmd_inherit session(fake);   // its own prompt: no artwork here, so the plain window
    session.of_initial_datastore();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            QLineEdit* pin = nullptr;
            for (QLineEdit* e : top->findChildren<QLineEdit*>())
                if (e->echoMode() == QLineEdit::Password) pin = e;
            if (!pin) continue;
            pin->setText("9z8y7x6w");
            for (QPushButton* b : top->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8("确定")) b->click();
        }
    });
    timer.start(5);
    std::string opened, info;
    ASSERT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), 1) << info;
    timer.stop();
    EXPECT_EQ(fake.count("checkpin 0 9z8y7x6w"), 1u);
    ASSERT_EQ(session.ids_disk->rowcount(), 1);
    EXPECT_EQ(session.ids_disk->getitemstring(1, "passwd"), "9z8y7x6w");
}

TEST(ToolbarPieces, SeparatorLinesFollowItsHeight)
{
    rt::ensureApplication();
    w_public_wait host;
    for (const auto& [height, end] : std::vector<std::pair<int, int>>{{260, 236}, {500, 476}}) {
        uo_toolbar_space space(host, "uo_space");
        space.resize(18, height);
        space.of_resize();
        EXPECT_EQ(space.ln_1.endY(), end);
        EXPECT_EQ(space.ln_2.endY(), end);
        EXPECT_EQ(space.ln_1.beginY(), 12);
    }
    uo_toolbar bar(host, "uo_toolbar");
    EXPECT_EQ(bar.width(), 4498);
    EXPECT_EQ(bar.height(), 304);
    for (const rt::Line* l : {&bar.ln_1, &bar.ln_2, &bar.ln_3, &bar.ln_4}) EXPECT_FALSE(l->visible());
    uo_toolbar_button button(bar, "pb_1");
    EXPECT_EQ(button.width(), 361);
    EXPECT_EQ(button.height(), 284);
    EXPECT_EQ(button.text(), "");
    EXPECT_EQ(uo_toolbar_button::kSlotX[2], 887);
}

}  // namespace

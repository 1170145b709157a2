// The two device PIN windows and their choice window on the simulated disks,
// headless with scripted message boxes: counting the invoice types per tax
// application, the length checks, the choice of the application, the change
// on the disk and the frame session's cached PIN following it, a wrong old
// PIN, a disk swapped before OK, a missing disk.
#include "frame/frame_globals.h"
#include "frame/frame_windows.h"
#include "frame/w_system_skpkl_modify.h"
#include "frame/w_system_skpkl_tips.h"
#include "frame_fixture.h"
#include "tests/support/focus.h"
#include "sim/disk/setup.h"
#include "tests/support/shown_boxes.h"

#include <QTimer>

#include <any>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> shown(const rt::ScriptedMessageService& m) { return fitest::shownBoxes(m); }

class PinChange : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        frm::registerFrameWindows();
        gs_yhlx = "1";
        frm::createDeviceSession();
    }
    void TearDown() override
    {
        frm::dropDeviceSession();
        rt::registerWindowClass("w_system_skpkl_tips", [] { return std::make_unique<w_system_skpkl_tips>(); });
        disks.reset();
        FrameInstallation::TearDown();
    }
    void makeDisks(const simdisk::DiskSpec& spec)
    {
        disks = std::make_unique<simdisk::TempSimDisk>(spec);
        disks->useForThisProcess();
    }
    // Whether the disk of `type` takes `pin` for tax application `app`.
    bool diskTakes(int type, int app, const std::string& pin)
    {
        rt::ScriptedMessageService quiet;
        rt::ScopedMessageService scope(quiet);
        nvo_skpcmd0 cmd;
        std::string number, info;
        if (!cmd.of_public_getdiskno(type, number, false, info)) return false;
        const bool ok = cmd.of_public_selecttaxapp(type, app) && cmd.of_public_checkpin(type, pin, false, info);
        cmd.of_public_closedisk(type);
        return ok;
    }
    std::string cached(const std::string& disk, int app)
    {
        std::string pin;
        frm::gnvo_skpcmd->of_other_get_passwd(disk, 0, app, pin);
        return pin;
    }
    // Opens the window, types the two PINs, presses OK `presses` times; the
    // boxes shown and whether the window was still open afterwards.
    struct Run {
        std::vector<std::string> boxes;
        std::string shownNumber;
        bool opened = false;
    };
    Run change(w_system_skpkl_modify& w, const std::string& oldPin, const std::string& newPin, int presses = 1,
               const std::function<void()>& before = {})
    {
        Run r;
        messages.clear();
        openAndRun(w, [&] {
            r.opened = true;
            r.shownNumber = w.sle_bh.text();
            if (before) before();
            w.sle_passwd_old.setText(oldPin);
            w.sle_passwd_new.setText(newPin);
            for (int i = 0; i < presses; ++i) w.p_ok_clicked();
            EXPECT_EQ(w.sle_passwd_new.text(), newPin);   // the fields keep what was typed
            w.p_exit_clicked();
        });
        r.boxes = shown(messages);
        return r;
    }
    std::unique_ptr<simdisk::TempSimDisk> disks;
};

TEST_F(PinChange, OneApplicationChangesWithoutAskingAndTheSessionFollows)
{
    for (int app : {1, 2}) {
        simdisk::DiskSpec spec;
        spec.taxApps = {app};
        makeDisks(spec);
        frm::gnvo_skpcmd->of_insert_row(spec.diskNumber, 0, app, spec.pin);
        bool asked = false;
        rt::registerWindowClass("w_system_skpkl_tips", [&] {
            asked = true;
            return std::make_unique<w_system_skpkl_tips>();
        });
        w_system_skpkl_modify w;
        const Run r = change(w, spec.pin, "1234");
        EXPECT_EQ(r.shownNumber, spec.diskNumber);
        EXPECT_EQ(r.boxes, std::vector<std::string>{"提示信息|口令修改成功！"}) << app;
        EXPECT_FALSE(asked);
        EXPECT_EQ(w.ii_taxpp, app);
        EXPECT_TRUE(diskTakes(0, app, "1234"));
        EXPECT_EQ(cached(spec.diskNumber, app), "1234");
    }
}

TEST_F(PinChange, TheReportingDiskWindowChangesTheReportingDisk)
{
    simdisk::DiskSpec spec;
    makeDisks(spec);
    w_system_cspkl_modify w;
    EXPECT_EQ(w.className(), "w_system_cspkl_modify");
    EXPECT_EQ(w.sle_bh.name(), "sle_cspbh");
    const Run r = change(w, spec.pin, "abcdefgh");
    EXPECT_EQ(r.shownNumber, spec.reportingNumber);
    EXPECT_EQ(r.boxes, std::vector<std::string>{"提示信息|口令修改成功！"});
    EXPECT_TRUE(diskTakes(1, 1, "abcdefgh"));
    EXPECT_TRUE(diskTakes(0, 1, spec.pin));
    EXPECT_EQ(cached(spec.reportingNumber, 1), "abcdefgh");
}

TEST_F(PinChange, TheLengthsAreCheckedFirstWithTheFocusOnTheField)
{
    makeDisks(simdisk::DiskSpec());
    const struct { const char* old; const char* neu; const char* focus; } cases[] = {
        {"", "1234", "sle_passwd_old"}, {"", "", "sle_passwd_old"}, {"88888888", "", "sle_passwd_new"}};
    for (const auto& c : cases) {
        w_system_skpkl_modify w;
        std::string focus;
        messages.clear();
        openAndRun(w, [&] {
            w.sle_passwd_old.setText(c.old);
            w.sle_passwd_new.setText(c.neu);
            w.p_ok_clicked();
            focus = fitest::focusedControl(w);
            w.p_exit_clicked();
        });
        EXPECT_EQ(shown(messages), std::vector<std::string>{"提示信息|口令长度为１－８位字符！"}) << c.old << "/" << c.neu;
        EXPECT_EQ(focus, c.focus) << c.old << "/" << c.neu;
    }
    EXPECT_TRUE(diskTakes(0, 1, simdisk::DiskSpec().pin));
    // The fields take no ninth character.
    w_system_skpkl_modify w;
    w.sle_passwd_old.setText("123456789");
    w.sle_passwd_new.setText("abcdefghi");
    EXPECT_EQ(w.sle_passwd_old.text(), "12345678");
    EXPECT_EQ(w.sle_passwd_new.text(), "abcdefgh");
}

TEST_F(PinChange, TwoApplicationsAskEveryTimeAndACancelTouchesNothing)
{
    simdisk::DiskSpec spec;
    spec.taxApps = {1, 2};
    makeDisks(spec);
    std::vector<std::optional<std::string>> answers = {std::string("0"), std::nullopt, std::string("2")};
    size_t asked = 0;
    // The choice window answers from the script: "0" cancels, none is a close by the window system.
    struct Scripted : w_system_skpkl_tips {
        std::optional<std::string> answer;
        long open() override
        {
            w_system_skpkl_tips::open();
            post("answer", [this] {
                if (!answer) {
                    rt::close(*this);
                } else if (*answer == "0") {
                    p_exit_clicked();
                } else {
                    rb_1.setChecked(*answer == "1");
                    rb_2.setChecked(*answer == "2");
                    p_ok_clicked();
                }
            });
            return 0;
        }
    };
    rt::registerWindowClass("w_system_skpkl_tips", [&] {
        auto w = std::make_unique<Scripted>();
        w->answer = answers.at(asked++);
        return w;
    });
    w_system_skpkl_modify w;
    const Run r = change(w, spec.pin, "2222", 3);
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(w.ii_fplx[1], 1);
    EXPECT_EQ(w.ii_fplx[2], 1);
    EXPECT_EQ(r.boxes, std::vector<std::string>{"提示信息|口令修改成功！"});
    EXPECT_TRUE(diskTakes(0, 2, "2222"));
    EXPECT_EQ(cached(spec.diskNumber, 2), "2222");
}

TEST_F(PinChange, AWrongOldPinAndASecondPressAfterAChange)
{
    simdisk::DiskSpec spec;
    makeDisks(spec);
    w_system_skpkl_modify w;
    const Run wrong = change(w, "00000000", "1234");
    ASSERT_EQ(wrong.boxes.size(), 1u);
    EXPECT_EQ(wrong.boxes[0].rfind("提示信息", 0), 0u) << wrong.boxes[0];
    EXPECT_NE(wrong.boxes[0].find("口令输入错误"), std::string::npos) << wrong.boxes[0];
    EXPECT_TRUE(diskTakes(0, 1, spec.pin));

    w_system_skpkl_modify again;
    const Run twice = change(again, spec.pin, "1234", 2);
    ASSERT_EQ(twice.boxes.size(), 2u);
    EXPECT_EQ(twice.boxes[0], "提示信息|口令修改成功！");
    EXPECT_NE(twice.boxes[1], "提示信息|口令修改成功！");   // the disk now holds the new PIN
    EXPECT_TRUE(diskTakes(0, 1, "1234"));
}

TEST_F(PinChange, ADiskSwappedBeforeOkIsRefused)
{
    simdisk::DiskSpec spec;
    makeDisks(spec);
    simdisk::DiskSpec other = spec;
    other.diskNumber = "661000000009";
    w_system_skpkl_modify w;
    const Run r = change(w, spec.pin, "1234", 1, [&] { ASSERT_TRUE(simdisk::createDisks(disks->root(), other)); });
    EXPECT_EQ(r.boxes, std::vector<std::string>{"提示信息|请联接编号为的 661000000001 税控盘！"});
    EXPECT_TRUE(diskTakes(0, 1, spec.pin));
}

TEST_F(PinChange, TheWindowClosesItselfWhenItCannotWork)
{
    struct Case {
        const char* what;
        std::function<simdisk::DiskSpec()> spec;
        int type;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no reporting disk",
         [] {
             simdisk::DiskSpec s;
             s.reportingNumber.clear();
             return s;
         },
         1, {"提示信息|无法连接报税盘！"}},
        {"no invoice type",
         [] {
             simdisk::DiskSpec s;
             s.invoiceTypes.clear();
             return s;
         },
         0, {"出错信息|税控盘未被初始化！"}},
    };
    for (const Case& c : cases) {
        makeDisks(c.spec());
        messages.clear();
        std::unique_ptr<w_system_skpkl_modify> w =
            c.type == 0 ? std::make_unique<w_system_skpkl_modify>() : std::make_unique<w_system_cspkl_modify>();
        bool ran = false;
        openAndRun(*w, [&] { ran = true; });
        EXPECT_FALSE(w->isOpen()) << c.what;
        EXPECT_EQ(shown(messages), c.boxes) << c.what;
    }
    // Without the tax-control disk even the reporting-disk window cannot count.
    disks.reset();
    messages.clear();
    w_system_cspkl_modify w;
    openAndRun(w, [] {});
    EXPECT_FALSE(w.isOpen());
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "出错信息");
}

TEST_F(PinChange, TheChoiceWindowAnswersOneTwoOrZero)
{
    struct Case {
        const char* what;
        std::function<void(w_system_skpkl_tips&)> act;
        const char* answer;
    } cases[] = {
        {"OK at once", [](w_system_skpkl_tips& t) { t.p_ok_clicked(); }, "1"},
        {"right-hand, OK",
         [](w_system_skpkl_tips& t) {
             t.rb_2.setChecked(true);
             t.rb_1.setChecked(false);
             t.p_ok_clicked();
         },
         "2"},
        {"moved, cancel",
         [](w_system_skpkl_tips& t) {
             t.rb_2.setChecked(true);
             t.rb_1.setChecked(false);
             t.p_exit_clicked();
         },
         "0"},
        {"closed by the window system", [](w_system_skpkl_tips& t) { rt::close(t); }, "0"},
    };
    for (const Case& c : cases) {
        w_system_skpkl_tips t;
        rt::message().returnValue.reset();
        bool first = false;
        openAndRun(t, [&] {
            first = t.rb_1.checked() && !t.rb_2.checked();
            c.act(t);
        });
        EXPECT_TRUE(first) << c.what;
        const auto* s = std::any_cast<std::string>(&rt::message().returnValue);
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(*s, c.answer) << c.what;
    }
}

} // namespace

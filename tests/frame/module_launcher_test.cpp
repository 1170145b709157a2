// The frame's module launcher end to end: selection windows stand in by
// class name, the module program is a small recorder of its standard input,
// arguments and environment.
#include "frame/frame_globals.h"
#include "frame/workspace/nvo_x_auxifunc.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "tests/support/temp_folder.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// What a selection window was opened with, and what it hands back.
struct SelectionScript {
    std::vector<std::string> opened;   // class name and what it was given
    std::optional<frm::str_a_fplx> answer;
    rt::DataStore* seenRows = nullptr;
    frm::str_a_fplx seen;
};
SelectionScript* g_script = nullptr;

class ScriptedSelection : public rt::Window {
public:
    explicit ScriptedSelection(const std::string& cls) : rt::Window(cls) { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        const auto* in = std::any_cast<frm::str_a_fplx>(&parm());
        g_script->opened.push_back(className());
        if (in) g_script->seen = *in;
        post("answer", [this] {
            if (g_script->answer)
                rt::closewithreturn(*this, *g_script->answer);
            else
                rt::close(*this);   // the title bar's close box: nothing comes back
        });
        return 0;
    }
};

// A built-in frame window: records its text parameter and whether the frame was hidden.
class BuiltIn : public rt::Window {
public:
    BuiltIn() : rt::Window("w_system_test") { setWindowType(rt::WindowType::Response); }
    static inline std::vector<std::string> seen;
    static inline rt::Window* frame = nullptr;
    long open() override
    {
        seen.push_back(rt::message().stringParm() + (frame->visible() ? " shown" : " hidden"));
        post("close", [this] { rt::close(*this); });
        return 0;
    }
};

struct Launcher : ::testing::Test {
    Launcher()
    {
        rt::ensureApplication();
        rt::setInstallDir(inst.path().string());
        rt::setMessageService(&messages);
        for (const char* cls : {"w_a_fplx", "w_n_fplx_01", "w_n_fplx_00"})
            rt::registerWindowClass(cls, [cls] { return std::make_unique<ScriptedSelection>(cls); });
        rt::registerWindowClass("w_system_test", [] { return std::make_unique<BuiltIn>(); });
        g_script = &script;
        gs_yhmc = "开票员";
        fs::create_directories(inst.path() / "bin");
        recorder("kesrmodule.exe");
        recorder("other");
        rt::open(frame);
        BuiltIn::frame = &frame;
        BuiltIn::seen.clear();
    }
    ~Launcher() override
    {
        rt::close(frame);
        for (const char* cls : {"w_a_fplx", "w_n_fplx_01", "w_n_fplx_00", "w_system_test"}) rt::unregisterWindowClass(cls);
        rt::setMessageService(nullptr);
        rt::setInstallDir("");
        g_script = nullptr;
    }
    // A module program that writes what it was given beside itself.
    void recorder(const std::string& name)
    {
        fitest::writeBytes(inst.path() / name,
                           "#!/bin/sh\ncat > \"$PWD/stdin\"\nprintf '%s|' \"$0\" \"$@\" > \"$PWD/argv\"\nenv > \"$PWD/env\"\nsleep 0.1\n");
        fs::permissions(inst.path() / name, fs::perms::owner_all);
    }
    std::string got(const char* file) const { return fitest::readBytes(inst.path() / file); }
    bool started() const { return fs::exists(inst.path() / "stdin"); }
    // Runs `start` and notes whether the frame was hidden while the module ran.
    void run(const std::function<void()>& start)
    {
        hiddenMeanwhile = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { hiddenMeanwhile = hiddenMeanwhile || !frame.visible(); });
        probe.start(5);
        start();
    }
    frm::str_a_fplx chosen(const char* cmd = "kesrmodule.exe") const
    {
        frm::str_a_fplx s;
        s.rtn = 1;
        s.cmd = cmd;
        s.skpbh = "661000000001";
        s.swyy = 1;
        s.passwd = "88888888";
        s.fpdm = 9;
        return s;
    }
    // The GBK bytes a module must receive.
    static std::string expected(const std::string& skpbh, const std::string& swyy, const std::string& pin,
                                const std::string& fpdm, const std::string& code, const std::string& param)
    {
        return rt::toGbk(frm::nvo_x_auxifunc::of_get_param(skpbh, swyy, pin, fpdm, "开票员", code, param));
    }

    fitest::TempInstallation inst;
    rt::ScriptedMessageService messages;
    SelectionScript script;
    rt::Window frame{"w_x_workspace"};
    bool hiddenMeanwhile = false;
};

TEST_F(Launcher, ATreeItemStartsTheChosenTypesProgramWithTheStringOnItsPipeOnly)
{
    script.answer = chosen();
    frm::nvo_x_auxifunc launcher;
    run([&] { launcher.of_open_a_window(frame, "00010001", "p 1"); });
    EXPECT_EQ(script.opened, std::vector<std::string>{"w_a_fplx"});
    EXPECT_EQ(script.seen.ds_data, gds_navigation_a.get());
    EXPECT_EQ(got("stdin"), expected("661000000001", "1", "88888888", "9", "00010001", "p 1"));
    EXPECT_EQ(got("argv"), (inst.path() / "kesrmodule.exe").string() + "|");   // no argument at all
    EXPECT_EQ(got("env").find("88888888"), std::string::npos);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(frame.visible());
    EXPECT_TRUE(launcher.is_fplx.passwd.empty());   // the PIN is not kept between starts
    EXPECT_EQ(launcher.is_fplx.skpbh, "661000000001");
}

TEST_F(Launcher, ACancelledOrClosedSelectionStartsNothingAndNeverHidesTheFrame)
{
    frm::nvo_x_auxifunc launcher;
    frm::str_a_fplx refused = chosen();
    refused.rtn = 0;
    for (std::optional<frm::str_a_fplx> answer : {std::optional(refused), std::optional<frm::str_a_fplx>()}) {
        script.answer = answer;
        run([&] { launcher.of_open_a_window(frame, "00010001", ""); });
        EXPECT_FALSE(started());
        EXPECT_FALSE(hiddenMeanwhile);
    }
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(Launcher, GridButtonsChooseTheirWayByTheirRow)
{
    struct Case {
        const char* name;
        const char* yhlx;
        const char* appcode;
        const char* apptax;
        const char* window;     // the selection window, "" for none
        std::string stdinBytes;
    };
    const Case cases[] = {
        {"no device", "2", "-1", "", "", expected("", "", "", "", "00090001", "x")},
        {"any invoice type", "2", "10000", "", "w_a_fplx", expected("661000000001", "1", "88888888", "9", "00090001", "x")},
        {"one invoice type", "2", "26", "1", "w_n_fplx_00",
         expected("661000000001", "1", "88888888", "9", "00090001", "x")},
        {"the workspace's rows", "1", "", "", "w_n_fplx_01",
         expected("661000000001", "1", "88888888", "9", "00090001", "x")},
    };
    for (const Case& c : cases) {
        fs::remove(inst.path() / "stdin");
        fs::remove(inst.path() / "argv");
        script = {};
        script.answer = chosen("kesrmodule.exe");   // the selection's command is not the one started
        frm::nvo_x_auxifunc launcher;
        rt::DataStore own;
        frm::NavigationItem item;
        item.yhlx = c.yhlx;
        item.appcode = c.appcode;
        item.apptax = c.apptax;
        item.command = "other";
        item.auxiname = "基础数据";
        item.auxiclassname = "00090001";
        item.auxiparam = "x";
        run([&] { launcher.of_open_n_window(frame, &own, item); });
        EXPECT_EQ(script.opened, std::string(c.window).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{c.window}) << c.name;
        EXPECT_EQ(got("stdin"), c.stdinBytes) << c.name;
        EXPECT_EQ(got("argv"), (inst.path() / "other").string() + "|") << c.name;
        EXPECT_TRUE(hiddenMeanwhile) << c.name;
        if (std::string(c.window) == "w_n_fplx_00") {
            EXPECT_EQ(script.seen.fpdm, 26);
            EXPECT_EQ(script.seen.swyy, 1);
        }
        if (std::string(c.window) == "w_n_fplx_01") {
            EXPECT_EQ(script.seen.ds_data, &own);
            EXPECT_EQ(script.seen.sheetname, "基础数据");
            EXPECT_EQ(script.seen.sheetclass, "00090001");
            EXPECT_EQ(script.seen.sheetparam, "x");
        }
    }
}

TEST_F(Launcher, BuiltInItemsOpenTheirFrameWindowByClassName)
{
    frm::nvo_x_auxifunc launcher;
    frm::NavigationItem item;
    item.yhlx = "0";
    item.auxiclassname = "w_system_test";
    item.auxiparam = "参数";
    launcher.of_open_n_window(frame, nullptr, item);
    EXPECT_EQ(BuiltIn::seen, std::vector<std::string>{"参数 hidden"});
    EXPECT_TRUE(frame.visible());

    item.auxiclassname = "w_missing";
    run([&] { launcher.of_open_n_window(frame, nullptr, item); });
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(messages.lastCall().text, "类 w_missing 不存在！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_FALSE(hiddenMeanwhile);

    item.yhlx = "3";   // any other kind does nothing
    launcher.of_open_n_window(frame, nullptr, item);
    EXPECT_EQ(messages.callCount(), 1u);
}

TEST_F(Launcher, MissingOutsideOrBrokenProgramsStartNothing)
{
    fitest::writeBytes(inst.path() / "broken", std::string("\x7f" "ELF garbage", 12));
    fs::permissions(inst.path() / "broken", fs::perms::owner_all);
    fitest::writeBytes(inst.path().parent_path() / "outside", "#!/bin/sh\ntouch \"$PWD/stdin\"\n");
    fs::permissions(inst.path().parent_path() / "outside", fs::perms::owner_all);
    frm::nvo_x_auxifunc launcher;
    for (const char* cmd : {"missing.exe", "../outside", "bin"}) {
        script.answer = chosen(cmd);
        run([&] { launcher.of_open_a_window(frame, "00010001", ""); });
        EXPECT_FALSE(started()) << cmd;
        EXPECT_FALSE(hiddenMeanwhile) << cmd;
    }
    EXPECT_EQ(messages.callCount(), 0u);
    fs::remove(inst.path().parent_path() / "outside");

    script.answer = chosen("broken");
    run([&] { launcher.of_open_a_window(frame, "00010001", ""); });
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(messages.lastCall().text, "程序 broken 无法启动！");
    EXPECT_TRUE(frame.visible());
}

TEST_F(Launcher, AMissingSelectionWindowIsNamed)
{
    rt::unregisterWindowClass("w_a_fplx");
    frm::nvo_x_auxifunc launcher;
    run([&] { launcher.of_open_a_window(frame, "00010001", ""); });
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "类 w_a_fplx 不存在！");
    EXPECT_FALSE(started());
    EXPECT_FALSE(hiddenMeanwhile);
}

TEST_F(Launcher, TwoStartsShareOneSelectionUntilTheWindowAnswers)
{
    frm::nvo_x_auxifunc launcher;
    script.answer = chosen();
    frm::NavigationItem item;
    item.yhlx = "2";
    item.appcode = "26";
    item.apptax = "2";
    item.command = "other";
    item.auxiname = "甲";
    launcher.of_open_n_window(frame, nullptr, item);
    item.appcode = "27";
    launcher.of_open_n_window(frame, nullptr, item);
    EXPECT_EQ(script.seen.fpdm, 27);
    EXPECT_EQ(script.seen.swyy, 2);
    EXPECT_EQ(script.seen.skpbh, "661000000001");   // kept from the first answer
    EXPECT_EQ(script.seen.cmd, "kesrmodule.exe");
}

} // namespace

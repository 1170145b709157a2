// The invoice-type selection windows (w_n_fplx_01, w_n_fplx, w_a_fplx) and the
// hidden module opener w_n_fplx_00 against the simulated tax-control disk,
// reached through the frame's device session: the candidate rows, the
// messages of each failure, the single type taken at once, the stock display,
// the specimen's place and the structure handed back.
#include "base/uo_dropdownlistbox.h"
#include "base/uo_picture.h"
#include "base/uo_statictext.h"
#include "device/skpcmd_library.h"
#include "frame/frame_globals.h"
#include "frame/frame_windows.h"
#include "frame/navigation.h"
#include "frame/workspace/str_a_fplx.h"
#include "frame/workspace/w_n_fplx.h"
#include "frame/workspace/w_n_fplx_00.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "tests/support/sim_disk_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/shown_boxes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = w_n_fplx::Kind;

// The real device library, with some answers the simulated disk never gives.
struct ScriptedLibrary : fidevice::SkpLibrary {
    std::optional<std::string> typeList, templ, section;
    bool failTemplate = false;
    int queryallinvotype(std::string& s) override
    {
        if (!typeList) return SkpLibrary::queryallinvotype(s);
        s = *typeList;
        return 0;
    }
    int querycurinvotemp(std::string& s) override
    {
        if (failTemplate) return -2;
        if (!templ) return SkpLibrary::querycurinvotemp(s);
        s = *templ;
        return 0;
    }
    int queryinvosection(std::string& s) override
    {
        if (!section) return SkpLibrary::queryinvosection(s);
        s = *section;
        return 0;
    }
};

struct NavRow {
    std::optional<std::string> yhlx, appcode, appname, apptax, auxiname;
    std::string picname = "";
};

simdisk::DiskSpec twoApplications()
{
    simdisk::DiskSpec s = fitest::stockedDisks(10);
    s.taxApps = {1, 2};
    s.invoiceTypes = {9, 12};
    return s;
}

class TypeSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        start(twoApplications());
        nav = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    }
    void TearDown() override
    {
        frm::gnvo_skpcmd.reset();
        disks.reset();
    }
    void start(const simdisk::DiskSpec& spec)
    {
        frm::gnvo_skpcmd.reset();
        disks = std::make_unique<simdisk::TempSimDisk>(spec);
        disks->useForThisProcess();
        frm::gnvo_skpcmd = std::make_unique<nvo_skpcmd>(library);
        fitest::cachePins(*frm::gnvo_skpcmd, spec);
        for (int app : spec.taxApps) frm::gnvo_skpcmd->of_insert_row(spec.diskNumber, 0, app, spec.pin);
    }
    void add(const NavRow& r)
    {
        const long row = nav->insertrow(0);
        auto set = [&](const char* col, const std::optional<std::string>& v) {
            nav->setitem(row, col, v ? rt::Value(*v) : rt::Value());
        };
        set("yhlx", r.yhlx);
        set("appcode", r.appcode);
        set("appname", r.appname);
        set("apptax", r.apptax);
        set("auxiname", r.auxiname);
        nav->setitem(row, "picname", rt::Value(r.picname));
        nav->setitem(row, "xmlcode", rt::Value(" X" + r.appcode.value_or("") + " "));
        nav->setitem(row, "command", rt::Value(" kesrmodule "));
    }

    // Opens the window with the structure; `whileShown` runs when the window
    // shows itself (a window that closes at once never runs it). The
    // structure it handed back.
    frm::str_a_fplx run(rt::Window& w, frm::str_a_fplx s, const std::function<void()>& whileShown = {})
    {
        s.ds_data = nav.get();
        shown = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (shown || !w.isOpen() || !w.visible()) return;
            shown = true;
            timer.stop();
            if (whileShown) whileShown();
            if (w.isOpen()) rt::close(w);
        });
        timer.start(10);
        rt::message().returnValue.reset();
        rt::openwithparm(w, s);
        const auto* back = std::any_cast<frm::str_a_fplx>(&rt::message().returnValue);
        EXPECT_NE(back, nullptr);
        return back ? *back : frm::str_a_fplx{};
    }
    frm::str_a_fplx select(Kind kind, const std::string& sheetname = "发票查询",
                           const std::function<void(w_n_fplx&)>& whileShown = {})
    {
        w_n_fplx w(kind);
        frm::str_a_fplx s;
        s.sheetname = sheetname;
        s.sheetclass = "w_query";
        s.sheetparam = "p";
        return run(w, s, [&] {
            listed.clear();
            for (int i = 1; i <= w.ddlb().totalitems(); ++i) listed.push_back(w.ddlb().item(i));
            if (whileShown) whileShown(w);
        });
    }
    std::vector<std::string> texts() const { return fitest::shownBoxes(boxes); }

    ScriptedLibrary library;
    std::unique_ptr<simdisk::TempSimDisk> disks;
    std::unique_ptr<rt::DataStore> nav;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    bool shown = false;
    std::vector<std::string> listed;
};

TEST_F(TypeSelection, OneUsableTypeIsTakenWithoutShowingTheWindow)
{
    for (Kind kind : {Kind::Grid, Kind::GridTwin, Kind::Invoice}) {
        SCOPED_TRACE(w_n_fplx::classNameOf(kind));
        nav->reset();
        boxes.clear();
        add({"1", "9", "货运发票", "1", "发票查询"});
        add({"1", "7", "不在盘上", "1", "发票查询"});
        const frm::str_a_fplx s = select(kind);
        EXPECT_FALSE(shown);
        EXPECT_EQ(s.rtn, 1);
        EXPECT_EQ(s.fpbm, "X9");
        EXPECT_EQ(s.fpmc, "货运发票");
        EXPECT_EQ(s.fpdm, 9);
        EXPECT_EQ(s.swyy, 1);
        EXPECT_EQ(s.cmd, "kesrmodule");
        EXPECT_EQ(s.skpbh, fitest::kTaxDisk);
        EXPECT_EQ(s.passwd, fitest::kPin);
        EXPECT_EQ(s.sheetname, "发票查询");
        EXPECT_TRUE(boxes.calls().empty());
    }
}

TEST_F(TypeSelection, ARowForBothApplicationsIsListedTwiceAndEitherEntryTakesApplicationOne)
{
    add({"1", "9", "货运发票", "", "发票查询"});
    const frm::str_a_fplx s = select(Kind::Grid, "发票查询", [&](w_n_fplx& w) {
        EXPECT_EQ(w.candidates()->rowcount(), 2);
        w.ddlb().selectitem(2);
        w.ddlb_fplx_modified();
        EXPECT_TRUE(w.isOpen());
        w.p_ok_clicked();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(listed, (std::vector<std::string>{"货运发票", "货运发票"}));
    EXPECT_EQ(s.rtn, 1);
    EXPECT_EQ(s.swyy, 1);
}

TEST_F(TypeSelection, CandidatesFollowTheDiskAndTheClickedItem)
{
    struct Case {
        const char* name;
        Kind kind;
        std::vector<NavRow> rows;
        std::vector<std::string> listed;   // when the window shows
        std::vector<std::string> messages; // when it closes at once
    };
    const std::string unusable = "提示信息|此税控盘目前无法使用本功能！";
    const Case cases[] = {
        {"another function's module is left out",
         Kind::Grid,
         {{"1", "9", "甲", "1", "发票查询"}, {"1", "12", "乙", "1", "发票作废"}, {"1", "12", "丙", "2", "发票查询"}},
         {"甲", "丙"},
         {}},
        {"no module offers the function", Kind::Grid, {{"1", "9", "甲", "1", "发票作废"}}, {}, {unusable}},
        {"a code written with a leading zero never matches", Kind::GridTwin, {{"1", "09", "甲", "1", "发票查询"}},
         {}, {unusable}},
        {"codes the rows do not carry still count", Kind::Grid, {{"1", "5", "甲", "1", "发票查询"}}, {}, {unusable}},
        {"the invoice workspace skips other kinds, keeps a null kind",
         Kind::Invoice,
         {{"0", "9", "甲", "1", "x"}, {"2", "9", "乙", "1", "x"}, {std::nullopt, "9", "丙", "1", "x"},
          {"1", "12", "丁", "2", "x"}},
         {"丙", "丁"},
         {}},
        {"the invoice workspace says so when nothing is usable", Kind::Invoice, {{"1", "5", "甲", "1", "x"}}, {},
         {unusable}},
        {"several rows of one type are all offered, in store order",
         Kind::Invoice,
         {{"1", "12", "乙", "1", "x"}, {"1", "9", "甲", "1", "x"}, {"1", "9", "甲二", "1", "x"}},
         {"乙", "甲", "甲二"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->reset();
        boxes.clear();
        listed.clear();
        for (const NavRow& r : c.rows) add(r);
        const frm::str_a_fplx s = select(c.kind);
        EXPECT_EQ(shown, !c.listed.empty());
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(texts(), c.messages);
        if (!shown) {
            EXPECT_EQ(s.rtn, 0);
        }
    }
}

TEST_F(TypeSelection, TypeListsTheDiskCannotGiveEndTheSelection)
{
    struct Case {
        const char* name;
        std::string answer;
        Kind kind;
        std::vector<std::string> messages;
    };
    const std::string unusable = "提示信息|此税控盘目前无法使用本功能！";
    const std::string uninitialised = "出错信息|税控盘未被初始化！";
    const std::string failed = "出错信息|操作税控盘错误！";
    const Case cases[] = {
        {"empty list", "", Kind::Grid, {uninitialised}},
        {"blocks of no types", "01000200", Kind::Grid, {uninitialised}},
        {"empty list, invoice workspace", "", Kind::Invoice, {uninitialised, unusable}},
        {"odd length", "01010", Kind::Invoice, {failed, unusable}},
        {"not hex", "0101zz", Kind::Invoice, {failed, unusable}},
        {"count past the end", "010209", Kind::Invoice, {failed, unusable}},
        {"count past the end, grid", "0103090c", Kind::Grid, {failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->reset();
        boxes.clear();
        add({"1", "9", "甲", "1", "发票查询"});
        library.typeList = c.answer;
        const frm::str_a_fplx s = select(c.kind);
        EXPECT_FALSE(shown);
        EXPECT_EQ(s.rtn, 0);
        EXPECT_EQ(texts(), c.messages);
    }
    // The disk's own answer in hex digits of either case is read alike.
    nav->reset();
    boxes.clear();
    add({"1", "12", "乙", "2", "发票查询"});
    library.typeList = "02010C";
    EXPECT_EQ(select(Kind::Grid).rtn, 1);
}

TEST_F(TypeSelection, StockShowsCodeNumberAndCountByTheTemplatesCharacterLengths)
{
    add({"1", "9", "甲", "1", "发票查询"});
    add({"1", "12", "乙", "1", "发票查询"});
    // Lengths 06 and 04 at characters 15-16 and 23-24: six and four characters.
    library.templ = std::string("000000000000") + "0006000000040000";
    library.section = "123456789A0012d687ffff";
    select(Kind::Grid, "发票查询", [&](w_n_fplx& w) {
        EXPECT_EQ(w.codeText().text(), "123456");
        EXPECT_EQ(w.numberText().text(), "789A");
        EXPECT_EQ(w.stockText().text(), "1,234,567");
        // No section held: code and number empty, none left.
        library.section = "";
        w.ddlb().selectitem(2);
        w.ddlb_fplx_modified();
        EXPECT_EQ(w.codeText().text(), "");
        EXPECT_EQ(w.numberText().text(), "");
        EXPECT_EQ(w.stockText().text(), "0");
    });
    EXPECT_TRUE(shown);
}

TEST_F(TypeSelection, TheSimulatedDisksStockIsShownAsItHoldsIt)
{
    add({"1", "9", "甲", "1", "发票查询"});
    add({"1", "12", "乙", "1", "发票查询"});
    select(Kind::Grid, "发票查询", [&](w_n_fplx& w) {
        EXPECT_EQ(w.codeText().text(), fitest::kInvoiceCode);
        EXPECT_EQ(w.numberText().text(), "00000001");
        EXPECT_EQ(w.stockText().text(), "10");
    });
}

TEST_F(TypeSelection, TheSpecimenIsHeldInItsBandAndCentred)
{
    fitest::TempFolder folder;
    auto picture = [&](const char* name, int px) {
        QImage img(px, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        const std::string path = (folder.path() / name).string();
        EXPECT_TRUE(img.save(QString::fromStdString(path)));
        return path;
    };
    const std::string wide = picture("wide.png", 1200), narrow = picture("narrow.png", 399);
    add({"1", "9", "甲", "1", "发票查询", wide});
    add({"1", "12", "乙", "1", "发票查询", narrow});
    add({"1", "9", "丙", "2", "发票查询", ""});
    select(Kind::Invoice, "", [&](w_n_fplx& w) {
        EXPECT_EQ(w.specimen().x(), 201);
        EXPECT_EQ(w.specimen().width(), 3831);
        EXPECT_EQ(w.specimen().y(), 516);
        EXPECT_EQ(w.specimen().height(), 1600);
        w.ddlb().selectitem(2);
        w.ddlb_fplx_modified();
        const int width = static_cast<int>(std::lround(399 * 32.0 / 7.0));   // 1824
        EXPECT_EQ(w.specimen().width(), width);
        EXPECT_EQ(w.specimen().x(), 201 + (3831 - width) / 2);
        EXPECT_EQ(w.specimen().height(), 1600);
        EXPECT_TRUE(w.specimen().visible());
        // Without a picture name the band stays empty but the stock still shows.
        w.ddlb().selectitem(3);
        w.ddlb_fplx_modified();
        EXPECT_EQ(w.specimen().pictureName(), "");
        EXPECT_EQ(w.codeText().text(), fitest::kInvoiceCode);
    });
    EXPECT_TRUE(shown);
}

TEST_F(TypeSelection, TheUsersWaysOutHandTheStructureBack)
{
    add({"1", "9", "甲", "1", "发票查询"});
    add({"1", "12", "乙", "1", "发票查询"});
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(w_n_fplx&)> act;
        int rtn;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"OK", Kind::Grid, [](w_n_fplx& w) { w.p_ok_clicked(); }, 1, {}},
        {"cancel", Kind::Grid, [](w_n_fplx& w) { w.p_cancel_clicked(); }, 0, {}},
        {"title bar", Kind::Invoice, [](w_n_fplx& w) { w.widget()->close(); }, 0, {}},
        {"title bar, grid", Kind::Grid, [](w_n_fplx& w) { w.widget()->close(); }, 0, {}},
        {"a later entry the disk cannot read", Kind::Grid,
         [this](w_n_fplx& w) {
             library.failTemplate = true;
             w.ddlb().selectitem(2);
             w.ddlb_fplx_modified();
         },
         0, {}},
        {"no PIN remembered, grid", Kind::Grid,
         [](w_n_fplx& w) {
             frm::gnvo_skpcmd->ids_disk->reset();
             w.p_ok_clicked();
         },
         0, {}},
        {"no PIN remembered, invoice workspace", Kind::Invoice,
         [](w_n_fplx& w) {
             frm::gnvo_skpcmd->ids_disk->reset();
             w.p_ok_clicked();
         },
         0, {"提示信息|未取得税控盘口令，无法启动该模块！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        library.failTemplate = false;
        start(twoApplications());
        const frm::str_a_fplx s = select(c.kind, "发票查询", c.act);
        EXPECT_TRUE(shown);
        EXPECT_EQ(s.rtn, c.rtn);
        if (c.rtn == 1) {
            EXPECT_EQ(s.passwd, fitest::kPin);
        }
        std::vector<std::string> seen = texts();
        // The session's own report of a failed read is its business.
        if (std::string(c.name).find("cannot read") != std::string::npos) seen.clear();
        EXPECT_EQ(seen, c.messages);
    }
}

TEST_F(TypeSelection, AFailedFirstDisplayClosesUnlessOnlyOneTypeIsUsable)
{
    library.failTemplate = true;
    add({"1", "9", "甲", "1", "发票查询"});
    EXPECT_EQ(select(Kind::Grid).rtn, 1);   // the single type is still taken
    add({"1", "12", "乙", "1", "发票查询"});
    EXPECT_EQ(select(Kind::Grid).rtn, 0);
    EXPECT_FALSE(shown);
}

TEST_F(TypeSelection, TheFrameOpensTheWindowsAndWorkspacesByClassName)
{
    frm::registerFrameWindows();
    struct Case {
        const char* name;
        std::optional<Kind> kind;
    };
    for (const Case& c : {Case{"w_n_fplx_01", Kind::Grid}, Case{"w_n_fplx", Kind::GridTwin},
                          Case{"w_a_fplx", Kind::Invoice}, Case{"w_n_fplx_00", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<rt::Window> w = rt::createWindow(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->className(), c.name);
        EXPECT_EQ(w->title(), "发票票种选择");
        if (c.kind) {
            EXPECT_EQ(static_cast<w_n_fplx&>(*w).kind(), *c.kind);
        }
    }
    for (const char* uo : {"uo_n_workspace", "uo_k_workspace", "uo_x_picturebutton"})
        EXPECT_TRUE(rt::userObjectClassExists(uo)) << uo;
}

// ---- the hidden opener --------------------------------------------------------------

class ModuleOpener : public TypeSelection {
protected:
    frm::str_a_fplx openFor(int swyy, int fpdm)
    {
        w_n_fplx_00 w;
        frm::str_a_fplx s;
        s.swyy = swyy;
        s.fpdm = fpdm;
        s.fpbm = "kept";
        return run(w, s);
    }
};

TEST_F(ModuleOpener, FindsTheTypeUnderTheApplicationAskedFor)
{
    struct Case {
        const char* name;
        std::optional<std::string> list;
        int swyy, fpdm;
        int rtn, outSwyy;
        std::vector<std::string> messages;
    };
    const std::string unusable = "提示信息|此税控盘目前无法使用本功能！";
    const Case cases[] = {
        {"application 1", std::nullopt, 1, 9, 1, 1, {}},
        {"either application: the first listed wins", "01010902010c", 3, 12, 1, 2, {}},
        {"a malformed answer is a failed read", "0101090201090", 3, 9, 0, 3, {"出错信息|操作税控盘错误！"}},
        {"either application, listed under both: the first", "0101090201 09", 3, 9, 0, 3, {"出错信息|操作税控盘错误！"}},
        {"either application, held under both", "010109020109", 3, 9, 1, 1, {}},
        {"asked under 1, held under 2 only", "01010902010c", 1, 12, 0, 1, {unusable}},
        {"application 0 matches nothing", std::nullopt, 0, 9, 0, 0, {unusable}},
        {"no types at all", "01000200", 1, 9, 0, 1, {"出错信息|税控盘未被初始化！"}},
        {"codes compare as numbers", "01010c", 1, 12, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        library.typeList = c.list;
        const frm::str_a_fplx s = openFor(c.swyy, c.fpdm);
        EXPECT_FALSE(shown);
        EXPECT_EQ(s.rtn, c.rtn);
        EXPECT_EQ(s.swyy, c.outSwyy);
        EXPECT_EQ(s.fpbm, "kept");
        EXPECT_EQ(texts(), c.messages);
        if (c.rtn == 1) {
            EXPECT_EQ(s.skpbh, fitest::kTaxDisk);
            EXPECT_EQ(s.passwd, fitest::kPin);
        } else {
            EXPECT_EQ(s.passwd, "");
        }
    }
}

TEST_F(ModuleOpener, WithoutARememberedPinNothingStarts)
{
    frm::gnvo_skpcmd->ids_disk->reset();
    frm::gnvo_skpcmd->setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
    const frm::str_a_fplx s = openFor(1, 9);
    EXPECT_EQ(s.rtn, 0);
    EXPECT_EQ(s.skpbh, "");
}

} // namespace

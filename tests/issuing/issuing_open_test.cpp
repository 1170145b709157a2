// The issuing windows opened headless on a simulated tax-control disk and a
// real SQLite database: ready for entry, refusals of the opening, closing.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/module_globals.h"
#include "runtime/text.h"
#include "sim/disk/faults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

using namespace issuingtest;

namespace {

struct PositiveOpening : IssuingTest {};

std::string describe(rt::DataWindow& dw, const std::string& prop) { return dw.describe(prop); }

} // namespace

TEST_F(PositiveOpening, OpensReadyForEntryWithTheDevicesInvoice)
{
    addTaxpayer("001", "广州收货贸易有限公司", "440100000000000002");
    gi_len_shrmc = 60;
    gi_len_qtxm11 = 30;
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        EXPECT_EQ(win.title(), "货物运输业增值税专用发票－正数发票开具");
        rt::DataWindow& h = win.dw_data1;
        ASSERT_EQ(h.rowcount(), 1);
        EXPECT_EQ(h.getitemstring(1, "jddm"), kCode);
        EXPECT_EQ(h.getitemstring(1, "jdhm"), "00000001");
        EXPECT_EQ(h.getitemstring(1, "jqbh"), kDisk);
        EXPECT_EQ(h.getitem(1, "kprq").toDateTime().time(), rt::Time());
        EXPECT_EQ(h.getitem(1, "kprq").toDateTime().date(), h.getitem(1, "kpsj").toDateTime().date());
        EXPECT_EQ(h.getitemstring(1, "dkdwmc"), "深圳示例运输有限公司");
        EXPECT_EQ(h.getitemstring(1, "dkdwdm"), kTaxpayer);
        EXPECT_EQ(h.getitemstring(1, "swjgmc"), "深圳市国家税务局");
        EXPECT_EQ(h.getitemstring(1, "swjgdm"), "14403000000");
        for (const char* c : {"skr", "fhr", "kpr"}) EXPECT_EQ(h.getitemstring(1, c), "开票员") << c;
        EXPECT_EQ(h.getitemstring(1, "fpbz"), "0");
        EXPECT_EQ(h.getitemstring(1, "dkbz"), "1");
        EXPECT_EQ(h.getitemstring(1, "fplx"), "1");
        EXPECT_EQ(h.getitemstring(1, "xzbz"), "0");
        EXPECT_EQ(h.getitemstring(1, "cyrmc"), "");
        EXPECT_EQ(h.getitem(1, "fpbm").toLong(), 9);
        // The device's first rate, in percent.
        EXPECT_DOUBLE_EQ(h.store().getitemnumber(1, "slv"), 11.0);
        ASSERT_NE(win.idwc_slv, nullptr);
        ASSERT_EQ(win.idwc_slv->rowcount(), 2);
        EXPECT_DOUBLE_EQ(win.idwc_slv->getitemnumber(2, "slv"), 3.0);
        // The catalogue of the issuing unit in the party drop-downs.
        EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 1);
        EXPECT_EQ(win.idwc_shrmc->rowcount(), 1);
        EXPECT_EQ(win.idwc_fhrdm->getitemstring(1, "nsrdm"), "440100000000000002");
        EXPECT_EQ(win.idwc_spfmc->rowcount(), 0);

        ASSERT_EQ(win.dw_data2.rowcount(), 3);
        for (long r = 1; r <= 3; ++r) {
            EXPECT_EQ(win.dw_data2.getitem(r, "xh").toLong(), r);
            EXPECT_EQ(win.dw_data2.getitemstring(r, "sfhs"), "1");
            EXPECT_EQ(win.dw_data2.getitemstring(r, "jdhm"), "00000001");
        }
        EXPECT_EQ(win.dw_data3.rowcount(), 0);
        EXPECT_EQ(describe(h, "t_jshj.text"), "零元整");
        EXPECT_EQ(describe(h, "t_skm.text"), "");
        EXPECT_EQ(describe(h, "shrmc.edit.limit"), "60");
        EXPECT_EQ(describe(win.dw_data2, "xmmc.edit.limit"), "30");
        EXPECT_EQ(describe(h, "qyd.edit.limit"), std::to_string(gi_len_dzmc));

        EXPECT_TRUE(h.enabled());
        EXPECT_TRUE(win.dw_data2.enabled());
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_FALSE(win.pb_print.enabled());
        EXPECT_FALSE(win.pb_next.enabled());
        EXPECT_TRUE(win.pb_setup.enabled());
        // Not an agent: the cursor is not put on the carrier, which takes none.
        EXPECT_NE(h.getcolumnname(), "cyrmc");
        EXPECT_TRUE(win.ole_inet.ib_initial);
        EXPECT_EQ(win.ole_inet.is_dkdwdm, kTaxpayer);
        EXPECT_EQ(win.ole_inet.is_cspbh, "");
        ASSERT_TRUE(win.ids_data_update[2]);
        EXPECT_EQ(win.ids_data_update[2]->def().name, "d_fpzf_zfzz_03");
        EXPECT_EQ(win.ids_print->def().name, "d_dzkj_fpmx_print");
    }));
    EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
    // Closing released the window's stores and let go of the shared lists,
    // which keep their rows.
    EXPECT_FALSE(w.ids_print);
    EXPECT_FALSE(w.ids_spf);
    for (const auto& ds : w.ids_data_update) EXPECT_FALSE(ds);
    EXPECT_EQ(gstr_datastore.ds_slv->rowcount(), 2);
    EXPECT_EQ(w.idwc_slv->rowcount(), 0);
    EXPECT_EQ(gstr_datastore.ds_nsr->rowcount(), 1);
}

TEST_F(PositiveOpening, AnAgentIsTheCarrierAndStartsOnTheConsignee)
{
    gs_kplx = "1";
    gs_fpmc.clear();
    gs_linkchar.clear();
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        EXPECT_EQ(win.title(), "正数发票开具");
        EXPECT_EQ(win.dw_data1.getitemstring(1, "cyrmc"), "深圳示例运输有限公司");
        EXPECT_EQ(win.dw_data1.getitemstring(1, "cyrdm"), kTaxpayer);
        EXPECT_EQ(win.dw_data1.getcolumnname(), "shrmc");
    }));
}

// ------------------------------------------------------------------ refusals

namespace {

enum class After { Closed, Disabled };

void refuse(const std::string& dir, int code) { simdisk::injectRefusal(dir, code, 0x09, 0xD1, 0x01); }

struct Refusal {
    const char* name;
    std::function<void(simdisk::DiskSpec&)> spec;            // before the disk is made
    std::function<void(IssuingGround&)> ground;              // on the made disk
    std::function<void(const std::string& dir)> beforeRates; // once the template was read
    const char* title;
    const char* text;   // part of the last message; "" any message of the device layer
    After after;
};

} // namespace

TEST(IssuingOpeningRefusals, EachShowsItsMessageAndClosesOrDisables)
{
    const Refusal cases[] = {
        {"clock refused", nullptr, [](IssuingGround& g) { refuse(g.disks.taxControl(), 0x04); }, nullptr, "", "",
         After::Closed},
        {"start of use ahead", [](simdisk::DiskSpec& s) { s.startDate = "20990101"; }, nullptr, nullptr, "提示信息",
         "未到启用时间(2099-01-01)！", After::Closed},
        {"another disk number", nullptr,
         [](IssuingGround& g) {
             g.editDisk([](simdisk::DiskState& st) { st.manage[2].replace(0, 12, "661000000099"); });
         },
         nullptr, "错误信息", "税控盘中记录的税控盘编号（661000000099）与当前税控盘编号（661000000001）不一致！",
         After::Closed},
        {"short taxpayer id", [](simdisk::DiskSpec& s) { s.taxpayerId = "44030000000001"; }, nullptr, nullptr,
         "错误信息", "此税控盘目前无法使用本功能！", After::Closed},
        {"template refused", nullptr, [](IssuingGround& g) { refuse(g.disks.taxControl(), 0x22); }, nullptr, "", "",
         After::Closed},
        // The session's own opening may read a record too: refuse every read of the step.
        {"rates refused", nullptr, nullptr,
         [](const std::string& dir) {
             for (int i = 0; i < 4; ++i) refuse(dir, 0x06);
         },
         "", "",
         After::Closed},
        {"no stock left", nullptr,
         [](IssuingGround& g) { g.editDisk([](simdisk::DiskState& st) { st.sections.at(0).remaining = 0; }); },
         // The disk lists no section with invoices left: the device layer says so.
         nullptr, "提示信息－－09D106", "操作税控盘错误：查询发票段信息时，没有找到指定的数据！", After::Disabled},
        {"next number used", nullptr,
         [](IssuingGround& g) { g.storeInvoice(simdisk::kBlankVoid, 1); },
         nullptr, "提示信息",
         "发票代码为：144031100001  发票号码为：00000001 的发票已经作废，不能开具此张发票！", After::Disabled},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        simdisk::DiskSpec spec = stockedDisk();
        if (c.spec) c.spec(spec);
        IssuingGround g(spec);
        if (c.ground) c.ground(g);
        Probe<w_dzkj_zskj> w;
        const std::string dir = g.disks.taxControl();
        if (c.beforeRates) w.beforeRates = [&](w_dzkj_zskj&) { c.beforeRates(dir); };
        bool looked = false;
        w.inspect = [&](w_dzkj_zskj& win) {
            looked = true;
            // Only exit is left: the form holds its first, empty row.
            for (rt::Control* off : std::initializer_list<rt::Control*>{&win.dw_data1, &win.dw_data2, &win.dw_data3,
                                                                         &win.pb_make, &win.pb_print, &win.pb_next,
                                                                         &win.pb_setup})
                EXPECT_FALSE(off->enabled()) << off->name();
            EXPECT_TRUE(win.pb_exit.enabled());
            EXPECT_EQ(win.dw_data1.rowcount(), 1);
            EXPECT_EQ(win.dw_data1.getitemstring(1, "jddm"), "");
            // The input limits of the settings were not applied; the form's own hold.
            EXPECT_EQ(win.dw_data1.describe("dz.edit.limit"), "255");
            // Exit works, and closing releases only what was made.
            win.pb_exit.clicked();
            EXPECT_FALSE(win.isOpen());
            EXPECT_FALSE(win.ids_print);
        };
        rt::open(w);
        EXPECT_EQ(looked, c.after == After::Disabled);
        EXPECT_FALSE(w.isOpen());
        ASSERT_GE(g.boxes.callCount(), 1u);
        if (*c.text) {
            EXPECT_EQ(g.boxes.lastCall().title, c.title);
            EXPECT_EQ(g.boxes.lastCall().text, c.text);
        }
        if (c.after == After::Closed) {
            EXPECT_FALSE(w.ids_print) << "closed before its stores were made";
        }
    }
}

TEST_F(PositiveOpening, TheFormTakesKeysAndClicksOverItsPicture)
{
    gs_kplx = "1";
    addTaxpayer("001", "广州收货贸易有限公司", "440100000000000002");
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        rt::DataWindow& h = win.dw_data1;
        ASSERT_EQ(h.getcolumnname(), "shrmc");
        // The party's list drops wider than its field.
        h.setfocus();
        auto* combo = qobject_cast<QComboBox*>(h.editorWidget());
        ASSERT_NE(combo, nullptr);
        EXPECT_GE(combo->view()->minimumWidth(), h.cellRect(1, h.store().columnNumber("shrmc")).width() * 2);
        // Tab walks the fields the clerk fills, in their order.
        const char* order[] = {"shrdm", "fhrmc", "fhrdm", "spfmc", "spfdm", "dz", "slv", "czch",
                               "ccdw",  "skr",   "fhr",   "kpr",   "qtxm1", "bz"};
        for (const char* next : order) {
            h.keyPress(Qt::Key_Tab);
            EXPECT_EQ(h.getcolumnname(), next);
        }
        // A click on the picker button beside the consignee reaches the form
        // with the button's name.
        std::string clicked;
        h.onClickedAt = [&](int, int, long, const std::string& object) {
            clicked = object;
            return 0L;
        };
        const QRect name = h.cellRect(1, h.store().columnNumber("shrmc"));
        h.clickAt(QPoint(name.right() + 8, name.center().y()));
        EXPECT_EQ(clicked, "b_shr");
        // The item list lies over the form and takes its own clicks.
        EXPECT_TRUE(win.dw_data2.widget()->geometry().intersects(h.widget()->geometry()));
    }));
}

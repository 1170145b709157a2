// The record writer and the record reader without a device: the layout of a
// written record, values that do not fit, and records read back in every
// state, including the ones that must be refused.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "tests/support/invoice_stores.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using rt::Decimal;

std::string hex4(size_t n)
{
    char b[24];
    std::snprintf(b, sizeof b, "%04zx", n);
    return b;
}

// The record as the disk gives it back: a 14-character head, the body and
// the tax-control code.
std::string stored(const std::string& state, const std::string& body, const std::string& skm = "")
{
    return "a1b2c3d4" + hex4((body.size() + skm.size()) / 2) + state + body + skm;
}

struct Records : ::testing::Test {
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_inherit codec{session};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};

    std::string write(InvoiceStores& s, std::string* info = nullptr)
    {
        std::string record, text;
        EXPECT_TRUE(codec.of_fpmx2skp_switch_fpmx(12, 8, 12, 8, s.span(), "0", record, false, text)) << text;
        if (info) *info = text;
        return record;
    }
    int parse(InvoiceStores& into, const std::string& record, std::string& info, bool tip = false)
    {
        return codec.of_read_fpmx_parse(9, 12, 8, 12, 8, "661000000001", "0", "代开单位", "440300000000000009",
                                        "深圳市国家税务局", "14403000000", into.span(), record, tip, info);
    }
};

TEST_F(Records, WrittenRecordLayout)
{
    InvoiceStores s;
    s.fillSample("144031100001", "00000001");
    const std::string r = write(s);
    EXPECT_EQ(r.substr(0, 8), "20130708");
    EXPECT_EQ(r.substr(8, 12), "00000001e848");            // hjje 1250.00
    EXPECT_EQ(r.substr(20, 12), r.substr(8, 12));           // qtxx_sz0 repeats it
    EXPECT_EQ(r.substr(32, 60), std::string(60, '0'));      // five zero qtxx_sz
    EXPECT_EQ(r.substr(104, 12), "014403000000");           // tax office, counted
    EXPECT_EQ(r.substr(116, 20), "440300000000000001A0");
    EXPECT_EQ(r.substr(176, 6), "140509");
    EXPECT_EQ(r.substr(182, 14), "00000000000000");          // no void date or time
    EXPECT_EQ(r.substr(236, 20), "14403110000100000001");   // group 1 ends at 256
    EXPECT_EQ(r.substr(256, 20), std::string(20, '0'));     // no reversed invoice
    EXPECT_EQ(r.substr(276, 10), "00000035b6");             // se 137.50 in 10 digits
    EXPECT_EQ(r.substr(286, 10), "0099120399");             // dkbz, bbh1, bbh2
    EXPECT_EQ(r.substr(296, 26), "0c363631303030303030303031");   // jqbh with its count

    // Two calls give the same text; a fee list without rows still has its count.
    EXPECT_EQ(write(s), r);
    InvoiceStores bare;
    bare.fillSample("144031100001", "00000001");
    while (bare.fees.rowcount()) bare.fees.deleterow(1);
    const std::string noFees = write(bare);
    EXPECT_LT(noFees.size(), r.size());
}

TEST_F(Records, HeaderComesFromTheCurrentRow)
{
    InvoiceStores s;
    s.fillSample("144031100001", "00000002");
    const long other = s.header.insertrow(1);
    s.header.setitem(other, "jddm", "999999999999");
    s.header.setrow(2);
    EXPECT_EQ(write(s).substr(236, 20), "14403110000100000002");
}

TEST_F(Records, ValuesThatDoNotFitAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(InvoiceStores&)> change;
        const char* message;
    } cases[] = {
        {"voider past 20 bytes", [](InvoiceStores& s) { s.header.setitem(1, "zfr", "一二三四五六七八九十一"); },
         "发票的“作废人”超出税控盘允许的长度，不能开具！"},
        {"text past 255 bytes", [](InvoiceStores& s) { s.header.setitem(1, "bz", std::string(256, 'x')); },
         "发票的“备注”超出税控盘允许的长度，不能开具！"},
        {"carrier id past 20", [](InvoiceStores& s) { s.header.setitem(1, "cyrdm", std::string(21, '1')); },
         "发票的“承运人代码”超出税控盘允许的长度，不能开具！"},
        {"double-byte id", [](InvoiceStores& s) { s.header.setitem(1, "spfdm", "四四〇三"); },
         "发票的“受票方代码”含有税控盘不能保存的字符，不能开具！"},
        {"character GBK lacks", [](InvoiceStores& s) { s.header.setitem(1, "qyd", "深圳\xF0\x9F\x9A\x9A"); },
         "发票的“起运地”含有税控盘不能保存的字符，不能开具！"},
        {"amount past 12 digits",
         [](InvoiceStores& s) { s.header.setitem(1, "jshj", Decimal::fromString("2814749767106.56")); },
         "发票的“价税合计”超出税控盘允许的数值范围，不能开具！"},
        {"invoice number too wide", [](InvoiceStores& s) { s.header.setitem(1, "jdhm", "123456789"); },
         "发票的“机打号码”超出税控盘允许的长度，不能开具！"},
        {"tax office code too long", [](InvoiceStores& s) { s.header.setitem(1, "swjgdm", "123456789012"); },
         "发票的“税务机关代码”超出税控盘允许的长度，不能开具！"},
        {"fee line name", [](InvoiceStores& s) { s.fees.setitem(2, "xmmc", std::string(300, 'y')); },
         "费用明细第2行的“项目名称”超出税控盘允许的长度，不能开具！"},
        {"cargo amount", [](InvoiceStores& s) { s.cargo.setitem(1, "sjje", Decimal::fromString("100000000000000000000")); },
         "货物明细第1行的“实际金额”超出税控盘允许的数值范围，不能开具！"},
        {"256 fee lines",
         [](InvoiceStores& s) {
             while (s.fees.rowcount() < 256) s.addFee("运费", "1", "1");
         },
         "费用明细超过255行，不能开具！"},
    };
    for (const Case& c : cases) {
        InvoiceStores s;
        s.fillSample("144031100001", "00000001");
        c.change(s);
        std::string record = "before", info;
        boxes.clear();
        EXPECT_FALSE(codec.of_fpmx2skp_switch_fpmx(12, 8, 12, 8, s.span(), "0", record, true, info)) << c.what;
        EXPECT_EQ(record, "before") << c.what;
        EXPECT_EQ(info, c.message) << c.what;
        ASSERT_EQ(boxes.callCount(), 1u) << c.what;
        EXPECT_EQ(boxes.lastCall().title, "提示信息");
    }

    // The largest values that fit are written.
    InvoiceStores s;
    s.fillSample("144031100001", "00000001");
    s.header.setitem(1, "jshj", Decimal::fromString("2814749767106.55"));
    s.header.setitem(1, "bz", std::string(255, 'x'));
    while (s.fees.rowcount() < 255) s.addFee("运费", "1", "1");
    std::string info;
    EXPECT_FALSE(write(s, &info).empty());
}

TEST_F(Records, EmptyArrayWritesNothing)
{
    std::string record = "keep", info;
    EXPECT_FALSE(codec.of_fpmx2skp_switch_fpmx(12, 8, 12, 8, {}, "0", record, false, info));
    EXPECT_EQ(record, "keep");
}

TEST_F(Records, ReadBackByState)
{
    InvoiceStores src;
    src.fillSample("144031100001", "00000001");
    src.header.setitem(1, "tpdm", "144031100001");
    src.header.setitem(1, "tphm", "00000007");
    src.header.setitem(1, "zfrq", rt::DateTime(rt::Date(2013, 7, 9), rt::Time()));
    src.header.setitem(1, "zfsj", rt::DateTime(rt::Date(2013, 7, 9), rt::Time(9, 30, 0)));
    src.header.setitem(1, "zfr", "李四");
    const std::string body = write(src);

    struct Case {
        const char* state;
        const char* fpbz;
        const char* hjje;
        const char* tphm;
        bool voided;
    } cases[] = {
        {"00", "0", "1250", "00000007", false},
        {"01", "2", "-1250", "00000007", false},
        {"03", "1", "1250", "", true},
        {"04", "1", "-1250", "", true},
    };
    for (const Case& c : cases) {
        InvoiceStores into;
        std::string info = "x";
        ASSERT_EQ(parse(into, stored(c.state, body, "8a8b"), info), 1) << c.state;
        EXPECT_EQ(info, "");
        rt::DataStore& h = into.header;
        ASSERT_EQ(h.rowcount(), 1);
        EXPECT_EQ(h.getitemstring(1, "fpbz"), c.fpbz) << c.state;
        EXPECT_EQ(h.getitemdecimal(1, "hjje"), Decimal::fromString(c.hjje)) << c.state;
        EXPECT_EQ(h.getitemdecimal(1, "jshj").sign(), Decimal::fromString(c.hjje).sign()) << c.state;
        EXPECT_EQ(h.getitemdecimal(1, "slv"), Decimal(11)) << c.state;   // the rate keeps its sign
        EXPECT_EQ(h.getitemstring(1, "tphm"), c.tphm) << c.state;
        EXPECT_EQ(h.getitemstring(1, "skm"), "8a8b");
        EXPECT_EQ(h.getitemdatetime(1, "kpsj"), rt::DateTime(rt::Date(2013, 7, 8), rt::Time(14, 5, 9)));
        if (c.voided) {
            EXPECT_EQ(h.getitemdatetime(1, "zfsj"), rt::DateTime(rt::Date(2013, 7, 9), rt::Time(9, 30, 0)));
        }
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(h.getitemstring(1, "dz"), "深圳－东莞－广州");
        EXPECT_EQ(h.getitemstring(1, "kplx"), "0");
        EXPECT_EQ(h.getitemnumber(1, "fpbm"), 9);
        ASSERT_EQ(into.fees.rowcount(), 2);
        EXPECT_EQ(into.fees.getitemstring(2, "xmmc"), "装卸费");
        EXPECT_EQ(into.fees.getitemdecimal(2, "bhsje"), Decimal(200));
        EXPECT_EQ(into.fees.getitemnumber(2, "xh"), 2);
        EXPECT_EQ(into.fees.getitemstring(2, "jdhm"), "00000001");
        ASSERT_EQ(into.cargo.rowcount(), 1);
        EXPECT_EQ(into.cargo.getitemdecimal(1, "sl_zl"), Decimal::fromString("20.5"));
        EXPECT_EQ(into.cargo.getitemdecimal(1, "sjje"), Decimal(1000));   // item amounts keep their sign
    }
}

TEST_F(Records, PositiveInvoiceWithoutReversedInvoiceHasEmptyReference)
{
    InvoiceStores src;
    src.fillSample("144031100001", "00000001");
    InvoiceStores into;
    std::string info;
    ASSERT_EQ(parse(into, stored("00", write(src)), info), 1);
    EXPECT_EQ(into.header.getitemstring(1, "tpdm"), "");
    EXPECT_EQ(into.header.getitemstring(1, "tphm"), "");
}

TEST_F(Records, CancelledBlankInvoiceReadsGroupOneOnly)
{
    InvoiceStores src;
    src.fillSample("144031100001", "00000003");
    src.header.setitem(1, "zfr", "李四");
    src.header.setitem(1, "zfrq", rt::DateTime(rt::Date(2013, 7, 9), rt::Time()));
    src.header.setitem(1, "zfsj", rt::DateTime(rt::Date(2013, 7, 9), rt::Time(9, 30, 0)));
    const std::string group1 = write(src).substr(0, 256);
    InvoiceStores into;
    std::string info;
    ASSERT_EQ(parse(into, stored("02", group1, "77"), info), 1);
    rt::DataStore& h = into.header;
    EXPECT_EQ(h.getitemstring(1, "fpbz"), "1");
    EXPECT_EQ(h.getitemstring(1, "jdhm"), "00000003");
    EXPECT_EQ(h.getitemdecimal(1, "hjje"), Decimal(0));
    EXPECT_EQ(h.getitemstring(1, "jqbh"), "661000000001");
    EXPECT_EQ(h.getitemstring(1, "cyrmc"), "代开单位");
    EXPECT_EQ(h.getitemstring(1, "dkdwdm"), "440300000000000009");
    EXPECT_EQ(h.getitemstring(1, "kpr"), "李四");
    EXPECT_EQ(h.getitemstring(1, "skm"), "77");
    EXPECT_EQ(h.getitemdatetime(1, "zfsj"), rt::DateTime(rt::Date(2013, 7, 9), rt::Time(9, 30, 0)));
    EXPECT_EQ(into.fees.rowcount(), 0);
}

TEST_F(Records, DamagedRecordsAreRefusedBeforeAnyRowIsAdded)
{
    InvoiceStores src;
    src.fillSample("144031100001", "00000001");
    const std::string body = write(src);
    std::string badHex = body;
    badHex.replace(8, 2, "zz");   // inside hjje
    std::string badDate = body;
    badDate.replace(4, 2, "13");  // month 13
    std::string badCount = body;
    badCount.replace(296, 2, "g0");   // byte count of jqbh

    struct Case {
        const char* what;
        std::string record;
    } cases[] = {
        {"13 characters", stored("00", "").substr(0, 13)},
        {"count disagrees with length", stored("00", body) + "00"},
        {"count not hexadecimal", "a1b2c3d4zz0000"},
        {"unknown state", stored("05", body)},
        {"bad hex digits", stored("00", badHex)},
        {"impossible date", stored("00", badDate)},
        {"bad byte count", stored("00", badCount)},
        {"body too short", stored("00", body.substr(0, 300))},
        {"head only", stored("00", "")},
    };
    for (const Case& c : cases) {
        InvoiceStores into;
        std::string info;
        boxes.clear();
        EXPECT_EQ(parse(into, c.record, info, true), 0) << c.what;
        EXPECT_EQ(info, "数据异常！") << c.what;
        EXPECT_EQ(boxes.lastCall().text, "数据异常！！") << c.what;
        EXPECT_EQ(into.header.rowcount(), 0) << c.what;
        EXPECT_EQ(into.fees.rowcount(), 0) << c.what;
    }
    InvoiceStores into;
    std::string info;
    boxes.clear();
    EXPECT_EQ(parse(into, "0000", info, false), 0);
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(Records, TwoRecordsIntoTheSameStoresNumberLinesPerRecord)
{
    InvoiceStores a, b;
    a.fillSample("144031100001", "00000001");
    b.fillSample("144031100001", "00000002");
    b.addFee("保险费", "5.00", "5.00");
    InvoiceStores into;
    std::string info;
    ASSERT_EQ(parse(into, stored("00", write(a)), info), 1);
    ASSERT_EQ(parse(into, stored("00", write(b)), info), 1);
    EXPECT_EQ(into.header.rowcount(), 2);
    ASSERT_EQ(into.fees.rowcount(), 5);
    EXPECT_EQ(into.fees.getitemnumber(3, "xh"), 1);
    EXPECT_EQ(into.fees.getitemstring(3, "jdhm"), "00000002");
    EXPECT_EQ(into.fees.getitemnumber(5, "xh"), 3);
}

}  // namespace

TEST(InvoiceListStore, ChangeDataStoreGivesANewStoreOnTheSharedTransaction)
{
    nvo_fpmx2skp_inherit codec;
    auto old = std::make_unique<rt::DataStore>();
    const rt::DataStore* before = old.get();
    std::unique_ptr<rt::DataStore> ads = std::move(old);
    codec.of_change_datastore(ads, "any");
    ASSERT_NE(ads, nullptr);
    EXPECT_NE(ads.get(), before) << "a new store, not the caller's old one";
    EXPECT_EQ(ads->transobject(), &rt::sqlca());
    EXPECT_FALSE(ads->hasDef()) << "no invoice-list definition is registered";

    auto def = std::make_shared<rt::DataWindowDef>();
    def->name = "d_qdgl_fpqd_01";
    def->columns.push_back(rt::ColumnDef::text("fphm", 8));
    rt::registerDef(def);
    codec.of_change_datastore(ads, "");
    EXPECT_TRUE(ads->hasDef());
    EXPECT_EQ(ads->describe("datawindow.column.count"), "1");
}

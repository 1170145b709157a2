// The batch issue run on the simulated disk and a real database file: result
// lines in list order, every way an invoice can fail, the run that stops at
// an invoice the disk holds but the database does not, the upload and the
// result list's printing.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "functions/batch/batch_layouts.h"
#include "invoice/module_globals.h"
#include "runtime/gui/print_layout.h"
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "sim/taxserver/tax_server.h"
#include "tests/functions/batch_fixture.h"
#include "tests/support/other_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

using namespace fifunctions;
using batchtest::BatchTest;
using batchtest::kCode;

namespace {

using fitest::OtherConnection;

std::string run(const std::string& cmd)
{
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

std::string number(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", n);
    return buf;
}

const char* const kBadRecipient = "受票方纳税人识别号只能是１５－２０位数字或字母！";

} // namespace

// Three ticked invoices, the second refused by its check: three lines in list
// order, the first and third issued under the disk's next numbers, saved
// with their tax-control codes; the issued rows are unticked and stay so.
TEST_F(BatchTest, ThreeTickedWithTheSecondRefused)
{
    const std::string path =
        writeFile("three.xml", batchtest::gbk(batchtest::sampleFile(3, {{2, {{"spfdm", "12345"}}}})));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        issueAll(w);
        EXPECT_TRUE(w.visible());
        EXPECT_EQ(boxes.calls()[0].text, "是否开具所选发票？");
        EXPECT_EQ(boxes.calls()[0].defaultButton, 2);

        // Decision: an issued row is unticked and cannot be ticked again.
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_EQ(w.dw_data.getitemstring(2, "xzbz"), "1");
        EXPECT_EQ(w.dw_data.getitemstring(3, "xzbz"), "0");
        w.dw_data_clicked(1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        w.pb_select_all_clicked();
        EXPECT_EQ(w.dw_data.getitemstring(3, "xzbz"), "0");
        EXPECT_EQ(w.dw_data.getitemstring(2, "xzbz"), "1");
        EXPECT_TRUE(w.pb_make.enabled());
    }));
    ASSERT_EQ(resultOpenings, 1);
    ASSERT_EQ(shown.size(), 3u);
    const struct {
        const char* xh;
        const char* czjg;
        std::string fphm;
        std::string sbyy;
    } want[] = {{"1", "开具成功", number(1), ""}, {"2", "开具失败", "", kBadRecipient}, {"3", "开具成功", number(2), ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]["xh"], want[i].xh);
        EXPECT_EQ(shown[i]["czjg"], want[i].czjg);
        EXPECT_EQ(shown[i]["fpdm"], want[i].fphm.empty() ? "" : kCode);
        EXPECT_EQ(shown[i]["fphm"], want[i].fphm);
        EXPECT_EQ(shown[i]["sbyy"], want[i].sbyy);
        EXPECT_EQ(shown[i]["jshj"], "111.00");
        EXPECT_EQ(shown[i]["shrmc"], "广州收货贸易有限公司" + std::to_string(i + 1));
    }
    EXPECT_EQ(rows("SELECT jdhm || ':' || (length(skm) > 0) || ':' || dkbz FROM ta000101 ORDER BY jdhm"),
              (std::vector<std::string>{number(1) + ":1:1", number(2) + ":1:1"}));
    EXPECT_EQ(rows("SELECT count(*) FROM ta000102"), std::vector<std::string>{"2"});
    EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
}

// Each way the save can fail leaves nothing of the invoice behind: the line
// says why, the table holds no row and the disk's next number is unchanged
// (unless the disk took it).
TEST_F(BatchTest, ADeviceRefusalOrADatabaseFailureBeforeTheDeviceLeavesNothing)
{
    const struct {
        const char* name;
        std::function<void(const std::string& disk)> fault;
        const char* sbyy;   // "" the device layer's own text
    } cases[] = {
        {"device refusal",
         [](const std::string& disk) { simdisk::injectRefusal(disk, 0x09, 0x05, 0x24, 0x00); }, ""},
        {"row of that number already saved",
         [](const std::string&) {
             rt::Transaction& tx = rt::sqlca();
             tx.execute("INSERT INTO ta000101 (jddm, jdhm) VALUES (?, ?)", {std::string(kCode), number(1)});
             ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
             tx.commit();
         },
         "数据保存到数据库过程中失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(issueOneAfter(c.fault), "1");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["czjg"], "开具失败");
        EXPECT_EQ(shown[0]["fphm"], "");
        if (*c.sbyy) EXPECT_EQ(shown[0]["sbyy"], c.sbyy);
        else EXPECT_FALSE(shown[0]["sbyy"].empty());
        EXPECT_EQ(rows("SELECT count(*) FROM ta000102"), std::vector<std::string>{"0"});
        std::string code, next, why;
        nvo_fpmx2skp_ancestor anc;
        ASSERT_EQ(anc.of_read_skp_fphm(gs_skpbh, 1, 9, code, next, false, false, why), 1) << why;
        EXPECT_EQ(next, number(1));
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
        rt::sqlca().execute("DELETE FROM ta000101");
        rt::sqlca().commit();
    }
}

// The disk took the first invoice but the commit failed: the run stops
// there, its line names the code and number, the report folder records it,
// the rows not reached are listed as not issued, the clerk is told to enter
// the function again, and until then the window issues nothing more.
TEST_F(BatchTest, ACommitFailureAfterTheDeviceAcceptedStopsTheRun)
{
    const std::string path = writeFile("three.xml", batchtest::gbk(batchtest::sampleFile(3)));
    rt::sqlca().setBusyTimeout(20);
    std::unique_ptr<OtherConnection> reader;
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        w.onIssueStage = [&](fiinvoice::IssueStage s) {
            if (s != fiinvoice::IssueStage::Saved || reader) return;
            reader = std::make_unique<OtherConnection>(install);
            reader->run("BEGIN");
            reader->run("SELECT count(*) FROM ta000101");
        };
        issueAll(w);
        const std::vector<std::string> texts = messages();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_NE(texts[1].find("发票代码为：" + std::string(kCode) + "  发票号码为：" + number(1)), std::string::npos);
        EXPECT_NE(texts[1].find("重新进入本功能"), std::string::npos) << texts[1];

        reader.reset();
        issueAll(w);
        EXPECT_EQ(boxes.lastCall().text.rfind("以下发票的开具或作废尚未与税控盘核对", 0), 0u) << boxes.lastCall().text;
        EXPECT_EQ(resultOpenings, 1);
    }));
    reader.reset();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]["czjg"], "开具失败");
    EXPECT_EQ(shown[0]["fpdm"], kCode);
    EXPECT_EQ(shown[0]["fphm"], number(1));
    EXPECT_NE(shown[0]["sbyy"].find("已开具到税控盘，但未能保存到数据库"), std::string::npos) << shown[0]["sbyy"];
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(shown[i]["czjg"], "开具失败");
        EXPECT_EQ(shown[i]["fphm"], "");
        EXPECT_EQ(shown[i]["sbyy"], "前一张发票未能保存到数据库，本张发票未开具！");
    }
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"0"});
    ASSERT_EQ(fiinvoice::pendingInFlight().size(), 1u);
    EXPECT_EQ(fiinvoice::pendingInFlight()[0].fphm, number(1));
    bool reported = false;
    for (const auto& e : std::filesystem::directory_iterator(install / "report"))
        reported = reported || e.path().filename().string().find(number(1)) != std::string::npos;
    EXPECT_TRUE(reported);
}

// A run that issued nothing changes nothing; a second click runs again and
// its result store holds only the new run's lines.
TEST_F(BatchTest, ASecondClickAfterARunThatIssuedNothing)
{
    const std::string path = writeFile("one.xml", batchtest::gbk(batchtest::sampleFile(1, {{1, {{"spfdm", "1"}}}})));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        // Nothing ticked: only the message.
        boxes.clear();
        w.pb_make_clicked();
        EXPECT_EQ(messages(), std::vector<std::string>{"请选择所要开具的发票！"});
        issueAll(w);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["sbyy"], kBadRecipient);
        EXPECT_TRUE(w.pb_make.enabled());
        boxes.queueAnswer(2);   // No: the last run's lines stay
        w.pb_make_clicked();
        EXPECT_EQ(w.ids_result->rowcount(), 1);
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        EXPECT_EQ(w.ids_result->rowcount(), 1);
        EXPECT_EQ(w.ids_result->getitemstring(1, "xh"), "1");
    }));
    EXPECT_EQ(resultOpenings, 2);
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"0"});
}

// With immediate upload on, the issued invoices' detail data go to the tax
// authority once, joined in issue order; a refused invoice sends nothing.
TEST_F(BatchTest, ImmediateUploadSendsTheIssuedInvoicesInOneUpload)
{
    simtax::TaxServer server;
    ASSERT_GT(server.start(), 0);
    useTaxServerAt(server.port());
    ASSERT_FALSE(HasFailure());
    gb_immediate_upload = true;
    const std::string path =
        writeFile("three.xml", batchtest::gbk(batchtest::sampleFile(3, {{2, {{"spfdm", "12345"}}}})));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        issueAll(w);
    }));
    gb_immediate_upload = false;
    const std::vector<simtax::Upload> sent = server.uploads();
    ASSERT_EQ(sent.size(), 1u);
    std::string joined;
    for (int n : {1, 2}) {
        std::string detail, why;
        const rt::Date none = rt::Date::fromString("1900-01-01");
        ASSERT_EQ(gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, 1, 9, 0, none, none, kCode, number(n),
                                                      number(n), detail, false, why),
                  1)
            << why;
        joined += detail;
    }
    EXPECT_EQ(sent[0].fpmx, joined);
}

// The print command reads each issued invoice back from the disk and prints
// it, passing over the failed lines; every form is announced first.
TEST_F(BatchTest, ThePrintCommandPrintsTheIssuedInvoicesReadBack)
{
    const std::filesystem::path pdf = install / "forms.pdf";
    std::vector<std::string> printed;
    inResult = [&](w_plkj_plkj_czjg& r) {
        boxes.clear();
        boxes.queueAnswer(2);
        r.pb_print_clicked();
        EXPECT_EQ(messages(), std::vector<std::string>{"是否打印发票？"});

        boxes.clear();
        boxes.queueAnswer(1);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf(pdf.string()));
        r.pb_print_clicked();
        rt::setDefaultPrintTarget({});
        printed = messages();
    };
    const std::string path =
        writeFile("three.xml", batchtest::gbk(batchtest::sampleFile(3, {{2, {{"spfdm", "12345"}}}})));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        issueAll(w);
    }));
    const auto load = [](int n) {
        return "准备打印发票，请把发票代码为：" + std::string(kCode) + " 和发票号码为：" + number(n) +
               " 的发票放入打印机中！";
    };
    EXPECT_EQ(printed, (std::vector<std::string>{"是否打印发票？", load(1), load(2), "发票打印完毕！"}));
    // The last form printed is the third invoice as the disk holds it.
    const std::string words = run("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(words.find(number(2)), std::string::npos) << words;
    EXPECT_NE(words.find("收货贸易有限公司"), std::string::npos) << words;
}

// The demo installation's sample file imports and issues whole.
TEST_F(BatchTest, TheDemoSampleFileImportsAndIssues)
{
    const std::string sample = std::string(std::getenv("FI_SOURCE_DIR")) + "/scripts/demo/batch-sample.xml";
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, sample);
        ASSERT_EQ(w.dw_data.rowcount(), 3);
        EXPECT_EQ(w.dw_data.getitemstring(1, "bz"), "合同 A&B-001");
        issueAll(w);
    }));
    ASSERT_EQ(shown.size(), 3u);
    for (const batchtest::Line& l : shown) EXPECT_EQ(l.at("czjg"), "开具成功") << l.at("sbyy");
    EXPECT_EQ(shown[0].at("jshj"), "1280.50");
    EXPECT_EQ(shown[1].at("jshj"), "999.00");
    EXPECT_EQ(shown[2].at("jshj"), "638.60");
}

// An invoice the disk took and the database kept stays issued when only its
// read-back check or its tax-control code went wrong; the line says which.
TEST_F(BatchTest, AnIssuedInvoiceWhoseCheckOrCodeWentWrongStaysIssuedWithAWarning)
{
    const struct {
        const char* name;
        std::function<void(const std::string& disk)> fault;
        const char* warning;   // the start of the line's reason
        bool coded;            // the row carries its tax-control code
    } cases[] = {
        {"read-back refused",
         [](const std::string& disk) { simdisk::injectRefusal(disk, 0x0E, 0x05, 0x24, 0x00); },
         "发票已开具，但未能从税控盘读回核对：", true},
        {"code not stored",
         [](const std::string&) {
             rt::Transaction& tx = rt::sqlca();
             tx.execute("CREATE TRIGGER no_code BEFORE UPDATE OF skm ON ta000101 BEGIN SELECT RAISE(ABORT, 'no'); END");
             ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
             tx.commit();
         },
         "发票已开具并保存，但税控码未能写入数据库！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(issueOneAfter(c.fault), "0");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["czjg"], "开具成功");
        EXPECT_EQ(shown[0]["fpdm"], kCode);
        EXPECT_EQ(shown[0]["sbyy"].rfind(c.warning, 0), 0u) << shown[0]["sbyy"];
        const std::vector<std::string> skm = rows("SELECT length(skm) > 0 FROM ta000101");
        ASSERT_EQ(skm.size(), 1u);
        EXPECT_EQ(skm[0], c.coded ? "1" : "0");
        rt::sqlca().execute("DROP TRIGGER IF EXISTS no_code");
        // A fresh start for the next case, the same file's keys included.
        rt::sqlca().execute("DELETE FROM ta000101");
        rt::sqlca().execute("DELETE FROM ta000102");
        rt::sqlca().execute("DELETE FROM ta000104");
        rt::sqlca().commit();
    }
}

// The result list prints only what the disk reads back: a read-back that
// brings no invoice is passed over with a word to the clerk, and a disk that
// cannot be read closes the window before anything is shared.
TEST_F(BatchTest, TheResultListPrintsOnlyWhatTheDiskReadsBack)
{
    // An issued invoice whose details the disk then answers it does not hold.
    const std::string issued = issueOn(rt::DateTime::now().date());
    simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xD1, 0x05);

    registerBatchLayouts();
    rt::DataStore result;
    result.setDataObject("d_plkj_plkj_czjg");
    const long row = result.insertrow(0);
    result.setitem(row, "xh", std::string("1"));
    result.setitem(row, "czjg", std::string("开具成功"));
    result.setitem(row, "fpdm", std::string(kCode));
    result.setitem(row, "fphm", issued);

    fwtest::Probe<w_plkj_plkj_czjg> w(w_plkj_plkj_czjg::kBatch);
    w.act = [&](w_plkj_plkj_czjg& r) {
        EXPECT_EQ(r.title(), gs_fpmc + gs_linkchar + "发票批量开具清单");
        EXPECT_EQ(r.dw_data.rowcount(), 1);
        boxes.clear();
        boxes.queueAnswer(1);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((install / "none.pdf").string()));
        r.pb_print_clicked();
        rt::setDefaultPrintTarget({});
        const std::vector<std::string> said = messages();
        // The device layer tells what it found, then the list what it does.
        ASSERT_EQ(said.size(), 4u);
        EXPECT_EQ(said[2], "发票代码为：" + std::string(kCode) + "  发票号码为：" + issued +
                               " 的发票未能从税控盘读回，不能打印！");
        EXPECT_EQ(said[3], "发票打印完毕！");
        EXPECT_FALSE(std::filesystem::exists(install / "none.pdf"));
    };
    rt::openwithparm(w, std::any(&result));
    EXPECT_TRUE(w.acted);
    EXPECT_EQ(result.rowcount(), 1) << "the run's store outlives the list";

    // Another disk's number: the window closes at once and shares nothing.
    const std::string disk = gs_skpbh;
    gs_skpbh = "661000000099";
    fwtest::Probe<w_plkj_plkj_czjg> closed(w_plkj_plkj_czjg::kBatch);
    closed.act = [](w_plkj_plkj_czjg&) {};
    rt::openwithparm(closed, std::any(&result));
    EXPECT_FALSE(closed.acted);
    gs_skpbh = disk;
    EXPECT_EQ(result.rowcount(), 1);
}

// A rate of -100 % or below cannot split a line including tax: the import
// leaves such lines unsplit and the run refuses the invoice for its rate.
TEST_F(BatchTest, ARateThatCannotSplitALineIsRefusedNotDividedBy)
{
    const std::string path =
        writeFile("rates.xml", batchtest::gbk(batchtest::sampleFile(2, {{1, {{"slv", "-100"}}}, {2, {{"slv", "-150.5"}}}})));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        ASSERT_EQ(w.dw_data.rowcount(), 2);
        EXPECT_EQ(w.dw_data.getitem(1, "jshj").toDecimal(), rt::Decimal(0));
        EXPECT_TRUE(w.ids_data_save[1]->getitem(1, "bhsje").isNull());
        issueAll(w);
    }));
    ASSERT_EQ(shown.size(), 2u);
    for (const batchtest::Line& l : shown) {
        EXPECT_EQ(l.at("czjg"), "开具失败");
        EXPECT_EQ(l.at("sbyy"), "税率错误！");
    }
}

// The run opens the disk once and keeps it open from invoice to invoice, a
// refused one included; nothing is left open once the run is over.
TEST_F(BatchTest, TheDiskStaysOpenThroughTheRunAndIsClosedAfterIt)
{
    const std::string path =
        writeFile("three.xml", batchtest::gbk(batchtest::sampleFile(3, {{2, {{"spfdm", "12345"}}}})));
    std::vector<bool> openAtIssue;
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        w.onIssueStage = [&](fiinvoice::IssueStage s) {
            if (s == fiinvoice::IssueStage::Saved || s == fiinvoice::IssueStage::Committed)
                openAtIssue.push_back(gnvo_skpcmd().unitOpen(0));
        };
        issueAll(w);
        EXPECT_FALSE(gnvo_skpcmd().unitOpen(0));
    }));
    EXPECT_EQ(openAtIssue, std::vector<bool>(4, true));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2]["czjg"], "开具成功");
}

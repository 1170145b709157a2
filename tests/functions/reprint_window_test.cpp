// The reprint window on the simulated disk and a real database file: the
// opening's device date, the list of not-voided invoices of this unit and
// disk, the ticking, and the print run to PDF files read back with
// pdftotext: one invoice voided on the disk, a print that fails, no printer,
// the refusals; and the code entry of the number query taking the disk's
// code length.
#include "functions/queries/query_window.h"
#include "functions/register_function_windows.h"
#include "invoice/module_windows.h"
#include "functions/reprint/w_fpzf_fpbd.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/gui/application.h"
#include "runtime/print_target.h"
#include "runtime/transaction.h"
#include "services/port_cipher.h"
#include "tests/functions/function_window_fixture.h"
#include "tests/support/invoice_stores.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cstdio>

using namespace fifunctions;
using namespace fwtest;
namespace fs = std::filesystem;

namespace {

const char* const kDisk = "661000000001";

std::string pdfText(const fs::path& pdf)
{
    std::string out;
    if (FILE* f = popen(("pdftotext '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// The message boxes of the run, with every "load the form" prompt turning
// the print target to a new PDF file, as a clerk loads a new form.
struct PromptedBoxes : rt::ScriptedMessageService {
    fs::path dir;
    int prompts = 0;
    int show(const rt::MessageRequest& r) override
    {
        if (r.text.rfind("准备打印发票", 0) == 0 && !dir.empty())
            rt::setDefaultPrintTarget(rt::PrintTarget::pdf((dir / ("form" + std::to_string(++prompts) + ".pdf")).string()));
        return rt::ScriptedMessageService::show(r);
    }
};

struct Reprint : FunctionWindowTest {
    explicit Reprint(const simdisk::DiskSpec& spec = stockedDisk()) : FunctionWindowTest(spec) {}
    ~Reprint() override { rt::setDefaultPrintTarget({}); }

    std::string code()
    {
        nvo_fpmx2skp_ancestor anc;
        std::string c, n, why;
        anc.of_read_skp_fphm(kDisk, 1, 9, c, n, false, false, why);
        return c;
    }

    // The invoice's header row as the issuing windows save it.
    void saveHeader(const std::string& jddm, const std::string& jdhm, const std::string& kprq, const char* fpbz,
                    const std::string& disk = kDisk)
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute("INSERT INTO ta000101 (jddm, jdhm, kprq, fpbz, hjje, dkdwdm, jqbh, shrmc) VALUES (?, ?, ?, ?, 1, ?, ?, ?)",
                   {jddm, jdhm, kprq, fpbz, svc::portEncipher(kTaxpayer).value(), svc::portEncipher(disk).value(),
                    svc::portEncipher("收货" + jdhm).value()});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }

    // Three invoices issued today on the disk and saved; answers their numbers.
    std::vector<std::string> issueThree()
    {
        const rt::Date today = rt::Date::today();
        std::vector<std::string> numbers;
        for (int i = 0; i < 3; ++i) {
            const std::string c = code();
            const std::string n = issueOn(today);
            saveHeader(c, n, today.format("YYYY-MM-DD") + " 10:0" + std::to_string(i) + ":00", "0");
            numbers.push_back(n);
        }
        return numbers;
    }

    void voidOnDisk(const std::string& jddm, const std::string& jdhm)
    {
        nvo_fpmx2skp_inherit codec;
        std::string why;
        ASSERT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, jddm, jdhm, std::nullopt,
                                             std::optional<rt::DateTime>(rt::DateTime::now()), std::string("开票员"),
                                             false, why),
                  1)
            << why;
    }

    void run(std::function<void(w_fpzf_fpbd&)> act)
    {
        Probe<w_fpzf_fpbd> w;
        w.act = std::move(act);
        rt::open(w);
        EXPECT_TRUE(w.acted);
    }

    std::vector<std::string> listed(const w_fpzf_fpbd& w)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= w.dw_data.rowcount(); ++r) out.push_back(w.dw_data.getitemstring(r, "jdhm"));
        return out;
    }
    fitest::TempFolder pdfs;
};

TEST_F(Reprint, ListsTheUnitsNotVoidedInvoicesAndTicksThem)
{
    const std::string c = code();
    const std::vector<std::string> n = issueThree();
    const std::string day = rt::Date::today().format("YYYY-MM-DD");
    saveHeader(c, "90000001", day + " 11:00:00", "1");                    // voided
    saveHeader(c, "90000002", day + " 11:00:00", "2");                    // negative: listed
    saveHeader(c, "90000003", day + " 11:00:00", "0", "661000000009");    // another disk
    saveHeader(c, "90000004", rt::Date::today().addMonths(-2).format("YYYY-MM-DD") + " 11:00:00", "0");
    run([&](w_fpzf_fpbd& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票补打");
        EXPECT_EQ(w.is_dkdwdm, kTaxpayer);
        EXPECT_FALSE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_print.enabled());
        EXPECT_FALSE(w.pb_select_cancel.visible());
        w.pb_query_clicked();
        EXPECT_EQ(listed(w), (std::vector<std::string>{n[0], n[1], n[2], "90000002"}));
        EXPECT_EQ(w.dw_data.getitemstring(1, "shrmc"), "收货" + n[0]);
        EXPECT_TRUE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_print.enabled());

        w.dw_data_clicked(2);
        EXPECT_EQ(w.dw_data.getitemstring(2, "xzbz"), "1");
        EXPECT_TRUE(w.pb_print.enabled());
        EXPECT_TRUE(w.pb_select_cancel.visible());
        w.dw_data_clicked(2);
        EXPECT_FALSE(w.pb_print.enabled());
        w.pb_select_all_clicked();
        EXPECT_TRUE(w.pb_print.enabled());
        w.pb_select_cancel_clicked();
        EXPECT_FALSE(w.pb_print.enabled());

        // Earlier months are found when the range covers them.
        w.em_qsrq.setText(rt::Date::today().addMonths(-3).format("YYYY-MM-DD"));
        w.pb_query_clicked();
        EXPECT_EQ(listed(w).front(), "90000004");

        // A refused range keeps the rows and leaves both commands off.
        w.em_qsrq.setText("2024-13-01");
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "请正确填写起始日期！");
        EXPECT_EQ(w.dw_data.rowcount(), 5);
        EXPECT_FALSE(w.pb_select_all.enabled());
    });
}

TEST_F(Reprint, ThreeTickedOneVoidedOnTheDiskPrintsTwoFormsToPdf)
{
    const std::string c = code();
    const std::vector<std::string> n = issueThree();
    voidOnDisk(c, n[1]);
    PromptedBoxes prompted;
    prompted.dir = pdfs.path();
    rt::ScopedMessageService scope(prompted);
    const fs::path before = fs::current_path();
    run([&](w_fpzf_fpbd& w) {
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 3);
        w.pb_select_all_clicked();
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((pdfs.path() / "unused.pdf").string()));
        prompted.clear();
        prompted.queueAnswer(1);
        w.pb_print_clicked();
    });
    std::vector<std::string> texts;
    for (const auto& m : prompted.calls()) texts.push_back(m.text);
    const std::string prompt = "准备打印发票，请把发票代码为：" + c + " 和发票号码为：";
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "是否打印所选发票？");
    EXPECT_EQ(prompted.calls()[0].defaultButton, 2);
    EXPECT_EQ(texts[1], prompt + n[0] + " 的发票放入打印机中！");
    EXPECT_EQ(texts[2], prompt + n[2] + " 的发票放入打印机中！");
    EXPECT_EQ(texts[3], "2 张发票打印成功，1 张发票打印失败！");
    // Each form carries the invoice read back from the disk, and only it.
    const pdfwords::Document first = pdfwords::read((pdfs.path() / "form1.pdf").string());
    const pdfwords::Document second = pdfwords::read((pdfs.path() / "form2.pdf").string());
    EXPECT_TRUE(first.find(n[0])) << pdfText(pdfs.path() / "form1.pdf");
    EXPECT_FALSE(first.find(n[2]));
    EXPECT_TRUE(second.find(n[2])) << pdfText(pdfs.path() / "form2.pdf");
    EXPECT_FALSE(second.find(n[0]));
    EXPECT_FALSE(fs::exists(pdfs.path() / "form3.pdf"));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(Reprint, FailedPrintsNoPrinterAndTheRefusals)
{
    const std::vector<std::string> n = issueThree();
    run([&](w_fpzf_fpbd& w) {
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 3);

        // Nothing ticked with "1": a tick of another value is not printed.
        w.dw_data.setitem(1, "xzbz", rt::Value("7"));
        boxes.clear();
        w.pb_print_clicked();
        EXPECT_EQ(messages(), (std::vector<std::string>{"请选择所要打印的发票！"}));

        w.dw_data_clicked(3);
        boxes.clear();
        boxes.queueAnswer(2);
        w.pb_print_clicked();
        EXPECT_EQ(messages(), (std::vector<std::string>{"是否打印所选发票？"}));

        // No printer: told, and the disk is not asked.
        rt::setDefaultPrintTarget({});
        rt::setDefaultPrinterLookup([] { return std::string(); });
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_print_clicked();
        EXPECT_EQ(messages(), (std::vector<std::string>{"是否打印所选发票？", "本机没有安装打印机，请先安装打印机！"}));

        // A print that cannot be written is not counted as printed.
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((pdfs.path() / "missing" / "x.pdf").string()));
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_print_clicked();
        ASSERT_EQ(messages().size(), 3u);
        EXPECT_EQ(messages().back(), "1 张发票打印全部失败！");

        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((pdfs.path() / "ok.pdf").string()));
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_print_clicked();
        EXPECT_EQ(messages().back(), "1 张发票打印全部成功！");
        EXPECT_NE(pdfText(pdfs.path() / "ok.pdf").find(n[2]), std::string::npos);
    });
}

TEST_F(Reprint, ANegativeInvoicePrintsWithTheInvoiceItReverses)
{
    const std::string c = code();
    const std::string positive = issueOn(rt::Date::today());
    // The reversal of that invoice, issued as the negative issuing window does.
    const std::string negative = [&] {
        nvo_fpmx2skp_ancestor anc;
        std::string cc, number, why;
        EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, cc, number, false, false, why), 1) << why;
        InvoiceStores s;
        s.fillSample(cc, number);
        for (const char* col : {"shrdm", "fhrdm", "spfdm", "cyrdm", "dkdwdm"})
            s.header.setitem(1, col, std::string("44030000000000000") + (col[0] == 'c' ? "1A0" : "2B0"));
        s.header.setitem(1, "kprq", rt::DateTime(rt::Date::today(), rt::Time()));
        s.header.setitem(1, "fpbz", "2");
        s.header.setitem(1, "tpdm", c);
        s.header.setitem(1, "tphm", positive);
        for (const char* col : {"hjje", "se", "jshj", "xmje1"})
            s.header.setitem(1, col, rt::Value(rt::Decimal(0) - s.header.getitemdecimal(1, col)));
        for (rt::DataStore* lines : {&s.fees, &s.cargo})
            for (long r = 1; r <= lines->rowcount(); ++r)
                for (const char* col : {"bhsje", "sjje"})
                    lines->setitem(r, col, rt::Value(rt::Decimal(0) - lines->getitemdecimal(r, col)));
        nvo_fpmx2skp_inherit codec;
        std::string skm;
        EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("2"), s.span(), skm, false, why), 1) << why;
        return number;
    }();
    saveHeader(c, negative, rt::Date::today().format("YYYY-MM-DD") + " 10:00:00", "2");
    const fs::path pdf = pdfs.path() / "negative.pdf";
    run([&](w_fpzf_fpbd& w) {
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        w.dw_data_clicked(1);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf(pdf.string()));
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_print_clicked();
        EXPECT_EQ(messages().back(), "1 张发票打印全部成功！");
    });
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("对应原始发票代码：" + c + " 发票号码：" + positive), std::string::npos) << text;
}

struct ReprintOnADate : Reprint {
    static simdisk::DiskSpec spec()
    {
        simdisk::DiskSpec s = stockedDisk();
        EXPECT_TRUE(simdisk::clockOffsetFor("20240315100000", s.clockOffset));
        return s;
    }
    ReprintOnADate() : Reprint(spec()) {}
};

TEST_F(ReprintOnADate, TheRangeIsTheDisksMonthWhateverTheComputersDate)
{
    run([&](w_fpzf_fpbd& w) {
        EXPECT_EQ(w.em_qsrq.text(), "2024-03-01");
        EXPECT_EQ(w.em_zzrq.text(), "2024-03-15");
    });
}

// A disk this window cannot work with: the callee's message, then the
// window closes before the clerk can query.
struct RefusedDisk {
    const char* name;
    std::function<void(simdisk::DiskSpec&)> change;
    const char* messageStart;
};

struct ReprintRefused : Reprint, ::testing::WithParamInterface<RefusedDisk> {
    static simdisk::DiskSpec spec()
    {
        simdisk::DiskSpec s = stockedDisk();
        GetParam().change(s);
        return s;
    }
    ReprintRefused() : Reprint(spec()) {}
};

TEST_P(ReprintRefused, TheWindowClosesAfterTheCalleesMessage)
{
    Probe<w_fpzf_fpbd> w;
    w.act = [](w_fpzf_fpbd&) {};
    rt::open(w);
    EXPECT_FALSE(w.acted);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind(GetParam().messageStart, 0), 0u) << messages().back();
}

INSTANTIATE_TEST_SUITE_P(
    Disks, ReprintRefused,
    ::testing::Values(RefusedDisk{"NotYetInUse", [](simdisk::DiskSpec& s) { s.startDate = "20990101"; }, "未到启用时间("},
                      RefusedDisk{"ShortTaxpayerId", [](simdisk::DiskSpec& s) { s.taxpayerId = "44030000000001"; },
                                  "此税控盘目前无法使用本功能！"}),
    [](const ::testing::TestParamInfo<RefusedDisk>& i) { return std::string(i.param.name); });

TEST_F(Reprint, NumberQueryCodeEntryTakesTheDisksCodeLength)
{
    auto q = std::make_unique<w_fpcx_fphm>();
    q->setWindowType(rt::WindowType::Main);
    ASSERT_EQ(rt::open(*q), 1);
    EXPECT_EQ(q->ii_len_jddm, int(code().size()));
    q->em_fpdm.edit()->setFocus();
    QTest::keyClicks(q->em_fpdm.edit(), QString::fromStdString(std::string(15, '1')));
    EXPECT_EQ(q->em_fpdm.text(), std::string(code().size(), '1'));
    EXPECT_TRUE(messages().empty());
    rt::close(*q);
}

struct SetupRecord : rt::Window {
    static inline rt::Window* opener = nullptr;
    static inline std::vector<bool> openerHidden;
    SetupRecord() : rt::Window("w_print_setup") { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        openerHidden.push_back(opener && !opener->widget()->isVisible());
        postUeOpen();
        return 0;
    }
    void ue_open() override { rt::close(*this); }
};

TEST_F(Reprint, PrintSetupOpensWhileTheWindowHides)
{
    fiinvoice::registerModuleWindow("w_print_setup", [] { return std::make_unique<SetupRecord>(); });
    run([&](w_fpzf_fpbd& w) {
        SetupRecord::opener = &w;
        w.pb_setup_clicked();
        EXPECT_TRUE(w.widget()->isVisible());
    });
    EXPECT_EQ(SetupRecord::openerHidden, std::vector<bool>{true});
    fiinvoice::unregisterModuleWindow("w_print_setup");
}

TEST(ModuleCodes, TheReprintViewAndQueryWindowsOpenByTheirCodes)
{
    rt::ensureApplication();
    registerFunctionWindows();
    const struct {
        const char* code;
        const char* window;
    } cases[] = {
        {"00010009", "w_fpzf_fpbd"}, {"00020001", "w_fpcx_kjrq"}, {"00020003", "w_fpcx_fphm"},
        {"00020005", "w_fpcx_hjje"}, {"00020007", "w_fpcx_kpr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fiinvoice::classOfModuleCode(c.code), c.window);
        const std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow(c.window);
        ASSERT_TRUE(w) << c.window;
        EXPECT_EQ(w->className(), c.window);
    }
    const std::unique_ptr<rt::Window> view = fiinvoice::createModuleWindow("w_fpcx_fpmx");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->className(), "w_fpcx_fpmx");
}

} // namespace

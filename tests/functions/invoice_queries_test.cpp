// The invoice query windows over a real database file: the state mask against
// every stored state, the amount bounds, fragments and wildcards of the
// number and issuer queries, the day boundaries of the date query, the
// refusals, a failed retrieve and a failed decipher, the two layouts, the
// view opened from a row, and the export read back from the workbook.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/function_window.h"
#include "functions/queries/query_window.h"
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/application.h"
#include "runtime/transaction.h"
#include "tests/support/xlsx_reader.h"

#include "stat_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <set>

using namespace fifunctions;

namespace {

struct Invoice {
    std::string jddm, jdhm;
    std::string kprq;                        // stored text of the issue date
    std::optional<std::string> fpbz = "0";
    std::string hjje = "100.00";
    std::optional<std::string> kpr = "张三";
    std::string shrmc = "收货甲";
};

void activate(rt::Window& w)
{
    w.widget()->activateWindow();
    QApplication::setActiveWindow(w.widget());
}

template <class W>
std::unique_ptr<W> openQuery()
{
    rt::ensureApplication();
    auto w = std::make_unique<W>();
    w->setWindowType(rt::WindowType::Main);
    EXPECT_EQ(rt::open(*w), 1);
    return w;
}

// What the view was opened with, and whether its opener was hidden meanwhile.
struct ViewRecord {
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<bool> openerHidden;
    rt::Window* opener = nullptr;
};
ViewRecord* gRecord = nullptr;

struct RecordingView : rt::Window {
    RecordingView() : rt::Window("w_fpcx_fpmx") { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        if (const auto* s = std::any_cast<str_fpmx_state>(&parm())) gRecord->keys.emplace_back(s->fpdm, s->fphm);
        gRecord->openerHidden.push_back(gRecord->opener && !gRecord->opener->widget()->isVisible());
        postUeOpen();
        return 0;
    }
    void ue_open() override { rt::close(*this); }
};

struct InvoiceQueries : StatisticsTest {
    void SetUp() override
    {
        StatisticsTest::SetUp();
        gb_limit = false;
        gs_skpbh = "661000000001";
        // The module's device session as the module starts it; no disk is
        // plugged in, and a PIN window would be declined.
        nvo_skpcmd_inherit& session = gnvo_skpcmd();
        session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        session.of_initial_datastore();
    }
    void TearDown() override
    {
        gb_limit = false;
        StatisticsTest::TearDown();
    }

    void add(const Invoice& v)
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute("INSERT INTO ta000101 (jddm, jdhm, kprq, fpbz, hjje, se, jshj, kpr, shrmc, spfmc) "
                   "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                   {v.jddm, v.jdhm, v.kprq, v.fpbz ? rt::Value(*v.fpbz) : rt::Value(), rt::Value(rt::Decimal::fromString(v.hjje)),
                    rt::Value(rt::Decimal::fromString(v.hjje)), v.kpr ? rt::Value(*v.kpr) : rt::Value(),
                    storedForm(v.shrmc), storedForm("受票方" + v.jdhm)});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }

    static std::vector<std::string> numbers(const rt::DataWindow& dw)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= dw.rowcount(); ++r) out.push_back(dw.getitemstring(r, "jdhm"));
        return out;
    }
    std::string lastMessage() const { return messages.callCount() ? messages.lastCall().text : std::string(); }
};

// One invoice of every stored state, and one state the system never writes.
struct StateRows : InvoiceQueries {
    void SetUp() override
    {
        InvoiceQueries::SetUp();
        add({"1100000001", "00000001", "2024-03-01 09:00:00", "0"});
        add({"1100000001", "00000002", "2024-03-02 09:00:00", "1"});
        add({"1100000001", "00000003", "2024-03-03 09:00:00", "2"});
        add({"1100000001", "00000004", "2024-03-04 09:00:00", "3"});
        add({"1100000001", "00000005", "2024-03-05 09:00:00", std::nullopt});
        add({"1100000001", "00000006", "2024-03-06 09:00:00", "x"});
    }
};

TEST_F(StateRows, EveryStateTextListsItsStatesAndNoOther)
{
    const struct {
        const char* state;
        std::vector<std::string> listed;
    } cases[] = {
        {"全部发票", {"00000001", "00000002", "00000003"}},
        {"正数发票", {"00000001"}},
        {"负数发票", {"00000003"}},
        {"作废发票", {"00000002"}},
        {"正数或负数发票", {"00000001", "00000003"}},
        {"正数或作废发票", {"00000001", "00000002"}},
        {"负数或作废发票", {"00000002", "00000003"}},
    };
    auto byAmount = openQuery<w_fpcx_hjje>();
    auto byNumber = openQuery<w_fpcx_fphm>();
    auto byIssuer = openQuery<w_fpcx_kpr>();
    auto byDate = openQuery<w_fpcx_kjrq>();
    byDate->em_qsrq.setText("2024-03-01");
    byDate->em_zzrq.setText("2024-03-31");
    for (const auto& c : cases)
        for (QueryWindow* w : std::initializer_list<QueryWindow*>{byAmount.get(), byNumber.get(), byIssuer.get(), byDate.get()}) {
            w->ddlb_fplx.selectitem(std::string(c.state));
            w->pb_query_clicked();
            EXPECT_EQ(numbers(w->dw_data), c.listed) << c.state << " in " << w->className();
            EXPECT_EQ(w->is_fplx, "#" + std::string(c.state) + "#");
        }
}

TEST_F(InvoiceQueries, AmountRangeIsInclusiveAndTakesNegativeTotals)
{
    add({"1100000002", "00000012", "2024-03-02 09:00:00", "2", "-250.50"});
    add({"1100000001", "00000011", "2024-03-02 09:00:00", "0", "250.50"});
    add({"1100000001", "00000010", "2024-03-01 09:00:00", "0", "0.00"});
    auto w = openQuery<w_fpcx_hjje>();
    EXPECT_EQ(w->title(), "货物运输业增值税专用发票－合计金额查询");
    EXPECT_EQ(w->em_min.text(), "-9999999999.99");
    EXPECT_EQ(w->em_max.text(), "9999999999.99");
    EXPECT_EQ(w->ddlb_fplx.text(), "全部发票");
    EXPECT_FALSE(w->pb_save.enabled());

    // The default range: every invoice, by issue date, code and number.
    w->pb_query_clicked();
    EXPECT_EQ(numbers(w->dw_data), (std::vector<std::string>{"00000010", "00000011", "00000012"}));
    EXPECT_TRUE(w->pb_save.enabled());
    EXPECT_EQ(w->is_min, "#-9999999999.99#");
    EXPECT_EQ(w->is_max, "#9999999999.99#");

    const struct {
        const char *low, *high;
        std::vector<std::string> listed;
    } ranges[] = {
        {"-250.50", "-250.50", {"00000012"}},         // both bounds take an equal amount
        {"-250.49", "250.50", {"00000010", "00000011"}},   // a cent above drops it
        {"", "9999999999.99", {"00000010", "00000011"}},   // an empty box is 0
        {"0.01", "250.49", {}},
    };
    for (const auto& r : ranges) {
        w->em_min.setText(r.low);
        w->em_max.setText(r.high);
        messages.clear();
        w->pb_query_clicked();
        EXPECT_EQ(numbers(w->dw_data), r.listed) << r.low << " .. " << r.high;
        EXPECT_EQ(w->pb_save.enabled(), !r.listed.empty());
        if (r.listed.empty()) EXPECT_EQ(lastMessage(), "没有找到符合条件的数据！");
    }

    // A lower bound above the upper one is refused; the rows of the last
    // query stay, but cannot be exported, and the export texts stay too.
    w->em_min.setText("0");
    w->em_max.setText("300");
    w->pb_query_clicked();
    ASSERT_EQ(w->dw_data.rowcount(), 2);
    w->em_min.setText("300.01");
    activate(*w);
    w->pb_query.setFocus();
    w->pb_query_clicked();
    EXPECT_EQ(lastMessage(), "合计金额错误！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_EQ(QApplication::focusWidget(), w->em_min.widget()) << "focus";
    EXPECT_EQ(w->dw_data.rowcount(), 2);
    EXPECT_FALSE(w->pb_save.enabled());
    EXPECT_EQ(w->is_max, "#300.00#");

    w->em_min.setText("0");
    w->ddlb_fplx.setText("");
    w->pb_query_clicked();
    EXPECT_EQ(lastMessage(), "发票状态错误！");
    EXPECT_FALSE(w->pb_save.enabled());
}

TEST_F(InvoiceQueries, NumberFragmentsMatchAnywhereAndTheCodeTakesTheLongestLength)
{
    add({"1100123001", "00000001", "2024-03-01 09:00:00"});
    add({"1231000000", "00001230", "2024-03-02 09:00:00"});
    add({"4400000000", "01230000", "2024-03-03 09:00:00"});
    auto w = openQuery<w_fpcx_fphm>();
    // No disk in this installation: the code entry takes the longest codes.
    EXPECT_EQ(w->ii_len_jddm, 12);
    EXPECT_EQ(w->title(), "货物运输业增值税专用发票－发票号码查询");
    EXPECT_EQ(w->em_fpdm.text(), "");

    const struct {
        const char *code, *number;
        std::vector<std::string> listed;
        const char *isFpdm, *isFphm;
    } cases[] = {
        {"", "", {"00000001", "00001230", "01230000"}, "##", "##"},
        {"123", "", {"00000001", "00001230"}, "#123#", "##"},
        {"", "123", {"00001230", "01230000"}, "##", "#123#"},
        {"  4400 ", "  0123  ", {"01230000"}, "#4400#", "#0123#"},
        {"123", "123", {"00001230"}, "#123#", "#123#"},
        {"999", "", {}, "#999#", "##"},
    };
    for (const auto& c : cases) {
        w->em_fpdm.setText(c.code);
        w->em_fphm.setText(c.number);
        w->pb_query_clicked();
        EXPECT_EQ(numbers(w->dw_data), c.listed) << c.code << "/" << c.number;
        EXPECT_EQ(w->is_fpdm, c.isFpdm);
        EXPECT_EQ(w->is_fphm, c.isFphm);
        // The line numbers start again at 1 with every query.
        if (!c.listed.empty()) EXPECT_EQ(w->dw_data.store().evaluate("getrow()", 1).toString(), "1");
    }
}

TEST(InvoiceQueryMasks, CodeAndNumberEntriesTakeDigitsOnlyAndKeepLeadingZeros)
{
    rt::ensureApplication();
    w_fpcx_fphm w;
    const struct {
        rt::EditMask* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {&w.em_fphm, "00012345", "00012345"},
        {&w.em_fphm, "1234567890", "12345678"},
        {&w.em_fphm, "12ab", "12"},
        {&w.em_fpdm, "012345678901234", "012345678901"},
    };
    for (const auto& c : cases) {
        w.em_fphm.setText("");
        w.em_fpdm.setText("");
        c.box->edit()->setFocus();
        QTest::keyClicks(c.box->edit(), c.typed);
        EXPECT_EQ(c.box->text(), c.kept) << c.typed;
    }
}

TEST_F(InvoiceQueries, IssuerPatternsWithWildcardsAndOneLetterCase)
{
    add({"1100000001", "00000001", "2024-03-01 09:00:00", "0", "1.00", "张三"});
    add({"1100000001", "00000002", "2024-03-02 09:00:00", "1", "1.00", "李 四"});
    add({"1100000001", "00000003", "2024-03-03 09:00:00", "0", "1.00", "Li Ming"});
    add({"1100000001", "00000004", "2024-03-04 09:00:00", "0", "1.00", std::nullopt});
    add({"1100000001", "00000005", "2024-03-05 09:00:00", "0", "1.00", "O'Neil_5%"});
    auto w = openQuery<w_fpcx_kpr>();
    EXPECT_EQ(w->title(), "货物运输业增值税专用发票－开票人查询");
    EXPECT_EQ(w->sle_kpr.limit(), 20);

    const struct {
        const char* typed;
        const char* state;
        std::vector<std::string> listed;
        const char* isKpr;
    } cases[] = {
        {"", "全部发票", {"00000001", "00000002", "00000003", "00000005"}, "##"},   // an issuer without a name is not listed
        {"三", "全部发票", {"00000001"}, "#三#"},
        {"  李 四  ", "全部发票", {"00000002"}, "#李 四#"},                      // outer blanks dropped, inner kept
        {"李四", "全部发票", {}, "#李四#"},
        {"li", "全部发票", {"00000003"}, "#li#"},                                // Latin letters in either case
        {"李_四", "全部发票", {"00000002"}, "#李_四#"},                          // "_" stands for one character
        {"张%", "全部发票", {"00000001"}, "#张%#"},                              // "%" for any run
        {"O'Neil", "全部发票", {"00000005"}, "#O'Neil#"},                        // a quote is just a character
        {"李", "作废发票", {"00000002"}, "#李#"},
        {"李", "正数发票", {}, "#李#"},
    };
    for (const auto& c : cases) {
        w->sle_kpr.setText(c.typed);
        w->ddlb_fplx.selectitem(std::string(c.state));
        w->pb_query_clicked();
        EXPECT_EQ(numbers(w->dw_data), c.listed) << c.typed << " " << c.state;
        EXPECT_EQ(w->is_kpr, c.isKpr);
    }
}

TEST_F(InvoiceQueries, DayRangeTakesBothDaysWholeAndRefusesBadDays)
{
    add({"1100000001", "00000001", "2024-03-14 23:59:59", "0"});
    add({"1100000001", "00000002", "2024-03-15 00:00:00", "0"});
    add({"1100000001", "00000003", "2024-03-15 23:59:59", "1"});
    add({"1100000001", "00000004", "2024-03-15 23:59:59.5", "2"});
    add({"1100000001", "00000005", "2024-03-16 00:00:00", "0"});
    rt::ensureApplication();
    auto w = std::make_unique<w_fpcx_kjrq>();
    w->setWindowType(rt::WindowType::Main);
    w->setToday(rt::Date(2024, 3, 15));
    activate(*w);
    ASSERT_EQ(rt::open(*w), 1);
    activate(*w);
    EXPECT_EQ(w->em_qsrq.text(), "2024-03-01");
    EXPECT_EQ(w->em_zzrq.text(), "2024-03-15");
    EXPECT_EQ(QApplication::focusWidget(), w->em_qsrq.widget());
    EXPECT_FALSE(w->pb_save.enabled());

    w->em_qsrq.setText("2024-03-15");
    w->pb_query_clicked();
    EXPECT_EQ(numbers(w->dw_data), (std::vector<std::string>{"00000002", "00000003", "00000004"}));
    EXPECT_EQ(w->is_qsrq, "#2024-03-15#");
    EXPECT_EQ(w->is_zzrq, "#2024-03-15#");
    w->ddlb_fplx.selectitem(std::string("正数或负数发票"));
    w->pb_query_clicked();
    EXPECT_EQ(numbers(w->dw_data), (std::vector<std::string>{"00000002", "00000004"}));
    ASSERT_TRUE(w->pb_save.enabled());

    const struct {
        const char *first, *last, *message;
        rt::EditMask* focus;
    } refusals[] = {
        {"2024-03-1", "2024-03-15", "请正确填写起始日期！", &w->em_qsrq},
        {"2024-02-30", "2024-13-01", "请正确填写起始日期！", &w->em_qsrq},
        {"2024-03-01", "", "请正确填写终止日期！", &w->em_zzrq},
        {"2024-03-16", "2024-03-15", "起始日期不能晚于终止日期！", &w->em_qsrq},
    };
    for (const auto& r : refusals) {
        w->em_qsrq.setText(r.first);
        w->em_zzrq.setText(r.last);
        w->pb_query.setFocus();
        w->pb_query_clicked();
        EXPECT_EQ(lastMessage(), r.message) << r.first << " " << r.last;
        EXPECT_EQ(QApplication::focusWidget(), r.focus->widget()) << r.first << " " << r.last;
        EXPECT_EQ(w->dw_data.rowcount(), 2) << "the last list stays";
        EXPECT_FALSE(w->pb_save.enabled());
        EXPECT_EQ(w->is_qsrq, "#2024-03-15#");
    }
}

TEST_F(InvoiceQueries, ShortAndLongLayoutsByTheSetting)
{
    add({"1100000001", "00000001", "2024-03-01 09:00:00"});
    auto visibleColumns = [](const rt::DataWindow& dw) {
        int n = 0;
        for (const rt::ColumnDef& c : dw.store().def().columns) n += c.visible ? 1 : 0;
        return n;
    };
    for (bool shorter : {true, false}) {
        gb_limit = shorter;
        auto a = openQuery<w_fpcx_hjje>();
        auto b = openQuery<w_fpcx_fphm>();
        auto c = openQuery<w_fpcx_kpr>();
        auto d = openQuery<w_fpcx_kjrq>();
        const std::string suffix = shorter ? "_save_01" : "_save_02";
        EXPECT_EQ(a->dw_data.dataObject(), "d_fpcx_hjje" + suffix);
        EXPECT_EQ(b->dw_data.dataObject(), "d_fpcx_fphm" + suffix);
        EXPECT_EQ(c->dw_data.dataObject(), "d_fpcx_kpr" + suffix);
        EXPECT_EQ(d->dw_data.dataObject(), "d_fpcx_kjrq" + suffix);
        for (QueryWindow* w : std::initializer_list<QueryWindow*>{a.get(), b.get(), c.get(), d.get()}) {
            EXPECT_EQ(visibleColumns(w->dw_data), shorter ? 16 : 27);
            EXPECT_EQ(w->dw_data.describe("compute_1_t.text"), "序号");
            EXPECT_EQ(w->dw_data.describe("cyrmc.visible"), shorter ? "0" : "1");
            EXPECT_EQ(w->dw_data.describe("fpbz_t.text"), "发票状态");
            EXPECT_EQ(w->dw_data.store().columnCount(), 60);
        }
        a->pb_query_clicked();
        ASSERT_EQ(a->dw_data.rowcount(), 1);
        // The names deciphered.
        EXPECT_EQ(a->dw_data.getitemstring(1, "shrmc"), "收货甲");
    }
}

TEST_F(InvoiceQueries, AFailedRetrieveIsADatabaseErrorNotAnEmptyResult)
{
    add({"1100000001", "00000001", "2024-03-01 09:00:00"});
    auto w = openQuery<w_fpcx_fphm>();
    w->pb_query_clicked();
    ASSERT_EQ(w->dw_data.rowcount(), 1);
    rt::Transaction& tx = rt::sqlca();
    tx.execute("ALTER TABLE ta000101 RENAME TO ta000101_away");
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    messages.clear();
    w->pb_query_clicked();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(lastMessage().rfind("读取发票数据失败！", 0), 0u) << lastMessage();
    EXPECT_EQ(w->dw_data.rowcount(), 0);
    EXPECT_FALSE(w->pb_save.enabled());
    tx.execute("ALTER TABLE ta000101_away RENAME TO ta000101");
}

TEST_F(InvoiceQueries, AFailedDecipherShowsAnErrorAndNoCipherText)
{
    add({"1100000001", "00000001", "2024-03-01 09:00:00"});
    add({"1100000001", "00000002", "2024-03-02 09:00:00"});
    // The second invoice's stored name was changed behind the program's back.
    std::string stored = storedForm("收货乙");
    stored.back() = stored.back() == 'A' ? 'B' : 'A';
    rt::sqlca().execute("UPDATE ta000101 SET shrmc = ? WHERE jdhm = '00000002'", {stored});
    ASSERT_EQ(rt::sqlca().commit(), 0);
    auto w = openQuery<w_fpcx_kjrq>();
    w->em_qsrq.setText("2024-03-01");
    w->em_zzrq.setText("2024-03-31");
    messages.clear();
    w->pb_query_clicked();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(lastMessage(), "发票数据解密失败，无法显示查询结果！");
    EXPECT_EQ(w->dw_data.rowcount(), 0);
    EXPECT_EQ(w->ids_retrieve->rowcount(), 0);
    EXPECT_FALSE(w->pb_save.enabled());
}

TEST_F(InvoiceQueries, ClickHighlightsOneRowAndDoubleClickOpensTheViewOfThatRow)
{
    add({"1100000001", "00000001", "2024-03-01 09:00:00"});
    add({"1100000002", "00000002", "2024-03-02 09:00:00"});
    ViewRecord record;
    gRecord = &record;
    fiinvoice::registerModuleWindow("w_fpcx_fpmx", [] { return std::make_unique<RecordingView>(); });
    auto w = openQuery<w_fpcx_hjje>();
    w->show();
    record.opener = w.get();
    w->pb_query_clicked();
    ASSERT_EQ(w->dw_data.rowcount(), 2);

    w->dw_data_clicked(2);
    EXPECT_TRUE(w->dw_data.isselected(2));
    EXPECT_FALSE(w->dw_data.isselected(1));
    w->dw_data_clicked(0);
    EXPECT_FALSE(w->dw_data.isselected(2));

    for (long row : {0L, 3L}) w->dw_data_doubleclicked(row);
    EXPECT_TRUE(record.keys.empty());
    w->dw_data_doubleclicked(2);
    ASSERT_EQ(record.keys.size(), 1u);
    EXPECT_EQ(record.keys[0], (std::pair<std::string, std::string>{"1100000002", "00000002"}));
    EXPECT_TRUE(record.openerHidden[0]);
    EXPECT_TRUE(w->widget()->isVisible());
    fiinvoice::unregisterModuleWindow("w_fpcx_fpmx");
    gRecord = nullptr;
}

TEST_F(InvoiceQueries, ExportCarriesTheLastQuerysConditionsAndTheDecipheredRows)
{
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService scopedFiles(rt::fileDialogService(), files);
    rt::RecordingDocumentViewer viewer;
    rt::ScopedDocumentViewer scopedViewer(rt::documentViewer(), viewer);
    fiinvoice::installSpreadsheetExport();
    gb_limit = true;
    add({"1100000001", "00000001", "2024-03-01 09:00:00", "0", "100.00", "张三", "收货甲"});
    add({"1100000001", "00000002", "2024-03-02 09:00:00", "1", "100.00", "张三", "收货乙"});

    auto w = openQuery<w_fpcx_fphm>();
    w->em_fphm.setText("0002");
    w->pb_query_clicked();
    ASSERT_EQ(w->dw_data.rowcount(), 1);
    // Boxes changed afterwards do not change what the export says.
    w->em_fphm.setText("9");
    const std::string target = (dir / "发票号码查询.xlsx").string();
    files.queueAnswer(target);
    messages.queueAnswers({1, 2});
    w->pb_save_clicked();
    const auto sheet = fitest::readXlsx(target);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row(1).at(0), "发票号码查询");
    EXPECT_EQ(sheet->row(2).at(0), "发票代码：");
    EXPECT_EQ(sheet->row(2).at(1), "##");
    EXPECT_EQ(sheet->row(3).at(0), "发票号码：");
    EXPECT_EQ(sheet->row(3).at(1), "#0002#");
    EXPECT_EQ(sheet->row(4).at(0), "发票状态：");
    EXPECT_EQ(sheet->row(4).at(1), "#全部发票#");
    std::string all = "|";
    for (int r = 5; r <= sheet->lastRow; ++r)
        for (const auto& t : sheet->row(r)) all += t + "|";
    for (const char* expected : {"开票日期", "发票号码", "受票方名称", "00000002", "收货乙", "受票方00000002"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_EQ(all.find("承运人名称"), std::string::npos) << "the short layout's columns only";
    EXPECT_EQ(all.find("|00000001|"), std::string::npos) << "only the listed invoice";
    fiinvoice::setSpreadsheetExport(nullptr);
}

TEST_F(InvoiceQueries, EveryQueryExportsItsTitleAndConditionLines)
{
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService scopedFiles(rt::fileDialogService(), files);
    rt::RecordingDocumentViewer viewer;
    rt::ScopedDocumentViewer scopedViewer(rt::documentViewer(), viewer);
    fiinvoice::installSpreadsheetExport();
    add({"1100000001", "00000001", "2024-03-01 09:00:00", "0", "100.00", "张三"});

    auto byAmount = openQuery<w_fpcx_hjje>();
    byAmount->em_min.setText("100");
    auto byIssuer = openQuery<w_fpcx_kpr>();
    byIssuer->sle_kpr.setText(" 张 ");
    auto byDate = openQuery<w_fpcx_kjrq>();
    byDate->em_qsrq.setText("2024-03-01");
    byDate->em_zzrq.setText("2024-03-02");
    byDate->ddlb_fplx.selectitem(std::string("正数发票"));
    const struct {
        QueryWindow* w;
        std::vector<std::vector<std::string>> lines;   // title, then label and value
    } cases[] = {
        {byAmount.get(),
         {{"合计金额查询"}, {"最小合计金额：", "#100.00#"}, {"最大合计金额：", "#9999999999.99#"}, {"发票状态：", "#全部发票#"}}},
        {byIssuer.get(), {{"开票人查询"}, {"开票人：", "#张#"}, {"发票状态：", "#全部发票#"}}},
        {byDate.get(),
         {{"开具日期查询"}, {"开具起始日期：", "#2024-03-01#"}, {"开具终止日期：", "#2024-03-02#"}, {"发票状态：", "#正数发票#"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        c.w->pb_query_clicked();
        ASSERT_TRUE(c.w->pb_save.enabled()) << c.w->className();
        const std::string target = (dir / ("export" + std::to_string(++n) + ".xlsx")).string();
        files.queueAnswer(target);
        messages.queueAnswers({1, 2});
        c.w->pb_save_clicked();
        const auto sheet = fitest::readXlsx(target);
        ASSERT_TRUE(sheet) << c.w->className();
        for (std::size_t r = 0; r < c.lines.size(); ++r)
            for (std::size_t k = 0; k < c.lines[r].size(); ++k)
                EXPECT_EQ(sheet->row(int(r) + 1).at(k), c.lines[r][k]) << c.w->className() << " line " << r + 1;
    }
    fiinvoice::setSpreadsheetExport(nullptr);
}

TEST_F(InvoiceQueries, ExportOfAnEmptyListDoesNothing)
{
    auto w = openQuery<w_fpcx_kpr>();
    w->pb_save_clicked();
    EXPECT_EQ(messages.callCount(), 0u);
}

} // namespace

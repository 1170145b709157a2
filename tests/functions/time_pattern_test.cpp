// The time-pattern statistics over a real database file: binning by month,
// weekday and hour, the six graphs and their totals, the summary line, the
// style switch and the preview.
#include "functions/w_fptj_sdfx.h"
#include "invoice/module_globals.h"
#include "runtime/gui/application.h"

#include "stat_fixture.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>

namespace {


// Opens the preview without blocking and lets its posted ue_open run.
std::unique_ptr<w_fptj_sdfx_dyyl> openPreview(const std::string& parm)
{
    auto p = std::make_unique<w_fptj_sdfx_dyyl>();
    p->setWindowType(rt::WindowType::Main);
    EXPECT_EQ(rt::openwithparm(*p, std::string(parm)), 1);
    QCoreApplication::processEvents();
    return p;
}

class TimePattern : public StatisticsTest {
protected:
    void add(const char* kprq, const char* kpsj, std::optional<std::string> fpbz, std::optional<std::string> hjje)
    {
        InvoiceRow r;
        r.kprq = kprq;
        r.kpsj = kpsj;
        r.fpbz = std::move(fpbz);
        r.hjje = std::move(hjje);
        addInvoice(r);
    }
};

TEST_F(TimePattern, InvoicesAreBinnedByMonthWeekdayAndHour)
{
    // Sunday 2013-07-07 00:30, Saturday 2013-07-13 23:59, December 2012 and
    // two Januaries, each state, and rows that count nowhere.
    add("2013-07-07 00:00:00", "2013-07-07 00:30:00", "0", "100.10");
    add("2013-07-13 00:00:00", "2013-07-13 23:59:59", "2", "-30.05");
    add("2012-12-31 00:00:00", "2012-12-31 12:00:00", "1", "7.00");
    add("2013-01-01 00:00:00", "2013-01-01 08:15:00", "0", "1.01");
    add("2014-01-02 00:00:00", "2014-01-02 08:00:00", "0", std::nullopt);   // counts with 0
    add("2013-07-08 00:00:00", "", "0", "5.00");                           // no issue time: nowhere
    add("2013-07-08 00:00:00", "2013-07-08 09:00:00", "abc", "5.00");      // no state row
    add("2013-07-08 00:00:00", "2013-07-08 09:00:00", std::nullopt, "5.00");
    add("2014-01-03 00:00:00", "2014-01-03 09:00:00", "0", "9.00");        // after the range

    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    w->wf_sdfx(rt::Date(2012, 12, 1), rt::Date(2014, 1, 2));

    const struct {
        int row, month, weekday, hour;   // the cells of one invoice
        int inMonth, inWeekday, inHour;  // what those cells hold
    } cells[] = {
        {1, 7, 1, 1, 1, 1, 1},     // Sunday 00:30: weekday 1, hour column 1
        {2, 7, 7, 24, 1, 1, 1},    // negative, Saturday 23:59: weekday 7, hour column 24
        {3, 12, 2, 13, 1, 1, 1},   // voided, Monday noon of December 2012
        {1, 1, 3, 9, 2, 1, 2},     // Tuesday 2013-01-01 08:15, and Thursday 2014-01-02 08:00
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.row * 100 + c.month);
        EXPECT_EQ(w->il_month_number[c.row][c.month], c.inMonth);
        EXPECT_EQ(w->il_day_number[c.row][c.weekday], c.inWeekday);
        EXPECT_EQ(w->il_hour_number[c.row][c.hour], c.inHour);
    }
    // Both Januaries fall into column 1; the one without amount adds 0.
    EXPECT_EQ(w->il_month_number[1][1], 2);
    EXPECT_EQ(w->idc_month_money[1][1], rt::Decimal::fromString("1.01"));
    EXPECT_EQ(w->idc_day_money[1][1], rt::Decimal::fromString("100.10"));
    EXPECT_EQ(w->idc_hour_money[2][24], rt::Decimal::fromString("-30.05"));
    EXPECT_EQ(w->idc_month_money[3][12], rt::Decimal::fromString("7.00"));
    // Every counted invoice is in one month, one weekday and one hour.
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(w->il_month_number_total[s], w->il_day_number_total[s]);
        EXPECT_EQ(w->il_day_number_total[s], w->il_hour_number_total[s]);
        EXPECT_EQ(w->idc_month_money_total[s], w->idc_hour_money_total[s]);
    }
    EXPECT_EQ(w->il_month_number_total[1], 3);
    EXPECT_EQ(w->il_month_number_total[2], 1);
    EXPECT_EQ(w->il_month_number_total[3], 1);
    EXPECT_EQ(w->idc_day_money_total[1], rt::Decimal::fromString("101.11"));

    // A second run over the same range gives the same figures.
    const auto before = w->il_hour_number;
    w->wf_sdfx(rt::Date(2012, 12, 1), rt::Date(2014, 1, 2));
    EXPECT_EQ(w->il_hour_number, before);
    // One day: first and last moment of that day only.
    w->wf_sdfx(rt::Date(2013, 7, 13), rt::Date(2013, 7, 13));
    EXPECT_EQ(w->il_month_number_total[2], 1);
    EXPECT_EQ(w->il_month_number_total[1], 0);
}

TEST_F(TimePattern, SixGraphsHoldThreeSeriesOverTheirCategories)
{
    add("2013-07-07 00:00:00", "2013-07-07 00:30:00", "0", "1234.56");
    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    w->em_qsrq.setText("2013-07-01");
    w->statis();
    EXPECT_EQ(messages.callCount(), 0u);
    const struct {
        rt::Graph* graph;
        std::vector<std::string> firstAndLast;
        int n;
    } graphs[] = {
        {&w->gr_month_number, {"1", "12"}, 12}, {&w->gr_day_number, {"星期天", "星期六"}, 7},
        {&w->gr_hour_number, {"00", "23"}, 24}, {&w->gr_month_money, {"1", "12"}, 12},
        {&w->gr_day_money, {"星期天", "星期六"}, 7}, {&w->gr_hour_money, {"00", "23"}, 24},
    };
    for (const auto& g : graphs) {
        const rt::GraphData& d = g.graph->data();
        ASSERT_EQ(d.series.size(), 3u);
        EXPECT_EQ(d.series[0].name, "正数发票");
        EXPECT_EQ(d.series[1].name, "负数发票");
        EXPECT_EQ(d.series[2].name, "作废发票");
        ASSERT_EQ(static_cast<int>(d.categories.size()), g.n);
        EXPECT_EQ(d.categories.front(), g.firstAndLast[0]);
        EXPECT_EQ(d.categories.back(), g.firstAndLast[1]);
        for (const auto& s : d.series)
            for (const auto& v : s.values) EXPECT_TRUE(v.has_value());
        EXPECT_EQ(g.graph->chart()->series().size(), 3);
        EXPECT_TRUE(g.graph->redraw());
    }
    EXPECT_EQ(w->gr_hour_money.getdata(1, 1), 1234.56);
    EXPECT_EQ(w->gr_day_number.getdata(1, 1), 1.0);
    EXPECT_EQ(w->gr_month_number.getdata(1, 7), 1.0);
    EXPECT_EQ(w->idc_hour_money_total[1], rt::Decimal::fromString("1234.56"));
    // The titles stay as declared.
    EXPECT_EQ(w->gr_hour_money.title(), "按时统计发票金额");
    EXPECT_EQ(w->gr_month_number.settings().category.label, "（月份）");
}

TEST_F(TimePattern, SummaryTexts)
{
    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    rt::StaticText st(*w, "st_test");
    const struct {
        const char* code;
        std::array<std::int32_t, 3> counts;
        std::array<const char*, 3> money;
        const char* text;
    } cases[] = {
        {"1", {0, 0, 0}, {"0", "0", "0"}, "  正数发票：0    负数发票：0    作废发票：0    总计：0"},
        {"4", {0, 0, 0}, {"0", "0", "0"}, "  正数发票：0.00  负数发票：0.00  作废发票：0.00  总计：0.00"},
        {"2", {1234567, 8, 12}, {"0", "0", "0"}, "  正数发票：1,234,567    负数发票：8    作废发票：12    总计：1,234,587"},
        {"6", {0, 0, 0}, {"1234.5", "0", "99.99"}, "  正数发票：1,234.50  负数发票：0.00  作废发票：99.99  总计：1,334.49"},
        {"5", {0, 0, 0}, {"100", "-250", "0"}, "  正数发票：100.00  负数发票：-250.00  作废发票：0.00  总计：-150.00"},
    };
    for (const auto& c : cases) {
        for (int s = 1; s <= 3; ++s) {
            w->il_month_number_total[s] = w->il_day_number_total[s] = w->il_hour_number_total[s] = c.counts[s - 1];
            w->idc_month_money_total[s] = w->idc_day_money_total[s] = w->idc_hour_money_total[s] =
                rt::Decimal::fromString(c.money[s - 1]);
        }
        st.setText("before");
        w->wf_count_result(rt::Value(c.code), st);
        EXPECT_EQ(st.text(), c.text) << c.code;
    }
    for (const rt::Value& code : {rt::Value("7"), rt::Value(""), rt::Value("01"), rt::Value()}) {
        st.setText("before");
        w->wf_count_result(code, st);
        EXPECT_EQ(st.text(), "before") << code.toString();
    }
}

TEST_F(TimePattern, OpeningChecksAndStyleSwitch)
{
    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    EXPECT_EQ(w->title(), gs_fpmc + gs_linkchar + "按实点分析统计");
    EXPECT_EQ(w->em_qsrq.text(), "2013-07-01");
    EXPECT_EQ(w->em_zzrq.text(), "2013-07-08");
    EXPECT_EQ(w->ddlb_way.text(), "LineGraph!");
    EXPECT_FALSE(w->ddlb_way.visible());
    EXPECT_FALSE(w->ddlb_way.enabled());
    EXPECT_FALSE(w->st_way.visible());
    EXPECT_EQ(w_fptj_sdfx::openInstance(), w.get());

    w->em_qsrq.setText("2013-07-09");
    w->statis();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].text, "起始日期不能晚于终止日期！");
    EXPECT_TRUE(w->gr_month_number.data().series.empty()) << "a refused click draws nothing";

    // The switch sets one type on all six graphs; an unknown text changes nothing.
    w->ddlb_way.selectitem("ColStackGraph!");
    w->ddlb_way_selectionchanged();
    for (rt::Graph* g : {&w->gr_month_number, &w->gr_day_number, &w->gr_hour_number, &w->gr_month_money, &w->gr_day_money,
                         &w->gr_hour_money})
        EXPECT_EQ(g->graphType(), rt::GraphType::ColStack);
    w->ddlb_way.setAllowEdit(true);
    w->ddlb_way.setText("colstackgraph!");
    w->ddlb_way_selectionchanged();
    EXPECT_EQ(w->gr_hour_money.graphType(), rt::GraphType::ColStack);
    // Style kept through a drawing.
    w->em_qsrq.setText("2013-07-01");
    w->statis();
    EXPECT_EQ(w->gr_hour_money.graphType(), rt::GraphType::ColStack);
    EXPECT_EQ(w->gr_hour_money.chart()->series().size(), 1);
    w.reset();
    EXPECT_EQ(w_fptj_sdfx::openInstance(), nullptr);
}

TEST_F(TimePattern, PreviewCodes)
{
    add("2013-07-07 00:00:00", "2013-07-07 00:30:00", "0", "250.00");
    add("2013-07-08 00:00:00", "2013-07-08 10:30:00", "1", "50.00");
    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    w->statis();

    const struct {
        const char* parm;
        const char* title;
        const char* category;
        const char* values;
        const char* summary;
        int categories;
    } cases[] = {
        {"4", "按月统计发票金额", "（月份）", "发票金额（单位：元）",
         "  正数发票：250.00  负数发票：0.00  作废发票：50.00  总计：300.00", 12},
        {"25", "按天统计发票数量", "（星期）", "发票数量（单位：张）", "  正数发票：1    负数发票：0    作废发票：1    总计：2", 7},
        {"12", "按月统计发票数量", "（月份）", "发票数量（单位：张）", "  正数发票：1    负数发票：0    作废发票：1    总计：2", 12},
        {"3", "按时统计发票数量", "（小时）", "发票数量（单位：张）", "  正数发票：1    负数发票：0    作废发票：1    总计：2", 24},
        {"", "(None)", "(None)", "(None)", "", 0},
        {"0", "(None)", "(None)", "(None)", "", 0},
        {"7", "(None)", "(None)", "(None)", "", 0},
        {"x", "(None)", "(None)", "(None)", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parm);
        auto p = openPreview(c.parm);
        EXPECT_EQ(p->title(), gs_fpmc + gs_linkchar + "实点分析统计预览");
        EXPECT_EQ(p->gr_show.title(), c.title);
        EXPECT_EQ(p->gr_show.settings().category.label, c.category);
        EXPECT_EQ(p->gr_show.settings().values.label, c.values);
        EXPECT_EQ(p->gr_show.settings().series.label, "(None)");
        EXPECT_EQ(p->gr_show.settings().titleDispAttr.faceName, "宋体");
        EXPECT_EQ(p->gr_show.settings().titleDispAttr.charSet, 134);
        EXPECT_EQ(p->st_msg.text(), c.summary);
        EXPECT_EQ(p->gr_show.categorycount(), c.categories);
        if (c.categories) {
            EXPECT_EQ(p->gr_show.seriescount(), 3);
        }
        rt::close(*p);
    }
    // The same series as the statistics window's own graph.
    auto p = openPreview("4");
    EXPECT_EQ(p->gr_show.data().series[0].values, w->gr_month_money.data().series[0].values);
    // A double-click on the graph closes the preview.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(p->gr_show.view()->viewport(), &dbl);
    EXPECT_FALSE(p->isOpen());
}

TEST_F(TimePattern, PreviewWithoutStatisticsWindowStaysEmpty)
{
    rt::ensureApplication();
    ASSERT_EQ(w_fptj_sdfx::openInstance(), nullptr);
    auto p = openPreview("1");
    EXPECT_EQ(p->gr_show.title(), "按月统计发票数量");
    EXPECT_EQ(p->gr_show.seriescount(), 0);
    EXPECT_EQ(p->st_msg.text(), "");
    rt::close(*p);
}

TEST_F(TimePattern, PreviewBeforeTheFirstRunDrawsZeros)
{
    auto w = openFunctionWindow<w_fptj_sdfx>(rt::Date(2013, 7, 8));
    auto p = openPreview("6");
    ASSERT_EQ(p->gr_show.seriescount(), 3);
    for (const auto& s : p->gr_show.data().series)
        for (const auto& v : s.values) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(p->st_msg.text(), "  正数发票：0.00  负数发票：0.00  作废发票：0.00  总计：0.00");
}

} // namespace

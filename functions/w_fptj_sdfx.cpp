#include "functions/w_fptj_sdfx.h"

#include "device/w_public_wait.h"
#include "functions/fptj_common.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"

#include <QWidget>


namespace fifunctions {

std::string categoryText(int n, int j)
{
    static const char* const kWeekdays[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    if (n == 7) return j >= 1 && j <= 7 ? kWeekdays[j - 1] : std::string();
    if (n == 24) {
        const int h = j - 1;
        return std::string(h < 10 ? "0" : "") + std::to_string(h);
    }
    return std::to_string(j);
}

} // namespace fifunctions

namespace {

w_fptj_sdfx* gOpen = nullptr;

const char* const kSeriesNames[] = {"", "正数发票", "负数发票", "作废发票"};

// State row of an invoice state: 1 positive ("0"), 2 negative ("2"), 3 voided ("1").
int stateRow(const rt::Value& fpbz)
{
    if (fpbz.isNull()) return 0;
    const std::string s = fpbz.toString();
    if (s == "0") return 1;
    if (s == "2") return 2;
    if (s == "1") return 3;
    return 0;
}

double asDouble(std::int32_t v) { return static_cast<double>(v); }
double asDouble(const rt::Decimal& v) { return v.toDouble(); }

// One graph from one counter: a series per state row, a category per slot.
template <class T, size_t M>
void draw(rt::Graph& g, int ii_fpbz, const std::array<std::array<T, M>, 4>& cells, std::array<T, 4>& totals)
{
    constexpr int N = static_cast<int>(M) - 1;
    g.reset();
    g.setredraw(false);
    for (int s = 1; s <= ii_fpbz; ++s) {
        T sum{};
        for (int j = 1; j <= N; ++j) sum = sum + cells[s][j];
        totals[s] = sum;
        const int series = g.addseries(kSeriesNames[s]);
        if (s == 1)
            for (int j = 1; j <= N; ++j) g.addcategory(fifunctions::categoryText(N, j));
        for (int j = 1; j <= N; ++j) g.adddata(series, asDouble(cells[s][j]), fifunctions::categoryText(N, j));
    }
    g.setredraw(true);
}

void placeGraph(gr_statistics& g, int x, int y)
{
    g.place(x, y, 1472, 1052);
}

} // namespace

w_fptj_sdfx* w_fptj_sdfx::openInstance() { return gOpen; }

w_fptj_sdfx::w_fptj_sdfx()
    : w_ancestor("w_fptj_sdfx"), pb_exit(*this, "pb_exit"), pb_statis(*this, "pb_statis"),
      gr_hour_money(*this, "gr_hour_money", gr_statistics::Kind::Statistics, "按时统计发票金额", "（小时）", "发票金额（单位：元）"),
      gr_day_money(*this, "gr_day_money", gr_statistics::Kind::Statistics, "按天统计发票金额", "（星期）", "发票金额（单位：元）"),
      gr_month_money(*this, "gr_month_money", gr_statistics::Kind::Statistics, "按月统计发票金额", "（月份）", "发票金额（单位：元）"),
      gr_hour_number(*this, "gr_hour_number", gr_statistics::Kind::Statistics, "按时统计发票数量", "（小时）", "发票数量（单位：张）"),
      gr_day_number(*this, "gr_day_number", gr_statistics::Kind::Statistics, "按天统计发票数量", "（星期）", "发票数量（单位：张）"),
      gr_month_number(*this, "gr_month_number", gr_statistics::Kind::Statistics, "按月统计发票数量", "（月份）", "发票数量（单位：张）"),
      em_zzrq(*this, "em_zzrq"), em_qsrq(*this, "em_qsrq"), st_way(*this, "st_way"), st_zzrq(*this, "st_zzrq"),
      st_qsrq(*this, "st_qsrq"), uo_1(*this, "uo_1"), ddlb_way(*this, "ddlb_way")
{
    rt::makeFixedResponseWindow(*this, 4480, 2688);

    pb_exit.setPosition(475, 8);
    pb_exit.setPictures(".\\image\\pb_关闭1.jpg", ".\\image\\pb_关闭2.jpg");
    pb_exit.setTabOrder(40);
    pb_statis.setPosition(64, 8);
    pb_statis.setPictures(".\\image\\pb_统计1.jpg", ".\\image\\pb_统计2.jpg");
    pb_statis.setTabOrder(30);
    placeGraph(gr_hour_money, 2999, 1548);
    placeGraph(gr_day_money, 1499, 1548);
    placeGraph(gr_month_money, 0, 1548);
    placeGraph(gr_hour_number, 2999, 472);
    placeGraph(gr_day_number, 1499, 472);
    placeGraph(gr_month_number, 0, 472);
    for (auto* em : {&em_zzrq, &em_qsrq}) {
        em->setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
        rt::FontSpec f = em->font();
        f.points = 12;
        em->setFont(f);
        em->setBackColor(0xFFFFFF);
    }
    em_zzrq.place(1838, 344, 439, 84);
    em_zzrq.setTabOrder(20);
    em_qsrq.place(594, 344, 439, 84);
    em_qsrq.setTabOrder(10);
    st_way.setText("显示风格：");
    st_way.place(1394, 1556, 283, 64);
    st_way.setVisible(false);
    const struct {
        uo_statictext& st;
        const char* text;
        int x;
    } labels[] = {{st_zzrq, "开票终止日期：", 1307}, {st_qsrq, "开票起始日期：", 64}};
    for (const auto& l : labels) {
        l.st.setText(l.text);
        l.st.place(l.x, 352, 530, 72);
        rt::FontSpec f = l.st.font();
        f.points = 12;
        l.st.setFont(f);
    }
    uo_1.place(0, 0, 4498, 304);
    uo_1.widget()->lower();
    fifunctions::placeDropDown(ddlb_way, 3159, 64, 663);
    for (const char* style : {"Area3D!", "AreaGraph!", "Bar3DGraph!", "Bar3DObjGraph!", "BarGraph!", "BarStack3dObjGraph!",
                              "BarStackGraph!", "ColGraph!", "Col3dGraph!", "Col3dObjGraph!", "ColStack3dObjGraph!",
                              "ColStackGraph!", "Line3D!", "LineGraph!", "Pie3D!", "PieGraph!", "ScatterGraph!"})
        ddlb_way.additem(style);
    {
        rt::FontSpec f = ddlb_way.font();
        f.points = 12;
        ddlb_way.setFont(f);
    }
    ddlb_way.setVisible(false);
    ddlb_way.setEnabled(false);

    pb_exit.onClicked = [this]() -> long { return rt::close(*this); };
    pb_statis.onClicked = [this]() -> long { return statis(); };
    ddlb_way.onSelectionChanged = [this]() -> long { return ddlb_way_selectionchanged(); };
}

w_fptj_sdfx::~w_fptj_sdfx()
{
    if (gOpen == this) gOpen = nullptr;
}

long w_fptj_sdfx::open()
{
    w_ancestor::open();
    gOpen = this;
    setTitle(gs_fpmc + gs_linkchar + is_title);
    fifunctions::setDefaultRange(em_qsrq, em_zzrq, today_);
    for (rt::Graph* g : {&gr_month_number, &gr_day_number, &gr_hour_number, &gr_month_money, &gr_day_money, &gr_hour_money})
        g->setGraphType(rt::GraphType::Line);
    ddlb_way.selectitem("LineGraph!");
    for (int s = 1; s <= ii_fpbz; ++s) {
        il_month_number_total[s] = il_day_number_total[s] = il_hour_number_total[s] = 0;
        idc_month_money_total[s] = idc_day_money_total[s] = idc_hour_money_total[s] = rt::Decimal(0);
    }
    return 0;
}

long w_fptj_sdfx::close()
{
    if (gOpen == this) gOpen = nullptr;
    return 0;
}

long w_fptj_sdfx::statis()
{
    const auto range = fifunctions::checkDayRange(em_qsrq, em_zzrq);
    if (!range) return 0;
    rt::HourGlass hourglass;
    w_public_wait wait;
    rt::open(wait);
    wf_sdfx(range->first, range->last);
    rt::close(wait);
    return 0;
}

void w_fptj_sdfx::wf_sdfx(const rt::Date& adt_qsrq, const rt::Date& adt_qszz)
{
    for (int s = 1; s <= ii_fpbz; ++s) {
        il_month_number[s].fill(0);
        idc_month_money[s].fill(rt::Decimal(0));
        il_day_number[s].fill(0);
        idc_day_money[s].fill(rt::Decimal(0));
        il_hour_number[s].fill(0);
        idc_hour_money[s].fill(rt::Decimal(0));
        il_month_number_total[s] = il_day_number_total[s] = il_hour_number_total[s] = 0;
        idc_month_money_total[s] = idc_day_money_total[s] = idc_hour_money_total[s] = rt::Decimal(0);
    }
    const fifunctions::DayRange range{adt_qsrq, adt_qszz};
    rt::Cursor emp_cur = rt::sqlca().query(std::string("SELECT kpsj, hjje, fpbz FROM ta000101 WHERE ") + range.condition(),
                                           range.bounds(),
                                           {rt::ColType::DateTime, rt::ColType::Decimal, rt::ColType::String});
    // A failed read ends the pass like its end: the graphs show what was counted.
    while (emp_cur.valid() && emp_cur.next()) {
        const int r = stateRow(emp_cur.value(2));
        if (r == 0) continue;
        // Without an issue time a row has no month, weekday or hour.
        const rt::Value kpsj = emp_cur.value(0);
        if (kpsj.isNull()) continue;
        const rt::DateTime t = kpsj.toDateTime();
        const rt::Value hjje = emp_cur.value(1);
        const rt::Decimal amount = hjje.isNull() ? rt::Decimal(0) : hjje.toDecimal();
        const int m = t.date().month(), w = t.date().dayOfWeek(), h = t.time().hour() + 1;
        ++il_month_number[r][m];
        ++il_day_number[r][w];
        ++il_hour_number[r][h];
        idc_month_money[r][m] += amount;
        idc_day_money[r][w] += amount;
        idc_hour_money[r][h] += amount;
    }
    emp_cur.close();
    wf_draw_month_number(gr_month_number);
    wf_draw_day_number(gr_day_number);
    wf_draw_hour_number(gr_hour_number);
    wf_draw_month_money(gr_month_money);
    wf_draw_day_money(gr_day_money);
    wf_draw_hour_money(gr_hour_money);
}

void w_fptj_sdfx::wf_draw_month_number(rt::Graph& g) { draw(g, ii_fpbz, il_month_number, il_month_number_total); }
void w_fptj_sdfx::wf_draw_day_number(rt::Graph& g) { draw(g, ii_fpbz, il_day_number, il_day_number_total); }
void w_fptj_sdfx::wf_draw_hour_number(rt::Graph& g) { draw(g, ii_fpbz, il_hour_number, il_hour_number_total); }
void w_fptj_sdfx::wf_draw_month_money(rt::Graph& g) { draw(g, ii_fpbz, idc_month_money, idc_month_money_total); }
void w_fptj_sdfx::wf_draw_day_money(rt::Graph& g) { draw(g, ii_fpbz, idc_day_money, idc_day_money_total); }
void w_fptj_sdfx::wf_draw_hour_money(rt::Graph& g) { draw(g, ii_fpbz, idc_hour_money, idc_hour_money_total); }

void w_fptj_sdfx::wf_count_result(const rt::Value& as_no, rt::StaticText& ast_msg)
{
    if (as_no.isNull()) return;
    const std::string no = as_no.toString();
    const Totals<std::int32_t>* counts = no == "1" ? &il_month_number_total
                                         : no == "2" ? &il_day_number_total
                                         : no == "3" ? &il_hour_number_total
                                                     : nullptr;
    const Totals<rt::Decimal>* money = no == "4" ? &idc_month_money_total
                                       : no == "5" ? &idc_day_money_total
                                       : no == "6" ? &idc_hour_money_total
                                                   : nullptr;
    if (!counts && !money) return;
    const char* const countLabels[] = {"", "正数发票：", "    负数发票：", "    作废发票：", "    总计："};
    const char* const moneyLabels[] = {"", "正数发票：", "  负数发票：", "  作废发票：", "  总计："};
    std::string text = "  ";
    if (counts) {
        std::int32_t total = 0;
        for (int s = 1; s <= ii_fpbz; ++s) {
            total += (*counts)[s];
            text += countLabels[s] + rt::Decimal((*counts)[s]).format("###,##0");
        }
        text += countLabels[4] + rt::Decimal(total).format("###,##0");
    } else {
        rt::Decimal total(0);
        for (int s = 1; s <= ii_fpbz; ++s) {
            total += (*money)[s];
            text += moneyLabels[s] + (*money)[s].format("###,##0.00");
        }
        text += moneyLabels[4] + total.format("###,##0.00");
    }
    ast_msg.setText(text);
}

long w_fptj_sdfx::ddlb_way_selectionchanged()
{
    const auto type = rt::graphTypeFromName(ddlb_way.text());
    if (!type) return 0;
    for (rt::Graph* g : {&gr_month_number, &gr_day_number, &gr_hour_number, &gr_month_money, &gr_day_money, &gr_hour_money})
        g->setGraphType(*type);
    return 0;
}

// --- the preview ------------------------------------------------------------------

w_fptj_sdfx_dyyl::w_fptj_sdfx_dyyl()
    : w_ancestor("w_fptj_sdfx_dyyl"), st_msg(*this, "st_msg"),
      gr_show(*this, "gr_show", gr_statistics::Kind::Preview, "(None)", "(None)", "(None)")
{
    setWindowType(rt::WindowType::Response);
    setSize(4027, 2204);
    st_msg.setText("");
    st_msg.place(9, 2024, 3890, 64);
    rt::FontSpec f = st_msg.font();
    f.points = 11;
    st_msg.setFont(f);
    gr_show.place(0, 0, 4018, 2004);
    gr_show.onDoubleClicked = [this]() -> long {
        rt::close(*this);
        return 0;
    };
}

long w_fptj_sdfx_dyyl::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    const std::string parm = rt::message().stringParm();
    is_no = parm.empty() ? std::string() : parm.substr(0, 1);
    postUeOpen();
    return 0;
}

void w_fptj_sdfx_dyyl::ue_open()
{
    struct Preview {
        const char* code;
        const char* title;
        const char* category;
        const char* values;
        void (w_fptj_sdfx::*draw)(rt::Graph&);
    };
    static const Preview kPreviews[] = {
        {"1", "按月统计发票数量", "（月份）", "发票数量（单位：张）", &w_fptj_sdfx::wf_draw_month_number},
        {"2", "按天统计发票数量", "（星期）", "发票数量（单位：张）", &w_fptj_sdfx::wf_draw_day_number},
        {"3", "按时统计发票数量", "（小时）", "发票数量（单位：张）", &w_fptj_sdfx::wf_draw_hour_number},
        {"4", "按月统计发票金额", "（月份）", "发票金额（单位：元）", &w_fptj_sdfx::wf_draw_month_money},
        {"5", "按天统计发票金额", "（星期）", "发票金额（单位：元）", &w_fptj_sdfx::wf_draw_day_money},
        {"6", "按时统计发票金额", "（小时）", "发票金额（单位：元）", &w_fptj_sdfx::wf_draw_hour_money},
    };
    // Without a statistics window there are no figures: the graph and the
    // summary stay empty.
    w_fptj_sdfx* source = source_ ? source_ : w_fptj_sdfx::openInstance();
    gr_show.setredraw(false);
    for (const Preview& p : kPreviews) {
        if (is_no != p.code) continue;
        gr_show.settings().title = p.title;
        gr_show.settings().category.label = p.category;
        gr_show.settings().values.label = p.values;
        if (source) (source->*p.draw)(gr_show);
        break;
    }
    gr_show.setredraw(true);
    if (source) source->wf_count_result(rt::Value(is_no), st_msg);
}

#include "functions/usage_report/w_qdgl_fpbb.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/w_public_wait.h"
#include "functions/usage_report/usage_report_layouts.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"

#include <unistd.h>

namespace fifunctions {

namespace {

constexpr const char* kNotice = "提示信息";

// A text as a quoted value of modify(): the tilde escapes quotes, tildes and
// line breaks, so the value can never end the quote early.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '~' || c == '"') out += '~';
        if (c == '\r') {
            out += "~r";
            continue;
        }
        if (c == '\n') {
            out += "~n";
            continue;
        }
        out += c;
    }
    return out + "'";
}

} // namespace

w_qdgl_fpbb::w_qdgl_fpbb()
    : w_ancestor("w_qdgl_fpbb"), dw_print(*this, "dw_print"), rb_date3(*this, "rb_date3"), rb_date2(*this, "rb_date2"),
      rb_date1(*this, "rb_date1"), st_title(*this, "st_title"), dw_show(*this, "dw_show"), pb_statis(*this, "pb_statis"),
      pb_print(*this, "pb_print"), pb_exit(*this, "pb_exit"), uo_1(*this, "uo_1")
{
    makeFixedResponseWindow(*this, 4480, 2688);

    dw_print.setVisible(false);
    dw_print.setDataObject(d_qdgl_fpbb_print());
    const struct {
        uo_radiobutton& rb;
        int x;
        const char* text;
    } months[] = {{rb_date1, 727, "2013年03月"}, {rb_date2, 1399, "2013年04月"}, {rb_date3, 2071, "2013年05月"}};
    for (const auto& m : months) {
        m.rb.place(m.x, 348, 613, 72);
        m.rb.setText(m.text);
        rt::FontSpec f = m.rb.font();
        f.points = 12;
        m.rb.setFont(f);
    }
    rb_date3.setChecked(true);
    st_title.place(64, 348, 567, 72);
    st_title.setText("报表所属年月：");
    dw_show.place(0, 464, 4471, 2144);
    dw_show.setDataObject(d_qdgl_fpbb_statis());
    const struct {
        uo_toolbar_button& b;
        int x, tab;
        const char* picture;
    } buttons[] = {{pb_statis, 64, 20, "统计"}, {pb_print, 475, 50, "打印"}, {pb_exit, 887, 70, "关闭"}};
    for (const auto& b : buttons) placeToolbarButton(b.b, b.x, b.tab, b.picture);
    uo_1.setPosition(0, 0);
    uo_1.setTabOrder(30);

    pb_statis.onClicked = [this] { return pb_statis_clicked(); };
    pb_print.onClicked = [this] { return pb_print_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_show.onClickedAt = [this](int, int, long row, const std::string&) { return dw_show_clicked(row); };
}

long w_qdgl_fpbb::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_qdgl_fpbb::ue_open()
{
    wf_calculate_month(rt::Date::today());
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    figures.setFormat({ii_len_jddm, ii_len_jdhm});
    rb_date3.setChecked(true);
    pb_print.setEnabled(false);
    wf_calculate_month(idt_skpdate.date());
    pb_exit.setFocus();
}

bool w_qdgl_fpbb::wf_calculate_month(rt::Date as_date)
{
    figures.calculateMonths(as_date);
    rb_date1.setText(figures.month(1).first.format("YYYY年MM月"));
    rb_date2.setText(figures.month(2).first.format("YYYY年MM月"));
    rb_date3.setText(figures.month(3).first.format("YYYY年MM月"));
    return true;
}

long w_qdgl_fpbb::pb_statis_clicked()
{
    if (rb_date1.checked())
        ii_index = 1;
    else if (rb_date2.checked())
        ii_index = 2;
    else if (rb_date3.checked())
        ii_index = 3;
    if (ii_index >= 1 && ii_index <= 3) wf_tj_data(ii_index);
    return 0;
}

long w_qdgl_fpbb::dw_show_clicked(long row)
{
    return highlightOnly(dw_show, row);
}

std::vector<rt::Date> w_qdgl_fpbb::wf_tj_fpmx()
{
    std::vector<rt::Date> failed;
    nvo_skpcmd_inherit& session = gnvo_skpcmd();
    for (int i = 1; i <= 3; ++i) {
        const UsageMonth& m = figures.month(i);
        for (rt::Date d = m.first; d <= m.last; d = d.addDays(1)) {
            std::string details, info;
            const int r = session.of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 1, d, d, "", "", "",
                                                        details, false, info);
            // The disk's "no data" answer is a day without invoices.
            if (r != 1 && session.lastCallEnd() == nvo_skpcmd0::CallEnd::NoData) continue;
            if (r != 1 || !figures.addDetails(i, details)) failed.push_back(d);
        }
    }
    return failed;
}

bool w_qdgl_fpbb::wf_tj_fpdxx()
{
    std::string segments, info;
    if (gnvo_skpcmd().of_skp_queryinvosection(true, true, gs_skpbh, gi_swyy, gi_fpbm, segments, false, true, info) != 1)
        return false;
    if (!figures.addSegments(segments)) {
        rt::messagebox("错误信息", "税控盘返回的发票段信息不完整，无法统计！", rt::Icon::StopSign);
        return false;
    }
    return true;
}

bool w_qdgl_fpbb::wf_tj_data(int ai_index)
{
    // A run that fails must not leave an old report printable under the new month.
    pb_print.setEnabled(false);
    dw_show.accepttext();
    dw_show.reset();
    figures.clear();
    std::vector<rt::Date> failed;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        failed = wf_tj_fpmx();
        rt::close(wait);
    }
    if (!failed.empty()) {
        std::string days;
        for (const rt::Date& d : failed) days += (days.empty() ? "" : "、") + d.format("YYYY-MM-DD");
        rt::messagebox("错误信息", "以下日期的发票明细读取失败，无法统计：" + days, rt::Icon::StopSign);
        return false;
    }
    if (!wf_tj_fpdxx()) return false;
    figures.normalise();

    UsageMonth& m = figures.month(ai_index);
    long n = 0;
    for (const std::string& l : m.list) n = std::max(n, rangelist::entryCount(l));
    for (long k = 1; k <= n; ++k) dw_show.setitem(dw_show.insertrow(0), "fpdm", std::to_string(k));
    for (std::size_t s = 0; s < usageColumns().size(); ++s) {
        long k = 1;
        for (const rangelist::WrittenRun& run : rangelist::writtenRuns(m.list[s])) {
            dw_show.setitem(k, usageColumns()[s].count, std::to_string(run.count));
            dw_show.setitem(k, usageColumns()[s].first, run.first);
            ++k;
        }
    }
    if (n > 0) {
        const long total = dw_show.insertrow(0);
        dw_show.setitem(total, "fpdm", "合计");
        for (std::size_t s = 0; s < usageColumns().size(); ++s) {
            dw_show.setitem(total, usageColumns()[s].count, std::to_string(m.count[s]));
            dw_show.setitem(total, usageColumns()[s].first, "－－");
        }
        pb_print.setEnabled(true);
    } else {
        rt::messagebox(kNotice, "没有找到符合条件的数据！", rt::Icon::Information);
    }
    return true;
}

long w_qdgl_fpbb::pb_print_clicked()
{
    if (rt::messagebox(kNotice, "是否打印报表？", rt::Icon::Information, rt::Buttons::YesNo, 2) != 1) return 0;
    dw_print.accepttext();
    dw_print.reset();
    if (dw_show.rowcount() > 0)
        dw_show.store().rowscopy(1, dw_show.rowcount(), rt::Buffer::Primary, dw_print.store(), 1, rt::Buffer::Primary);
    const rt::Date month = figures.month(ii_index >= 1 && ii_index <= 3 ? ii_index : 3).first;
    const std::pair<const char*, std::string> texts[] = {
        {"t_ssrq", month.format("YYYY 年 MM 月")},
        {"t_zbrq", idt_skpdate.date().format("YYYY 年 MM 月 DD 日")},
        {"t_dkdw_mc", invo_auxifunc.of_get_string(is_dkdwmc, 34)},
        {"t_dkdw_dm", is_dkdwdm},
        {"t_zgswjg_mc", invo_auxifunc.of_get_string(is_swjgmc, 34)},
        {"t_zgswjg_dm", is_swjgdm},
    };
    for (const auto& [object, text] : texts) dw_print.modify(std::string(object) + ".text=" + quoted(text));
    dw_print.modify("DataWindow.Print.Preview=Yes");
    if (dw_print.print() == 1)
        rt::messagebox(kNotice, "报表打印成功！", rt::Icon::Information);
    else
        rt::messagebox(kNotice, "报表打印失败！", rt::Icon::Information);
    if (!gs_systemdir.empty()) {
        const int ignored = chdir(gs_systemdir.c_str());
        (void)ignored;
    }
    return 0;
}

} // namespace fifunctions

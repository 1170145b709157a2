#include "functions/invoice_list/w_qdgl_fpqd.h"

#include "device/w_public_wait.h"
#include "functions/invoice_list/invoice_list_layouts.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

w_qdgl_fpqd::w_qdgl_fpqd()
    : w_ancestor("w_qdgl_fpqd"), em_date(*this, "em_date"), st_date(*this, "st_date"), pb_exit(*this, "pb_exit"),
      pb_save(*this, "pb_save"), pb_query(*this, "pb_query"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data")
{
    makeFixedResponseWindow(*this, 4480, 2688);

    em_date.place(517, 340, 498, 84);
    em_date.setTabOrder(10);
    em_date.setMask("yyyy-mm", rt::EditMask::MaskType::Date);
    em_date.setSpin("2013-01", "2099-12");
    rt::FontSpec f = em_date.font();
    f.points = 12;
    em_date.setFont(f);
    em_date.setBackColor(0xFFFFFF);
    st_date.place(64, 348, 457, 72);
    st_date.setText("清单所属期：");
    st_date.setFont(f);
    const struct {
        uo_toolbar_button& b;
        int x, tab;
        const char* picture;
    } buttons[] = {{pb_exit, 887, 60, "关闭"}, {pb_save, 475, 50, "保存"}, {pb_query, 64, 40, "查询"}};
    for (const auto& b : buttons) placeToolbarButton(b.b, b.x, b.tab, b.picture);
    uo_1.setPosition(0, 0);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setDataObject(d_qdgl_fpqd_save_01());

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
}

w_qdgl_fpqd::~w_qdgl_fpqd() { endSharing(); }

long w_qdgl_fpqd::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    dw_data.setDataObject(gb_limit ? d_qdgl_fpqd_save_01() : d_qdgl_fpqd_save_02());
    makeInvoiceStores(ids_retrieve, {d_qdgl_fpqd_retrieve_01(), d_qdgl_fpqd_retrieve_02(),
                                     d_qdgl_fpqd_retrieve_03()});
    ids_retrieve[0]->sharedata(dw_data.store());
    em_date.setText(rt::Date::today().format("YYYY-MM"));
    postUeOpen();
    return 0;
}

void w_qdgl_fpqd::ue_open()
{
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    em_date.setText(idt_skpdate.date().format("YYYY-MM"));
    pb_query.setEnabled(true);
    pb_save.setEnabled(false);
    em_date.setFocus();
}

void w_qdgl_fpqd::endSharing()
{
    if (ids_retrieve[0]) ids_retrieve[0]->sharedataoff();
}

long w_qdgl_fpqd::close()
{
    endSharing();
    for (auto& ds : ids_retrieve) ds.reset();
    return 0;
}

long w_qdgl_fpqd::dw_data_clicked(long row)
{
    return highlightOnly(dw_data, row);
}

long w_qdgl_fpqd::pb_query_clicked()
{
    pb_save.setEnabled(false);
    const std::string t = em_date.text();
    const int year = t.size() >= 4 ? std::atoi(t.substr(0, 4).c_str()) : 0;
    const int month = t.size() >= 2 ? std::atoi(t.substr(t.size() - 2).c_str()) : 0;
    if (month < 1 || month > 12 || !rt::Date::isValid(year, month, 1)) {
        rt::messagebox("错误信息", "月份应该在１－１２之间！", rt::Icon::StopSign);
        em_date.setFocus();
        return 0;
    }
    const rt::Date first(year, month, 1);
    const rt::Date last = first.addMonths(1).addDays(-1);
    rt::DateTime date, time;
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, date, time, true, info) != 1) return 0;
    is_ssq = t;
    is_zbrq = date.date().format("YYYY-MM-DD");
    ids_retrieve[0]->reset();
    ids_retrieve[0]->sharedataoff();
    int r = 0;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        const std::array<rt::DataStore*, 3> stores = storeViews(ids_retrieve);
        // With messages on, the reader names the days it could not read; a
        // month with a day missing is not shown as if it were complete.
        r = invo_fpmx2skp_inherit.of_read_fpmx_date(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm,
                                                    is_swjgmc, is_swjgdm, first, last, stores, true, info);
        rt::close(wait);
    }
    if (r != 1) {
        ids_retrieve[0]->reset();
        return 0;
    }
    ids_retrieve[0]->sharedata(dw_data.store());
    if (dw_data.rowcount() > 0)
        pb_save.setEnabled(true);
    else
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information);
    return 0;
}

long w_qdgl_fpqd::pb_save_clicked()
{
    if (dw_data.rowcount() == 0) return 0;
    auto hashed = [](const std::string& v) { return "#" + v + "#"; };
    const std::vector<std::string> params = {
        "所属期：",         hashed(is_ssq),    "制表日期：",         hashed(is_zbrq),
        "开票单位名称：",   hashed(is_dkdwmc), "开票单位代码：",     hashed(is_dkdwdm),
        "主管税务机关名称：", hashed(is_swjgmc), "主管税务机关代码：", hashed(is_swjgdm),
    };
    invo_fpmx2skp_ancestor.of_fpmx_saveexcel(dw_data, is_title, params);
    return 0;
}

} // namespace fifunctions

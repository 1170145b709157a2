#include "functions/w_fptj_table.h"

#include "invoice/module_globals.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"

#include <QWidget>

namespace {

void labelAt(uo_statictext& st, const char* text, int x, int y, int w, int h)
{
    st.setText(text);
    st.place(x, y, w, h);
    rt::FontSpec f = st.font();
    f.points = 12;
    st.setFont(f);
}

void entryFont(rt::Control& c)
{
    rt::FontSpec f = c.font();
    f.points = 12;
    c.setFont(f);
    c.setBackColor(0xFFFFFF);
}

void dateField(uo_editmask& em, int x, int tab)
{
    em.place(x, 344, 439, 84);
    em.setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
    em.setTabOrder(tab);
    entryFont(em);
}

void toolbarButton(uo_toolbar_button& pb, const char* picture, int x, int tab)
{
    pb.setPosition(x, 8);
    pb.setPictures(std::string(".\\image\\pb_") + picture + "1.jpg", std::string(".\\image\\pb_") + picture + "2.jpg");
    pb.setTabOrder(tab);
    // The strip is created after its buttons; they lie on it.
    pb.widget()->raise();
}

} // namespace

// --- the shared table window -----------------------------------------------------

w_fptj_table::w_fptj_table(std::string className, std::string title, std::string dataobject)
    : w_ancestor(std::move(className)), is_title(std::move(title)), pb_exit(*this, "pb_exit"), pb_save(*this, "pb_save"),
      pb_statis(*this, "pb_statis"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data"), st_qsrq(*this, "st_qsrq"),
      st_zzrq(*this, "st_zzrq"), st_fplx(*this, "st_fplx"), ddlb_fplx(*this, "ddlb_fplx"), em_zzrq(*this, "em_zzrq"),
      em_qsrq(*this, "em_qsrq"), dataobject_(std::move(dataobject))
{
    rt::makeFixedResponseWindow(*this, 4480, 2688);

    uo_1.place(0, 0, 4498, 304);
    uo_1.widget()->lower();
    dw_data.place(0, 472, 4471, 2136);
    dw_data.setDataObject(fifunctions::statisticsLayout(dataobject_));
    // A click highlights the clicked row alone; the header or the empty
    // space below the rows leaves none highlighted.
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) -> long {
        dw_data.selectrow(0, false);
        if (row > 0) dw_data.selectrow(row, true);
        return 0;
    };
    for (const char* s : fifunctions::kStateTexts) ddlb_fplx.additem(s);
    entryFont(ddlb_fplx);

    pb_exit.onClicked = [this]() -> long { return rt::close(*this); };
    pb_save.onClicked = [this]() -> long { return save(); };
    pb_statis.onClicked = [this]() -> long { return statis(); };
}

w_fptj_table::~w_fptj_table()
{
    if (ids_data) ids_data->sharedataoff();
}

long w_fptj_table::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    ids_data = std::make_unique<rt::DataStore>(fifunctions::statisticsLayout(dataobject_));
    ids_data->settransobject(rt::sqlca());
    ids_data->sharedata(dw_data.store());
    ddlb_fplx.selectitem(1);
    fifunctions::setDefaultRange(em_qsrq, em_zzrq, today_);
    pb_statis.setEnabled(true);
    pb_save.setEnabled(false);
    em_qsrq.setFocus();
    return 0;
}

long w_fptj_table::close()
{
    if (ids_data) {
        ids_data->sharedataoff();
        ids_data.reset();
    }
    return 0;
}

long w_fptj_table::statis()
{
    pb_save.setEnabled(false);
    const auto range = fifunctions::checkDayRange(em_qsrq, em_zzrq);
    if (!range) return 0;
    const std::string state = fifunctions::trimmedText(ddlb_fplx);
    if (state.empty()) {
        rt::messagebox("错误信息", "发票状态错误！", rt::Icon::StopSign);
        return 0;
    }
    if (!checkMore()) return 0;
    if (runQuery(*range, state)) pb_save.setEnabled(true);
    return 0;
}

std::vector<std::string> w_fptj_table::exportHeader() const
{
    return {"开具起始日期：", is_qsrq, "开具终止日期：", is_zzrq, "发票状态：", is_fplx};
}

long w_fptj_table::save()
{
    if (!ids_data) return 0;
    invo_fpmx2skp.of_fpmx_saveexcel(*ids_data, is_title, exportHeader());
    return 0;
}

// --- per party ---------------------------------------------------------------------

namespace {

// Name and id stay enciphered through the grouping: equal plain texts have
// equal stored forms, so each party is one group.
std::string partySql(const std::string& mc, const std::string& dm, const fifunctions::DayRange& range)
{
    return "SELECT " + mc + ", " + dm + ", COUNT(jshj), SUM(hjje), SUM(se), SUM(jshj) FROM ta000101 WHERE " +
           range.condition() + " AND " + fifunctions::kStateCondition + " GROUP BY " + dm + ", " + mc + " ORDER BY " + dm +
           ", " + mc;
}

const std::vector<rt::ColType> kPartyTypes = {rt::ColType::String, rt::ColType::String,  rt::ColType::Long,
                                              rt::ColType::Decimal, rt::ColType::Decimal, rt::ColType::Decimal};

} // namespace

w_fptj_nsr::w_fptj_nsr()
    : w_fptj_table("w_fptj_nsr", "按纳税人统计", "d_fptj_nsr"), st_nsrlx(*this, "st_nsrlx"), ddlb_nsrlx(*this, "ddlb_nsrlx")
{
    toolbarButton(pb_exit, "关闭", 887, 70);
    toolbarButton(pb_save, "保存", 475, 60);
    toolbarButton(pb_statis, "统计", 64, 50);
    labelAt(st_qsrq, "开具起始日期：", 64, 352, 539, 72);
    labelAt(st_zzrq, "开具终止日期：", 1189, 352, 530, 72);
    labelAt(st_nsrlx, "纳税人类型：", 2341, 352, 457, 72);
    labelAt(st_fplx, "发票状态：", 3333, 352, 375, 72);
    fifunctions::placeDropDown(ddlb_fplx, 3680, 340, 690);
    ddlb_fplx.setTabOrder(40);
    fifunctions::placeDropDown(ddlb_nsrlx, 2770, 340, 389);
    ddlb_nsrlx.setTabOrder(30);
    for (const char* s : {"收货人", "发货人", "承运人"}) ddlb_nsrlx.additem(s);
    entryFont(ddlb_nsrlx);
    dateField(em_zzrq, 1691, 20);
    dateField(em_qsrq, 576, 10);
}

long w_fptj_nsr::open()
{
    w_fptj_table::open();
    ddlb_nsrlx.selectitem(1);
    return 0;
}

bool w_fptj_nsr::checkMore()
{
    if (fifunctions::trimmedText(ddlb_nsrlx).empty()) {
        rt::messagebox("错误信息", "纳税人类型错误！", rt::Icon::StopSign);
        return false;
    }
    return true;
}

bool w_fptj_nsr::runQuery(const fifunctions::DayRange& range, const std::string& state)
{
    const std::string kind = fifunctions::trimmedText(ddlb_nsrlx);
    if (kind == "收货人") return wf_fptj_statis_shr(dw_data, *ids_data, state, range.first, range.last, kind);
    if (kind == "发货人") return wf_fptj_statis_fhr(dw_data, *ids_data, state, range.first, range.last, kind);
    if (kind == "承运人") return wf_fptj_statis_cyr(dw_data, *ids_data, state, range.first, range.last, kind);
    return false;
}

std::vector<std::string> w_fptj_nsr::exportHeader() const
{
    return {"开具起始日期：", is_qsrq, "开具终止日期：", is_zzrq, "纳税人类型：", is_nsrlx, "发票状态：", is_fplx};
}

bool w_fptj_nsr::wf_fptj_statis_cyr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                                    const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx)
{
    return partyQuery("cyrmc", "cyrdm", adw_data, ads_data, as_fplx, adt_qsrq, adt_zzrq, as_nsrlx);
}

bool w_fptj_nsr::wf_fptj_statis_fhr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                                    const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx)
{
    return partyQuery("fhrmc", "fhrdm", adw_data, ads_data, as_fplx, adt_qsrq, adt_zzrq, as_nsrlx);
}

bool w_fptj_nsr::wf_fptj_statis_shr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                                    const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx)
{
    return partyQuery("shrmc", "shrdm", adw_data, ads_data, as_fplx, adt_qsrq, adt_zzrq, as_nsrlx);
}

bool w_fptj_nsr::partyQuery(const char* mc, const char* dm, rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                            const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx)
{
    const std::string ls_fplx = fifunctions::wf_get_fplx(rt::Value(as_fplx));
    const fifunctions::DayRange range{adt_qsrq, adt_zzrq};
    rt::Params params = range.bounds();
    params.push_back(rt::Value(ls_fplx));
    const auto outcome = fifunctions::fetchGroups(
        adw_data, ads_data, partySql(mc, dm, range), params, kPartyTypes,
        [this](const rt::Cursor& c, rt::DataStore& ds, long row, std::string& why) {
            const auto name = invo_datades.of_portdec(c.value(0));
            const auto id = invo_datades.of_portdec(c.value(1));
            if (!name || !id) {
                why = "纳税人名称或识别号无法解密。";
                return false;
            }
            ds.setitem(row, "nsrmc", rt::Value(*name));
            ds.setitem(row, "nsrdm", rt::Value(*id));
            ds.setitem(row, "fpsl", c.value(2));
            ds.setitem(row, "hjje", c.value(3));
            ds.setitem(row, "se", c.value(4));
            ds.setitem(row, "jshj", c.value(5));
            return true;
        });
    if (outcome == fifunctions::FetchOutcome::Failed) return false;
    if (outcome == fifunctions::FetchOutcome::NoRows) {
        fifunctions::showNoData();
        return false;
    }
    is_fplx = fifunctions::headerValue(as_fplx);
    is_qsrq = fifunctions::headerValue(adt_qsrq.format("YYYY-MM-DD"));
    is_zzrq = fifunctions::headerValue(adt_zzrq.format("YYYY-MM-DD"));
    is_nsrlx = fifunctions::headerValue(as_nsrlx);
    return true;
}

// --- per issue date and per invoice code ------------------------------------------------

namespace {

std::string groupSql(const std::string& col, const fifunctions::DayRange& range)
{
    return "SELECT " + col + ", COUNT(jshj), SUM(hjje), SUM(se), SUM(jshj) FROM ta000101 WHERE " + range.condition() +
           " AND " + fifunctions::kStateCondition + " GROUP BY " + col + " ORDER BY " + col;
}

const w_fptj_kjrq::Grouping kByDate = {"w_fptj_kjrq", "按开具日期统计", "d_fptj_kjrq", "kprq", rt::ColType::DateTime, "kprq"};
const w_fptj_kjrq::Grouping kByCode = {"w_fptj_fpdm", "按发票代码统计", "d_fptj_fpdm", "jddm", rt::ColType::String, "fpdm"};

} // namespace

w_fptj_kjrq::w_fptj_kjrq() : w_fptj_kjrq(kByDate) {}

w_fptj_kjrq::w_fptj_kjrq(const Grouping& g) : w_fptj_table(g.className, g.title, g.dataobject), grouping_(g)
{
    fifunctions::placeDropDown(ddlb_fplx, 2926, 340, 690);
    ddlb_fplx.setTabOrder(30);
    labelAt(st_fplx, "发票状态：", 2551, 352, 375, 72);
    dateField(em_zzrq, 1838, 20);
    labelAt(st_zzrq, "开具终止日期：", 1307, 352, 530, 72);
    dateField(em_qsrq, 594, 10);
    labelAt(st_qsrq, "开具起始日期：", 64, 352, 530, 72);
    toolbarButton(pb_exit, "关闭", 887, 60);
    toolbarButton(pb_save, "保存", 475, 50);
    toolbarButton(pb_statis, "统计", 64, 40);
}

bool w_fptj_kjrq::runQuery(const fifunctions::DayRange& range, const std::string& state)
{
    is_fplx = fifunctions::headerValue(state);
    is_qsrq = fifunctions::headerValue(range.first.format("YYYY-MM-DD"));
    is_zzrq = fifunctions::headerValue(range.last.format("YYYY-MM-DD"));
    const std::string ls_fplx = wf_get_fplx(state);
    rt::Params params = range.bounds();
    params.push_back(rt::Value(ls_fplx));
    const bool byDate = grouping_.keyType == rt::ColType::DateTime;
    const auto outcome = fifunctions::fetchGroups(
        dw_data, *ids_data, groupSql(grouping_.column, range), params,
        {grouping_.keyType, rt::ColType::Long, rt::ColType::Decimal, rt::ColType::Decimal, rt::ColType::Decimal},
        [&](const rt::Cursor& c, rt::DataStore& ds, long row, std::string&) {
            const rt::Value key = c.value(0);
            ds.setitem(row, grouping_.resultColumn,
                       key.isNull() ? rt::Value() : byDate ? rt::Value(key.toDateTime().format("YYYY-MM-DD")) : key);
            ds.setitem(row, "fpsl", c.value(1));
            ds.setitem(row, "hjje", c.value(2));
            ds.setitem(row, "se", c.value(3));
            ds.setitem(row, "jshj", c.value(4));
            return true;
        });
    if (outcome == fifunctions::FetchOutcome::Failed) return false;
    if (ids_data->rowcount() < 1) {
        fifunctions::showNoData();
        return false;
    }
    return true;
}

w_fptj_fpdm::w_fptj_fpdm() : w_fptj_kjrq(kByCode) {}

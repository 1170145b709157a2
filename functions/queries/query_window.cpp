#include "functions/queries/query_window.h"

#include "functions/fptj_common.h"
#include "functions/function_window.h"
#include "functions/queries/deciphered_list.h"
#include "functions/queries/query_layouts.h"
#include "invoice/module_globals.h"
#include "runtime/decimal.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

namespace fifunctions {

namespace {

rt::DataWindowDefPtr retrievalOf(const std::string& query)
{
    if (query == "hjje") return d_fpcx_hjje_retrieve();
    if (query == "fphm") return d_fpcx_fphm_retrieve();
    if (query == "kpr") return d_fpcx_kpr_retrieve();
    if (query == "kjrq") return d_fpcx_kjrq_retrieve();
    throw std::logic_error("no invoice query " + query);
}

void entryLook(rt::Control& c)
{
    rt::FontSpec f = c.font();
    f.face = "宋体";
    f.points = 12;
    c.setFont(f);
}

// An entry fragment as the LIKE pattern of the retrieval: found wherever it
// stands in the stored value; an empty fragment matches every value.
std::string containing(const std::string& fragment) { return fragment.empty() ? "%" : "%" + fragment + "%"; }

} // namespace

// --- the family ------------------------------------------------------------------

QueryWindow::QueryWindow(const char* className, std::string title, std::string query)
    : w_ancestor(className), ddlb_fplx(*this, "ddlb_fplx"), st_fplx(*this, "st_fplx"), pb_exit(*this, "pb_exit"),
      pb_save(*this, "pb_save"), pb_query(*this, "pb_query"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data"),
      is_title(std::move(title)), query_(std::move(query))
{
    makeFixedResponseWindow(*this, 4480, 2688);

    placeDropDown(ddlb_fplx, 2926, 336, 690);
    ddlb_fplx.setTabOrder(30);
    for (const char* s : kStateTexts) ddlb_fplx.additem(s);
    entryLook(ddlb_fplx);
    ddlb_fplx.setBackColor(0xFFFFFF);
    st_fplx.place(2551, 348, 375, 72);
    st_fplx.setText("发票状态：");
    entryLook(st_fplx);

    const struct {
        uo_toolbar_button& b;
        int x, tab;
        const char* picture;
    } buttons[] = {{pb_exit, 887, 60, "关闭"}, {pb_save, 475, 50, "保存"}, {pb_query, 64, 40, "查询"}};
    for (const auto& b : buttons) placeToolbarButton(b.b, b.x, b.tab, b.picture);
    uo_1.setPosition(0, 0);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setDataObject(queryListLayout(query_, true));

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data_doubleclicked(row); };
}

QueryWindow::~QueryWindow()
{
    if (ids_retrieve) ids_retrieve->sharedataoff();
}

void QueryWindow::placeEntry(rt::Control& label, const char* caption, int lx, int lw, rt::Control& entry, int ex, int ew,
                             int tab)
{
    label.place(lx, 348, lw, 72);
    label.setText(caption);
    entryLook(label);
    entry.place(ex, 340, ew, 84);
    entry.setTabOrder(tab);
    entryLook(entry);
    entry.setBackColor(0xFFFFFF);
}

long QueryWindow::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    dw_data.setDataObject(queryListLayout(query_, gb_limit));
    dw_data.settransobject(rt::sqlca());
    ids_retrieve = std::make_unique<rt::DataStore>(retrievalOf(query_));
    ids_retrieve->settransobject(rt::sqlca());
    ids_retrieve->sharedata(dw_data.store());
    ddlb_fplx.selectitem(1);
    pb_query.setEnabled(true);
    pb_save.setEnabled(false);
    openEntries();
    return 0;
}

long QueryWindow::close()
{
    if (ids_retrieve) {
        ids_retrieve->sharedataoff();
        ids_retrieve.reset();
    }
    return 0;
}

std::optional<std::string> QueryWindow::checkedState()
{
    const std::string state = trimmedText(ddlb_fplx);
    if (state.empty()) {
        rt::messagebox("错误信息", "发票状态错误！", rt::Icon::StopSign);
        return std::nullopt;
    }
    return state;
}

long QueryWindow::pb_query_clicked()
{
    pb_save.setEnabled(false);
    const std::optional<std::vector<rt::Value>> args = takeConditions();
    if (!args) return 0;
    if (fillDecipheredList(*ids_retrieve, dw_data, invo_datades, *args) == ListFill::Rows) pb_save.setEnabled(true);
    return 0;
}

long QueryWindow::pb_save_clicked()
{
    if (dw_data.rowcount() < 1) return 0;
    invo_fpmx2skp.of_fpmx_saveexcel(dw_data, is_title, exportConditions());
    return 0;
}

long QueryWindow::dw_data_clicked(long row) { return highlightOnly(dw_data, row); }

long QueryWindow::dw_data_doubleclicked(long row) { return openInvoiceView(*this, dw_data, row); }

// --- by total amount -------------------------------------------------------------

w_fpcx_hjje::w_fpcx_hjje()
    : QueryWindow("w_fpcx_hjje", "合计金额查询", "hjje"), em_max(*this, "em_max"), st_max(*this, "st_max"),
      em_min(*this, "em_min"), st_min(*this, "st_min")
{
    placeEntry(st_max, "最大合计金额：", 1307, 530, em_max, 1838, 549, 20);
    placeEntry(st_min, "最小合计金额：", 64, 530, em_min, 594, 549, 10);
    em_max.setMask("#########0.00", rt::EditMask::MaskType::Number);
    em_min.setMask("#########0.00", rt::EditMask::MaskType::Number);
}

void w_fpcx_hjje::openEntries()
{
    em_min.setText("-9999999999.99");
    em_max.setText("9999999999.99");
    em_min.setFocus();
}

std::optional<std::vector<rt::Value>> w_fpcx_hjje::takeConditions()
{
    auto amount = [](const std::string& t) { return rt::Decimal::parse(t).value_or(rt::Decimal(0)); };
    const rt::Decimal low = amount(em_min.text());
    const rt::Decimal high = amount(em_max.text());
    if (low > high) {
        rt::messagebox("错误信息", "合计金额错误！", rt::Icon::StopSign);
        em_min.setFocus();
        return std::nullopt;
    }
    const std::optional<std::string> state = checkedState();
    if (!state) return std::nullopt;
    is_fplx = headerValue(*state);
    is_min = headerValue(low.format("###########0.00"));
    is_max = headerValue(high.format("###########0.00"));
    return std::vector<rt::Value>{rt::Value(wf_get_fplx(*state)), rt::Value(low), rt::Value(high)};
}

std::vector<std::string> w_fpcx_hjje::exportConditions() const
{
    return {"最小合计金额：", is_min, "最大合计金额：", is_max, "发票状态：", is_fplx};
}

// --- by invoice number -----------------------------------------------------------

w_fpcx_fphm::w_fpcx_fphm()
    : QueryWindow("w_fpcx_fphm", "发票号码查询", "fphm"), em_fphm(*this, "em_fphm"), st_fphm(*this, "st_fphm"),
      em_fpdm(*this, "em_fpdm"), st_fpdm(*this, "st_fpdm")
{
    placeEntry(st_fphm, "发票号码：", 1307, 375, em_fphm, 1682, 594, 20);
    placeEntry(st_fpdm, "发票代码：", 64, 375, em_fpdm, 439, 594, 10);
    em_fphm.setMask("########", rt::EditMask::MaskType::String);
    em_fpdm.setMask(std::string(std::size_t(ii_len_jddm), '#'), rt::EditMask::MaskType::String);
}

void w_fpcx_fphm::openEntries()
{
    // The code entry is as long as the disk's codes. The query itself never
    // needs the disk, so a disk that cannot be read leaves the longest code
    // length, silently: the opening of a query window shows no error.
    int code = 0, number = 0, reversedCode = 0, reversedNumber = 0;
    std::string info;
    if (invo_fpmx2skp.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, code, number, reversedCode, reversedNumber, false,
                                       info) == 1 &&
        code >= 1 && code <= 12)
        ii_len_jddm = code;
    em_fpdm.setMask(std::string(std::size_t(ii_len_jddm), '#'), rt::EditMask::MaskType::String);
    em_fpdm.setText("");
    em_fphm.setText("");
    em_fpdm.setFocus();
}

std::optional<std::vector<rt::Value>> w_fpcx_fphm::takeConditions()
{
    const std::string ls_fpdm = rt::trim(em_fpdm.text());
    const std::string ls_fphm = rt::trim(em_fphm.text());
    const std::optional<std::string> state = checkedState();
    if (!state) return std::nullopt;
    is_fplx = headerValue(*state);
    is_fpdm = headerValue(ls_fpdm);
    is_fphm = headerValue(ls_fphm);
    return std::vector<rt::Value>{rt::Value(wf_get_fplx(*state)), rt::Value(containing(ls_fpdm)),
                                  rt::Value(containing(ls_fphm))};
}

std::vector<std::string> w_fpcx_fphm::exportConditions() const
{
    return {"发票代码：", is_fpdm, "发票号码：", is_fphm, "发票状态：", is_fplx};
}

// --- by issuer -------------------------------------------------------------------

w_fpcx_kpr::w_fpcx_kpr() : QueryWindow("w_fpcx_kpr", "开票人查询", "kpr"), sle_kpr(*this, "sle_kpr"), st_kpr(*this, "st_kpr")
{
    placeEntry(st_kpr, "开票人：", 64, 375, sle_kpr, 439, 1001, 10);
    sle_kpr.setLimit(20);
    ddlb_fplx.setTabOrder(20);
}

void w_fpcx_kpr::openEntries()
{
    sle_kpr.setText("");
    sle_kpr.setFocus();
}

std::optional<std::vector<rt::Value>> w_fpcx_kpr::takeConditions()
{
    const std::string ls_kpr = rt::trim(sle_kpr.text());
    const std::optional<std::string> state = checkedState();
    if (!state) return std::nullopt;
    is_fplx = headerValue(*state);
    is_kpr = headerValue(ls_kpr);
    // "%" and "_" typed by the clerk stay wildcards of the bound pattern.
    return std::vector<rt::Value>{rt::Value(wf_get_fplx(*state)), rt::Value(containing(ls_kpr))};
}

std::vector<std::string> w_fpcx_kpr::exportConditions() const { return {"开票人：", is_kpr, "发票状态：", is_fplx}; }

// --- by issue date ---------------------------------------------------------------

w_fpcx_kjrq::w_fpcx_kjrq()
    : QueryWindow("w_fpcx_kjrq", "开具日期查询", "kjrq"), em_zzrq(*this, "em_zzrq"), st_zzrq(*this, "st_zzrq"),
      em_qsrq(*this, "em_qsrq"), st_qsrq(*this, "st_qsrq")
{
    placeIssueDateRange(st_qsrq, em_qsrq, st_zzrq, em_zzrq);
}

void w_fpcx_kjrq::openEntries()
{
    setDefaultRange(em_qsrq, em_zzrq, today_);
    em_qsrq.setFocus();
}

std::optional<std::vector<rt::Value>> w_fpcx_kjrq::takeConditions()
{
    const std::optional<DayRange> range = checkDayRange(em_qsrq, em_zzrq);
    if (!range) return std::nullopt;
    const std::optional<std::string> state = checkedState();
    if (!state) return std::nullopt;
    is_fplx = headerValue(*state);
    is_qsrq = headerValue(range->first.format("YYYY-MM-DD"));
    is_zzrq = headerValue(range->last.format("YYYY-MM-DD"));
    std::vector<rt::Value> args{rt::Value(wf_get_fplx(*state))};
    for (const rt::Value& bound : range->bounds()) args.push_back(bound);
    return args;
}

std::vector<std::string> w_fpcx_kjrq::exportConditions() const
{
    return {"开具起始日期：", is_qsrq, "开具终止日期：", is_zzrq, "发票状态：", is_fplx};
}

} // namespace fifunctions

#include "functions/editor/w_plkj_fpmx.h"

#include "functions/function_window.h"
#include "invoice/invoice_field_check.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issuing_forms.h"
#include "invoice/issuing/issuing_limits.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <QWidget>

namespace fifunctions {

namespace {

const char* const kError = "错误信息";
const char* const kInfo = "提示信息";

bool isOneOf(const std::string& s, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// One invoice's rows, told apart by code and number compared as values.
rt::Predicate invoiceKey(const rt::Value& jddm, const rt::Value& jdhm)
{
    return rt::pred::eq("jddm", jddm) && rt::pred::eq("jdhm", jdhm);
}

// A usable opening message: a known issuing kind and the caller's three stores.
const str_plkj_fpmx_msg* usableMessage(const std::any& parm)
{
    const auto* msg = std::any_cast<str_plkj_fpmx_msg>(&parm);
    if (!msg || msg->ds_data.size() < 3) return nullptr;
    for (std::size_t k = 0; k < 3; ++k)
        if (!msg->ds_data[k]) return nullptr;
    if (msg->s_kjlx != "1" && msg->s_kjlx != "2") return nullptr;
    return msg;
}

} // namespace

w_plkj_fpmx::w_plkj_fpmx()
    : w_ancestor("w_plkj_fpmx"),
      pb_save(*this, "pb_save"),
      dw_data2(*this, "dw_data2"),
      pb_exit(*this, "pb_exit"),
      uo_1(*this, "uo_1"),
      dw_data1(*this, "dw_data1"),
      dw_data3(*this, "dw_data3")
{
    fiinvoice::registerIssuingForms();
    makeFixedResponseWindow(*this, 4480, 2688);

    pb_save.setPictures(".\\image\\pb_保存1.jpg", ".\\image\\pb_保存2.jpg");
    pb_exit.setPictures(".\\image\\pb_关闭1.jpg", ".\\image\\pb_关闭2.jpg");
    pb_save.setPosition(uo_toolbar_button::kSlotX[0], uo_toolbar_button::kY);
    pb_exit.setPosition(uo_toolbar_button::kSlotX[1], uo_toolbar_button::kY);
    uo_1.setPosition(0, 0);
    dw_data2.setDataObject("d_plkj_fpmx_02");
    dw_data1.setDataObject("d_plkj_fpmx_01");
    dw_data3.setDataObject("d_plkj_fpmx_03");
    dw_data1.place(0, 296, 4471, 2312);
    fiinvoice::withoutBorder(dw_data1, false);
    dw_data2.place(471, 1412, 2203, 484);
    fiinvoice::withoutBorder(dw_data2, true);
    dw_data3.place(2277, 124, 686, 400);
    dw_data3.setVisible(false);
    dw_data3.setEnabled(false);
    dw_data1.setTabOrder(10);
    dw_data2.setTabOrder(20);
    pb_save.setTabOrder(30);
    pb_exit.setTabOrder(40);
    // The fee list lies on the header's picture of the invoice.
    for (rt::Control* c : std::initializer_list<rt::Control*>{&dw_data3, &dw_data1, &uo_1, &pb_exit, &dw_data2, &pb_save})
        c->widget()->raise();

    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    dw_data1.onDropDown = [this] {
        fiinvoice::headerDropDown(dw_data1, invo_datastore, invo_auxifunc, ids_spf.get());
        return 0L;
    };
    dw_data2.onDropDown = [this] {
        fiinvoice::feeDropDown(dw_data2, invo_datastore);
        return 0L;
    };
    dw_data1.onEditChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data1_editchanged(row, col, data);
    };
    dw_data1.onItemChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data1_itemchanged(row, col, data);
    };
    dw_data1.onClickedAt = [this](int, int, long row, const std::string& object) {
        return dw_data1_clicked(row, object);
    };
    dw_data2.onClickedAt = [this](int, int, long row, const std::string& object) {
        return dw_data2_clicked(row, object);
    };
    dw_data2.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data2_doubleclicked(row); };
    dw_data2.onItemError = [](long, const std::string& column, const std::string&) {
        return fiinvoice::refuseTypedFeeValue(column);
    };
    dw_data2.onEditChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data2_editchanged(row, col, data);
    };
    dw_data2.onItemChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data2_itemchanged(row, col, data);
    };
    // The base control has accepted the edit before these run.
    auto recalculate = [this] {
        wf_plkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 0);
        return 0L;
    };
    dw_data1.onLoseFocus = recalculate;
    dw_data2.onLoseFocus = recalculate;
}

w_plkj_fpmx::~w_plkj_fpmx() { release(); }

// ------------------------------------------------------------------ opening

long w_plkj_fpmx::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    const str_plkj_fpmx_msg* msg = usableMessage(parm());
    if (!msg) {
        rt::messagebox(kError, "参数错误！！", rt::Icon::StopSign);
        return 0;
    }
    istr_message = *msg;
    if (istr_message.s_kjlx == "2")
        for (const char* column : {"kprq", "jddm", "jdhm", "skm"}) dw_data1.modify(std::string(column) + ".visible=0");
    postUeOpen();
    return 0;
}

void w_plkj_fpmx::ue_open()
{
    auto giveUp = [this] { rt::close(*this); };
    std::string why;

    dw_data1.insertrow(0);
    rt::DateTime skpdate, skptime;
    if (!wf_plkj_read_time(skpdate, skptime)) return giveUp();
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return giveUp();
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                 is_swjgdm, true, why) != 1)
        return giveUp();
    if (invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, why) != 1)
        return giveUp();
    if (!gstr_datastore.ds_nsr || !gstr_datastore.ds_slv || !gstr_datastore.ds_qtxm1) return giveUp();
    if (!wf_plkj_get_child()) return giveUp();
    if (!wf_plkj_initial_datastore()) return giveUp();

    rt::Transaction& tx = rt::sqlca();
    auto newStore = [&tx](const char* layout) {
        auto ds = std::make_unique<rt::DataStore>();
        ds->setDataObject(layout);
        ds->settransobject(tx);
        return ds;
    };
    const char* const stagingLayouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
    for (std::size_t k = 0; k < 3; ++k) ids_retrieve_data[k] = newStore(stagingLayouts[k]);
    ids_spf = newStore("d_dzkj_nsr");

    fiinvoice::shareLookupLists(ids_slv, ids_nsr, ids_qtxm1, *ids_spf,
                                {idwc_slv, idwc_shrmc, idwc_shrdm, idwc_fhrmc, idwc_fhrdm, idwc_spfmc, idwc_spfdm,
                                 idwc_qtxm1});

    if (!wf_plkj_read_szsm()) return giveUp();

    fiinvoice::applyFieldEditLimits(dw_data1, dw_data2);

    loadInvoice();
}

void w_plkj_fpmx::loadInvoice()
{
    rt::Value jddm{istr_message.s_jddm}, jdhm{istr_message.s_jdhm};
    for (std::size_t k = 0; k < 3; ++k) ids_update_data[k] = istr_message.ds_data[k];
    idw_show = istr_message.dw_show;
    ib_open = true;

    rt::HourGlass busy;
    for (rt::DataWindow* dw : {&dw_data1, &dw_data2, &dw_data3}) dw->setredraw(false);

    rt::DataStore& callerHeaders = *ids_update_data[0];
    long row = callerHeaders.find(invoiceKey(jddm, jdhm), 1, callerHeaders.rowcount());
    if (row < 1) {
        // Not edited in this batch yet: the stored invoice, in plain text.
        for (auto& ds : ids_retrieve_data) ds->retrieve(jddm, jdhm);
        const std::array<rt::DataStore*, 3> staged = storeViews(ids_retrieve_data);
        invo_datades.of_datastore_dec(staged);
    } else {
        callerHeaders.rowscopy(row, row, rt::Buffer::Primary, *ids_retrieve_data[0], 1, rt::Buffer::Primary);
        for (std::size_t k = 1; k < 3; ++k) {
            rt::DataStore& from = *ids_update_data[k];
            rt::DataStore& to = *ids_retrieve_data[k];
            const rt::Predicate key = invoiceKey(jddm, jdhm);
            for (long r = from.find(key, 1, from.rowcount()); r >= 1;) {
                from.rowscopy(r, r, rt::Buffer::Primary, to, to.rowcount() + 1, rt::Buffer::Primary);
                if (++r > from.rowcount()) break;
                r = from.find(key, r, from.rowcount());
            }
            to.setsort("xh A");
            to.sort();
        }
    }

    rt::DataStore& fees = *ids_retrieve_data[1];
    rt::Value sfhs{std::string("1")};
    if (fees.rowcount() > 0) {
        jddm = fees.getitem(1, "jddm");
        jdhm = fees.getitem(1, "jdhm");
        sfhs = fees.getitem(1, "sfhs");
    }
    const rt::Value empty{std::string()}, zero{rt::Decimal(0)};
    for (long i = 1, n = gi_num_qtxm1 - fees.rowcount(); i <= n; ++i) {
        const long r = fees.insertrow(0);
        fees.setitem(r, "jddm", jddm);
        fees.setitem(r, "jdhm", jdhm);
        fees.setitem(r, "xh", static_cast<long long>(r));
        fees.setitem(r, "xmmc", empty);
        fees.setitem(r, "sjje", zero);
        fees.setitem(r, "sfhs", sfhs);
        fees.setitem(r, "bhsje", zero);
    }
    if (ids_retrieve_data[0]->rowcount() == 0) ids_retrieve_data[0]->insertrow(0);

    rt::DataWindow* const windows[] = {&dw_data1, &dw_data2, &dw_data3};
    for (std::size_t k = 0; k < 3; ++k) {
        rt::DataStore& staged = *ids_retrieve_data[k];
        if (staged.rowcount() > 0)
            staged.rowscopy(1, staged.rowcount(), rt::Buffer::Primary, windows[k]->store(), 1, rt::Buffer::Primary);
    }
    // The invoice's header comes in ahead of the blank row of the opening.
    dw_data1.setrow(1);

    const rt::Value jshj = dw_data1.getitem(dw_data1.getrow(), "jshj");
    // An invoice found nowhere has no total to spell.
    fiinvoice::setObjectText(dw_data1, "t_jshj", jshj.isNull() ? std::string() : invo_auxifunc.of_numtocap(jshj.toDecimal()));

    for (rt::DataWindow* dw : {&dw_data3, &dw_data2, &dw_data1}) dw->setredraw(true);
    wf_plkj_setfilter();
    pb_save.setEnabled(false);
}

// ------------------------------------------------------------------ closing and saving

long w_plkj_fpmx::closequery()
{
    if (!ib_open || !pb_save.enabled()) return 0;
    const int answer = rt::messagebox(kInfo, "数据已经改动，是否保存？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2);
    if (answer == 1 && !wf_plkj_save_data(false)) return 1;
    return 0;
}

long w_plkj_fpmx::close()
{
    release();
    return 0;
}

void w_plkj_fpmx::release()
{
    if (released_) return;
    released_ = true;
    for (auto& ds : ids_retrieve_data) ds.reset();
    ids_spf.reset();
    // The shared lists outlive the editor: only its drop-down children let go.
    for (rt::DataStore* list : {ids_slv, ids_nsr, ids_qtxm1})
        if (list) list->sharedataoff();
}

long w_plkj_fpmx::pb_save_clicked()
{
    wf_plkj_save_data(true);
    return 0;
}

void w_plkj_fpmx::changed() { pb_save.setEnabled(true); }

bool w_plkj_fpmx::wf_plkj_save_data(bool ab_tip)
{
    dw_data1.accepttext();
    dw_data2.accepttext();
    dw_data3.accepttext();
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_plkj_get_rowcount(dw_data2, ll_data2, dw_data3, ll_data3)) return false;
    if (!wf_plkj_check_fpmx(dw_data1, dw_data2, ll_data2, dw_data3, ll_data3)) return false;
    if (ab_tip &&
        rt::messagebox(kInfo, "是否保存数据？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) == 2)
        return false;
    if (!ids_update_data[0]) return false;

    const long row = dw_data1.getrow();
    const rt::Predicate key = invoiceKey(dw_data1.getitem(row, "jddm"), dw_data1.getitem(row, "jdhm"));
    rt::DataStore& headers = *ids_update_data[0];
    rt::DataStore& fees = *ids_update_data[1];
    rt::DataStore& goods = *ids_update_data[2];
    const long found = headers.find(key, 1, headers.rowcount());
    if (found >= 1) {
        headers.deleterow(found);
        for (rt::DataStore* items : {&fees, &goods})
            for (long r = items->find(key, 1, items->rowcount()); r >= 1; r = items->find(key, 1, items->rowcount()))
                items->deleterow(r);
    }
    dw_data1.store().rowscopy(row, row, rt::Buffer::Primary, headers, headers.rowcount() + 1, rt::Buffer::Primary);
    if (ll_data2 > 0)
        dw_data2.store().rowscopy(1, ll_data2, rt::Buffer::Primary, fees, fees.rowcount() + 1, rt::Buffer::Primary);
    // The goods rows are never shown nor counted, but they belong to the
    // invoice: they go back with it as they came, or the issue would lose them.
    if (dw_data3.rowcount() > 0)
        dw_data3.store().rowscopy(1, dw_data3.rowcount(), rt::Buffer::Primary, goods, goods.rowcount() + 1,
                                  rt::Buffer::Primary);
    if (idw_show) wf_plkj_modify_fpmx(dw_data1, *idw_show);
    pb_save.setEnabled(false);
    return true;
}

void w_plkj_fpmx::wf_plkj_modify_fpmx(rt::DataWindow& adw_source, rt::DataWindow& adw_destination)
{
    adw_source.accepttext();
    const long source = adw_source.getrow();
    if (source < 1) return;
    const rt::Predicate key = invoiceKey(adw_source.getitem(source, "jddm"), adw_source.getitem(source, "jdhm"));
    const long destination = adw_destination.store().find(key, 1, adw_destination.rowcount());
    if (destination < 1) return;
    const rt::DataStore& from = adw_source.store();
    rt::DataStore& to = adw_destination.store();
    for (int i = 1; i <= from.columnCount(); ++i) {
        const std::string name = from.columnName(i);
        // The tick is the list's own: the clerk chose it there.
        if (name == "xzbz") continue;
        for (int j = 1; j <= to.columnCount(); ++j)
            if (to.columnName(j) == name) to.setitem(destination, j, from.getitem(source, i));
    }
}

// ------------------------------------------------------------------ the shared steps

bool w_plkj_fpmx::wf_plkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime)
{
    return fiinvoice::readDeviceClock(invo_fpmx2skp_ancestor, adt_skpdate, adt_skptime);
}

bool w_plkj_fpmx::wf_plkj_get_child()
{
    return fiinvoice::getLookupChildren(dw_data1, dw_data2,
                                        {idwc_slv, idwc_shrmc, idwc_shrdm, idwc_fhrmc, idwc_fhrdm, idwc_spfmc,
                                         idwc_spfdm, idwc_qtxm1});
}

bool w_plkj_fpmx::wf_plkj_initial_datastore() { return fiinvoice::initialLookupLists(invo_datastore, is_dkdwdm); }

bool w_plkj_fpmx::wf_plkj_read_szsm() { return fiinvoice::readDeviceRates(invo_fpmx2skp_inherit); }

void w_plkj_fpmx::wf_plkj_setfilter() { fiinvoice::resetLookupFilters(invo_datastore); }

bool w_plkj_fpmx::wf_plkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                    rt::Decimal& adc_zcfpljjexe)
{
    rt::Decimal negativeLimit;
    long days = 0;
    return fiinvoice::readMonitoring(invo_fpmx2skp_ancestor, adt_kpzzrq, adc_dzfpkpjexe, adc_zcfpljjexe, negativeLimit,
                                     days);
}

bool w_plkj_fpmx::wf_plkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje)
{
    return fiinvoice::readPeriodTotals(is_dkdwdm, adc_zsfpje, adc_fsfpje);
}

// ------------------------------------------------------------------ rows, focus, errors

bool w_plkj_fpmx::wf_plkj_get_rowcount(rt::DataWindow& adw_data2, long& al_data2, rt::DataWindow& adw_data3,
                                       long& al_data3)
{
    fiinvoice::countItemRows(adw_data2, al_data2, adw_data3, al_data3, true);
    return true;
}

bool w_plkj_fpmx::wf_plkj_modify_qtxm(rt::DataWindow& adw_data, const std::string& as_jddm,
                                      const std::string& as_jdhm)
{
    fiinvoice::stampItemRows(adw_data, as_jddm, as_jdhm);
    return true;
}

void w_plkj_fpmx::wf_plkj_control_getfocus(rt::DataWindow& dw_data, long al_row, const std::string& as_field)
{
    fiinvoice::focusCell(dw_data, al_row, as_field);
}

void w_plkj_fpmx::wf_plkj_control_invalid()
{
    for (rt::Control* c : std::initializer_list<rt::Control*>{&dw_data1, &dw_data2, &dw_data3, &pb_save})
        c->setEnabled(false);
}

void w_plkj_fpmx::wf_plkj_msgerr(rt::DataWindow& adw_data, long al_row, const std::string& as_field,
                                 std::optional<bool> ab_stop, const std::string& as_msg)
{
    fiinvoice::refuseField(adw_data, al_row, as_field, ab_stop, as_msg, [this] { wf_plkj_control_invalid(); });
}

// ------------------------------------------------------------------ amounts and checks

bool w_plkj_fpmx::wf_plkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                         rt::DataWindow& adw_data3, long al_row)
{
    return fiinvoice::calculateInvoiceAmounts(adw_data1, adw_data2, adw_data3, al_row, ii_sign, invo_auxifunc);
}

bool w_plkj_fpmx::wf_plkj_check_slv(rt::DataWindow& adw_data)
{
    if (fiinvoice::rateAllowed(adw_data, ids_slv)) return true;
    wf_plkj_msgerr(adw_data, 1, "slv", false, "税率错误！");
    return false;
}

bool w_plkj_fpmx::wf_plkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                     rt::DataWindow& adw_data3)
{
    // A header total that is not there is no total that agrees.
    const std::optional<fiinvoice::AmountFault> fault =
        fiinvoice::checkInvoiceAmounts(adw_data1, adw_data2, adw_data3, false);
    if (!fault) return true;
    if (!fault->silent) wf_plkj_msgerr(adw_data2, 1, fault->column, false, fault->message);
    return false;
}

bool w_plkj_fpmx::wf_plkj_check_data(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                                     rt::DataWindow& adw_data3, long)
{
    // The issue stamps date, time, code and number anew: the editor leaves them be.
    const std::optional<fiinvoice::FieldFailure> f =
        fiinvoice::checkFormFields(adw_data1, adw_data2, al_data2, adw_data3, is_fpbz, ii_sign, ii_len_tpdm,
                                   ii_len_tphm, idc_je_max, invo_auxifunc, false);
    if (!f) return true;
    wf_plkj_msgerr(fiinvoice::failureList(*f, adw_data1, adw_data2), f->row, f->column, f->stop, f->message);
    return false;
}

bool w_plkj_fpmx::wf_plkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje)
{
    rt::DateTime skpdate, kpzzrq;
    rt::Decimal single, positive, negative;
    long days = 0;
    if (as_jksj == "1")
        return fiinvoice::checkIssuingEndDate(invo_fpmx2skp_ancestor, skpdate, kpzzrq, single, positive, negative,
                                              days);
    if (as_jksj != "2") return true;
    if (!wf_plkj_read_jksj(kpzzrq, single, positive)) return false;
    const fiinvoice::LimitCheck check = fiinvoice::checkAmountLimits(
        fiinvoice::InvoiceKind::Positive, adc_hjje, {single, positive, negative},
        [this](fiinvoice::PeriodTotals& t) { return wf_plkj_read_fpsyzk(t.positive, t.negative); });
    if (!check.refusal.empty()) rt::messagebox(kInfo, check.refusal, rt::Icon::Exclamation);
    return check.passed;
}

int w_plkj_fpmx::wf_plkj_compare_skpxx(std::optional<bool> ab_jksj, const std::optional<rt::Decimal>& adc_hjje)
{
    if (!wf_plkj_compare_jksj("1", adc_hjje)) return 3;
    if (!ab_jksj.value_or(false)) return 0;
    if (!wf_plkj_compare_jksj("2", adc_hjje)) return 4;
    return 0;
}

bool w_plkj_fpmx::wf_plkj_check_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                                     rt::DataWindow& adw_data3, long al_data3)
{
    if (!fiinvoice::checkFormRows(adw_data1, adw_data2, al_data2, adw_data3, al_data3)) return false;
    if (!wf_plkj_check_slv(adw_data1)) return false;
    if (!wf_plkj_calculate_hjje(adw_data1, adw_data2, adw_data3, 0)) return false;
    if (!wf_plkj_check_data(adw_data1, adw_data2, al_data2, adw_data3, al_data3)) return false;
    if (!wf_plkj_check_hjje(adw_data1, adw_data2, adw_data3)) return false;

    const long row = adw_data1.getrow();
    const rt::Value total = adw_data1.getitem(row, "hjje");
    const std::optional<rt::Decimal> hjje = total.isNull() ? std::nullopt : std::optional(total.toDecimal());
    const std::string fpdm = adw_data1.getitemstring(row, "jddm");
    const std::string fphm = adw_data1.getitemstring(row, "jdhm");
    wf_plkj_modify_qtxm(adw_data2, fpdm, fphm);
    wf_plkj_modify_qtxm(adw_data3, fpdm, fphm);
    switch (wf_plkj_compare_skpxx(true, hjje)) {
    case 3: wf_plkj_msgerr(adw_data2, 1, "sjje", true, ""); return false;
    case 4: wf_plkj_msgerr(adw_data2, 1, "sjje", false, ""); return false;
    default: return true;
    }
}

// ------------------------------------------------------------------ header entry

long w_plkj_fpmx::dw_data1_editchanged(long, const std::string& column, const std::string& data)
{
    dw_data1.accepttext();
    changed();
    // Initials and ids are kept in capitals: what is typed is looked up so.
    const std::string text = rt::upper(data);
    if (isOneOf(column, {"shrmc", "fhrmc", "cyrmc"}))
        fiinvoice::filterTaxpayers(invo_datastore, "pyjm", text);
    else if (isOneOf(column, {"shrdm", "fhrdm", "cyrdm"}))
        fiinvoice::filterTaxpayers(invo_datastore, "nsrdm", text);
    return 0;
}

long w_plkj_fpmx::dw_data1_itemchanged(long row, const std::string& column, const std::string& data)
{
    dw_data1.accepttext();
    changed();
    if (column == "slv") {
        wf_plkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 0);
        return 0;
    }
    fiinvoice::completeParty(dw_data1, row, column, data, ids_nsr, ids_spf.get(), true);
    return 0;
}

long w_plkj_fpmx::dw_data1_clicked(long row, const std::string& object)
{
    dw_data1.accepttext();
    const std::optional<fiinvoice::PartyColumns> party = fiinvoice::pickerParty(object);
    if (!party) return 0;
    if (fiinvoice::pickFromCatalogue(*this, "w_cyxx_nsr_lb", "2")) {
        changed();
        const long at = row >= 1 ? row : dw_data1.getrow();
        dw_data1.setitem(at, party->name, gstr_datastore.s_nsrmc);
        dw_data1.setitem(at, party->id, gstr_datastore.s_nsrdm);
    }
    return 0;
}

// ------------------------------------------------------------------ fee list entry

long w_plkj_fpmx::dw_data2_clicked(long row, const std::string& object)
{
    dw_data2.accepttext();
    if (row < 1 || object != "b_xmmc") return 0;
    if (fiinvoice::pickFromCatalogue(*this, "w_cyxx_xmlb_lb", fiinvoice::feeItemPickerParam())) {
        changed();
        dw_data2.setitem(row, "xmmc", gstr_datastore.s_xmmc);
    }
    return 0;
}

long w_plkj_fpmx::dw_data2_doubleclicked(long row)
{
    dw_data2.accepttext();
    if (row < 1 || dw_data2.rowcount() < 2) return 0;
    dw_data2.selectrow(row, true);
    const int answer = rt::messagebox(kInfo, "是否删除所选记录？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2);
    dw_data2.selectrow(0, false);
    if (answer != 1) return 0;
    dw_data2.deleterow(row);
    // The form keeps its number of fee lines.
    dw_data2.insertrow(0);
    wf_plkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 1);
    changed();
    return 0;
}

long w_plkj_fpmx::dw_data2_editchanged(long row, const std::string& column, const std::string& data)
{
    dw_data2.accepttext();
    changed();
    if (column == "xmmc")
        fiinvoice::filterFeeItems(invo_datastore, rt::upper(data), "bm");
    else if (isOneOf(column, {"bhsje", "sjje", "sfhs"}))
        wf_plkj_calculate_hjje(dw_data1, dw_data2, dw_data3, row);
    return 0;
}

long w_plkj_fpmx::dw_data2_itemchanged(long row, const std::string& column, const std::string&)
{
    dw_data2.accepttext();
    changed();
    if (isOneOf(column, {"bhsje", "sjje", "sfhs"})) wf_plkj_calculate_hjje(dw_data1, dw_data2, dw_data3, row);
    return 0;
}

void registerInvoiceEditor()
{
    fiinvoice::registerModuleWindow(kPlkjFpmxClass, [] { return std::make_unique<w_plkj_fpmx>(); });
}

} // namespace fifunctions

#include "functions/issuing/issuing_window.h"
#include "invoice/issuing/issuing_shared.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/issuing/issuing_forms.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <QWidget>

#include <cctype>

namespace {

const char* const kInfo = "提示信息";

void info(const std::string& text) { rt::messagebox(kInfo, text, rt::Icon::Exclamation); }

} // namespace

IssuingWindow::IssuingWindow(const Kind& kind)
    : w_ancestor(kind.className),
      pb_setup(*this, "pb_setup"),
      dw_data2(*this, "dw_data2"),
      pb_exit(*this, "pb_exit"),
      pb_next(*this, "pb_next"),
      pb_print(*this, "pb_print"),
      pb_make(*this, "pb_make"),
      uo_1(*this, "uo_1"),
      dw_data1(*this, "dw_data1"),
      dw_data3(*this, "dw_data3")
{
    fiinvoice::registerIssuingForms();
    is_title = kind.title;
    is_fpbz = kind.fpbz;
    ii_sign = kind.sign;
    rt::makeFixedResponseWindow(*this, 4480, kind.height);

    pb_setup.setPictures(".\\image\\pb_打印设置1.jpg", ".\\image\\pb_打印设置2.jpg");
    pb_exit.setPictures(".\\image\\pb_关闭1.jpg", ".\\image\\pb_关闭2.jpg");
    pb_next.setPictures(".\\image\\pb_下一张1.jpg", ".\\image\\pb_下一张2.jpg");
    pb_print.setPictures(".\\image\\pb_打印发票1.jpg", ".\\image\\pb_打印发票2.jpg");
    pb_make.setPictures(".\\image\\pb_开具发票1.jpg", ".\\image\\pb_开具发票2.jpg");

    dw_data2.resize(2203, 484);
    fiinvoice::withoutBorder(dw_data2, true);
    dw_data1.resize(4471, 2312);
    fiinvoice::withoutBorder(dw_data1, false);
    dw_data3.place(2277, 124, 686, 400);
    dw_data3.setVisible(false);
    dw_data3.setEnabled(false);

    pb_exit.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    bindEntryHandlers();
    pb_make.onClicked = [this] { return pb_make_clicked(); };
    pb_setup.onClicked = [this] { return pb_setup_clicked(); };
    pb_print.onClicked = [this] { return pb_print_clicked(); };
    pb_next.onClicked = [this] {
        if (!wf_dzkj_add_fpmx(dw_data1, dw_data2, dw_data3)) wf_dzkj_control_invalid();
        return 0L;
    };
}

IssuingWindow::~IssuingWindow() { release(); }

void IssuingWindow::placeCommon(int toolbarShift, int formTop)
{
    const auto& slot = uo_toolbar_button::kSlotX;
    const int y = uo_toolbar_button::kY;
    pb_make.setPosition(slot[static_cast<size_t>(0 + toolbarShift)], y);
    pb_print.setPosition(slot[static_cast<size_t>(1 + toolbarShift)], y);
    pb_next.setPosition(slot[static_cast<size_t>(2 + toolbarShift)], y);
    pb_setup.setPosition(slot[static_cast<size_t>(3 + toolbarShift)], y);
    pb_exit.setPosition(slot[static_cast<size_t>(4 + toolbarShift)], y);
    uo_1.setPosition(0, 0);
    dw_data1.setPosition(0, formTop);
    // The item list lies over the sample's item area.
    dw_data2.setPosition(471, formTop + 1116);
}

void IssuingWindow::stackControls(std::initializer_list<rt::Control*> arrayOrder)
{
    std::vector<rt::Control*> v(arrayOrder);
    for (auto it = v.rbegin(); it != v.rend(); ++it) (*it)->widget()->raise();
}

void IssuingWindow::setObjectText(rt::DataWindow& dw, const char* object, const std::string& text)
{
    fiinvoice::setObjectText(dw, object, text);
}

// ------------------------------------------------------------------ events

long IssuingWindow::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void IssuingWindow::ue_open()
{
    rt::DateTime skpdate, skptime;
    std::string why;
    auto giveUp = [this] { rt::close(*this); };

    dw_data1.insertrow(0);
    // An issue or void the disk may hold unsettled: nothing is issued until a start settles it.
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) return giveUp();
    if (!wf_dzkj_read_time(skpdate, skptime)) return giveUp();
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return giveUp();
    const int nsrxx = invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm,
                                                                is_swjgmc, is_swjgdm, true, why);
    if (nsrxx == -1) {
        fiinvoice::tellForeignDisk();
        return giveUp();
    }
    if (nsrxx != 1) return giveUp();
    if (!invo_auxifunc.of_check_nsrdm(is_dkdwdm)) return giveUp();
    afterEnterpriseChecked();
    if (invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, why) != 1)
        return giveUp();
    if (!afterTemplateRead()) return giveUp();
    if (!gstr_datastore.ds_nsr || !gstr_datastore.ds_slv || !gstr_datastore.ds_qtxm1) return giveUp();
    if (!wf_dzkj_get_child()) return giveUp();
    if (!wf_dzkj_initial_datastore()) return giveUp();
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    invo_fpmx2skp_ancestor.of_read_hint_info(gs_yhmc, il_fpsyzs, il_bssyts);

    rt::Transaction& tx = rt::sqlca();
    auto newStore = [&tx](const char* layout) {
        auto ds = std::make_unique<rt::DataStore>();
        ds->setDataObject(layout);
        ds->settransobject(tx);
        return ds;
    };
    ids_print = newStore("d_dzkj_fpmx_print");
    const char* const saveLayouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
    for (size_t i = 0; i < 3; ++i) ids_data_update[i] = newStore(saveLayouts[i]);
    for (size_t i = 0; i < 3; ++i) ids_data_encrypt[i] = newStore(saveLayouts[i]);
    ids_spf = newStore("d_dzkj_nsr");

    fiinvoice::shareLookupLists(ids_slv, ids_nsr, ids_qtxm1, *ids_spf,
                                {idwc_slv, idwc_shrmc, idwc_shrdm, idwc_fhrmc, idwc_fhrdm, idwc_spfmc, idwc_spfdm,
                                 idwc_qtxm1});

    if (!wf_dzkj_read_szsm()) return giveUp();
    if (!wf_dzkj_add_fpmx(dw_data1, dw_data2, dw_data3)) {
        wf_dzkj_control_invalid();
        return;
    }

    fiinvoice::applyFieldEditLimits(dw_data1, dw_data2);
    afterFirstInvoice();
}

long IssuingWindow::close()
{
    release();
    return 0;
}

void IssuingWindow::release()
{
    if (released_) return;
    released_ = true;
    for (auto& ds : ids_data_update) ds.reset();
    for (auto& ds : ids_data_encrypt) ds.reset();
    ids_spf.reset();
    ids_print.reset();
    // The shared lists outlive the window: only their drop-down children let go.
    for (rt::DataStore* list : {ids_slv, ids_nsr, ids_qtxm1})
        if (list) list->sharedataoff();
}

// ------------------------------------------------------------------ lookup lists

bool IssuingWindow::wf_dzkj_get_child()
{
    return fiinvoice::getLookupChildren(dw_data1, dw_data2,
                                        {idwc_slv, idwc_shrmc, idwc_shrdm, idwc_fhrmc, idwc_fhrdm, idwc_spfmc,
                                         idwc_spfdm, idwc_qtxm1});
}

bool IssuingWindow::wf_dzkj_initial_datastore()
{
    return fiinvoice::initialLookupLists(invo_datastore, is_dkdwdm);
}

void IssuingWindow::wf_dzkj_setfilter()
{
    fiinvoice::resetLookupFilters(invo_datastore);
}

// ------------------------------------------------------------------ device readers

bool IssuingWindow::wf_dzkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime)
{
    return fiinvoice::readDeviceClock(invo_fpmx2skp_ancestor, adt_skpdate, adt_skptime);
}

bool IssuingWindow::wf_dzkj_modify_time(rt::DataWindow& adw_data)
{
    rt::DateTime kprq, kpsj;
    if (!wf_dzkj_read_time(kprq, kpsj)) return false;
    adw_data.accepttext();
    const long row = adw_data.getrow();
    adw_data.setitem(row, "kprq", kprq);
    adw_data.setitem(row, "kpsj", kpsj);
    return true;
}

bool IssuingWindow::wf_dzkj_read_fphm(std::string& as_fpdm, std::string& as_fphm)
{
    std::string why;
    return invo_fpmx2skp_ancestor.of_read_skp_fphm(gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, false, true, why) == 1;
}

bool IssuingWindow::wf_dzkj_read_szsm()
{
    return fiinvoice::readDeviceRates(invo_fpmx2skp_inherit);
}

bool IssuingWindow::wf_dzkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje)
{
    return fiinvoice::readPeriodTotals(is_dkdwdm, adc_zsfpje, adc_fsfpje);
}

bool IssuingWindow::readLimits(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe,
                               rt::Decimal& adc_tpljjexe, long& al_tpxdts)
{
    return fiinvoice::readMonitoring(invo_fpmx2skp_ancestor, adt_kpzzrq, adc_dzfpkpjexe, adc_zcfpljjexe, adc_tpljjexe,
                                     al_tpxdts);
}

void IssuingWindow::wf_dzkj_hint_info()
{
    invo_fpmx2skp_ancestor.of_hint_info(gs_skpbh, gi_swyy, gi_fpbm, il_fpsyzs, true, il_bssyts, false);
}

// ------------------------------------------------------------------ item rows, focus

bool IssuingWindow::wf_dzkj_get_rowcount(rt::DataWindow& adw_data2, long& al_data2, rt::DataWindow& adw_data3,
                                         long& al_data3)
{
    fiinvoice::countItemRows(adw_data2, al_data2, adw_data3, al_data3, false);
    return true;
}

bool IssuingWindow::wf_dzkj_modify_qtxm(rt::DataWindow& adw_data, const std::string& as_jddm,
                                        const std::string& as_jdhm)
{
    fiinvoice::stampItemRows(adw_data, as_jddm, as_jdhm);
    return true;
}

void IssuingWindow::wf_dzkj_msgerr(rt::DataWindow& adw_data, long al_row, const std::string& as_field,
                                   std::optional<bool> ab_stop, const std::string& as_msg)
{
    fiinvoice::refuseField(adw_data, al_row, as_field, ab_stop, as_msg, [this] { wf_dzkj_control_invalid(); });
}

void IssuingWindow::wf_dzkj_control_getfocus(rt::DataWindow& dw_data, long al_row, const std::string& as_field)
{
    fiinvoice::focusCell(dw_data, al_row, as_field);
}

void IssuingWindow::wf_dzkj_control_invalid()
{
    for (rt::Control* c : std::initializer_list<rt::Control*>{&dw_data1, &dw_data2, &dw_data3, &pb_make, &pb_print,
                                                              &pb_next, &pb_setup})
        c->setEnabled(false);
}

// ------------------------------------------------------------------ the fresh invoice

bool IssuingWindow::wf_dzkj_add_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3)
{
    beforeFreshInvoice();
    adw_data1.setEnabled(false);
    adw_data2.setEnabled(false);
    adw_data3.setEnabled(false);
    pb_make.setEnabled(false);
    pb_print.setEnabled(false);
    pb_next.setEnabled(false);
    for (rt::DataWindow* dw : {&adw_data2, &adw_data3, &adw_data1}) {
        dw->accepttext();
        dw->reset();
    }
    long row = adw_data1.insertrow(0);
    setObjectText(adw_data1, "t_skm", "");
    setObjectText(adw_data1, "t_jshj", invo_auxifunc.of_numtocap(rt::Decimal(0)));

    std::string fpdm, fphm;
    if (!wf_dzkj_read_fphm(fpdm, fphm)) return false;
    wf_dzkj_hint_info();
    if (compareSkpxx(fpdm, fphm, false, rt::Decimal(0), std::string()) != 0) return false;
    rt::DateTime kprq, kpsj;
    if (!wf_dzkj_read_time(kprq, kpsj)) return false;
    rt::Value slv;
    if (ids_slv && ids_slv->rowcount() > 0) slv = ids_slv->getitem(1, "slv");

    adw_data1.reset();
    row = adw_data1.insertrow(0);
    const rt::Value empty{std::string()};
    const rt::Value zero{rt::Decimal(0)};
    const struct {
        const char* column;
        rt::Value value;
    } header[] = {
        {"jddm", fpdm},        {"jdhm", fphm},        {"jqbh", gs_skpbh},    {"kprq", kprq},
        {"kpsj", kpsj},        {"skm", empty},        {"shrmc", empty},      {"shrdm", empty},
        {"fhrmc", empty},      {"fhrdm", empty},      {"spfmc", empty},      {"spfdm", empty},
        {"cyrmc", empty},      {"cyrdm", empty},      {"dkdwmc", is_dkdwmc}, {"dkdwdm", is_dkdwdm},
        {"swjgmc", is_swjgmc}, {"swjgdm", is_swjgdm}, {"qyd", empty},        {"jyd", empty},
        {"ddd", empty},        {"dz", empty},         {"qtxm1", empty},      {"qtxm2", empty},
        {"xmje1", zero},       {"xmje2", zero},       {"hjje", zero},        {"slv", slv},
        {"se", zero},          {"jshj", zero},        {"czch", empty},       {"ccdw", empty},
        {"bz", empty},         {"skr", gs_yhmc},      {"fhr", gs_yhmc},      {"kpr", gs_yhmc},
        {"wspzhm", empty},     {"tzdh", empty},       {"dkbz", "1"},         {"fpbz", is_fpbz},
        {"fplx", "1"},         {"kplx", gs_kplx},     {"zfr", empty},        {"tpdm", empty},
        {"tphm", empty},       {"fpbm", static_cast<long long>(gi_fpbm)},     {"xzbz", "0"},
        {"string1", empty},    {"string2", empty},    {"string3", empty},    {"string4", empty},
        {"string5", empty},    {"numeric1", zero},    {"numeric2", zero},    {"numeric3", zero},
    };
    for (const auto& h : header) adw_data1.setitem(row, h.column, h.value);
    if (gs_kplx == "1") {
        adw_data1.setitem(row, "cyrmc", is_dkdwmc);
        adw_data1.setitem(row, "cyrdm", is_dkdwdm);
    }

    adw_data2.reset();
    for (long i = 1; i <= gi_num_qtxm1; ++i) {
        const long r = adw_data2.insertrow(0);
        adw_data2.setitem(r, "jddm", fpdm);
        adw_data2.setitem(r, "jdhm", fphm);
        adw_data2.setitem(r, "xh", static_cast<long long>(r));
        adw_data2.setitem(r, "xmmc", empty);
        adw_data2.setitem(r, "sjje", zero);
        adw_data2.setitem(r, "sfhs", "1");
        adw_data2.setitem(r, "bhsje", zero);
    }

    adw_data1.setEnabled(true);
    adw_data2.setEnabled(true);
    adw_data3.setEnabled(true);
    pb_make.setEnabled(true);
    pb_print.setEnabled(false);
    pb_next.setEnabled(false);
    // The carrier has no tab position: asking for it leaves the column as it was.
    adw_data1.setcolumn(gs_kplx == "1" ? "shrmc" : "cyrmc");
    adw_data1.setfocus();
    return true;
}

// ------------------------------------------------------------------ number state and limits

int IssuingWindow::compareSkpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                                const std::optional<rt::Decimal>& adc_hjje, const std::string& as_fpkjrq)
{
    const std::string code = as_fpdm, number = as_fphm;
    std::string status, why;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, code, number, status, true, why) !=
        1)
        return 1;
    if (status == "10") {
        if (!compareJksj("1", adc_hjje, as_fpkjrq)) return 3;
        if (ab_jksj && !compareJksj("2", adc_hjje, as_fpkjrq)) return 4;
        return 0;
    }
    info(*fiinvoice::numberStateRefusal(status, code, number));
    return 2;
}

bool IssuingWindow::checkEndDate(rt::DateTime& adt_skpdate, rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                 rt::Decimal& adc_zcfpljjexe, rt::Decimal& adc_tpljjexe, long& al_tpxdts)
{
    return fiinvoice::checkIssuingEndDate(invo_fpmx2skp_ancestor, adt_skpdate, adt_kpzzrq, adc_dzfpkpjexe,
                                          adc_zcfpljjexe, adc_tpljjexe, al_tpxdts);
}

bool IssuingWindow::checkAmountLimits(const std::optional<rt::Decimal>& adc_hjje,
                                      const fiinvoice::AmountLimits& limits)
{
    const fiinvoice::LimitCheck check = fiinvoice::checkAmountLimits(
        ii_sign < 0 ? fiinvoice::InvoiceKind::Negative : fiinvoice::InvoiceKind::Positive, adc_hjje, limits,
        [this](fiinvoice::PeriodTotals& t) { return wf_dzkj_read_fpsyzk(t.positive, t.negative); });
    if (!check.refusal.empty()) info(check.refusal);
    return check.passed;
}

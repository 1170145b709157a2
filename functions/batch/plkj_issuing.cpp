#include "functions/batch/plkj_issuing.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/batch/batch_layouts.h"
#include "invoice/invoice_field_check.h"
#include "invoice/issuing/issuing_limits.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

namespace fifunctions {

RowSet rowSet(const OwnedRowSet& owned) { return {owned[0].get(), owned[1].get(), owned[2].get()}; }

void createRowSet(OwnedRowSet& set)
{
    const char* const layouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
    for (size_t i = 0; i < 3; ++i) {
        set[i] = std::make_unique<rt::DataStore>();
        set[i]->setDataObject(layouts[i]);
        set[i]->settransobject(rt::sqlca());
    }
}

bool stopsRun(fiinvoice::IssueOutcome o)
{
    return o == fiinvoice::IssueOutcome::NotCommitted || o == fiinvoice::IssueOutcome::InDoubt;
}

PlkjIssuing::PlkjIssuing(std::string className) : w_ancestor(std::move(className)) { registerBatchLayouts(); }

PlkjIssuing::~PlkjIssuing() = default;

long PlkjIssuing::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

long PlkjIssuing::close()
{
    for (size_t i = 0; i < 3; ++i) {
        ids_data_save[i].reset();
        ids_data_update[i].reset();
        ids_data_encrypt[i].reset();
    }
    ids_result.reset();
    return 0;
}

void PlkjIssuing::createStores(const char* resultLayout)
{
    createRowSet(ids_data_save);
    createRowSet(ids_data_update);
    createRowSet(ids_data_encrypt);
    ids_result = std::make_unique<rt::DataStore>();
    ids_result->setDataObject(resultLayout);
    ids_result->settransobject(rt::sqlca());
}

// ------------------------------------------------------------------ device readers

bool PlkjIssuing::wf_plkj_read_fphm(std::string& as_fpdm, std::string& as_fphm, std::string& as_returninfo)
{
    return invo_fpmx2skp_ancestor.of_read_skp_fphm(gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, false, false,
                                                   as_returninfo) == 1;
}

bool PlkjIssuing::wf_plkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje, std::string& as_returninfo)
{
    std::string cursum;
    nvo_skpcmd_inherit& s = gnvo_skpcmd();
    if (s.of_skp_querycursum(true, true, is_dkdwdm, gs_skpbh, gi_swyy, gi_fpbm, cursum, false, as_returninfo) != 1)
        return false;
    rt::Decimal positive, negative;
    if (!fiinvoice::periodTotals(s, cursum, positive, negative)) {
        as_returninfo = fiinvoice::kPeriodTotalsFault;
        return false;
    }
    adc_zsfpje = positive;
    adc_fsfpje = negative;
    return true;
}

bool PlkjIssuing::wf_plkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                    rt::Decimal& adc_zcfpljjexe, std::string& as_returninfo)
{
    rt::DateTime end, from;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, end, single, positive, negative, from,
                                                days, flag, false, as_returninfo) != 1)
        return false;
    adt_kpzzrq = end;
    adc_dzfpkpjexe = single;
    adc_zcfpljjexe = positive;
    return true;
}

bool PlkjIssuing::wf_plkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string& as_returninfo)
{
    rt::DateTime day, time;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, false, as_returninfo) != 1)
        return false;
    adt_skpdate = day;
    adt_skptime = time;
    return true;
}

bool PlkjIssuing::wf_plkj_read_szsm()
{
    std::string why;
    if (!gstr_datastore.ds_slv) return false;
    return invo_fpmx2skp_inherit.of_read_skp_szsm(gs_skpbh, gi_swyy, gi_fpbm, *gstr_datastore.ds_slv, true, why) == 1;
}

void PlkjIssuing::wf_plkj_hint_info()
{
    invo_fpmx2skp_ancestor.of_hint_info(gs_skpbh, gi_swyy, gi_fpbm, il_fpsyzs, true, il_bssyts, false);
}

// ------------------------------------------------------------------ checks

bool PlkjIssuing::wf_plkj_get_rowcount(rt::DataStore& ads_data2, long& al_data2, rt::DataStore& /*ads_data3*/,
                                       long& al_data3)
{
    // The number of the last filled fee row: empty rows between filled ones count.
    al_data2 = 0;
    for (long i = ads_data2.rowcount(); i >= 1; --i) {
        const rt::Value name = ads_data2.getitem(i, "xmmc");
        const rt::Value amount = ads_data2.getitem(i, "sjje");
        const bool named = !name.isNull() && !name.toString().empty();
        const bool priced = !amount.isNull() && amount.toDecimal().abs() > rt::Decimal(0);
        if (named || priced) {
            al_data2 = i;
            break;
        }
    }
    al_data3 = 0;
    return true;
}

bool PlkjIssuing::wf_plkj_check_slv(rt::DataStore& ads_data, std::string& as_returninfo)
{
    const rt::Value slv = ads_data.getitem(ads_data.getrow(), "slv");
    long found = 0;
    if (!slv.isNull() && ids_slv)
        found = ids_slv->find(rt::pred::eq("slv", rt::Value(slv.toDecimal())), 1, ids_slv->rowcount());
    if (found > 0) return true;
    as_returninfo = "税率错误！";
    return false;
}

bool PlkjIssuing::wf_plkj_calculate_hjje(const RowSet& ads_data)
{
    return fiinvoice::calculateStoreAmounts(*ads_data[0], ads_data[0]->getrow(), *ads_data[1], ii_sign).has_value();
}

bool PlkjIssuing::wf_plkj_check_hjje(const RowSet& ads_data, std::string& as_returninfo)
{
    as_returninfo.clear();
    using fiinvoice::TotalsFault;
    switch (fiinvoice::compareStoreTotals(*ads_data[0], ads_data[0]->getrow(), *ads_data[1], gb_test, true)) {
    case TotalsFault::None: return true;
    case TotalsFault::NoRate: return false;
    case TotalsFault::MixedFlags: as_returninfo = "是否含税错误！"; return false;
    case TotalsFault::Hjje: as_returninfo = "发票的合计金额与其他项目金额不一致！"; return false;
    case TotalsFault::Se: as_returninfo = "发票的税额错误！"; return false;
    case TotalsFault::Jshj: as_returninfo = "发票的价税合计错误！"; return false;
    }
    return false;
}

bool PlkjIssuing::wf_plkj_check_data(const RowSet& ads_data, std::string& as_returninfo)
{
    as_returninfo.clear();
    long ll_data2 = 0, ll_data3 = 0;
    wf_plkj_get_rowcount(*ads_data[1], ll_data2, *ads_data[2], ll_data3);
    rt::DataStore& header = *ads_data[0];
    const long ll_row = header.getrow();
    // Every invoice checked carries the deduction flag, whether it then passes or not.
    header.setitem(ll_row, "dkbz", std::string("1"));
    const fiinvoice::FieldLimits limits{gi_len_cyrmc, gi_len_spfmc, gi_len_shrmc, gi_len_fhrmc,  gi_len_dzmc,
                                        gi_len_qtxm2, gi_len_czch,  gi_len_ccdw,  gi_len_bz,     gi_len_tpr,
                                        gi_len_qtxm11, gi_len_qtxm12, gs_kplx};
    const fiinvoice::FieldCheckInput in{header,      ll_row,      *ads_data[1], ll_data2,   is_fpbz, ii_sign,
                                        ii_len_tpdm, ii_len_tphm, idc_je_max,   invo_auxifunc, limits};
    const std::optional<fiinvoice::FieldFailure> f = fiinvoice::checkInvoiceFields(in);
    if (!f) return true;
    as_returninfo = f->message;
    return false;
}

bool PlkjIssuing::wf_plkj_modify_fpmx(const RowSet& ads_data, const std::string& as_jddm, const std::string& as_jdhm,
                                      std::string& as_returninfo)
{
    rt::DateTime ldt_skpdate, ldt_skptime;
    if (!wf_plkj_read_time(ldt_skpdate, ldt_skptime, as_returninfo)) return false;
    rt::DataStore& header = *ads_data[0];
    const long ll_row = header.getrow();
    const rt::Value empty{std::string()};
    const struct {
        const char* column;
        rt::Value value;
    } columns[] = {
        {"jddm", as_jddm},       {"jdhm", as_jdhm},       {"jqbh", gs_skpbh},      {"kprq", ldt_skpdate},
        {"kpsj", ldt_skptime},   {"skm", empty},          {"dkdwmc", is_dkdwmc},   {"dkdwdm", is_dkdwdm},
        {"swjgmc", is_swjgmc},   {"swjgdm", is_swjgdm},   {"kpr", gs_yhmc},        {"dkbz", "1"},
        {"fpbz", is_fpbz},       {"fplx", "1"},           {"kplx", gs_kplx},       {"zfrq", rt::Value()},
        {"zfsj", rt::Value()},   {"zfr", empty},          {"tpdm", empty},         {"tphm", empty},
        {"xzbz", "0"},
    };
    for (const auto& c : columns) header.setitem(ll_row, c.column, c.value);
    if (gs_kplx == "1") {
        header.setitem(ll_row, "cyrmc", is_dkdwmc);
        header.setitem(ll_row, "cyrdm", is_dkdwdm);
    }
    rt::DataStore& fees = *ads_data[1];
    for (long i = 1, n = fees.rowcount(); i <= n; ++i) {
        fees.setitem(i, "jddm", as_jddm);
        fees.setitem(i, "jdhm", as_jdhm);
        fees.setitem(i, "xh", static_cast<long long>(i));
    }
    // Cargo lines belong to the new invoice too: left with the old key they
    // would collide with the invoice they were copied from, or be stored
    // under a key no invoice has.
    rt::DataStore& cargo = *ads_data[2];
    for (long i = 1, n = cargo.rowcount(); i <= n; ++i) {
        cargo.setitem(i, "jddm", as_jddm);
        cargo.setitem(i, "jdhm", as_jdhm);
    }
    return true;
}

bool PlkjIssuing::wf_plkj_modify_time(rt::DataStore& ads_data, std::string& as_returninfo)
{
    rt::DateTime ldt_kprq, ldt_kpsj;
    if (!wf_plkj_read_time(ldt_kprq, ldt_kpsj, as_returninfo)) return false;
    const long ll_row = ads_data.getrow();
    ads_data.setitem(ll_row, "kprq", ldt_kprq);
    ads_data.setitem(ll_row, "kpsj", ldt_kpsj);
    return true;
}

bool PlkjIssuing::wf_plkj_check_fpmx(const RowSet& ads_data, std::string& as_returninfo)
{
    as_returninfo.clear();
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_plkj_get_rowcount(*ads_data[1], ll_data2, *ads_data[2], ll_data3)) return false;
    const auto refuse = [&as_returninfo](const std::string& text) {
        as_returninfo = text;
        return false;
    };
    if (ads_data[0]->rowcount() < 1) return refuse("数据内容有问题！");
    if (ll_data2 == 0 && ll_data3 == 0) return refuse("项目清单列表最少为 1 条！");
    if (ll_data2 > gi_num_qtxm1) return refuse("项目清单列表最多为 " + std::to_string(gi_num_qtxm1) + " 条！");
    if (ll_data3 > gi_num_qtxm2) return refuse("项目清单列表最多为 " + std::to_string(gi_num_qtxm2) + " 条！");
    if (!wf_plkj_check_slv(*ads_data[0], as_returninfo)) return false;
    if (!wf_plkj_calculate_hjje(ads_data)) return false;
    std::string ls_fpdm, ls_fphm;
    if (!wf_plkj_read_fphm(ls_fpdm, ls_fphm, as_returninfo)) return false;
    if (!wf_plkj_modify_fpmx(ads_data, ls_fpdm, ls_fphm, as_returninfo)) return false;
    if (!wf_plkj_check_data(ads_data, as_returninfo)) return false;
    if (!wf_plkj_check_hjje(ads_data, as_returninfo)) return false;
    if (!wf_plkj_modify_time(*ads_data[0], as_returninfo)) return false;
    rt::DataStore& header = *ads_data[0];
    const long row = header.getrow();
    ls_fpdm = header.getitemstring(row, "jddm");
    ls_fphm = header.getitemstring(row, "jdhm");
    const rt::Value hjje = header.getitem(row, "hjje");
    const int li_rtn = wf_plkj_compare_skpxx(ls_fpdm, ls_fphm, true,
                                             hjje.isNull() ? rt::Decimal(0) : hjje.toDecimal(), as_returninfo);
    return li_rtn < 1 || li_rtn > 4;
}

int PlkjIssuing::wf_plkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                                       const rt::Decimal& adc_hjje, std::string& as_returninfo)
{
    std::string ls_fpstatus;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, ls_fpstatus,
                                           false, as_returninfo) != 1)
        return 1;
    if (const std::optional<std::string> refusal = fiinvoice::numberStateRefusal(ls_fpstatus, as_fpdm, as_fphm)) {
        as_returninfo = *refusal;
        return 2;
    }
    if (!wf_plkj_compare_jksj("1", adc_hjje, as_returninfo)) return 3;
    if (!ab_jksj) return 0;
    if (!wf_plkj_compare_jksj("2", adc_hjje, as_returninfo)) return 4;
    return 0;
}

bool PlkjIssuing::wf_plkj_compare_jksj(const std::string& as_jksj, const rt::Decimal& adc_hjje,
                                       std::string& as_returninfo)
{
    if (as_jksj != "1" && as_jksj != "2") return true;
    rt::DateTime ldt_kpzzrq;
    rt::Decimal ldc_dzfpkpjexe, ldc_zcfpljjexe;
    if (!wf_plkj_read_jksj(ldt_kpzzrq, ldc_dzfpkpjexe, ldc_zcfpljjexe, as_returninfo)) return false;
    if (as_jksj == "1") {
        rt::DateTime ldt_skpdate, ldt_skptime;
        if (!wf_plkj_read_time(ldt_skpdate, ldt_skptime, as_returninfo)) return false;
        if (fiinvoice::pastIssuingEnd(ldt_skpdate, ldt_kpzzrq)) {
            as_returninfo = fiinvoice::kPastIssuingEnd;
            return false;
        }
        return true;
    }
    const fiinvoice::LimitCheck check = fiinvoice::checkAmountLimits(
        fiinvoice::InvoiceKind::Positive, adc_hjje, {ldc_dzfpkpjexe, ldc_zcfpljjexe, {}},
        [&](fiinvoice::PeriodTotals& t) { return wf_plkj_read_fpsyzk(t.positive, t.negative, as_returninfo); });
    if (!check.refusal.empty()) as_returninfo = check.refusal;
    return check.passed;
}

// ------------------------------------------------------------------ save and issue

bool PlkjIssuing::wf_plkj_save_fpmx(const RowSet& ads_data, std::string& as_returninfo, const std::string& batchKey)
{
    lastIssue_ = fiinvoice::IssueResult();
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_plkj_get_rowcount(*ads_data[1], ll_data2, *ads_data[2], ll_data3)) return false;
    if (!wf_plkj_check_fpmx(ads_data, as_returninfo)) return false;
    if (!wf_plkj_modify_time(*ads_data[0], as_returninfo)) return false;

    fiinvoice::IssueRequest request{ads_data,  rowSet(ids_data_encrypt), is_dkdwdm, gs_skpbh,
                                    gi_swyy,   gi_fpbm,                  is_fpbz,   false,
                                    invo_datades, invo_fpmx2skp_inherit, onIssueStage, {}, batchKey};
    lastIssue_ = fiinvoice::issueInvoice(request);
    const fiinvoice::IssueResult& r = lastIssue_;
    using fiinvoice::IssueOutcome;
    switch (r.outcome) {
    case IssueOutcome::CipherFailed: as_returninfo = "数据转换失败！"; return false;
    case IssueOutcome::SaveFailed: as_returninfo = "数据保存到数据库过程中失败！"; return false;
    case IssueOutcome::StorageFailed: as_returninfo = fiinvoice::storageFailedText(r.returninfo); return false;
    case IssueOutcome::DeviceRefused: as_returninfo = r.returninfo; return false;
    case IssueOutcome::InDoubt: as_returninfo = r.returninfo; return false;
    case IssueOutcome::NotCommitted:
        as_returninfo = "发票代码为：" + r.fpdm + "  发票号码为：" + r.fphm +
                        " 的发票已开具到税控盘，但未能保存到数据库！";
        return false;
    case IssueOutcome::CodeNotStored:
        as_returninfo = "发票已开具并保存，但税控码未能写入数据库！";
        if (!r.returninfo.empty()) as_returninfo += r.returninfo;
        return true;
    case IssueOutcome::Issued:
        // A read-back that could not be made leaves the device's reason: the
        // invoice stands, unverified.
        if (r.deviceResult == nvo_fpmx2skp_inherit::kIssued && !r.returninfo.empty())
            as_returninfo = "发票已开具，但未能从税控盘读回核对：" + r.returninfo;
        else
            as_returninfo = r.returninfo;
        return true;
    }
    return false;
}

} // namespace fifunctions

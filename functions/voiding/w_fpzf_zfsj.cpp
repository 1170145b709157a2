#include "functions/voiding/w_fpzf_zfsj.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/w_public_wait.h"
#include "functions/voiding/void_outcome.h"
#include "functions/voiding/voiding_layouts.h"
#include "functions/voiding/w_fpzf_czjg.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/issuing/void_road.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

namespace {

constexpr const char* kDeclared = "此张发票数据已经报送税务机关，现在不能作废此张发票！";
constexpr const char* kPastEnd = "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！";

std::string firstOfMonth(const rt::Date& d) { return d.format("YYYY-MM") + "-01"; }

} // namespace

std::string issuedStateRefusal(const std::string& state)
{
    if (state == "00" || state == "01") return {};
    if (state == "02" || state == "03" || state == "04") return "此张发票已经作废，不能对此张发票再次作废！";
    if (state == "10") return "此张发票未开具，不能作废此张发票！";
    if (state == "11") return "此张发票不在本税控盘中，不能作废此张发票！";
    if (state == "12") return "此张发票明细数据已被删除，不能作废此张发票！";
    return "此张发票号码有问题，不能作废此张发票！";
}

std::string issuedDateRefusal(const IssuedVoidDates& d)
{
    if (!d.kprq) return "无法获取发票开具日期！";
    const rt::Date issued = d.kprq->date();
    if (d.sbsjqsrq && issued < d.sbsjqsrq->date()) return kDeclared;
    // Declared up to and including the latest declaration's day.
    if (d.jksjzfrq && issued <= d.jksjzfrq->date()) return kDeclared;
    if (d.skpdate && (issued.year() != d.skpdate->date().year() || issued.month() != d.skpdate->date().month()))
        return "非当月开具的发票不能作废！";
    if (d.skpdate && d.kpzzrq && *d.skpdate >= *d.kpzzrq) return kPastEnd;
    return {};
}

w_fpzf_zfsj::w_fpzf_zfsj()
    : w_ancestor("w_fpzf_zfsj"), pb_select_cancel(*this, "pb_select_cancel"), pb_make(*this, "pb_make"),
      em_zzrq(*this, "em_zzrq"), st_zzrq(*this, "st_zzrq"), em_qsrq(*this, "em_qsrq"), st_qsrq(*this, "st_qsrq"),
      pb_exit(*this, "pb_exit"), pb_select_all(*this, "pb_select_all"), pb_query(*this, "pb_query"),
      uo_1(*this, "uo_1"), dw_data(*this, "dw_data")
{
    makeFixedResponseWindow(*this, 4480, 2688);
    placeToolbarButton(pb_select_cancel, 475, 40, "取消");
    placeToolbarButton(pb_make, 887, 60, "作废");
    placeToolbarButton(pb_exit, 1298, 70, "关闭");
    placeToolbarButton(pb_select_all, 475, 50, "全选");
    placeToolbarButton(pb_query, 64, 30, "查询");
    pb_select_cancel.setVisible(false);
    placeIssueDateRange(st_qsrq, em_qsrq, st_zzrq, em_zzrq);
    uo_1.setPosition(0, 0);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setDataObject(d_fpzf_zfsj());

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_make.onClicked = [this] { return pb_make_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    pb_select_all.onClicked = [this] {
        selectAllTicks(dw_data, tickButtons());
        return 0L;
    };
    pb_select_cancel.onClicked = [this] {
        cancelAllTicks(dw_data, tickButtons());
        return 0L;
    };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) {
        return toggleTick(dw_data, row, tickButtons());
    };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) {
        return openInvoiceView(*this, dw_data, row);
    };
    showResults = [this](rt::DataStore& results) {
        std::unique_ptr<w_fpzf_czjg> list = w_fpzf_czjg::forIssued();
        rt::openwithparm(*list, &results, this);
        if (list->isOpen()) rt::close(*list);
    };
}

w_fpzf_zfsj::~w_fpzf_zfsj() { endSharing(); }

TickButtons w_fpzf_zfsj::tickButtons() { return {&pb_select_all, &pb_select_cancel, &pb_make}; }

void w_fpzf_zfsj::endSharing()
{
    if (ids_retrieve) ids_retrieve->sharedataoff();
}

long w_fpzf_zfsj::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    ids_result = std::make_unique<rt::DataStore>(d_fpzf_zfsj_czjg());
    ids_result->settransobject(rt::sqlca());
    makeInvoiceStores(ids_update, {fiinvoice::d_fpzf_zfzz_01(), fiinvoice::d_fpzf_zfzz_02(),
                                   fiinvoice::d_fpzf_zfzz_03()});
    ids_retrieve = std::make_unique<rt::DataStore>(d_fpzf_zfsj());
    ids_retrieve->settransobject(rt::sqlca());
    ids_retrieve->sharedata(dw_data.store());
    const rt::Date today = rt::Date::today();
    em_qsrq.setText(firstOfMonth(today));
    em_zzrq.setText(today.format("YYYY-MM-DD"));
    postUeOpen();
    return 0;
}

void w_fpzf_zfsj::ue_open()
{
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm) || !wf_fpzf_check_time()) rt::close(*this);
}

long w_fpzf_zfsj::close()
{
    endSharing();
    ids_retrieve.reset();
    for (auto& ds : ids_update) ds.reset();
    ids_result.reset();
    return 0;
}

bool w_fpzf_zfsj::wf_fpzf_check_time()
{
    rt::DateTime day, time, kpzzrq, sbsjqsrq;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                 is_swjgdm, true, info) != 1)
        return false;
    if (!invo_auxifunc.of_check_nsrdm(is_dkdwdm)) return false;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, kpzzrq, single, positive, negative,
                                                sbsjqsrq, days, flag, true, info) != 1)
        return false;
    if (day >= kpzzrq) {
        rt::messagebox("提示信息", kPastEnd, rt::Icon::Exclamation);
        return false;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    em_qsrq.setText(firstOfMonth(day.date()));
    em_zzrq.setText(day.date().format("YYYY-MM-DD"));
    pb_select_all.setEnabled(false);
    pb_make.setEnabled(false);
    em_qsrq.setFocus();
    return true;
}

bool w_fpzf_zfsj::wf_fpzf_read_jksj(rt::DateTime& adt_kpzzrq, rt::DateTime& adt_sbsjqsrq, std::string& as_returninfo)
{
    rt::DateTime kpzzrq, sbsjqsrq;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, kpzzrq, single, positive, negative,
                                                sbsjqsrq, days, flag, false, as_returninfo) != 1)
        return false;
    adt_kpzzrq = kpzzrq;
    adt_sbsjqsrq = sbsjqsrq;
    return true;
}

bool w_fpzf_zfsj::wf_fpzf_read_jksjzfrq(std::optional<rt::DateTime>& adt_jksjzfrq, std::string& as_returninfo)
{
    std::string text;
    if (gnvo_skpcmd().of_skp_readlastdeclaredate(true, true, gs_skpbh, gi_swyy, gi_fpbm, text, false,
                                                 as_returninfo) != 1)
        return false;
    // A disk that never declared answers zeros: there is no such day yet.
    if (text.rfind("0000-00-00", 0) == 0) {
        adt_jksjzfrq.reset();
        return true;
    }
    const std::optional<rt::DateTime> at = rt::DateTime::parse(text.substr(0, 10));
    if (!at) {
        as_returninfo = "税控盘中的最近报税日期错误：" + text;
        return false;
    }
    adt_jksjzfrq = rt::DateTime(at->date(), rt::Time());
    return true;
}

bool w_fpzf_zfsj::wf_fpzf_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string& as_returninfo)
{
    return invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, adt_skpdate, adt_skptime, false,
                                                    as_returninfo) == 1;
}

int w_fpzf_zfsj::wf_fpzf_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm,
                                       std::string& as_returninfo)
{
    std::string state;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, state, false,
                                           as_returninfo) != 1)
        return 1;
    const std::string refusal = issuedStateRefusal(state);
    if (!refusal.empty()) {
        as_returninfo = refusal;
        return 2;
    }
    rt::DataStore* const rows[] = {ids_update[0].get(), ids_update[1].get(), ids_update[2].get()};
    if (invo_fpmx2skp_inherit.of_read_fpmx_code(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                is_swjgdm, as_fpdm, as_fphm, as_fphm, rows, false,
                                                as_returninfo) != 1)
        return 4;
    return 0;
}

bool w_fpzf_zfsj::wf_fpzf_compare_jksj(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime,
                                       std::string& as_returninfo)
{
    rt::DateTime day, time, kpzzrq, sbsjqsrq;
    std::optional<rt::DateTime> declared;
    if (!wf_fpzf_read_time(day, time, as_returninfo)) return false;
    adt_skpdate = day;
    adt_skptime = time;
    if (!wf_fpzf_read_jksj(kpzzrq, sbsjqsrq, as_returninfo)) return false;
    if (!wf_fpzf_read_jksjzfrq(declared, as_returninfo)) return false;
    IssuedVoidDates dates{std::nullopt, sbsjqsrq, declared, day, kpzzrq};
    rt::DataStore& header = *ids_update[0];
    const long row = header.getrow() > 0 ? header.getrow() : (header.rowcount() > 0 ? 1 : 0);
    if (row > 0 && !header.getitem(row, "kprq").isNull()) dates.kprq = header.getitem(row, "kprq").toDateTime();
    const std::string refusal = issuedDateRefusal(dates);
    if (refusal.empty()) return true;
    as_returninfo = refusal;
    return false;
}

long w_fpzf_zfsj::pb_query_clicked()
{
    pb_select_all.setVisible(true);
    pb_select_cancel.setVisible(false);
    pb_select_all.setEnabled(false);
    pb_make.setEnabled(false);
    const rt::Value from = em_qsrq.value();
    if (from.isNull()) {
        rt::messagebox("错误信息", "请正确填写起始日期！", rt::Icon::StopSign);
        em_qsrq.setFocus();
        return 0;
    }
    const rt::Value to = em_zzrq.value();
    if (to.isNull()) {
        rt::messagebox("错误信息", "请正确填写终止日期！", rt::Icon::StopSign);
        em_zzrq.setFocus();
        return 0;
    }
    if (from.toDate() > to.toDate()) {
        rt::messagebox("错误信息", "起始日期不能晚于终止日期！", rt::Icon::StopSign);
        em_qsrq.setFocus();
        return 0;
    }
    const rt::DateTime start(from.toDate(), rt::Time(0, 0, 0, 0));
    const rt::DateTime end(to.toDate(), rt::Time(23, 59, 59, 999999));
    ids_retrieve->reset();
    ids_retrieve->sharedataoff();
    long found = 0;
    bool deciphered = false;
    std::optional<std::string> taxpayer, disk;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        // The two columns are stored enciphered, and the cipher gives one text per value.
        taxpayer = invo_datades.portenc(is_dkdwdm);
        disk = invo_datades.portenc(gs_skpbh);
        if (taxpayer && disk) {
            found = ids_retrieve->retrieve(*taxpayer, *disk, start, end);
            rt::DataStore* const stores[] = {ids_retrieve.get()};
            deciphered = found >= 0 && invo_datades.of_datastore_dec(stores);
        }
        rt::close(wait);
    }
    if (!taxpayer || !disk) {
        rt::messagebox("错误信息", "数据转换失败！", rt::Icon::StopSign);
        return 0;
    }
    if (found < 0) {
        ids_retrieve->reset();
        rt::messagebox("错误信息", "查询数据库中的发票数据失败！\n" + ids_retrieve->lastDbError().text,
                       rt::Icon::StopSign);
        return 0;
    }
    if (!deciphered) {
        // Cipher text never reaches the list.
        ids_retrieve->reset();
        rt::messagebox("错误信息", "发票数据解密失败！", rt::Icon::StopSign);
        return 0;
    }
    ids_retrieve->sharedata(dw_data.store());
    if (found < 1) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Exclamation);
        return 0;
    }
    pb_select_all.setEnabled(true);
    return 0;
}

long w_fpzf_zfsj::pb_make_clicked()
{
    if (!wf_fpzf_check_time()) return 0;
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) return 0;
    const long rowcount = dw_data.rowcount();
    if (rowcount < 1) return 0;
    long ticked = 0;
    for (long i = 1; i <= rowcount; ++i)
        if (dw_data.getitemstring(i, "xzbz") == "1") ++ticked;
    if (ticked < 1) {
        rt::messagebox("提示信息", "请选择所要作废的发票！", rt::Icon::Exclamation);
        return 0;
    }
    if (rt::messagebox("提示信息", "此作废操作将无法还原，请您谨慎操作！是否继续？", rt::Icon::Exclamation,
                       rt::Buttons::YesNo, 2) != 1)
        return 0;
    if (rt::messagebox("提示信息", "是否作废所选发票？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) != 1) return 0;

    long voided = 0, failed = 0, outOfStep = 0;
    std::string outOfStepText;
    VoidUploads uploads;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        ids_result->reset();
        for (long i = 1; i <= rowcount; ++i) {
            if (dw_data.getitemstring(i, "xzbz") != "1") continue;
            const std::string fpdm = dw_data.getitemstring(i, "jddm");
            const std::string fphm = dw_data.getitemstring(i, "jdhm");
            std::string why;
            using fiinvoice::VoidOutcome;
            VoidOutcome outcome = VoidOutcome::NotVoided;
            if (!outOfStepText.empty()) {
                // A void the disk may hold but the database does not stops the
                // run: nothing more is voided until a start has settled it.
                why = "前一张发票的作废未能保存到数据库，本张发票未作废！";
            } else if (!invo_auxifunc.of_isalpha(gs_yhmc, false, why)) {
                why = "作废人中" + why;
            } else {
                rt::DateTime day, time;
                if (wf_fpzf_compare_skpxx(fpdm, fphm, why) == 0 && wf_fpzf_compare_jksj(day, time, why)) {
                    rt::DataStore& header = *ids_update[0];
                    const long hr = header.getrow() > 0 ? header.getrow() : 1;
                    const rt::Value amount = header.getitem(hr, "hjje");
                    fiinvoice::VoidRequest request;
                    request.nsrdm = is_dkdwdm;
                    request.disk = gs_skpbh;
                    request.swyy = gi_swyy;
                    request.fpbm = gi_fpbm;
                    request.fpdm = fpdm;
                    request.fphm = fphm;
                    if (!amount.isNull()) request.hjje = amount.toDecimal();
                    request.day = day;
                    request.zfr = gs_yhmc;
                    request.time = time;
                    request.kpr = gs_yhmc;
                    request.device = &invo_fpmx2skp_inherit;
                    request.onStage = onVoidStage;
                    const fiinvoice::VoidResult r = fiinvoice::voidNumber(request);
                    outcome = r.outcome;
                    why = r.outcome == VoidOutcome::StorageFailed ? storageFailedText(r.why) : r.why;
                    if (outcome == VoidOutcome::InDoubt || outcome == VoidOutcome::NotCommitted) {
                        why = reportOutOfStep(fpdm, fphm, day, outcome == VoidOutcome::InDoubt);
                        outOfStepText = why;
                    }
                }
            }
            const long r = ids_result->insertrow(0);
            ids_result->setitem(r, "xh", std::to_string(r));
            ids_result->setitem(r, "fpdm", fpdm);
            ids_result->setitem(r, "fphm", fphm);
            if (outcome == VoidOutcome::Voided) {
                ++voided;
                ids_result->setitem(r, "czjg", "作废成功");
                ids_result->setitem(r, "sbyy", "");
                uploads.readBack(fpdm, fphm);
            } else if (outcome == VoidOutcome::InDoubt || outcome == VoidOutcome::NotCommitted) {
                ++outOfStep;
                ids_result->setitem(r, "czjg", kVoidedNotSaved);
                ids_result->setitem(r, "sbyy", why);
            } else {
                ++failed;
                ids_result->setitem(r, "czjg", "作废失败");
                ids_result->setitem(r, "sbyy", why);
            }
        }
        uploads.upload(ole_inet);
        rt::close(wait);
    }
    if (!outOfStepText.empty()) rt::messagebox("错误信息", outOfStepText, rt::Icon::StopSign);
    if (voided >= 1 && failed == 0 && outOfStep == 0) {
        rt::messagebox("提示信息", std::to_string(voided) + " 张发票作废成功！", rt::Icon::Exclamation);
    } else if (voided + failed + outOfStep >= 1 && showResults) {
        showResults(*ids_result);
    }
    uploads.notice();
    return 0;
}

} // namespace fifunctions

// The negative window's checks of the invoice it reverses, asked of the disk
// afresh at every check.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/issuing/w_dzkj_fskj.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"

namespace {

void info(const std::string& text) { rt::messagebox("提示信息", text, rt::Icon::Exclamation); }

std::string leadIn(const std::string& code, const std::string& number)
{
    return "发票代码为：" + code + "  发票号码为：" + number;
}

// The state of one invoice, the disk opened and closed around the question;
// false when it could not be read (the device layer has said why).
bool stateOf(const std::string& code, const std::string& number, std::string& state)
{
    std::string why;
    return gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, code, number, state, true,
                                              why) == 1;
}

} // namespace

bool w_dzkj_fskj::wf_dzkj_check_jcypbz(int& ai_jcypbz)
{
    rt::DateTime kpzzrq, sbsjqsrq;
    rt::Decimal dz, zc, tp;
    long days = 0;
    int flag = 0;
    std::string why;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, kpzzrq, dz, zc, tp, sbsjqsrq, days, flag,
                                                true, why) != 1)
        return false;
    ai_jcypbz = flag;
    return true;
}

int w_dzkj_fskj::wf_dzkj_check_tphm(const std::string& as_tpdm, const std::string& as_tphm)
{
    int jcypbz = 0;
    if (!wf_dzkj_check_jcypbz(jcypbz)) return 1;
    std::string state;
    if (!stateOf(as_tpdm, as_tphm, state)) return 1;
    const std::string known = leadIn(as_tpdm, as_tphm);
    if (state == "00" || state == "12") return 0;
    if (state == "01") {
        info(known + " 的发票已经是负数发票，不能对此张发票开具负数发票！");
    } else if (state == "02" || state == "03" || state == "04") {
        info(known + " 的发票已经作废，不能对此张发票开具负数发票！");
    } else if (state == "10") {
        info(known + " 的发票未开具，不能对此张发票开具负数发票！");
    } else if (state == "11" && jcypbz == 1) {
        info(known + " 的发票不在本税控盘中，不能对此张发票开具负数发票！");
    } else if (state == "11") {
        const int answer = rt::messagebox("提示信息", known + " 的发票不在本税控盘中，是否对此张发票开具负数发票？",
                                          rt::Icon::Exclamation, rt::Buttons::YesNo, 2);
        return answer == 2 ? 2 : 0;
    } else {
        info("发票的发票代码：" + as_tpdm + "  发票号码：" + as_tphm + " 有问题，不能对此张发票开具负数发票！");
    }
    return 2;
}

int w_dzkj_fskj::wf_dzkj_check_tpje(const std::string& as_fpdm, const std::string& as_fphm,
                                    const std::optional<rt::Decimal>& adc_hjje, std::string& as_kprq)
{
    as_kprq.clear();
    std::string state;
    if (!stateOf(as_fpdm, as_fphm, state)) return 1;
    if (state != "00") return 0;

    rt::DataStore* const stores[] = {ids_data_update[0].get(), ids_data_update[1].get(), ids_data_update[2].get()};
    std::string why;
    const bool read = invo_fpmx2skp_inherit.of_read_fpmx_code(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc,
                                                              is_dkdwdm, is_swjgmc, is_swjgdm, as_fpdm, as_fphm,
                                                              as_fphm, stores, false, why) == 1;
    rt::DataStore& head = *ids_data_update[0];
    long row = head.getrow();
    if (row < 1 && head.rowcount() > 0) row = 1;
    // An invoice whose record cannot be read back has no total to hold this
    // one against: it is not let through unchecked.
    if (!read || row < 1) {
        info(leadIn(as_fpdm, as_fphm) + " 的发票无法从税控盘中读取，不能对此张发票开具负数发票！");
        return 1;
    }
    const rt::Value kprq = head.getitem(row, "kprq");
    if (!kprq.isNull()) as_kprq = kprq.toDateTime().date().format("YYYY-MM-DD");

    // The negative total may never exceed the reversed one in size; a
    // reversed total that is missing or 0 admits nothing but 0.
    const rt::Value hjje = head.getitem(row, "hjje");
    const rt::Decimal reversed = hjje.isNull() ? rt::Decimal(0) : hjje.toDecimal().abs();
    const rt::Decimal negative = adc_hjje ? adc_hjje->abs() : rt::Decimal(0);
    if (negative > reversed) {
        rt::messagebox("错误信息",
                       "发票金额合计(￥" + fiinvoice::moneyText(negative) + "元)不能大于原始发票金额合计(￥" +
                           fiinvoice::moneyText(reversed) + "元)！",
                       rt::Icon::StopSign);
        return 2;
    }

    const std::string tpdm = head.getitemstring(row, "tpdm"), tphm = head.getitemstring(row, "tphm");
    if (!tpdm.empty() && !tphm.empty()) {
        std::string earlier;
        if (!stateOf(tpdm, tphm, earlier)) return 2;
        if (earlier == "00" || earlier == "01" || earlier == "12") {
            info(leadIn(as_fpdm, as_fphm) + " 的发票已经开具过负数发票，不能再次开具负数发票！");
            return 3;
        }
    }
    return 0;
}

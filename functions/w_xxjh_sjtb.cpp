#include "functions/w_xxjh_sjtb.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"

#include <optional>

w_xxjh_sjtb::w_xxjh_sjtb() : w_ancestor("w_xxjh_sjtb"), p_1(*this, "p_1")
{
    setWindowType(rt::WindowType::Response);
    setSize(2043, 196);
    setBare();
    p_1.place(0, 0, 2016, 172);
    p_1.setPicture(".\\image\\p_请等待2.jpg");
    p_1.setOriginalSize(false);
}

long w_xxjh_sjtb::open()
{
    w_ancestor::open();
    hide();
    postUeOpen();
    return 0;
}

void w_xxjh_sjtb::ue_open()
{
    if (gb_immediate_upload) {
        show();
        std::string info;
        if (invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                            true, info) == 1) {
            for (uo_internet* c : {&ole_inet1, &ole_inet2})
                c->of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
            wf_update_fpmx();
        }
    }
    rt::close(*this);
}

bool w_xxjh_sjtb::wf_initialize_date(rt::Date& adate_qsrq, rt::Date& adate_zzrq)
{
    std::string record, info;
    if (gnvo_skpcmd().of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, false, info) !=
        1)
        return false;
    // Without a real reporting start date there is no range to synchronise.
    if (!fiinvoice::monitoringRecordUsable(record)) return false;
    adate_qsrq = rt::Date::fromString(fiinvoice::hyphenDate(fiinvoice::recordField(record, "01", "sbsjqsrq")));
    rt::DateTime day, time;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, false, info) != 1) return false;
    adate_zzrq = day.date();
    return adate_qsrq <= adate_zzrq;
}

void w_xxjh_sjtb::wf_update_fpmx()
{
    rt::Date qsrq, zzrq;
    if (!wf_initialize_date(qsrq, zzrq)) return;
    std::optional<rt::Date> last;
    if (!ole_inet1.of_findfpmx(last, false, false)) return;
    // The authority's last day is sent again: it may have been cut short.
    if (last && qsrq < *last) qsrq = *last;
    if (qsrq > zzrq) return;
    show();
    std::string fpmx;
    for (rt::Date day = qsrq; day <= zzrq; day = day.addDays(1)) {
        std::string text, info;
        if (gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 1, day, day, "", "", "", text,
                                                false, info) == 1)
            fpmx += text;
    }
    if (!fpmx.empty()) ole_inet2.of_uploadfpmx(fpmx);
}

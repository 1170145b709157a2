#include "functions/issuing/w_dzkj_zskj.h"

#include "runtime/messagebox.h"
#include "runtime/process.h"

w_dzkj_zskj::w_dzkj_zskj()
    : IssuingWindow(Kind{"w_dzkj_zskj", "正数发票开具", "0", 1, 2688}), st_value(*this, "st_value")
{
    placeCommon(0, 296);
    dw_data2.setDataObject("d_dzkj_zskj_02");
    dw_data1.setDataObject("d_dzkj_zskj_01");
    dw_data3.setDataObject("d_dzkj_zskj_03");
    st_value.place(2222, 96, 2075, 128);
    st_value.setText("票样像素高度５７８，宽度９７８");
    rt::FontSpec f = st_value.font();
    f.points = 20;
    f.weight = 700;
    st_value.setFont(f);
    st_value.setVisible(false);
    st_value.setEnabled(false);
    dw_data1.setTabOrder(10);
    dw_data2.setTabOrder(20);
    pb_make.setTabOrder(30);
    pb_print.setTabOrder(40);
    pb_next.setTabOrder(50);
    pb_setup.setTabOrder(60);
    pb_exit.setTabOrder(70);
    stackControls({&pb_setup, &dw_data2, &pb_exit, &pb_next, &pb_print, &pb_make, &uo_1, &dw_data1, &dw_data3,
                   &st_value});
}

void w_dzkj_zskj::wf_run_cmd(const std::string& as_swjgdm)
{
    // The code goes to the companion as one argument, never through a shell,
    // and only when it is a tax office's code (1 to 11 digits).
    if (as_swjgdm.empty() || as_swjgdm.size() > 11) return;
    for (char c : as_swjgdm)
        if (c < '0' || c > '9') return;
    rt::startProgram(".\\tolvxml.exe", {as_swjgdm});
}

bool w_dzkj_zskj::wf_dzkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                    rt::Decimal& adc_zcfpljjexe)
{
    rt::Decimal negativeLimit;
    long days = 0;
    return readLimits(adt_kpzzrq, adc_dzfpkpjexe, adc_zcfpljjexe, negativeLimit, days);
}

bool w_dzkj_zskj::wf_dzkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje)
{
    return compareJksj(as_jksj, adc_hjje, std::string());
}

int w_dzkj_zskj::wf_dzkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                                       const std::optional<rt::Decimal>& adc_hjje)
{
    return compareSkpxx(as_fpdm, as_fphm, ab_jksj, adc_hjje, std::string());
}

bool w_dzkj_zskj::compareJksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                              const std::string&)
{
    rt::DateTime end, today;
    rt::Decimal single, positive, negative;
    long days = 0;
    if (as_jksj == "1") return checkEndDate(today, end, single, positive, negative, days);
    if (as_jksj != "2") return true;
    if (!wf_dzkj_read_jksj(end, single, positive)) return false;
    return checkAmountLimits(adc_hjje, {single, positive, negative});
}

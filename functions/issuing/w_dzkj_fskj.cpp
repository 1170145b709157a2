#include "functions/issuing/w_dzkj_fskj.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/control_adapter.h"

namespace {

void info(const std::string& text) { rt::messagebox("提示信息", text, rt::Icon::Exclamation); }

void queryField(uo_editmask& em, int x, const char* mask)
{
    em.place(x, 340, 594, 84);
    rt::FontSpec f = em.font();
    f.points = 12;
    em.setFont(f);
    em.setBackColor(0xFFFFFF);
    em.setText("");
    em.setMask(mask, rt::EditMask::MaskType::String);
}

void queryLabel(uo_statictext& st, int x, const char* text)
{
    st.place(x, 348, 375, 72);
    rt::FontSpec f = st.font();
    f.points = 12;
    st.setFont(f);
    st.setText(text);
}

} // namespace

w_dzkj_fskj::w_dzkj_fskj()
    : IssuingWindow(Kind{"w_dzkj_fskj", "负数发票开具", "2", -1, 2840}),
      em_fphm(*this, "em_fphm"),
      st_fphm(*this, "st_fphm"),
      em_fpdm(*this, "em_fpdm"),
      st_fpdm(*this, "st_fpdm"),
      pb_query(*this, "pb_query")
{
    placeCommon(1, 448);
    dw_data2.setDataObject("d_dzkj_fskj_02");
    dw_data1.setDataObject("d_dzkj_fskj_01");
    dw_data3.setDataObject("d_dzkj_fskj_03");
    queryField(em_fphm, 1682, "########");
    queryLabel(st_fphm, 1307, "发票号码：");
    queryField(em_fpdm, 439, "##########");
    queryLabel(st_fpdm, 64, "发票代码：");
    pb_query.setPosition(uo_toolbar_button::kSlotX[0], uo_toolbar_button::kY);
    pb_query.setPictures(".\\image\\pb_查询1.jpg", ".\\image\\pb_查询2.jpg");
    pb_query.onClicked = [this] { return pb_query_clicked(); };
    em_fpdm.setTabOrder(10);
    em_fphm.setTabOrder(20);
    dw_data1.setTabOrder(30);
    dw_data2.setTabOrder(40);
    pb_query.setTabOrder(50);
    pb_make.setTabOrder(60);
    pb_print.setTabOrder(70);
    pb_next.setTabOrder(80);
    pb_setup.setTabOrder(90);
    pb_exit.setTabOrder(100);
    stackControls({&em_fphm, &st_fphm, &em_fpdm, &st_fpdm, &pb_query, &pb_setup, &dw_data2, &pb_exit, &pb_next,
                   &pb_print, &pb_make, &uo_1, &dw_data1, &dw_data3});
}

bool w_dzkj_fskj::afterTemplateRead()
{
    return svc::controls::of_fphm_setmask(invo_auxifunc, dw_data1, {"tpdm", std::to_string(ii_len_tpdm), "tphm",
                                                                    std::to_string(ii_len_tphm)});
}

void w_dzkj_fskj::afterFirstInvoice()
{
    // The query fields take the template's lengths (up to 12 digits).
    em_fpdm.setMask(std::string(static_cast<size_t>(std::max(ii_len_jddm, 0)), '#'), rt::EditMask::MaskType::String);
    em_fphm.setMask(std::string(static_cast<size_t>(std::max(ii_len_jdhm, 0)), '#'), rt::EditMask::MaskType::String);
    em_fpdm.setFocus();
}

bool w_dzkj_fskj::wf_dzkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                    rt::Decimal& adc_zcfpljjexe, rt::Decimal& adc_tpljjexe, long& al_tpxdts)
{
    return readLimits(adt_kpzzrq, adc_dzfpkpjexe, adc_zcfpljjexe, adc_tpljjexe, al_tpxdts);
}

bool w_dzkj_fskj::wf_dzkj_read_sbrq(std::string& as_qsrq, std::string& as_zzrq)
{
    std::string qs, zz;
    if (invo_fpmx2skp_ancestor.of_read_skp_sbrq(gs_skpbh, gi_swyy, gi_fpbm, qs, zz) != 1) return false;
    as_qsrq = qs;
    as_zzrq = zz;
    return true;
}

bool w_dzkj_fskj::wf_dzkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                                       const std::string& as_fpkjrq)
{
    return compareJksj(as_jksj, adc_hjje, as_fpkjrq);
}

int w_dzkj_fskj::wf_dzkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                                       const std::optional<rt::Decimal>& adc_hjje, const std::string& as_fpkjrq)
{
    return compareSkpxx(as_fpdm, as_fphm, ab_jksj, adc_hjje, as_fpkjrq);
}

bool w_dzkj_fskj::compareJksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                              const std::string& as_fpkjrq)
{
    rt::DateTime end, today;
    rt::Decimal single, positive, negative;
    long days = 0;
    if (as_jksj == "1") {
        if (!checkEndDate(today, end, single, positive, negative, days)) return false;
        if (as_fpkjrq.empty()) return true;
        // The reversed invoice's date is compared as text: it must be one.
        const auto issued = rt::Date::parse(as_fpkjrq);
        if (!issued || as_fpkjrq.size() != 10) {
            info("原始发票的开具日期 " + as_fpkjrq + " 有误，不能对此张发票开具负数发票！");
            return false;
        }
        if (days > 0 && as_fpkjrq < today.date().addDays(-days).format("YYYY-MM-DD")) {
            info("此张发票已经超过开负数发票限定天数，不能对此张发票开具负数发票！");
            return false;
        }
        std::string start, stop;
        if (!wf_dzkj_read_sbrq(start, stop)) return false;
        if (start > as_fpkjrq) return true;
        if (issued->year() == today.date().year() && issued->month() == today.date().month()) {
            info("当月开具的正数发票不能开具负数发票！");
            return false;
        }
        return true;
    }
    if (as_jksj != "2") return true;
    if (!wf_dzkj_read_jksj(end, single, positive, negative, days)) return false;
    return checkAmountLimits(adc_hjje, {single, positive, negative});
}

bool w_dzkj_fskj::wf_dzkj_read_fpmx(const std::string& as_fpdm, const std::string& as_fphm)
{
    std::string status, why;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, status, true,
                                           why) != 1)
        return false;
    if (status != "00" && status != "12") {
        const std::string known = "发票代码为：" + as_fpdm + "  发票号码为：" + as_fphm;
        if (status == "01")
            info(known + " 的发票已经是负数发票！");
        else if (status == "02" || status == "03" || status == "04")
            info(known + " 的发票已经作废！");
        else if (status == "10")
            info(known + " 的发票未开具！");
        else if (status == "11")
            info(known + " 的发票不在本税控盘中！");
        else
            info("发票的发票代码：" + as_fpdm + "  发票号码：" + as_fphm + " 有问题！");
        return false;
    }
    dw_data1.accepttext();
    std::string fpdm, fphm;
    if (!wf_dzkj_read_fphm(fpdm, fphm)) return false;
    rt::DateTime kprq, kpsj;
    if (!wf_dzkj_read_time(kprq, kpsj)) return false;
    rt::DataStore* const stores[] = {ids_data_update[0].get(), ids_data_update[1].get(), ids_data_update[2].get()};
    if (invo_fpmx2skp_inherit.of_read_fpmx_code(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                is_swjgdm, as_fpdm, as_fphm, as_fphm, stores, true, why) != 1)
        return false;
    rt::DataStore& head = *ids_data_update[0];
    long row = head.getrow();
    if (row < 1 && head.rowcount() > 0) row = 1;
    if (row < 1) return false;
    const rt::Value state = head.getitem(row, "fpbz");
    if (!state.isNull() && state.toString() != "0") return false;

    head.setitem(row, "tpdm", head.getitem(row, "jddm"));
    head.setitem(row, "tphm", head.getitem(row, "jdhm"));
    head.setitem(row, "jddm", fpdm);
    head.setitem(row, "jdhm", fphm);
    head.setitem(row, "skm", std::string());
    head.setitem(row, "kprq", kprq);
    head.setitem(row, "kpsj", kpsj);
    head.setitem(row, "jqbh", gs_skpbh);
    head.setitem(row, "dkdwmc", is_dkdwmc);
    head.setitem(row, "dkdwdm", is_dkdwdm);
    head.setitem(row, "swjgmc", is_swjgmc);
    head.setitem(row, "swjgdm", is_swjgdm);
    for (const char* amount : {"xmje1", "xmje2", "hjje", "se", "jshj"}) {
        const rt::Value v = head.getitem(row, amount);
        if (!v.isNull()) head.setitem(row, amount, v.toDecimal() * rt::Decimal(ii_sign));
    }
    head.setitem(row, "kpr", gs_yhmc);
    head.setitem(row, "dkbz", "1");
    head.setitem(row, "fpbz", is_fpbz);
    head.setitem(row, "fplx", "1");
    head.setitem(row, "kplx", gs_kplx);
    if (gs_kplx == "1") {
        head.setitem(row, "cyrmc", is_dkdwmc);
        head.setitem(row, "cyrdm", is_dkdwdm);
    }

    const rt::Value jshj = head.getitem(row, "jshj");
    setObjectText(dw_data1, "t_jshj",
                  invo_auxifunc.of_numtocap(jshj.isNull() ? std::nullopt : std::optional(jshj.toDecimal())));
    setObjectText(dw_data1, "t_skm", "");
    uo_datawindow* const forms[] = {&dw_data1, &dw_data2, &dw_data3};
    for (size_t i = 0; i < 3; ++i) {
        rt::DataStore& from = *ids_data_update[i];
        forms[i]->setredraw(false);
        forms[i]->reset();
        if (from.rowcount() > 0)
            from.rowscopy(1, from.rowcount(), rt::Buffer::Primary, forms[i]->store(), 1, rt::Buffer::Primary);
        forms[i]->setredraw(true);
    }
    dw_data1.setEnabled(true);
    dw_data2.setEnabled(true);
    dw_data3.setEnabled(true);
    pb_make.setEnabled(true);
    pb_print.setEnabled(false);
    pb_next.setEnabled(false);
    return true;
}

long w_dzkj_fskj::pb_query_clicked()
{
    const std::string ls_fpdm = em_fpdm.text();
    const std::string ls_fphm = em_fphm.text();
    // Lengths in characters; the texts are not trimmed, so a blank fails.
    const auto wrong = [this](const std::string& s, int len) {
        return static_cast<long>(rt::len(s)) != len || !invo_auxifunc.of_isfphm(s);
    };
    if (wrong(ls_fpdm, ii_len_jddm)) {
        rt::messagebox("出错信息", "发票代码为 " + std::to_string(ii_len_jddm) + " 位数字！", rt::Icon::StopSign);
        em_fpdm.setFocus();
        return 0;
    }
    if (wrong(ls_fphm, ii_len_jdhm)) {
        rt::messagebox("出错信息", "发票号码为 " + std::to_string(ii_len_jdhm) + " 位数字！", rt::Icon::StopSign);
        em_fphm.setFocus();
        return 0;
    }
    pb_next.setEnabled(false);
    ib_check_data = true;
    if (wf_dzkj_read_fpmx(ls_fpdm, ls_fphm)) {
        ib_check_data = false;
        em_fpdm.setText("");
        em_fphm.setText("");
        dw_data1.setEnabled(false);
        dw_data2.setEnabled(false);
        dw_data3.setEnabled(false);
    } else {
        if (!wf_dzkj_add_fpmx(dw_data1, dw_data2, dw_data3)) wf_dzkj_msgerr(dw_data1, 1, "", true, "");
        dw_data1.setEnabled(true);
        dw_data2.setEnabled(true);
        dw_data3.setEnabled(true);
    }
    em_fpdm.setText("");
    em_fphm.setText("");
    return 0;
}

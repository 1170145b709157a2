#include "functions/batch/w_plkj_plkj.h"

#include "device/w_public_wait.h"
#include "functions/batch/batch_import.h"
#include "functions/editor/plkj_edit.h"
#include "functions/function_window.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/file_dialog.h"
#include "runtime/messagebox.h"

namespace fifunctions {

w_plkj_plkj::w_plkj_plkj()
    : PlkjIssuing("w_plkj_plkj"),
      pb_select_cancel(*this, "pb_select_cancel"),
      em_zzrq(*this, "em_zzrq"),
      st_zzrq(*this, "st_zzrq"),
      em_qsrq(*this, "em_qsrq"),
      st_qsrq(*this, "st_qsrq"),
      pb_import(*this, "pb_import"),
      pb_exit(*this, "pb_exit"),
      pb_select_all(*this, "pb_select_all"),
      pb_make(*this, "pb_make"),
      uo_1(*this, "uo_1"),
      dw_data(*this, "dw_data")
{
    is_title = "发票批量开具";
    makeFixedResponseWindow(*this, 4480, 2688);
    placeToolbarButton(pb_select_cancel, 475, 60, "取消");
    placeToolbarButton(pb_import, 64, 40, "导入");
    placeToolbarButton(pb_exit, 1298, 80, "关闭");
    placeToolbarButton(pb_select_all, 475, 50, "全选");
    placeToolbarButton(pb_make, 887, 70, "开具发票");
    pb_select_cancel.setVisible(false);
    for (auto [mask, label, x, text] : {std::tuple{&em_qsrq, &st_qsrq, 64, "开具起始日期："},
                                        std::tuple{&em_zzrq, &st_zzrq, 1307, "开具终止日期："}}) {
        label->setText(text);
        label->place(x, 348, 530, 72);
        mask->setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
        mask->place(x + 530, 340, 439, 84);
    }
    em_qsrq.setTabOrder(10);
    em_zzrq.setTabOrder(20);
    uo_1.setPosition(0, 0);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setTabOrder(30);
    dw_data.setDataObject("d_plkj_plkj");

    pb_exit.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    pb_import.onClicked = [this] { return pb_import_clicked(); };
    pb_make.onClicked = [this] { return pb_make_clicked(); };
    pb_select_all.onClicked = [this] { return pb_select_all_clicked(); };
    pb_select_cancel.onClicked = [this] { return pb_select_cancel_clicked(); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) {
        return dw_data_doubleclicked(row);
    };
}

void w_plkj_plkj::ue_open()
{
    if (!wf_plkj_check_time()) {
        rt::close(*this);
        return;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    invo_fpmx2skp_ancestor.of_read_hint_info(gs_yhmc, il_fpsyzs, il_bssyts);
    wf_plkj_hint_info();
    createStores("d_plkj_plkj_czjg");
    if (!wf_plkj_read_szsm()) {
        rt::close(*this);
        return;
    }
    ids_slv = gstr_datastore.ds_slv.get();
}

bool w_plkj_plkj::wf_plkj_check_time()
{
    rt::DateTime skpdate, skptime;
    std::string why;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return false;
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return false;
    const int nsrxx = invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm,
                                                                is_swjgmc, is_swjgdm, true, why);
    if (nsrxx == -1) fiinvoice::tellForeignDisk();
    if (nsrxx != 1) return false;
    if (!invo_auxifunc.of_check_nsrdm(is_dkdwdm)) return false;
    if (invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, why) != 1)
        return false;
    rt::DateTime end, from;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, end, single, positive, negative, from, days,
                                                flag, true, why) != 1)
        return false;
    if (fiinvoice::pastIssuingEnd(skpdate, end)) {
        rt::messagebox("提示信息", fiinvoice::kPastIssuingEnd, rt::Icon::Information);
        return false;
    }
    em_qsrq.setText(skpdate.date().format("YYYY-MM") + "-01");
    em_zzrq.setText(skpdate.date().format("YYYY-MM-DD"));
    pb_import.setEnabled(true);
    pb_select_all.setEnabled(false);
    pb_make.setEnabled(false);
    em_qsrq.setFocus();
    return true;
}

// ------------------------------------------------------------------ import

long w_plkj_plkj::pb_import_clicked()
{
    std::string path, name;
    if (rt::getfileopenname("选择文件", path, name, "XML", "XML Files (*.XML), *.XML") != 1) return 0;
    importFile(path);
    return 0;
}

bool w_plkj_plkj::importFile(const std::string& path)
{
    std::string bytes;
    if (!invo_auxifunc.of_readfilebytes(path, bytes, true)) return false;
    const ImportOutcome outcome = readInvoiceFile(bytes, invo_fpmx2skp_ancestor);
    if (const std::string* refused = std::get_if<std::string>(&outcome)) {
        rt::messagebox("错误信息", *refused, rt::Icon::StopSign);
        return false;
    }
    rt::HourGlass hourglass;
    w_public_wait wait;
    rt::open(wait);
    takeImport(std::get<std::vector<ImportedInvoice>>(outcome));
    if (wait.isOpen()) rt::close(wait);
    const bool any = ids_data_save[0]->rowcount() > 0;
    pb_select_all.setEnabled(any);
    pb_make.setEnabled(false);
    return true;
}

void w_plkj_plkj::takeImport(const std::vector<ImportedInvoice>& invoices)
{
    // One clock reading for the whole import: the run replaces it with the disk's.
    const rt::DateTime now = rt::DateTime::now();
    const rt::DateTime today(now.date(), rt::Time());
    for (auto& ds : ids_data_save) ds->reset();
    const rt::Value empty{std::string()};
    const rt::Value zero{rt::Decimal(0)};
    long n = 0;
    for (const ImportedInvoice& inv : invoices) {
        ++n;
        const std::string key = std::to_string(n);
        for (auto& ds : ids_data_update) ds->reset();
        rt::DataStore& header = *ids_data_update[0];
        rt::DataStore& fees = *ids_data_update[1];
        const long row = header.insertrow(0);
        const rt::Decimal r = inv.slv / rt::Decimal(100);
        // At a rate of -100 % or below a line including tax cannot be split:
        // it stays unsplit, and the run refuses the invoice for its rate.
        const bool splittable = r > rt::Decimal(-1);
        fiinvoice::InvoiceTotals sum;
        for (const ImportedFee& f : inv.fees) {
            const long line = fees.insertrow(0);
            fees.setitem(line, "jddm", key);
            fees.setitem(line, "jdhm", key);
            fees.setitem(line, "xh", static_cast<long long>(line));
            fees.setitem(line, "xmmc", f.xmmc);
            fees.setitem(line, "sjje", f.sjje);
            fees.setitem(line, "sfhs", f.sfhs);
            if (!splittable) continue;
            const fiinvoice::LineAmounts l = fiinvoice::splitLine(f.sjje, f.sfhs != "0", r);
            sum.hjje += l.withoutTax;
            sum.se += l.tax;
            sum.jshj += l.withTax;
        }
        const auto text = [&inv](const char* e) { return rt::Value(inv.text.at(e)); };
        const struct {
            const char* column;
            rt::Value value;
        } columns[] = {
            {"jddm", key},           {"jdhm", key},           {"jqbh", gs_skpbh},      {"kprq", today},
            {"kpsj", now},           {"skm", empty},          {"shrmc", text("shrmc")}, {"shrdm", text("shrdm")},
            {"fhrmc", text("fhrmc")}, {"fhrdm", text("fhrdm")}, {"spfmc", text("spfmc")}, {"spfdm", text("spfdm")},
            {"cyrmc", text("cyrmc")}, {"cyrdm", text("cyrdm")}, {"dkdwmc", is_dkdwmc},  {"dkdwdm", is_dkdwdm},
            {"swjgmc", is_swjgmc},   {"swjgdm", is_swjgdm},   {"qyd", empty},          {"jyd", empty},
            {"ddd", empty},          {"dz", text("dzmc")},    {"qtxm1", text("yshwxx")}, {"qtxm2", empty},
            {"xmje1", zero},         {"xmje2", zero},         {"hjje", sum.hjje},      {"slv", inv.slv},
            {"se", sum.se},          {"jshj", sum.jshj},      {"czch", text("czch")},  {"ccdw", text("ccdw")},
            {"bz", text("bz")},      {"skr", text("skr")},    {"fhr", text("fhr")},    {"kpr", gs_yhmc},
            {"wspzhm", empty},       {"tzdh", empty},         {"dkbz", empty},         {"fpbz", is_fpbz},
            {"fplx", "1"},           {"kplx", "1"},           {"zfr", empty},          {"tpdm", empty},
            {"tphm", empty},         {"fpbm", static_cast<long long>(gi_fpbm)},         {"xzbz", "0"},
            {"string1", empty},      {"string2", empty},      {"string3", empty},      {"string4", empty},
            {"string5", empty},      {"numeric1", zero},      {"numeric2", zero},      {"numeric3", zero},
        };
        for (const auto& c : columns) header.setitem(row, c.column, c.value);
        if (gs_kplx == "1") {
            header.setitem(row, "cyrmc", is_dkdwmc);
            header.setitem(row, "cyrdm", is_dkdwdm);
        }
        header.setrow(row);
        wf_plkj_calculate_hjje(rowSet(ids_data_update));
        for (size_t i = 0; i < 3; ++i) {
            rt::DataStore& from = *ids_data_update[i];
            if (from.rowcount() > 0)
                from.rowscopy(1, from.rowcount(), rt::Buffer::Primary, *ids_data_save[i],
                              ids_data_save[i]->rowcount() + 1, rt::Buffer::Primary);
        }
    }
    dw_data.setredraw(false);
    dw_data.reset();
    rt::DataStore& headers = *ids_data_save[0];
    if (headers.rowcount() > 0)
        headers.rowscopy(1, headers.rowcount(), rt::Buffer::Primary, dw_data.store(), 1, rt::Buffer::Primary);
    dw_data.setredraw(true);
    issued_.assign(static_cast<size_t>(dw_data.rowcount()) + 1, false);
}

// ------------------------------------------------------------------ ticking and viewing

bool w_plkj_plkj::issued(long row) const
{
    return row >= 1 && static_cast<size_t>(row) < issued_.size() && issued_[static_cast<size_t>(row)];
}

long w_plkj_plkj::pb_select_all_clicked()
{
    const TickButtons b{&pb_select_all, &pb_select_cancel, &pb_make};
    selectAllTicks(dw_data, b);
    // An issued invoice is never ticked again until the next import.
    bool any = false;
    for (long row = 1; row <= dw_data.rowcount(); ++row) {
        if (issued(row)) {
            dw_data.setitem(row, "xzbz", std::string("0"));
            dw_data.selectrow(row, false);
        } else
            any = true;
    }
    if (!any && dw_data.rowcount() > 0) cancelAllTicks(dw_data, b);
    return 0;
}

long w_plkj_plkj::pb_select_cancel_clicked()
{
    cancelAllTicks(dw_data, {&pb_select_all, &pb_select_cancel, &pb_make});
    return 0;
}

long w_plkj_plkj::dw_data_clicked(long row)
{
    if (issued(row)) return 1;
    return toggleTick(dw_data, row, {&pb_select_all, &pb_select_cancel, &pb_make});
}

long w_plkj_plkj::dw_data_doubleclicked(long row)
{
    if (row < 1 || row > dw_data.rowcount()) return 0;
    str_plkj_fpmx_msg msg;
    msg.s_kjlx = "1";
    msg.s_jddm = dw_data.getitemstring(row, "jddm");
    msg.s_jdhm = dw_data.getitemstring(row, "jdhm");
    msg.ds_data = {ids_data_save[0].get(), ids_data_save[1].get(), ids_data_save[2].get()};
    msg.dw_show = &dw_data;
    hide();
    if (std::unique_ptr<rt::Window> editor = fiinvoice::createModuleWindow(kPlkjFpmxClass)) {
        rt::openwithparm(*editor, std::any(msg), this);
        if (editor->isOpen()) rt::close(*editor);
    } else {
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    }
    show();
    if (dw_data.getitemstring(row, "xzbz") == "1") pb_make.setEnabled(true);
    return 0;
}

// ------------------------------------------------------------------ the issue run

long w_plkj_plkj::pb_make_clicked()
{
    RunSetup setup;
    setup.list = &dw_data;
    setup.source = rowSet(ids_data_save);
    setup.resultWindow = "w_plkj_plkj_czjg";
    setup.skip = [this](long row) { return issued(row); };
    markIssued(runIssue(setup));
    return 0;
}

void w_plkj_plkj::markIssued(const std::vector<RunLine>& lines)
{
    bool any = false;
    for (const RunLine& l : lines) {
        if (!l.issued) continue;
        any = true;
        issued_[static_cast<size_t>(l.listRow)] = true;
        dw_data.setitem(l.listRow, "xzbz", std::string("0"));
        dw_data.selectrow(l.listRow, false);
    }
    if (!any) return;
    bool ticked = false;
    for (long row = 1; row <= dw_data.rowcount() && !ticked; ++row) ticked = dw_data.getitemstring(row, "xzbz") == "1";
    if (!ticked) cancelAllTicks(dw_data, {&pb_select_all, &pb_select_cancel, &pb_make});
}

} // namespace fifunctions

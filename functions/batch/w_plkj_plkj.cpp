#include "functions/batch/w_plkj_plkj.h"

#include "base/uo_statictext.h"
#include "device/w_public_wait.h"
#include "functions/batch/batch_import.h"
#include "functions/function_window.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "runtime/file_dialog.h"
#include "runtime/messagebox.h"
#include "services/digest.h"

#include <QWidget>

#include <chrono>
#include <optional>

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
    setUpListWindow({uo_1, pb_import, "导入", pb_select_all, pb_select_cancel, pb_make, pb_exit, st_qsrq, em_qsrq,
                     st_zzrq, em_zzrq, dw_data, "d_plkj_plkj", false});
    pb_import.onClicked = [this] { return pb_import_clicked(); };
}

void w_plkj_plkj::ue_open() { openIssuing("d_plkj_plkj_czjg", {}); }

bool w_plkj_plkj::wf_plkj_check_time()
{
    rt::DateTime skpdate;
    if (!readyToIssue(skpdate)) return false;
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

namespace {

// The wait window of an import, with a line under the picture that says how
// far the import has come. It blocks input to every other window while it
// shows, so that the screen can be kept alive during a long import without
// the clerk starting anything else in the middle of it.
class ImportWait : public w_public_wait {
public:
    ImportWait() : st_progress(*this, "st_progress")
    {
        setSize(1426, 260);
        st_progress.place(0, 180, 1417, 72);
        st_progress.setAlignment(rt::Alignment::Center);
        st_progress.setText("");
        widget()->setWindowModality(Qt::ApplicationModal);
    }

    uo_statictext st_progress;

    // Shows "what：done / total" and lets waiting events run: at the first
    // and the last invoice, and otherwise at most every 50 ms.
    ImportProgress progress(std::string what)
    {
        return [this, what = std::move(what)](long done, long total) {
            const auto now = std::chrono::steady_clock::now();
            if (done != 1 && done != total && now - shown_ < std::chrono::milliseconds(50)) return;
            shown_ = now;
            st_progress.setText(what + "：" + std::to_string(done) + " / " + std::to_string(total));
            rt::yield();
        };
    }

private:
    std::chrono::steady_clock::time_point shown_{};
};

} // namespace

bool w_plkj_plkj::importFile(const std::string& path)
{
    std::string bytes;
    if (!invo_auxifunc.of_readfilebytes(path, bytes, true)) return false;
    std::optional<rt::HourGlass> hourglass(std::in_place);
    ImportWait wait;
    rt::open(wait);
    rt::yield();
    ImportOutcome outcome = readInvoiceFile(bytes, invo_fpmx2skp_ancestor, wait.progress("正在读取发票"));
    // The file's bytes identify the import; only their digest is kept.
    const std::string fileDigest = svc::sha256Hex(bytes);
    std::string().swap(bytes);
    if (const std::string* refused = std::get_if<std::string>(&outcome)) {
        if (wait.isOpen()) rt::close(wait);
        hourglass.reset();
        rt::messagebox("错误信息", *refused, rt::Icon::StopSign);
        return false;
    }
    takeImport(std::get<std::vector<ImportedInvoice>>(std::move(outcome)), fileDigest, wait.progress("正在导入发票"));
    if (wait.isOpen()) rt::close(wait);
    const bool any = ids_data_save[0]->rowcount() > 0;
    pb_select_all.setEnabled(any);
    pb_make.setEnabled(false);
    return true;
}

namespace {

// What identifies one imported invoice: the file it came from, its place in
// the file (two equal invoices of one file are two invoices) and what it
// says, each field with its name and length so that no two contents run
// together alike.
std::string importKey(const std::string& fileDigest, long place, const ImportedInvoice& inv)
{
    std::string text = fileDigest + "\n" + std::to_string(place) + "\n";
    const auto field = [&text](const std::string& name, const std::string& value) {
        text += name + ":" + std::to_string(value.size()) + ":" + value + "\n";
    };
    for (const auto& [name, value] : inv.text) field(name, value);
    field("slv", inv.slv.toString());
    for (const ImportedFee& f : inv.fees) {
        field("xmmc", f.xmmc);
        field("sjje", f.sjje.toString());
        field("sfhs", f.sfhs);
    }
    return svc::sha256Hex(text);
}

} // namespace

std::string w_plkj_plkj::keyOfRow(long row)
{
    // The list keeps the invoice's place in the file as its key until it is issued.
    const std::string place = dw_data.getitemstring(row, "jddm");
    if (place.empty() || place.size() > 9 || place.find_first_not_of("0123456789") != std::string::npos) return {};
    const std::size_t n = static_cast<std::size_t>(std::stol(place));
    return n >= 1 && n <= importKeys_.size() ? importKeys_[n - 1] : std::string();
}

void w_plkj_plkj::takeImport(std::vector<ImportedInvoice> invoices, const std::string& fileDigest,
                             const ImportProgress& progress)
{
    importKeys_.clear();
    // One clock reading for the whole import: the run replaces it with the disk's.
    const rt::DateTime now = rt::DateTime::now();
    const rt::DateTime today(now.date(), rt::Time());
    for (auto& ds : ids_data_save) ds->reset();
    const rt::Value empty{std::string()};
    const rt::Value zero{rt::Decimal(0)};
    long n = 0;
    const long total = static_cast<long>(invoices.size());
    for (ImportedInvoice& inv : invoices) {
        ++n;
        importKeys_.push_back(importKey(fileDigest, n, inv));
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
        inv = ImportedInvoice();
        if (progress) progress(n, total);
    }
    dw_data.setredraw(false);
    dw_data.reset();
    rt::DataStore& headers = *ids_data_save[0];
    if (headers.rowcount() > 0)
        headers.rowscopy(1, headers.rowcount(), rt::Buffer::Primary, dw_data.store(), 1, rt::Buffer::Primary);
    dw_data.setredraw(true);
    forgetIssued();
}

// ------------------------------------------------------------------ ticking and viewing

// ------------------------------------------------------------------ the issue run

long w_plkj_plkj::pb_make_clicked()
{
    RunSetup setup;
    setup.list = &dw_data;
    setup.source = rowSet(ids_data_save);
    setup.resultWindow = "w_plkj_plkj_czjg";
    setup.skip = [this](long row) { return issued(row); };
    setup.key = [this](long row) { return keyOfRow(row); };
    markIssued(runIssue(setup));
    return 0;
}

} // namespace fifunctions

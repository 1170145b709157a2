// The issue run over the ticked rows of a list. One invoice's failure never
// stops it, with one exception: an invoice the disk accepted (or may have)
// but the database could not keep. Going on would hide it among later
// successes, so the run stops there, records it in the issue report folder,
// lists the rows it did not reach and tells the clerk to enter the function
// again, whose start settles the invoice against the disk. An imported
// invoice an earlier run issued is passed over and named.
#include "functions/batch/plkj_issuing.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/w_public_wait.h"
#include "invoice/issuing/batch_keys.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/transaction.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fifunctions {

namespace {

const char* const kInfo = "提示信息";

bool ticked(rt::DataWindow& list, long row) { return list.getitemstring(row, "xzbz") == "1"; }

std::string keyOf(const std::string& jddm, const std::string& jdhm) { return jddm + '\x1f' + jdhm; }

} // namespace

// Each source store's rows by jddm/jdhm, in row order, found once for the
// run: searching every store from its first row for every invoice made the
// run quadratic in its length. The source does not change while the run
// goes on.
struct PlkjIssuing::SourceIndex {
    std::array<std::unordered_map<std::string, std::vector<long>>, 3> rows;

    explicit SourceIndex(const RowSet& source)
    {
        for (size_t i = 0; i < 3; ++i)
            for (long r = 1, n = source[i]->rowcount(); r <= n; ++r)
                rows[i][keyOf(source[i]->getitemstring(r, "jddm"), source[i]->getitemstring(r, "jdhm"))].push_back(r);
    }

    // The rows of store i that hold the key, as matched by value.
    std::vector<long> find(const RowSet& source, size_t i, const rt::Predicate& key, const std::string& jddm,
                           const std::string& jdhm) const
    {
        std::vector<long> out;
        const auto it = rows[i].find(keyOf(jddm, jdhm));
        if (it == rows[i].end()) return out;
        for (long r : it->second)
            if (source[i]->find(key, r, r) == r) out.push_back(r);
        return out;
    }
};

namespace {

// The rows of `from` keyed jddm/jdhm appended to `to` in line order.
void copyKeyed(rt::DataStore& from, rt::DataStore& to, const std::vector<long>& rows)
{
    for (long row : rows) from.rowscopy(row, row, rt::Buffer::Primary, to, to.rowcount() + 1, rt::Buffer::Primary);
    to.setsort("xh A");
    to.sort();
}

} // namespace

bool PlkjIssuing::gather(const RowSet& source, const std::string& jddm, const std::string& jdhm)
{
    return gather(source, SourceIndex(source), jddm, jdhm);
}

bool PlkjIssuing::gather(const RowSet& source, const SourceIndex& index, const std::string& jddm,
                         const std::string& jdhm)
{
    for (auto& ds : ids_data_update) ds->reset();
    const rt::Predicate key = rt::pred::eq("jddm", jddm) && rt::pred::eq("jdhm", jdhm);
    const std::vector<long> headers = index.find(source, 0, key, jddm, jdhm);
    if (headers.empty()) return false;
    const long header = headers.front();
    source[0]->rowscopy(header, header, rt::Buffer::Primary, *ids_data_update[0], 1, rt::Buffer::Primary);
    ids_data_update[0]->setrow(1);
    copyKeyed(*source[1], *ids_data_update[1], index.find(source, 1, key, jddm, jdhm));
    copyKeyed(*source[2], *ids_data_update[2], index.find(source, 2, key, jddm, jdhm));
    return true;
}

void PlkjIssuing::writeResultLine(const RunLine& line, const rt::DataStore& header, long headerRow)
{
    rt::DataStore& r = *ids_result;
    const long row = r.insertrow(0);
    r.setitem(row, "xh", std::to_string(row));
    for (const char* c : {"shrmc", "shrdm", "fhrmc", "fhrdm"}) r.setitem(row, c, header.getitem(headerRow, c));
    for (const char* c : {"hjje", "se", "jshj"}) r.setitem(row, c, header.getitem(headerRow, c));
    r.setitem(row, "czjg", std::string(line.issued ? "开具成功" : line.skipped ? "已开具" : "开具失败"));
    // An invoice the disk holds though it is not issued keeps its code and
    // number on the line, and so does one an earlier run issued.
    const bool numbered = line.issued || line.onDisk || line.skipped;
    r.setitem(row, "fpdm", numbered ? line.fpdm : std::string());
    r.setitem(row, "fphm", numbered ? line.fphm : std::string());
    r.setitem(row, "sbyy", line.sbyy);
}

void PlkjIssuing::listNotReached(const RunSetup& setup, long fromRow, std::vector<RunLine>& lines)
{
    rt::DataWindow& list = *setup.list;
    for (long i = fromRow; i <= list.rowcount(); ++i) {
        if (!ticked(list, i) || (setup.skip && setup.skip(i))) continue;
        RunLine line;
        line.listRow = i;
        line.sbyy = "前一张发票未能保存到数据库，本张发票未开具！";
        writeResultLine(line, list.store(), i);
        lines.push_back(line);
    }
}

std::vector<RunLine> PlkjIssuing::runIssue(const RunSetup& setup)
{
    std::vector<RunLine> lines;
    rt::DataWindow& list = *setup.list;
    const long ll_rowcount = list.rowcount();
    if (ll_rowcount < 1) return lines;
    long ll_num = 0;
    for (long i = 1; i <= ll_rowcount; ++i)
        if (ticked(list, i) && !(setup.skip && setup.skip(i))) ++ll_num;
    if (ll_num < 1) {
        rt::messagebox(kInfo, "请选择所要开具的发票！", rt::Icon::Information);
        return lines;
    }
    // An invoice the disk may hold unsettled (a run stopped there): nothing
    // is issued until a start settles it.
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) return lines;
    if (setup.key && !fiinvoice::ensureBatchKeys(rt::sqlca())) {
        rt::messagebox("出错信息", "数据保存到数据库过程中失败！", rt::Icon::StopSign);
        return lines;
    }
    if (rt::messagebox(kInfo, "是否开具所选发票？", rt::Icon::Information, rt::Buttons::YesNo, 2) != 1) return lines;

    const rt::Pointer old = rt::setpointer(rt::Pointer::HourGlass);
    w_public_wait wait;
    rt::open(wait);
    ids_result->reset();

    std::string ls_fpmx;
    std::string stopText;
    const rt::Date noDate = rt::Date::fromString("1900-01-01");
    // Every step of every invoice talks to the same disk: it is opened and
    // authenticated once for the run, not once per step.
    // A run over a source of its own finds each invoice's rows by key; a run
    // that takes its invoices another way has no source to index.
    std::optional<SourceIndex> index;
    if (!setup.take) index.emplace(setup.source);
    std::optional<nvo_skpcmd_inherit::HeldOpen> held;
    held.emplace(gnvo_skpcmd(), 0);
    for (long ll_i = 1; ll_i <= ll_rowcount; ++ll_i) {
        if (!ticked(list, ll_i) || (setup.skip && setup.skip(ll_i))) continue;
        const std::string jddm = list.getitemstring(ll_i, "jddm");
        const std::string jdhm = list.getitemstring(ll_i, "jdhm");
        std::string refusal;
        const Taken taken = setup.take ? setup.take(jddm, jdhm, refusal)
                                       : gather(setup.source, *index, jddm, jdhm) ? Taken::Ready : Taken::Missing;
        if (taken == Taken::Missing) continue;

        RunLine line;
        line.listRow = ll_i;
        if (taken == Taken::Refused) {
            line.sbyy = refusal;
            writeResultLine(line, list.store(), ll_i);
            lines.push_back(line);
            continue;
        }
        // Issued by an earlier run (stopped, crashed, or run again on the same
        // import): never issued twice, and named on its line.
        const std::string key = setup.key ? setup.key(ll_i) : std::string();
        if (!key.empty()) {
            std::string fpdm, fphm;
            const fiinvoice::BatchKeyState state = fiinvoice::findBatchKey(rt::sqlca(), key, fpdm, fphm);
            if (state != fiinvoice::BatchKeyState::NotIssued) {
                if (state == fiinvoice::BatchKeyState::Issued) {
                    line.skipped = true;
                    line.fpdm = fpdm;
                    line.fphm = fphm;
                    line.sbyy = "此张发票已于此前开具（发票代码：" + fpdm + "  发票号码：" + fphm + "），本次未重复开具！";
                } else {
                    line.sbyy = "无法从数据库查明此张发票此前是否已开具，本次未开具！";
                }
                writeResultLine(line, list.store(), ll_i);
                lines.push_back(line);
                continue;
            }
        }
        const RowSet invoice = rowSet(ids_data_update);
        std::string ls_returninfo;
        lastIssue_ = fiinvoice::IssueResult();
        // The save checks the invoice against the disk itself, right before issuing.
        line.issued = wf_plkj_save_fpmx(invoice, ls_returninfo, key);
        rt::DataStore& header = *ids_data_update[0];
        const long hrow = header.getrow();
        line.fpdm = header.getitemstring(hrow, "jddm");
        line.fphm = header.getitemstring(hrow, "jdhm");
        line.sbyy = ls_returninfo;

        const bool stop = stopsRun(lastIssue_.outcome);
        if (stop) {
            // The disk holds it under this code and number: the line says so.
            line.onDisk = true;
            line.fpdm = lastIssue_.fpdm;
            line.fphm = lastIssue_.fphm;
            const rt::Value kprq = header.getitem(hrow, "kprq");
            const std::optional<rt::Date> day = kprq.isNull() ? std::nullopt : std::optional(kprq.toDateTime().date());
            const bool noted = invo_auxifunc.of_write_report_note(gs_fpbm, gs_skpbh, day, line.fpdm, line.fphm,
                                                                  "批量开具：" + ls_returninfo);
            // Its in-flight record stays: the next start settles it against the disk.
            stopText = "发票代码为：" + line.fpdm + "  发票号码为：" + line.fphm +
                       " 的发票可能已开具到税控盘，但未能保存到数据库，批量开具已停止！请重新进入本功能，"
                       "按税控盘核对保存此张发票后再继续开具。";
            if (!noted) stopText += "\r\n核对记录未能写入 report 文件夹！";
        }
        writeResultLine(line, header, hrow);
        lines.push_back(line);

        if (line.issued && gb_immediate_upload) {
            std::string ls_data, why;
            if (gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 0, noDate, noDate,
                                                    line.fpdm, line.fphm, line.fphm, ls_data, false, why) == 1)
                ls_fpmx += ls_data;
        }
        if (stop) {
            listNotReached(setup, ll_i + 1, lines);
            break;
        }
    }
    held.reset();
    if (gb_immediate_upload && !ls_fpmx.empty()) ole_inet.of_uploadfpmx(ls_fpmx);

    if (wait.isOpen()) rt::close(wait);
    rt::setpointer(old);
    if (!stopText.empty()) rt::messagebox("出错信息", stopText, rt::Icon::StopSign);

    if (!lines.empty()) {
        hide();
        if (std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow(setup.resultWindow)) {
            rt::openwithparm(*w, std::any(ids_result.get()), this);
            if (w->isOpen()) rt::close(*w);
        }
        show();
    }
    return lines;
}

} // namespace fifunctions

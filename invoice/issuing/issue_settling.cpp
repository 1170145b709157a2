#include "invoice/issuing/issue_settling.h"

#include "invoice/issue_journal.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"

#include <memory>

namespace fiinvoice {

namespace {

std::string label(const InFlightIssue& r) { return "发票代码：" + r.fpdm + "  发票号码：" + r.fphm; }

// Saves the invoice read back into the three stores, enciphered, committed.
bool restore(std::array<std::unique_ptr<rt::DataStore>, 3>& stores)
{
    rt::DataStore* const all[] = {stores[0].get(), stores[1].get(), stores[2].get()};
    nvo_datades cipher;
    if (!cipher.of_datastore_enc(all)) return false;
    rt::Transaction& tx = rt::sqlca();
    bool ok = true;
    for (auto& s : stores)
        if (ok && s->rowcount() > 0) ok = s->update() == 1;
    if (ok && tx.commit() == 0) return true;
    tx.rollback();
    return false;
}

void tell(const SettledIssues& s)
{
    std::string text;
    const auto block = [&text](const char* title, const std::vector<std::string>& names) {
        if (names.empty()) return;
        if (!text.empty()) text += "\n";
        text += title;
        for (const std::string& n : names) text += "\n" + n;
    };
    block("以下发票已开具到税控盘，已从税控盘恢复保存到数据库：", s.restored);
    block("以下发票的税控码已从税控盘补存到数据库：", s.coded);
    block("以下发票未开具到税控盘，已取消：", s.dropped);
    block("以下发票无法从税控盘确认是否已开具，请检查税控盘后重新进入本功能：", s.unsettled);
    rt::messagebox(s.unsettled.empty() ? "提示信息" : "出错信息", text,
                   s.unsettled.empty() ? rt::Icon::Exclamation : rt::Icon::StopSign);
}

} // namespace

SettledIssues settleInFlight(nvo_skpcmd_inherit& session, const std::string& disk, int swyy, int fpbm,
                             const std::string& as_kplx, bool ab_tip)
{
    SettledIssues out;
    std::vector<InFlightIssue> mine;
    for (const InFlightIssue& r : pendingInFlight())
        if (r.disk == disk && r.swyy == swyy && r.fpbm == fpbm) mine.push_back(r);
    if (mine.empty()) return out;

    nvo_fpmx2skp_ancestor device(session);
    nvo_fpmx2skp_inherit codec(session);
    std::string dkdwmc, dkdwdm, swjgmc, swjgdm, why;
    const bool enterprise =
        device.of_read_skp_nsrxx(disk, swyy, fpbm, dkdwmc, dkdwdm, swjgmc, swjgdm, false, why) == 1;
    rt::Transaction& tx = rt::sqlca();
    for (const InFlightIssue& r : mine) {
        std::array<std::unique_ptr<rt::DataStore>, 3> stores;
        const char* const layouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
        for (size_t i = 0; i < 3; ++i) {
            stores[i] = std::make_unique<rt::DataStore>();
            stores[i]->setDataObject(layouts[i]);
            stores[i]->settransobject(tx);
        }
        rt::DataStore* const all[] = {stores[0].get(), stores[1].get(), stores[2].get()};
        const bool read = enterprise && codec.of_read_fpmx_code(disk, swyy, fpbm, as_kplx, dkdwmc, dkdwdm, swjgmc,
                                                                swjgdm, r.fpdm, r.fphm, r.fphm, all, false, why) == 1;
        if (!read) {
            out.unsettled.push_back(label(r));
            continue;
        }
        if (stores[0]->rowcount() == 0) {
            clearInFlight(r.fpdm, r.fphm);
            out.dropped.push_back(label(r));
            continue;
        }
        // The code as the issue answers it, not in the read-back's wider form.
        const std::string skm = codeFromReadBack(stores[0]->getitemstring(1, "skm"));
        stores[0]->setitem(1, "skm", skm);
        const auto held = tx.selectInto("SELECT skm FROM ta000101 WHERE jddm = ? AND jdhm = ?", {r.fpdm, r.fphm},
                                        {rt::ColType::String});
        const long found = tx.sqlcode;
        bool settled = false;
        if (found == 100) {
            settled = restore(stores);
            if (settled) out.restored.push_back(label(r));
        } else if (found == 0 && (*held)[0].toString().empty()) {
            settled = storeTaxControlCode(tx, skm, r.fpdm, r.fphm);
            if (settled) out.coded.push_back(label(r));
        } else if (found == 0) {
            settled = true;   // complete already: only the record was left
            tx.commit();
        }
        if (settled)
            clearInFlight(r.fpdm, r.fphm);
        else
            out.unsettled.push_back(label(r));
    }
    if (ab_tip && out.any()) tell(out);
    return out;
}

} // namespace fiinvoice

#include "invoice/issuing/issue_settling.h"

#include "invoice/invoice_layouts.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/batch_keys.h"
#include "invoice/issuing/void_road.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datetime.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"

#include <sys/stat.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

namespace fiinvoice {

namespace {

using Stores = std::array<std::unique_ptr<rt::DataStore>, 3>;

std::string label(const std::string& fpdm, const std::string& fphm)
{
    return "发票代码：" + fpdm + "  发票号码：" + fphm;
}
std::string label(const InFlightIssue& r) { return label(r.fpdm, r.fphm); }

Stores newStores()
{
    Stores s;
    const rt::DataWindowDefPtr layouts[] = {d_fpzf_zfzz_01(), d_fpzf_zfzz_02(), d_fpzf_zfzz_03()};
    for (size_t i = 0; i < 3; ++i) {
        s[i] = std::make_unique<rt::DataStore>(layouts[i]);
        s[i]->settransobject(rt::sqlca());
    }
    return s;
}

std::array<rt::DataStore*, 3> raw(const Stores& s) { return {s[0].get(), s[1].get(), s[2].get()}; }

bool commitChecked(rt::Transaction& tx) { return tx.commit() == 0 || tx.commit() == 0; }

// Saves the invoice in the three stores, enciphered; `more` adds its own
// statements to the same unit of work before the commit.
bool restore(const Stores& stores, const std::function<bool(rt::Transaction&)>& more = {})
{
    const std::array<rt::DataStore*, 3> all = raw(stores);
    nvo_datades cipher;
    if (!cipher.of_datastore_enc(all)) return false;
    rt::Transaction& tx = rt::sqlca();
    bool ok = true;
    for (rt::DataStore* s : all)
        if (ok && s->rowcount() > 0) ok = s->update() == 1;
    if (ok && more) ok = more(tx);
    if (ok && commitChecked(tx)) return true;
    tx.rollback();
    return false;
}

// The header row as the database holds it: sqlcode 0 found, 100 none, -1 error.
struct HeldRow {
    long found = -1;
    std::string fpbz, skm;
};

HeldRow heldRow(const std::string& fpdm, const std::string& fphm)
{
    rt::Transaction& tx = rt::sqlca();
    const auto row = tx.selectInto("SELECT fpbz, skm FROM ta000101 WHERE jddm = ? AND jdhm = ?", {fpdm, fphm},
                                   {rt::ColType::String, rt::ColType::String});
    HeldRow h;
    h.found = tx.sqlcode;
    if (row) {
        h.fpbz = (*row)[0].toString();
        h.skm = (*row)[1].toString();
    }
    return h;
}

bool markVoided(rt::Transaction& tx, const std::string& fpdm, const std::string& fphm, const rt::Value& zfrq,
                const rt::Value& zfsj, const std::string& zfr)
{
    tx.execute("UPDATE ta000101 SET fpbz = '1', zfrq = ?, zfsj = ?, zfr = ? WHERE jddm = ? AND jdhm = ?",
               {zfrq, zfsj, zfr, fpdm, fphm});
    return tx.sqlcode == 0 && tx.sqlnrows == 1;
}

bool voidedState(const NumberOnDisk& d)
{
    const std::string s = d.state();
    return d.kind == NumberOnDisk::Present && (s == "02" || s == "03" || s == "04");
}

class Settler {
public:
    Settler(nvo_skpcmd_inherit& session, const std::string& disk, int swyy, int fpbm, const std::string& kplx,
            SettledIssues& out)
        : session_(session), disk_(disk), swyy_(swyy), fpbm_(fpbm), kplx_(kplx), codec_(session), out_(out)
    {
    }

    void issue(const InFlightIssue& r);
    // Whether the disk holds the void's number voided; a number the disk
    // cannot answer for stays unsettled, one it did not void is dropped.
    bool voidedOnDisk(const InFlightIssue& r, const rt::DateTime& day);
    void issuedVoid(const InFlightIssue& r);
    void blankVoid(const InFlightIssue& r);
    void unreadable(const std::string& path);

private:
    // The issuing unit as the disk names it, read once when first needed.
    bool enterprise();
    // The invoice under the number as the disk reads it back; false when the read failed.
    bool readBack(const std::string& fpdm, const std::string& fphm, Stores& stores);
    // Saves what the database lacks of the invoices the disk holds for the day.
    bool settleDay(const rt::Date& day);
    void settled(const InFlightIssue& r, bool ok, std::vector<std::string>& list, bool isVoid);

    nvo_skpcmd_inherit& session_;
    std::string disk_;
    int swyy_, fpbm_;
    std::string kplx_;
    nvo_fpmx2skp_inherit codec_;
    SettledIssues& out_;
    int enterprise_ = -1;   // unknown until read
    std::string dkdwmc_, dkdwdm_, swjgmc_, swjgdm_;
};

bool Settler::enterprise()
{
    if (enterprise_ < 0) {
        nvo_fpmx2skp_ancestor device(session_);
        std::string why;
        enterprise_ =
            device.of_read_skp_nsrxx(disk_, swyy_, fpbm_, dkdwmc_, dkdwdm_, swjgmc_, swjgdm_, false, why) == 1 ? 1 : 0;
    }
    return enterprise_ == 1;
}

bool Settler::readBack(const std::string& fpdm, const std::string& fphm, Stores& stores)
{
    std::string why;
    const std::array<rt::DataStore*, 3> all = raw(stores);
    return enterprise() && codec_.of_read_fpmx_code(disk_, swyy_, fpbm_, kplx_, dkdwmc_, dkdwdm_, swjgmc_, swjgdm_,
                                                    fpdm, fphm, fphm, all, false, why) == 1;
}

void Settler::settled(const InFlightIssue& r, bool ok, std::vector<std::string>& list, bool isVoid)
{
    if (!ok) {
        (isVoid ? out_.unsettledVoids : out_.unsettled).push_back(label(r));
        return;
    }
    list.push_back(label(r));
    clearInFlight(r.fpdm, r.fphm);
}

void Settler::issue(const InFlightIssue& r)
{
    Stores stores = newStores();
    if (!readBack(r.fpdm, r.fphm, stores)) {
        out_.unsettled.push_back(label(r));
        return;
    }
    if (stores[0]->rowcount() == 0) {
        settled(r, true, out_.dropped, false);
        return;
    }
    // The code as the issue answers it, not in the read-back's wider form.
    const std::string skm = codeFromReadBack(stores[0]->getitemstring(1, "skm"));
    stores[0]->setitem(1, "skm", skm);
    // The batch key goes with the invoice, so that a run of the same import
    // never issues it again.
    const auto withKey = [&r](rt::Transaction& tx) {
        return r.batchKey.empty() || addBatchKey(tx, r.batchKey, r.fpdm, r.fphm);
    };
    rt::Transaction& tx = rt::sqlca();
    const HeldRow held = heldRow(r.fpdm, r.fphm);
    if (held.found == 100) {
        settled(r, restore(stores, withKey), out_.restored, false);
    } else if (held.found == 0) {
        const bool keyed = withKey(tx);
        if (!keyed) tx.rollback();
        if (held.skm.empty()) {
            settled(r, keyed && storeTaxControlCode(tx, skm, r.fpdm, r.fphm), out_.coded, false);
        } else {
            // Complete already: only the record (and perhaps the key) was left.
            const bool done = keyed && commitChecked(tx);
            if (!done) tx.rollback();
            std::vector<std::string> nothing;
            settled(r, done, nothing, false);
        }
    } else {
        out_.unsettled.push_back(label(r));
    }
}

bool Settler::voidedOnDisk(const InFlightIssue& r, const rt::DateTime& day)
{
    const NumberOnDisk onDisk = askDisk(session_, disk_, swyy_, fpbm_, r.fpdm, r.fphm, day.date());
    if (onDisk.kind == NumberOnDisk::Unknown) {
        out_.unsettledVoids.push_back(label(r));
        return false;
    }
    if (!voidedState(onDisk)) {
        settled(r, true, out_.voidDropped, true);
        return false;
    }
    return true;
}

void Settler::issuedVoid(const InFlightIssue& r)
{
    const rt::DateTime time = *rt::DateTime::parse(r.stamp);
    const rt::DateTime day(time.date(), rt::Time());
    if (!voidedOnDisk(r, day)) return;
    rt::Transaction& tx = rt::sqlca();
    const auto mark = [&](rt::Transaction& t) { return markVoided(t, r.fpdm, r.fphm, day, time, r.zfr); };
    const HeldRow held = heldRow(r.fpdm, r.fphm);
    if (held.found == 0 && held.fpbz == "1") {
        std::vector<std::string> nothing;
        settled(r, true, nothing, true);
    } else if (held.found == 0) {
        const bool ok = mark(tx) && commitChecked(tx);
        if (!ok) tx.rollback();
        settled(r, ok, out_.voided, true);
    } else if (held.found == 100) {
        // The invoice itself is missing too: it comes back from the disk first.
        Stores stores = newStores();
        const bool ok = readBack(r.fpdm, r.fphm, stores) && stores[0]->rowcount() > 0 && restore(stores, mark);
        settled(r, ok, out_.voided, true);
    } else {
        out_.unsettledVoids.push_back(label(r));
    }
}

void Settler::blankVoid(const InFlightIssue& r)
{
    const rt::DateTime time = *rt::DateTime::parse(r.stamp);
    const rt::DateTime day(time.date(), rt::Time());
    if (!voidedOnDisk(r, day)) return;
    const HeldRow held = heldRow(r.fpdm, r.fphm);
    if (held.found == 0) {
        std::vector<std::string> nothing;
        settled(r, true, nothing, true);
        return;
    }
    if (held.found != 100 || !enterprise()) {
        out_.unsettledVoids.push_back(label(r));
        return;
    }
    // The row the window would have saved, from the record and the unit the disk names.
    Stores stores = newStores();
    const long row = stores[0]->insertrow(0);
    stores[0]->setrow(row);
    fillBlankVoidRecord(*stores[0], row,
                        {r.fpdm, r.fphm, disk_, day, time, dkdwmc_, dkdwdm_, swjgmc_, swjgdm_, r.kpr, r.zfr, kplx_,
                         r.fpbm});
    settled(r, restore(stores), out_.blankVoided, true);
}

bool Settler::settleDay(const rt::Date& day)
{
    if (!enterprise()) return false;
    Stores read = newStores();
    std::string why;
    if (codec_.of_read_fpmx_date(disk_, swyy_, fpbm_, kplx_, dkdwmc_, dkdwdm_, swjgmc_, swjgdm_, day, day, raw(read),
                                 false, why) != 1)
        return false;
    rt::Transaction& tx = rt::sqlca();
    bool ok = true;
    rt::DataStore& headers = *read[0];
    for (long h = 1; h <= headers.rowcount(); ++h) {
        const std::string fpdm = headers.getitemstring(h, "jddm");
        const std::string fphm = headers.getitemstring(h, "jdhm");
        const bool voidedOnDisk = headers.getitemstring(h, "fpbz") == "1";
        const std::string skm = codeFromReadBack(headers.getitemstring(h, "skm"));
        const HeldRow held = heldRow(fpdm, fphm);
        if (held.found == 100) {
            Stores one = newStores();
            headers.rowscopy(h, h, rt::Buffer::Primary, *one[0], 1, rt::Buffer::Primary);
            one[0]->setrow(1);
            one[0]->setitem(1, "skm", skm);
            for (size_t k = 1; k < 3; ++k)
                for (long i = 1; i <= read[k]->rowcount(); ++i)
                    if (read[k]->getitemstring(i, "jddm") == fpdm && read[k]->getitemstring(i, "jdhm") == fphm)
                        read[k]->rowscopy(i, i, rt::Buffer::Primary, *one[k], one[k]->rowcount() + 1,
                                          rt::Buffer::Primary);
            if (restore(one))
                (voidedOnDisk ? out_.voided : out_.restored).push_back(label(fpdm, fphm));
            else
                ok = false;
        } else if (held.found == 0 && voidedOnDisk && held.fpbz != "1") {
            const bool done = markVoided(tx, fpdm, fphm, headers.getitem(h, "zfrq"), headers.getitem(h, "zfsj"),
                                         headers.getitemstring(h, "zfr")) &&
                              commitChecked(tx);
            if (!done) tx.rollback();
            if (done)
                out_.voided.push_back(label(fpdm, fphm));
            else
                ok = false;
        } else if (held.found == 0 && !voidedOnDisk && held.skm.empty() && !skm.empty()) {
            if (storeTaxControlCode(tx, skm, fpdm, fphm))
                out_.coded.push_back(label(fpdm, fphm));
            else
                ok = false;
        } else if (held.found != 0) {
            ok = false;
        }
    }
    return ok;
}

void Settler::unreadable(const std::string& path)
{
    // The record was written on its day, right before the disk was asked;
    // the disk's own day is the other one it may belong to.
    std::vector<rt::Date> days;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        std::tm local {};
        const std::time_t t = st.st_mtime;
        if (::localtime_r(&t, &local) && rt::Date::isValid(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))
            days.push_back(rt::Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    }
    nvo_fpmx2skp_ancestor device(session_);
    rt::DateTime today, now;
    std::string why;
    bool ok = device.of_read_skp_clock(disk_, swyy_, fpbm_, today, now, false, why) == 1;
    if (ok && (days.empty() || days.front() != today.date())) days.push_back(today.date());
    for (const rt::Date& d : days) ok = ok && settleDay(d);
    const std::string name = std::filesystem::path(path).filename().string();
    if (!ok) {
        out_.unreadable.push_back(path);
        return;
    }
    std::string checked;
    for (const rt::Date& d : days) checked += (checked.empty() ? "" : "、") + d.toString();
    if (const std::optional<std::string> keptAt = keepUnreadable(path))
        out_.kept.push_back(name + "（已核对 " + checked + " 的发票）");
    else
        out_.unreadable.push_back(path);
}

void tell(const SettledIssues& s)
{
    std::string text;
    const auto block = [&text](const std::string& title, const std::vector<std::string>& names) {
        if (names.empty()) return;
        if (!text.empty()) text += "\n";
        text += title;
        for (const std::string& n : names) text += "\n" + n;
    };
    block("以下发票已开具到税控盘，已从税控盘恢复保存到数据库：", s.restored);
    block("以下发票的税控码已从税控盘补存到数据库：", s.coded);
    block("以下发票未开具到税控盘，已取消：", s.dropped);
    block("以下发票已在税控盘中作废，已将作废记录保存到数据库：", s.voided);
    block("以下空白发票已在税控盘中作废，已将作废记录保存到数据库：", s.blankVoided);
    block("以下发票未在税控盘中作废，已取消作废：", s.voidDropped);
    block("以下开具或作废记录文件无法读取，已按税控盘中的发票数据核对数据库，文件已移至 " + unreadableFolder() +
              " 保留：",
          s.kept);
    block("以下发票无法从税控盘确认是否已开具，请检查税控盘后重新进入本功能：", s.unsettled);
    block("以下发票无法从税控盘确认是否已作废，请检查税控盘后重新进入本功能：", s.unsettledVoids);
    block("以下开具或作废记录文件无法读取，也未能从税控盘核对，已保留，请检查税控盘后重新进入本功能：", s.unreadable);
    const bool left = !s.settledAll();
    rt::messagebox(left ? "出错信息" : "提示信息", text, left ? rt::Icon::StopSign : rt::Icon::Exclamation);
}

bool mine(const InFlightIssue& r, const std::string& disk, int swyy, int fpbm)
{
    return r.disk == disk && r.swyy == swyy && r.fpbm == fpbm;
}

} // namespace

SettledIssues settleInFlight(nvo_skpcmd_inherit& session, const std::string& disk, int swyy, int fpbm,
                             const std::string& as_kplx, bool ab_tip)
{
    SettledIssues out;
    // Every start makes sure the batch keys have their table before anything issues.
    ensureBatchKeys(rt::sqlca());
    const InFlightScan scan = scanInFlight();
    Settler settler(session, disk, swyy, fpbm, as_kplx, out);
    for (const InFlightIssue& r : scan.records) {
        if (!mine(r, disk, swyy, fpbm)) continue;
        if (r.kind == kIssuedVoid)
            settler.issuedVoid(r);
        else if (r.kind == kBlankVoid)
            settler.blankVoid(r);
        else
            settler.issue(r);
    }
    for (const std::string& path : scan.unreadable) settler.unreadable(path);
    if (ab_tip && out.any()) tell(out);
    return out;
}

std::vector<std::string> unsettledRecords(const std::string& disk, int swyy, int fpbm)
{
    const InFlightScan scan = scanInFlight();
    std::vector<std::string> names;
    for (const InFlightIssue& r : scan.records)
        if (mine(r, disk, swyy, fpbm)) names.push_back(label(r) + (r.isVoid() ? "（作废）" : "（开具）"));
    for (const std::string& path : scan.unreadable) names.push_back("无法读取的记录文件：" + path);
    return names;
}

bool refuseWhileUnsettled(const std::string& disk, int swyy, int fpbm)
{
    const std::vector<std::string> names = unsettledRecords(disk, swyy, fpbm);
    if (names.empty()) return false;
    std::string text = "以下发票的开具或作废尚未与税控盘核对，核对之前不能开具或作废发票，请检查税控盘后重新进入本功能：";
    for (const std::string& n : names) text += "\n" + n;
    rt::messagebox("出错信息", text, rt::Icon::StopSign);
    return true;
}

} // namespace fiinvoice

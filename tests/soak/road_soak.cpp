// road_soak: one side of the road soak (scripts/road-soak.sh), which kills
// this program with kill -9 at random moments while it issues or voids and
// then starts it again to check what the next start leaves behind.
//
//   road_soak setup DIR ROAD   a fresh ground in DIR: simulated disks, the
//                              installation and its database, and what the
//                              road needs before it can run
//   road_soak act DIR ROAD     the road's work through its real window,
//                              headless, over and over until killed (or
//                              until the road has nothing left to do)
//   road_soak check DIR ROAD   what the module's start does (settling), then
//                              the disk and the database compared invoice by
//                              invoice; for the batch road the same import is
//                              run once more and every imported invoice must
//                              be on the disk exactly once. Prints one line:
//                              "mismatches=N duplicates=N unsettled=N" and the
//                              details of each mismatch on standard error;
//                              lays out the next trial (a fresh ground when
//                              the disk fills up).
//
// ROAD is issue (single issuing), blank (single blank void), voided (voiding
// issued invoices) or batch (batch issuing).
#include "device/nvo_skpcmd_inherit.h"
#include "functions/batch/w_plkj_plkj.h"
#include "functions/batch/w_plkj_plkj_czjg.h"
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "functions/voiding/w_fpzf_zfsj.h"
#include "functions/voiding/w_fpzf_zfzz.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"
#include "invoice/module_windows.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_database.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"
#include "tests/issuing/issuing_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kDisk = "661000000001";
const char* const kTaxpayer = "440300000000000001A0";
constexpr int kBatchSize = 1000;
constexpr std::size_t kFreshGroundAt = 2500;   // invoices on the disk
constexpr int kIssuedToVoid = 40;              // issued invoices the voided road keeps at hand

simdisk::DiskSpec soakDisk()
{
    simdisk::DiskSpec s;
    s.stock = 200000;
    s.singleLimit = 100000000;        // 1,000,000.00
    s.positiveLimit = 100000000000;   // 1,000,000,000.00
    s.negativeLimit = 100000000000;
    s.taxpayerId = kTaxpayer;
    return s;
}

struct Ground {
    fs::path dir;
    fs::path disks() const { return dir / "disks"; }
    fs::path install() const { return disks() / "install"; }

    void create() const
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string why;
        if (!simdisk::createDisks(disks().string(), soakDisk(), &why)) {
            std::fprintf(stderr, "road_soak: the disks could not be made: %s\n", why.c_str());
            std::exit(2);
        }
        for (const char* d : {"database", "ini", "image", "report"}) fs::create_directories(install() / d);
        std::ofstream(install() / "database" / "tolvmern.mdb").close();
    }

    // The module's start settings and globals, the disk's PIN cached and the
    // database opened, as the module program has them after its start.
    void use(nvo_database& database) const
    {
        ::setenv("FI_SIMDISK_DIR", disks().c_str(), 1);
        rt::setInstallDir(install().string());
        fiinvoice::applyModuleSettings(fiinvoice::defaultModuleSettings());
        gs_skpbh = kDisk;
        gi_swyy = 1;
        gi_fpbm = 9;
        gs_yhmc = "开票员";
        gs_kplx = "0";
        gs_fpmc = "货物运输业增值税专用发票";
        gs_linkchar = "－";
        gs_xmlx_qtxm1 = "01";
        gi_num_qtxm1 = 3;
        gi_len_qtxm11 = 40;
        nvo_skpcmd_inherit& session = gnvo_skpcmd();
        session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        session.of_initial_datastore();
        session.of_insert_row(kDisk, 0, 1, "88888888");
        if (!database.of_database_open() || !database.of_database_create(gstr_datastore)) {
            std::fprintf(stderr, "road_soak: the database could not be opened\n");
            std::exit(2);
        }
    }
};

// A window that runs `act` once its opening is done, then closes.
template <class W>
struct Driven : W {
    std::function<void(W&)> act;
    void ue_open() override
    {
        W::ue_open();
        if (this->isOpen() && act) act(*this);
        if (this->isOpen()) rt::close(*this);
    }
};

template <class W>
void drive(std::function<void(W&)> act)
{
    Driven<W> w;
    w.act = std::move(act);
    rt::open(w);
}

// Closes at once: the run's result list is not looked at here.
struct NoResultList : rt::Window {
    NoResultList() : rt::Window("w_plkj_plkj_czjg") {}
    long open() override
    {
        rt::close(*this);
        return 0;
    }
};

// ---------------------------------------------------------------- the roads' work

void issueForever(rt::ScriptedMessageService& boxes)
{
    drive<w_dzkj_zskj>([&](w_dzkj_zskj& w) {
        for (;;) {
            issuingtest::fillValidInvoice(w, issuingtest::FreshInvoice(w));
            w.pb_make_clicked();
            if (!w.pb_next.enabled()) {
                std::fprintf(stderr, "road_soak: the issue stopped: %s\n", boxes.lastCall().text.c_str());
                std::exit(3);
            }
            w.pb_next.onClicked();
            boxes.clear();
        }
    });
}

void voidBlanksForever(rt::ScriptedMessageService& boxes)
{
    drive<fifunctions::w_fpzf_zfzz>([&](fifunctions::w_fpzf_zfzz& w) {
        for (;;) {
            w.pb_make_clicked();
            if (!w.pb_next.enabled()) {
                std::fprintf(stderr, "road_soak: the void stopped: %s\n", boxes.lastCall().text.c_str());
                std::exit(3);
            }
            w.pb_next_clicked();
            boxes.clear();
        }
    });
}

// Voids the issued invoices at hand one at a time, each a run of its own.
void voidIssuedUntilNoneLeft(rt::ScriptedMessageService& boxes)
{
    drive<fifunctions::w_fpzf_zfsj>([&](fifunctions::w_fpzf_zfsj& w) {
        w.showResults = [](rt::DataStore&) {};
        const std::string today = rt::Date::today().format("YYYY-MM-DD");
        for (;;) {
            w.em_qsrq.setText(today);
            w.em_zzrq.setText(today);
            w.pb_query_clicked();
            if (w.dw_data.rowcount() < 1) return;
            for (long r = 1; r <= w.dw_data.rowcount(); ++r)
                w.dw_data.setitem(r, "xzbz", std::string(r == 1 ? "1" : "0"));
            w.pb_make_clicked();
            boxes.clear();
        }
    });
}

std::string batchFile(int trial)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx>\r\n";
    for (int i = 1; i <= kBatchSize; ++i)
        s += "<fpmx_row><shrmc>收货" + std::to_string(trial) + "-" + std::to_string(i) +
             "</shrmc><shrdm>44010611112222X</shrdm><fhrmc>深圳发货实业有限公司</fhrmc><fhrdm>440300333344445</fhrdm>"
             "<spfmc>广州受票贸易有限公司</spfmc><spfdm>440106987654321</spfdm><cyrmc>深圳示例运输有限公司</cyrmc>"
             "<cyrdm>440301123456789</cyrdm><dzmc>深圳－广州</dzmc><yshwxx>电子元件</yshwxx><slv>11</slv>"
             "<czch>粤B12345</czch><ccdw>10吨</ccdw><skr>收款</skr><fhr>复核</fhr><child_row_qtxm>"
             "<child_qtxm><xmmc>运费</xmmc><sjje>111</sjje><sfhs>1</sfhs></child_qtxm>"
             "</child_row_qtxm></fpmx_row>\r\n";
    return rt::toGbk(s + "</fpmx>\r\n");
}

// Imports the trial's file and issues every row of it once.
void runBatch(const Ground& g)
{
    fifunctions::registerBatchWindows();
    fiinvoice::registerModuleWindow("w_plkj_plkj_czjg", [] { return std::make_unique<NoResultList>(); });
    drive<fifunctions::w_plkj_plkj>([&](fifunctions::w_plkj_plkj& w) {
        if (!w.importFile((g.dir / "batch.xml").string())) std::exit(3);
        w.pb_select_all_clicked();
        w.pb_make_clicked();
    });
}

// ---------------------------------------------------------------- the check

struct Figures {
    int mismatches = 0, duplicates = 0, unsettled = 0;
};

void mismatch(Figures& f, const std::string& what)
{
    ++f.mismatches;
    std::fprintf(stderr, "mismatch: %s\n", what.c_str());
}

// Every invoice the disk holds is in the database in the state the disk
// holds it, an issued one with the tax-control code the disk reads back;
// the database holds no other.
void compare(Figures& f, std::map<std::string, int>& counts)
{
    simdisk::DiskState st;
    if (!simdisk::loadState(simdisk::taxControlDir(std::getenv("FI_SIMDISK_DIR")), st)) {
        mismatch(f, "the disk's state cannot be read");
        return;
    }
    std::map<std::string, std::string> onDisk;
    for (const simdisk::StoredInvoice& i : st.invoices) {
        char number[16];
        std::snprintf(number, sizeof number, "%08u", i.number);
        onDisk[i.code + " " + number] = i.kind == simdisk::kPositive ? "0" : i.kind == simdisk::kNegative ? "2" : "1";
    }
    struct Held {
        std::string fpbz, skm;
    };
    std::map<std::string, Held> held;
    rt::Transaction& tx = rt::sqlca();
    rt::Cursor c = tx.query("SELECT jddm, jdhm, fpbz, skm FROM ta000101", {},
                            {rt::ColType::String, rt::ColType::String, rt::ColType::String, rt::ColType::String});
    while (c.next())
        held[c.value(0).toString() + " " + c.value(1).toString()] = {c.value(2).toString(), c.value(3).toString()};
    c.close();
    for (const auto& [key, fpbz] : onDisk) {
        const auto h = held.find(key);
        if (h == held.end())
            mismatch(f, key + " is on the disk (" + fpbz + "), not in the database");
        else if (h->second.fpbz != fpbz)
            mismatch(f, key + " is " + fpbz + " on the disk, " + h->second.fpbz + " in the database");
    }
    for (const auto& [key, h] : held)
        if (!onDisk.count(key)) mismatch(f, key + " is in the database (" + h.fpbz + "), not on the disk");

    // The codes and the imported invoices as the disk reads them back.
    std::array<std::unique_ptr<rt::DataStore>, 3> stores;
    const rt::DataWindowDefPtr defs[] = {fiinvoice::d_fpzf_zfzz_01(), fiinvoice::d_fpzf_zfzz_02(),
                                         fiinvoice::d_fpzf_zfzz_03()};
    for (int i = 0; i < 3; ++i) stores[i] = std::make_unique<rt::DataStore>(defs[i]);
    rt::DataStore* const all[] = {stores[0].get(), stores[1].get(), stores[2].get()};
    nvo_fpmx2skp_inherit codec;
    std::string why;
    const rt::Date today = rt::Date::today();
    if (codec.of_read_fpmx_date(kDisk, 1, 9, gs_kplx, "", kTaxpayer, "", "", today, today, all, false, why) != 1) {
        mismatch(f, "the day cannot be read back: " + why);
        return;
    }
    for (long r = 1; r <= stores[0]->rowcount(); ++r) {
        const std::string key = stores[0]->getitemstring(r, "jddm") + " " + stores[0]->getitemstring(r, "jdhm");
        ++counts[stores[0]->getitemstring(r, "shrmc")];
        const auto h = held.find(key);
        if (h == held.end() || stores[0]->getitemstring(r, "fpbz") == "1") continue;
        const std::string skm = fiinvoice::codeFromReadBack(stores[0]->getitemstring(r, "skm"));
        if (h->second.skm != skm) mismatch(f, key + " holds the tax-control code '" + h->second.skm + "', the disk '" + skm + "'");
    }
}

std::size_t invoicesOnDisk()
{
    simdisk::DiskState st;
    simdisk::loadState(simdisk::taxControlDir(std::getenv("FI_SIMDISK_DIR")), st);
    return st.invoices.size();
}

int trialOf(const Ground& g)
{
    int n = 0;
    std::ifstream(g.dir / "trial") >> n;
    return n;
}

// What the next trial of the road needs before it runs.
void prepare(const Ground& g, const std::string& road, nvo_database& database)
{
    if (road == "batch") {
        const int next = trialOf(g) + 1;
        std::ofstream(g.dir / "trial") << next;
        std::ofstream(g.dir / "batch.xml", std::ios::binary) << batchFile(next);
    } else if (road == "voided") {
        rt::Transaction& tx = rt::sqlca();
        const auto open = tx.selectInto("SELECT count(*) FROM ta000101 WHERE fpbz <> '1'", {}, {rt::ColType::Long});
        long have = open ? static_cast<long>((*open)[0].toLong()) : 0;
        if (have >= kIssuedToVoid) return;
        drive<w_dzkj_zskj>([&](w_dzkj_zskj& w) {
            for (; have < kIssuedToVoid; ++have) {
                issuingtest::fillValidInvoice(w, issuingtest::FreshInvoice(w));
                w.pb_make_clicked();
                w.pb_next.onClicked();
            }
        });
    }
    (void)database;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: road_soak setup|act|check DIR issue|blank|voided|batch\n");
        return 2;
    }
    const std::string mode = argv[1];
    const Ground g{fs::absolute(argv[2])};
    const std::string road = argv[3];
    if (road != "issue" && road != "blank" && road != "voided" && road != "batch") return 2;

    rt::ensureApplication();
    rt::ScriptedMessageService boxes;
    boxes.setDefaultAnswer(1);   // Yes to every question
    rt::ScopedMessageService scope{boxes};
    nvo_database database;

    if (mode == "setup") {
        g.create();
        g.use(database);
        prepare(g, road, database);
        return 0;
    }
    g.use(database);
    if (mode == "act") {
        if (road == "issue") issueForever(boxes);
        if (road == "blank") voidBlanksForever(boxes);
        if (road == "voided") voidIssuedUntilNoneLeft(boxes);
        if (road == "batch") runBatch(g);
        return 0;
    }
    if (mode != "check") return 2;

    Figures f;
    const fiinvoice::SettledIssues settled =
        fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, true);
    if (!settled.settledAll()) {
        ++f.unsettled;
        std::fprintf(stderr, "unsettled: %s\n", boxes.lastCall().text.c_str());
    }
    if (!fiinvoice::scanInFlight().records.empty() && settled.settledAll())
        mismatch(f, "a record is left in flight after a start that settled everything");
    if (road == "batch") {
        // One run of the killed import again: nothing may be issued twice.
        boxes.clear();
        runBatch(g);
        if (!fiinvoice::scanInFlight().records.empty()) mismatch(f, "the run again left a record in flight");
    }
    std::map<std::string, int> counts;
    compare(f, counts);
    if (road == "batch") {
        const std::string mark = "收货" + std::to_string(trialOf(g)) + "-";
        for (int i = 1; i <= kBatchSize; ++i) {
            const int n = counts[mark + std::to_string(i)];
            if (n > 1) f.duplicates += n - 1;
            if (n == 0) mismatch(f, "imported invoice " + std::to_string(i) + " was never issued");
        }
    }
    std::printf("mismatches=%d duplicates=%d unsettled=%d\n", f.mismatches, f.duplicates, f.unsettled);
    std::fflush(stdout);

    // The next trial: a fresh ground for each batch and once the disk fills up.
    if (road == "batch" || invoicesOnDisk() > kFreshGroundAt) {
        database.of_database_close(gstr_datastore, false);
        rt::sqlca().disconnect();
        const int trial = trialOf(g);
        g.create();
        std::ofstream(g.dir / "trial") << trial;
        g.use(database);
    }
    prepare(g, road, database);
    return 0;
}

#include "tests/functions/function_window_fixture.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/function_window.h"
#include "tests/support/module_ground.h"
#include "functions/catalogue/register_catalogue_windows.h"
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"
#include "invoice/module_windows.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/transaction.h"
#include "tests/support/invoice_stores.h"


namespace fs = std::filesystem;
using namespace fifunctions;

namespace fwtest {

namespace {

RecordedInvoiceViews* gViews = nullptr;

class RecordingView : public rt::Window {
public:
    RecordingView() : rt::Window("w_fpcx_fpmx") { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        const auto* key = std::any_cast<fifunctions::str_fpmx_state>(&parm());
        std::string entry = "no key";
        if (key) {
            entry = key->fpdm + "/" + key->fphm;
            if (gViews->opener) entry += gViews->opener->visible() ? " shown" : " hidden";
        }
        gViews->opened.push_back(entry);
        rt::close(*this);
        return 0;
    }
};

} // namespace

RecordedInvoiceViews::RecordedInvoiceViews()
{
    gViews = this;
    fiinvoice::registerModuleWindow("w_fpcx_fpmx", [] { return std::make_unique<RecordingView>(); });
}

RecordedInvoiceViews::~RecordedInvoiceViews()
{
    fiinvoice::unregisterModuleWindow("w_fpcx_fpmx");
    gViews = nullptr;
}

const char* const kTaxpayer = "440300000000000001A0";

namespace {
const char* const kDisk = "661000000001";
}

simdisk::DiskSpec stockedDisk()
{
    simdisk::DiskSpec s;
    s.stock = 10;
    s.singleLimit = 10000000;
    s.positiveLimit = 100000000;
    s.negativeLimit = 100000000;
    s.taxpayerId = kTaxpayer;
    return s;
}

std::string FunctionWindowTest::issueOn(const rt::Date& day)
{
    nvo_fpmx2skp_ancestor anc;
    std::string code, number, why;
    EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, false, false, why), 1) << why;
    InvoiceStores s;
    s.fillSample(code, number);
    // The disk takes every party number as exactly 20 letters or digits.
    for (const char* col : {"shrdm", "fhrdm", "spfdm", "cyrdm", "dkdwdm"})
        s.header.setitem(1, col, std::string("44030000000000000") + (col[0] == 'c' ? "1A0" : "2B0"));
    s.header.setitem(1, "kprq", rt::DateTime(day, rt::Time()));
    s.header.setitem(1, "kpsj", rt::DateTime(day, rt::Time(10, 0, 0)));
    nvo_fpmx2skp_inherit codec;
    std::string skm;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, why), 1) << why;
    return number;
}

FunctionWindowTest::FunctionWindowTest(const simdisk::DiskSpec& spec) : disks(spec)
{
    install = fitest::layModuleGround(disks, kDisk);
    gi_len_qtxm11 = 40;

    EXPECT_TRUE(database.of_database_open());
    EXPECT_TRUE(database.of_database_create(gstr_datastore));
    gstr_datastore.xgbz = gstr_datastore.xzjg = 0;
    gstr_datastore.s_nsrmc = gstr_datastore.s_nsrdm = gstr_datastore.s_xmmc = "";

    registerCatalogueWindows();
    // Detail windows opened by a list window run the test's next action.
    for (const CatalogueKind* kind : {&taxpayerCatalogue(), &feeItemCatalogue()})
        fiinvoice::registerModuleWindow(kind->detailClass, [this, kind] {
            auto w = std::make_unique<Probe<w_cyxx_mx>>(*kind);
            if (!detailActs.empty()) {
                w->act = std::move(detailActs.front());
                detailActs.pop_front();
            }
            return w;
        });
}

FunctionWindowTest::~FunctionWindowTest()
{
    registerCatalogueWindows();
    database.of_database_close(gstr_datastore, false);
    rt::sqlca().disconnect();
    rt::setInstallDir("");
}

bool FunctionWindowTest::openList(const CatalogueKind& kind, const std::string& parm, std::function<void(w_cyxx_lb&)> act)
{
    Probe<w_cyxx_lb> w(kind);
    w.act = std::move(act);
    rt::openwithparm(w, parm);
    return w.acted;
}

bool FunctionWindowTest::openDetail(const CatalogueKind& kind, const std::string& parm, std::function<void(w_cyxx_mx&)> act)
{
    Probe<w_cyxx_mx> w(kind);
    w.act = std::move(act);
    rt::openwithparm(w, parm);
    return w.acted;
}

void FunctionWindowTest::whenDetailOpens(std::function<void(w_cyxx_mx&)> act)
{
    detailActs.push_back([this, act = std::move(act)](w_cyxx_mx& w) {
        const std::string* p = std::any_cast<std::string>(&w.parm());
        detailParms.push_back(p ? *p : std::string("<none>"));
        act(w);
    });
}

void FunctionWindowTest::useTaxServerAt(int port)
{
    gs_fpbm = "kesr";
    rt::Transaction& tx = rt::sqlca();
    tx.execute("CREATE TABLE tn000031 (fpbm VARCHAR(10) NOT NULL PRIMARY KEY, uploadhost VARCHAR(100), "
               "uploadport VARCHAR(10), uploadtype VARCHAR(1), uploadwebpos VARCHAR(100), proxyhost VARCHAR(100), "
               "proxyport VARCHAR(10), proxytype VARCHAR(10), username VARCHAR(50), userpasswd VARCHAR(200), "
               "autoupload VARCHAR(1), timeoutsec INTEGER)");
    tx.execute("INSERT INTO tn000031 VALUES ('kesr', '127.0.0.1', ?, '1', '/any/path', '', '', '直连', '', '', "
               "'0', 900)",
               {std::to_string(port)});
    EXPECT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

void FunctionWindowTest::addTaxpayer(const std::string& bm, const std::string& name, const std::string& id)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {kTaxpayer, bm, "PY", name, id});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

void FunctionWindowTest::addFeeItem(const std::string& bm, const std::string& name, const std::string& xmlx)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {kTaxpayer, xmlx, bm, "PY", name});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

std::vector<std::string> FunctionWindowTest::rows(const std::string& sql)
{
    std::vector<std::string> out;
    auto c = rt::sqlca().query(sql);
    while (c.next()) out.push_back(c.isNull(0) ? "<null>" : c.value(0).toString());
    return out;
}

std::vector<std::string> FunctionWindowTest::column(const rt::DataStore& ds, const char* col)
{
    std::vector<std::string> out;
    for (long r = 1; r <= ds.rowcount(); ++r) out.push_back(ds.getitemstring(r, col));
    return out;
}

void FunctionWindowTest::type(rt::DataWindow& dw, const char* column, const std::string& text)
{
    dw.setrow(1);
    dw.setcolumn(column);
    dw.settext(text);
    dw.accepttext();
}

std::vector<std::string> FunctionWindowTest::messages() const
{
    std::vector<std::string> out;
    for (const auto& m : boxes.calls()) out.push_back(m.text);
    return out;
}

} // namespace fwtest

#include "tests/issuing/issuing_fixture.h"

#include "device/nvo_skpcmd_inherit.h"
#include "tests/support/module_ground.h"
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/transaction.h"
#include "tests/support/invoice_stores.h"


namespace fs = std::filesystem;

namespace issuingtest {

const char* const kDisk = "661000000001";
const char* const kCode = "144031100001";
const char* const kTaxpayer = "440300000000000001A0";

simdisk::DiskSpec stockedDisk()
{
    simdisk::DiskSpec s;
    s.stock = 10;
    s.singleLimit = 10000000;      // 100000.00
    s.positiveLimit = 100000000;   // 1000000.00
    s.negativeLimit = 100000000;
    return s;
}

IssuingGround::IssuingGround(const simdisk::DiskSpec& spec) : disks(spec)
{
    install = fitest::layModuleGround(disks, kDisk);

    EXPECT_TRUE(database.of_database_open());
    EXPECT_TRUE(database.of_database_create(gstr_datastore));
}

IssuingGround::~IssuingGround()
{
    database.of_database_close(gstr_datastore, false);
    rt::sqlca().disconnect();
    rt::setInstallDir("");
}

void IssuingGround::editDisk(const std::function<void(simdisk::DiskState&)>& change)
{
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
    change(st);
    ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
}

void IssuingGround::storeInvoice(int kind, uint32_t number, const char* code)
{
    editDisk([&](simdisk::DiskState& st) {
        simdisk::StoredInvoice i;
        i.serial = st.nextSerial++;
        i.kind = kind;
        i.invoType = 9;
        i.code = code;
        i.number = number;
        i.date = "20100601";
        st.invoices.push_back(i);
    });
}

std::string IssuingGround::issuePositive(const std::function<void(InvoiceStores&)>& adjust)
{
    nvo_fpmx2skp_ancestor anc;
    std::string code, number, why;
    EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, false, false, why), 1) << why;
    InvoiceStores stores;
    stores.fillSample(code, number);
    stores.header.setitem(1, "kprq", rt::DateTime(rt::DateTime::now().date(), rt::Time()));
    stores.header.setitem(1, "kpsj", rt::DateTime::now());
    if (adjust) adjust(stores);
    nvo_fpmx2skp_inherit codec;
    std::string skm;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), stores.span(), skm, false, why), 1)
        << why;
    return number;
}

void IssuingGround::addTaxpayer(const std::string& bm, const std::string& name, const std::string& id,
                                const std::string& pyjm)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {kTaxpayer, bm, pyjm, name, id});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

void IssuingGround::addFeeItem(const std::string& bm, const std::string& name, const std::string& pyjm)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {kTaxpayer, gs_xmlx_qtxm1, bm, pyjm, name});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

FreshInvoice::FreshInvoice(IssuingWindow& w)
{
    for (const char* c : kColumns) values.push_back(w.dw_data1.getitem(1, c));
}

// A header and one fee line that pass every rule, on the window's fresh
// invoice (code, number, device, agent, tax office as it set them).
void fillValidInvoice(IssuingWindow& w, const FreshInvoice& fresh)
{
    rt::DataWindow& h = w.dw_data1;
    for (std::size_t i = 0; i < fresh.values.size(); ++i) h.setitem(1, FreshInvoice::kColumns[i], fresh.values[i]);
    const struct {
        const char* column;
        const char* value;
    } texts[] = {
        {"cyrmc", "深圳示例运输有限公司"}, {"cyrdm", "440301123456789"},
        {"spfmc", "广州受票贸易有限公司"}, {"spfdm", "440106987654321"},
        {"shrmc", "广州收货贸易有限公司"}, {"shrdm", "44010611112222X"},
        {"fhrmc", "深圳发货实业有限公司"}, {"fhrdm", "440300333344445"},
        {"qyd", "深圳"}, {"jyd", ""}, {"ddd", "广州"}, {"dz", "深圳－广州"}, {"qtxm1", "电子元件"},
        {"czch", "粤B12345"}, {"ccdw", "10吨"}, {"bz", ""}, {"skr", "收款"}, {"fhr", "复核"},
        {"kpr", "开票员"}, {"fpbz", w.is_fpbz.c_str()}, {"xzbz", "0"},
        {"tpdm", kCode}, {"tphm", "00000001"},
    };
    for (const auto& t : texts) h.setitem(1, t.column, std::string(t.value));
    const rt::Decimal sign(w.ii_sign);
    const auto dec = [](const char* s) { return rt::Decimal::fromString(s); };
    h.setitem(1, "slv", rt::Value(11.0));
    h.setitem(1, "xmje1", rt::Decimal(0));
    h.setitem(1, "xmje2", rt::Decimal(0));
    h.setitem(1, "hjje", sign * dec("100"));
    h.setitem(1, "se", sign * dec("11"));
    h.setitem(1, "jshj", sign * dec("111"));
    w.dw_data2.reset();
    const long r = w.dw_data2.insertrow(0);
    w.dw_data2.setitem(r, "xmmc", std::string("运费"));
    w.dw_data2.setitem(r, "sjje", dec("111"));
    w.dw_data2.setitem(r, "sfhs", std::string("1"));
}


} // namespace issuingtest

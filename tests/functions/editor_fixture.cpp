#include "tests/functions/editor_fixture.h"

#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/transaction.h"

using namespace fifunctions;

namespace edtest {

const char* const kCode = "144031100001";
const char* const kEdited = "00000005";
const char* const kOther = "00000004";

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

std::unique_ptr<rt::DataStore> store(const char* layout)
{
    auto ds = std::make_unique<rt::DataStore>();
    ds->setDataObject(layout);
    return ds;
}

} // namespace

void fillHeader(rt::DataStore& ds, long row, const std::string& jddm, const std::string& jdhm)
{
    const struct {
        const char* column;
        rt::Value value;
    } cells[] = {
        {"jddm", jddm},
        {"jdhm", jdhm},
        {"jqbh", "661000000001"},
        {"shrmc", "广州收货贸易有限公司"},
        {"shrdm", "440106111122223"},
        {"fhrmc", "深圳发货实业有限公司"},
        {"fhrdm", "440300333344445"},
        {"spfmc", "广州受票贸易有限公司"},
        {"spfdm", "440106987654321"},
        {"cyrmc", "深圳示例运输有限公司"},
        {"cyrdm", "440300000000000001A0"},
        {"dkdwmc", "深圳示例运输有限公司"},
        {"dkdwdm", "440300000000000001A0"},
        {"swjgmc", "深圳市国家税务局"},
        {"swjgdm", "14403000000"},
        {"qyd", "深圳"},
        {"jyd", ""},
        {"ddd", "广州"},
        {"dz", "深圳－广州"},
        {"qtxm1", "电子元件"},
        {"xmje1", dec("156.80")},
        {"xmje2", dec("0")},
        {"hjje", dec("156.80")},
        {"slv", dec("3")},
        {"se", dec("4.70")},
        {"jshj", dec("161.50")},
        {"czch", "粤B12345"},
        {"ccdw", "10吨"},
        {"bz", ""},
        {"skr", "收款"},
        {"fhr", "复核"},
        {"kpr", "开票员"},
        {"dkbz", "1"},
        {"fpbz", "0"},
        {"fplx", "1"},
        {"kplx", "0"},
        {"xzbz", "0"},
    };
    for (const auto& c : cells) ds.setitem(row, c.column, c.value);
}

void addFee(rt::DataStore& ds, const std::string& jdhm, long xh, const std::string& name, const char* sjje,
            const char* sfhs)
{
    const long r = ds.insertrow(0);
    ds.setitem(r, "jddm", std::string(kCode));
    ds.setitem(r, "jdhm", jdhm);
    ds.setitem(r, "xh", static_cast<long long>(xh));
    ds.setitem(r, "xmmc", name);
    ds.setitem(r, "sjje", dec(sjje));
    ds.setitem(r, "sfhs", std::string(sfhs));
    ds.setitem(r, "bhsje", dec("0"));
}

void addGoods(rt::DataStore& ds, const std::string& jdhm, long xh, const std::string& name, const char* sjje)
{
    const long r = ds.insertrow(0);
    ds.setitem(r, "jddm", std::string(kCode));
    ds.setitem(r, "jdhm", jdhm);
    ds.setitem(r, "xh", static_cast<long long>(xh));
    ds.setitem(r, "xmmc", name);
    ds.setitem(r, "sl_zl", dec("2"));
    ds.setitem(r, "sjje", dec(sjje));
    ds.setitem(r, "sfhs", std::string("1"));
}

BatchOpener::BatchOpener() : w_ancestor("w_test_batch"), dw_data(*this, "dw_data")
{
    fiinvoice::registerInvoiceLayouts();
    // The list shows the header columns, as the batch list does.
    dw_data.setDataObject("d_fpzf_zfzz_01");
    ids_data_save = {store("d_fpzf_zfzz_01"), store("d_fpzf_zfzz_02"), store("d_fpzf_zfzz_03")};

    rt::DataStore& h = *ids_data_save[0];
    fillHeader(h, h.insertrow(0), kCode, kOther);
    fillHeader(h, h.insertrow(0), kCode, kEdited);
    // The lines of the two invoices lie mixed, the edited one's out of order.
    rt::DataStore& f = *ids_data_save[1];
    addFee(f, kEdited, 3, "保险费", "10.00", "1");
    addFee(f, kOther, 1, "运费", "161.50", "1");
    addFee(f, kEdited, 1, "运费", "100.00", "1");
    addFee(f, kEdited, 2, "装卸费", "50.00", "0");
    rt::DataStore& g = *ids_data_save[2];
    addGoods(g, kOther, 1, "木材", "80.00");
    addGoods(g, kEdited, 1, "钢材", "100.00");

    for (long r = 1; r <= h.rowcount(); ++r) {
        const long l = dw_data.insertrow(0);
        for (int c = 1; c <= h.columnCount(); ++c) dw_data.setitem(l, c, h.getitem(r, c));
    }
    // The clerk ticked the edited invoice for issuing.
    dw_data.setitem(2, "xzbz", std::string("1"));
}

std::vector<rt::DataStore*> BatchOpener::stores() const
{
    return {ids_data_save[0].get(), ids_data_save[1].get(), ids_data_save[2].get()};
}

void BatchOpener::editRow(long row, const std::string& kjlx)
{
    str_plkj_fpmx_msg msg{kjlx, dw_data.getitemstring(row, "jddm"), dw_data.getitemstring(row, "jdhm"), stores(),
                          &dw_data};
    std::unique_ptr<rt::Window> editor = fiinvoice::createModuleWindow(kPlkjFpmxClass);
    hide();
    rt::openwithparm(*editor, msg, this);
    show();
}

EditorTest::EditorTest(const simdisk::DiskSpec& spec) : fwtest::FunctionWindowTest(spec)
{
    gi_num_qtxm1 = 5;
    gi_num_qtxm2 = 5;
    fiinvoice::registerModuleWindow(kPlkjFpmxClass, [this] {
        auto w = std::make_unique<fwtest::Probe<w_plkj_fpmx>>();
        w->act = [this](w_plkj_fpmx& editor) {
            opener.hiddenWhileEditing = !opener.visible();
            acted = true;
            if (editorActs.empty()) return;
            auto act = std::move(editorActs.front());
            editorActs.pop_front();
            act(editor);
        };
        return w;
    });
    rt::open(opener);
}

EditorTest::~EditorTest()
{
    if (opener.isOpen()) rt::close(opener);
    registerInvoiceEditor();
    gb_test = false;
}

bool EditorTest::edit(const std::string& jdhm, std::function<void(w_plkj_fpmx&)> act)
{
    acted = false;
    editorActs.push_back(std::move(act));
    const long row = opener.dw_data.store().find(rt::pred::eq("jdhm", rt::Value(jdhm)), 1, opener.dw_data.rowcount());
    str_plkj_fpmx_msg msg{"1", kCode, jdhm, opener.stores(), &opener.dw_data};
    if (row >= 1) {
        opener.editRow(row);
    } else {
        std::unique_ptr<rt::Window> editor = fiinvoice::createModuleWindow(kPlkjFpmxClass);
        opener.hide();
        rt::openwithparm(*editor, msg, &opener);
        opener.show();
    }
    opener.shownAgain = opener.visible();
    editorActs.clear();
    return acted;
}

bool EditorTest::editWith(const str_plkj_fpmx_msg& msg, std::function<void(w_plkj_fpmx&)> act)
{
    acted = false;
    editorActs.push_back(std::move(act));
    std::unique_ptr<rt::Window> editor = fiinvoice::createModuleWindow(kPlkjFpmxClass);
    rt::openwithparm(*editor, msg, &opener);
    editorActs.clear();
    return acted;
}

std::vector<std::string> EditorTest::itemsOf(const rt::DataStore& ds, const std::string& jdhm)
{
    std::vector<std::string> out;
    for (long r = 1; r <= ds.rowcount(); ++r)
        if (ds.getitemstring(r, "jdhm") == jdhm)
            out.push_back(ds.getitemstring(r, "xh") + ":" + ds.getitemstring(r, "xmmc"));
    return out;
}

void EditorTest::addTaxpayerWithInitials(const std::string& bm, const std::string& name, const std::string& id,
                                         const std::string& pyjm)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {fwtest::kTaxpayer, bm, pyjm, name, id});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

void EditorTest::addFeeItemWithInitials(const std::string& bm, const std::string& name, const std::string& pyjm)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, sycs, xzbz) VALUES (?, ?, ?, ?, ?, 0, '0')",
               {fwtest::kTaxpayer, gs_xmlx_qtxm1, bm, pyjm, name});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
}

} // namespace edtest

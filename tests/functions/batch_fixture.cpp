#include "tests/functions/batch_fixture.h"

#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/text.h"

#include <fstream>

using namespace fifunctions;

namespace batchtest {

const char* const kCode = "144031100001";

std::string gbk(const std::string& utf8) { return rt::toGbk(utf8); }

std::string block(int i, const std::map<std::string, std::string>& change)
{
    std::map<std::string, std::string> f = {
        {"shrmc", "广州收货贸易有限公司" + std::to_string(i)}, {"shrdm", "44010611112222X"},
        {"fhrmc", "深圳发货实业有限公司"}, {"fhrdm", "440300333344445"},
        {"spfmc", "广州受票贸易有限公司"}, {"spfdm", "440106987654321"},
        {"cyrmc", "深圳示例运输有限公司"}, {"cyrdm", "440301123456789"},
        {"dzmc", "深圳－广州"}, {"yshwxx", "电子元件"}, {"slv", "11"},
        {"czch", "粤B12345"}, {"ccdw", "10吨"}, {"bz", "第" + std::to_string(i) + "批"},
        {"skr", "收款"}, {"fhr", "复核"},
    };
    for (const auto& [k, v] : change) f[k] = v;
    std::string s = "<fpmx_row>\r\n";
    for (const auto& [k, v] : f)
        if (k != "fee") s += "  <" + k + ">" + v + "</" + k + ">\r\n";
    const auto fee = change.find("fee");
    s += "  <child_row_qtxm>\r\n" +
         (fee != change.end() ? fee->second
                              : std::string("    <child_qtxm><xmmc>运费</xmmc><sjje>111</sjje><sfhs>1</sfhs></child_qtxm>\r\n")) +
         "  </child_row_qtxm>\r\n</fpmx_row>\r\n";
    return s;
}

std::string sampleFile(int n, const std::map<int, std::map<std::string, std::string>>& changes)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx>\r\n";
    for (int i = 1; i <= n; ++i) {
        const auto c = changes.find(i);
        s += block(i, c == changes.end() ? std::map<std::string, std::string>{} : c->second);
    }
    return s + "</fpmx>\r\n";
}

BatchTest::BatchTest(const simdisk::DiskSpec& spec) : FunctionWindowTest(spec)
{
    registerBatchWindows();
    fiinvoice::registerModuleWindow("w_plkj_plkj_czjg", [this] {
        auto w = std::make_unique<fwtest::Probe<w_plkj_plkj_czjg>>(w_plkj_plkj_czjg::kBatch);
        w->act = [this](w_plkj_plkj_czjg& r) { readResult(r); };
        return w;
    });
    // The invoice editor is another window's: a stand-in records how it was opened.
    fiinvoice::registerModuleWindow(kPlkjFpmxClass, [this] {
        struct Recorder : rt::Window {
            BatchTest* t;
            explicit Recorder(BatchTest* test) : rt::Window("w_plkj_fpmx"), t(test) {}
            long open() override
            {
                if (const auto* m = std::any_cast<str_plkj_fpmx_msg>(&parm())) {
                    t->edits.push_back(*m);
                    if (t->inEditor) t->inEditor(*m);
                }
                rt::close(*this);
                return 0;
            }
        };
        return std::make_unique<Recorder>(this);
    });
}

void BatchTest::readResult(w_plkj_plkj_czjg& r)
{
    ++resultOpenings;
    shown.clear();
    const rt::DataWindowDef& def = r.dw_data.store().def();
    for (long row = 1; row <= r.dw_data.rowcount(); ++row) {
        Line l;
        for (const rt::ColumnDef& c : def.columns) {
            const rt::Value v = r.dw_data.getitem(row, c.name);
            l[c.name] = v.isNull() ? "" : c.type == rt::ColType::Decimal ? v.toDecimal().format("0.00") : v.toString();
        }
        shown.push_back(l);
    }
    if (inResult) inResult(r);
}

BatchTest::~BatchTest()
{
    fiinvoice::unregisterModuleWindow("w_plkj_plkj_czjg");
    fiinvoice::unregisterModuleWindow(kPlkjFpmxClass);
}

std::string BatchTest::writeFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path p = install / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

bool BatchTest::withWindow(std::function<void(w_plkj_plkj&)> act)
{
    fwtest::Probe<w_plkj_plkj> w;
    w.act = std::move(act);
    rt::open(w);
    return w.acted;
}

void BatchTest::importInto(w_plkj_plkj& w, const std::string& path) { ASSERT_TRUE(w.importFile(path)); }

void BatchTest::issueAll(w_plkj_plkj& w)
{
    w.pb_select_all_clicked();
    boxes.queueAnswer(1);
    w.pb_make_clicked();
}

std::string BatchTest::issueOneAfter(const std::function<void(const std::string& disk)>& fault)
{
    const std::string path = writeFile("one.xml", gbk(sampleFile(1)));
    std::string tick;
    withWindow([&](w_plkj_plkj& w) {
        importInto(w, path);
        fault(disks.taxControl());
        issueAll(w);
        tick = w.dw_data.getitemstring(1, "xzbz");
    });
    return tick;
}

} // namespace batchtest

// The issuing window's pickers open the catalogue lists of the module
// program by class name and take the picked row back.
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "tests/functions/function_window_fixture.h"

using namespace fifunctions;
using namespace fwtest;

namespace {

struct PickFromIssuing : FunctionWindowTest {
    PickFromIssuing() : FunctionWindowTest(stockedDisk())
    {
        addTaxpayer("01", "甲公司", "440300000000000001");
        addTaxpayer("02", "乙公司", "440300000000000002");
        addFeeItem("01", "运费");
        addFeeItem("02", "装卸费");
        // The lists the pickers open tick a row as the clerk does, then close.
        for (const CatalogueKind* kind : {&taxpayerCatalogue(), &feeItemCatalogue()})
            fiinvoice::registerModuleWindow(kind->listClass, [this, kind] {
                auto w = std::make_unique<Probe<w_cyxx_lb>>(*kind);
                w->act = [this](w_cyxx_lb& list) {
                    parms.push_back(*std::any_cast<std::string>(&list.parm()));
                    list.dw_data_clicked(2);
                    list.pb_ok.clicked();
                };
                return w;
            });
    }
    std::vector<std::string> parms;
};

} // namespace

TEST_F(PickFromIssuing, ConsigneeAndFeeItemComeBackFromTheLists)
{
    Probe<w_dzkj_zskj> w;
    w.act = [&](w_dzkj_zskj& z) {
        z.dw_data1_clicked(1, "b_shr");
        EXPECT_EQ(z.dw_data1.getitemstring(1, "shrmc"), "乙公司");
        EXPECT_EQ(z.dw_data1.getitemstring(1, "shrdm"), "440300000000000002");
        z.dw_data2_clicked(1, "b_xmmc");
        EXPECT_EQ(z.dw_data2.getitemstring(1, "xmmc"), "装卸费");
    };
    rt::open(w);
    EXPECT_TRUE(w.acted) << (messages().empty() ? std::string() : messages().back());
    EXPECT_EQ(parms, (std::vector<std::string>{"2", "01" + std::string(18, ' ') + "2"}));
    EXPECT_EQ(gstr_datastore.xzjg, 1);
    EXPECT_EQ(column(*gstr_datastore.ds_nsr, "xzbz"), (std::vector<std::string>{"0", "0"}));
}

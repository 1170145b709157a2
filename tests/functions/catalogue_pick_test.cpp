// The issuing window's pickers open the catalogue lists of the module
// program by class name and take the picked row back.
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "tests/functions/function_window_fixture.h"

#include <QTest>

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

namespace {

QWidget* viewportOf(rt::DataWindow& dw) { return dw.widget()->findChild<QWidget*>("qt_scrollarea_viewport"); }

// Where a layout object lies in a row, found along the line of a field beside it.
QPoint objectBeside(rt::DataWindow& dw, const char* object, const char* beside, long row = 1)
{
    const int y = dw.cellRect(row, dw.store().columnNumber(beside)).center().y();
    for (int x = 0; x < dw.widget()->width(); ++x)
        if (dw.objectAt(QPoint(x, y)) == std::pair<long, std::string>{row, object}) return {x + 2, y};
    ADD_FAILURE() << object << " not found";
    return {};
}

struct PickByMouse : FunctionWindowTest {
    PickByMouse() : FunctionWindowTest(stockedDisk())
    {
        addTaxpayer("01", "甲公司", "440300000000000001");
        addTaxpayer("02", "乙公司", "440300000000000002");
        addTaxpayer("03", "丙公司", "440300000000000003");
    }
    ~PickByMouse() override { fiinvoice::unregisterModuleWindow(taxpayerCatalogue().listClass); }
};

} // namespace

TEST_F(PickByMouse, TheTickBoxTakesTheClickAndTheFormStaysInView)
{
    std::vector<std::string> marksSeen;
    bool formShown = false;
    w_dzkj_zskj* form = nullptr;
    fiinvoice::registerModuleWindow(taxpayerCatalogue().listClass, [&] {
        auto w = std::make_unique<Probe<w_cyxx_lb>>(taxpayerCatalogue());
        w->act = [&](w_cyxx_lb& list) {
            formShown = form && form->visible();
            rt::DataWindow& grid = list.dw_data;
            auto tickBox = [&](long row) { return grid.cellRect(row, grid.store().columnNumber("xzbz")).center(); };
            auto click = [&](QPoint at) {
                QTest::mouseClick(viewportOf(grid), Qt::LeftButton, {}, at);
                std::string marks;
                for (long r = 1; r <= grid.rowcount(); ++r) marks += grid.getitemstring(r, "xzbz");
                marksSeen.push_back(marks);
            };
            click(tickBox(1));
            click(tickBox(1));    // and off again
            click(grid.cellRect(3, grid.store().columnNumber("nsrmc")).center());
            click(tickBox(3));
            click(tickBox(2));
            list.pb_ok.clicked();
        };
        return w;
    });
    Probe<w_dzkj_zskj> w;
    w.act = [&](w_dzkj_zskj& z) {
        form = &z;
        QTest::mouseClick(viewportOf(z.dw_data1), Qt::LeftButton, {}, objectBeside(z.dw_data1, "b_fhr", "fhrmc"));
    };
    rt::open(w);
    ASSERT_TRUE(w.acted);
    EXPECT_EQ(marksSeen, (std::vector<std::string>{"100", "000", "001", "000", "010"}));
    EXPECT_TRUE(formShown) << "the issuing form stays on screen behind the catalogue";
    EXPECT_EQ(w.dw_data1.getitemstring(1, "fhrmc"), "乙公司");
    EXPECT_EQ(w.dw_data1.getitemstring(1, "fhrdm"), "440300000000000002");
}

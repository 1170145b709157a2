// The printed-invoice layouts: the invoice's objects in the boxes of the
// pre-printed form, and a test page that shows only the frame.
#include "invoice/invoice_layouts.h"
#include "runtime/datastore.h"
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>


namespace {

// A sample row and the texts the printing code sets, placeholders cleared.
void fill(rt::DataStore& ds)
{
    const long r = ds.insertrow(0);
    ds.setitem(r, "jddm", "144031100001");
    ds.setitem(r, "jdhm", "00000042");
    ds.setitem(r, "jqbh", "661000000001");
    ds.setitem(r, "swjgdm", "14403000000");
    ds.setitem(r, "hjje", rt::Decimal::fromString("98765.43"));
    ds.setitem(r, "tphm", "77777777");
    std::string spec;
    for (int n = 1; n <= 18; ++n) {
        const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
        spec += "t_xmmc_" + nn + ".text='' t_je_" + nn + ".text='' ";
    }
    spec += "t_year.text='2013' t_xmmc_05.text='FREIGHT' t_je_05.text='1000.00' t_hjje.text='1250.00'";
    ASSERT_EQ(ds.modify(spec), "");
}

bool inside(const pdfwords::Word& w, const pdfwords::Box& b)
{
    const double slack = 2.0;
    return w.xMin >= b.left - slack && w.xMax <= b.right + slack && w.yMin >= b.top - slack &&
           w.yMax <= b.bottom + slack;
}

} // namespace

TEST(PrintedInvoice, ObjectsLandInTheirBoxes)
{
    rt::ensureApplication();
    const fitest::TempFolder dir("fi_layouts_");
    rt::DataStore ds(fiinvoice::d_dzkj_fpmx_print());
    fill(ds);
    const std::string pdf = dir.string() + "/invoice.pdf";
    ASSERT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(pdf)), 1);
    const pdfwords::Document doc = pdfwords::read(pdf);
    ASSERT_EQ(doc.pageSizes.size(), 1u);

    struct Expect {
        const char* word;
        int x, y, w, h;
    };
    const Expect placed[] = {
        {"144031100001", 146, 8, 677, 68},   // jddm
        {"00000042", 146, 88, 677, 68},      // jdhm
        {"661000000001", 2665, 1612, 814, 76},  // jqbh, centred
        {"14403000000", 567, 2088, 1138, 76},   // swjgdm
        {"FREIGHT", 841, 1172, 338, 56},     // fee line 5: second row, middle pair
        {"1000.00", 1184, 1172, 329, 56},
        {"1250.00", 402, 1612, 800, 76},     // t_hjje
    };
    for (const Expect& e : placed) {
        SCOPED_TRACE(e.word);
        const pdfwords::Word* w = doc.find(e.word);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(inside(*w, pdfwords::pointsOf(110, 96, e.x, e.y, e.w, e.h)))
            << w->xMin << "," << w->yMin << " " << w->xMax << "," << w->yMax;
    }
    // Columns the form does not print stay off the paper; so do the captions.
    for (const char* hidden : {"98765.43", "77777777", "开票日期：", "Jddm:"}) EXPECT_EQ(doc.find(hidden), nullptr) << hidden;
}

TEST(PrintedInvoice, TheTestPagePrintsOnlyTheFrame)
{
    rt::ensureApplication();
    const fitest::TempFolder dir("fi_layouts_");
    rt::DataStore ds(fiinvoice::d_dzkj_fpmx_test());
    fill(ds);
    const std::string pdf = dir.string() + "/test.pdf";
    ASSERT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(pdf)), 1);
    const pdfwords::Document doc = pdfwords::read(pdf);
    ASSERT_EQ(doc.pageSizes.size(), 1u);
    EXPECT_TRUE(doc.words.empty()) << doc.words.front().text;
    EXPECT_EQ(ds.describe("l_1.visible"), "1");
    EXPECT_EQ(ds.describe("jddm.visible"), "0");
}

TEST(PrintedInvoice, EveryNamedObjectOfThePrintingCodeExists)
{
    const auto def = fiinvoice::d_dzkj_fpmx_print();
    std::vector<std::string> names = {"t_year", "t_month", "t_day", "t_hjje", "t_slv", "t_se", "t_jshj_dx",
                                      "t_jshj_xx", "p_rmb", "cyrmc", "spfmc", "shrmc", "fhrmc", "swjgmc", "czch",
                                      "ccdw", "bz", "l_1", "l_4", "t_1", "jddm_t", "date3_t", "date3"};
    for (int i = 1; i <= 4; ++i) names.push_back("t_skm_0" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("t_fyxm_0" + std::to_string(i)), names.push_back("t_fyje_0" + std::to_string(i));
    for (int i = 1; i <= 18; ++i) {
        const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
        names.push_back("t_xmmc_" + nn);
        names.push_back("t_je_" + nn);
    }
    for (const std::string& n : names) EXPECT_NE(def->findObject(n), nullptr) << n;
    EXPECT_EQ(def->columns.size(), 60u);
    EXPECT_EQ(def->objects.size(), 184u);
    const rt::ObjectDef* fee18 = def->findObject("t_je_18");
    EXPECT_EQ(fee18->x, 1874);
    EXPECT_EQ(fee18->y, 1492);
    EXPECT_EQ(def->findObject("t_slv0")->text, "%");
    EXPECT_EQ(def->findObject("p_rmb")->picture, ".\\image\\p_标识符号.bmp");
}

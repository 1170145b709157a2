// Print layouts rendered to PDF: texts in their boxes, paper and margins.
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"

#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>


namespace {

using rt::ColumnDef;
using rt::ObjectDef;

constexpr int kLeft = 110, kTop = 96;

rt::DataWindowDefPtr invoiceDef()
{
    rt::DataWindowDef d{
        .name = "d_test_print",
        .columns = {ColumnDef::text("jddm", 100), ColumnDef::decimal("hjje", 2)},
        .presentation = rt::Presentation::Freeform,
        .bands = {{"header", 0}, {"detail", 1800}, {"summary", 0}, {"footer", 0}},
        .objects = {
            ObjectDef::label("t_title", "detail", "运输发票", 1000, 40, 1200, 100).withFont({"宋体", 14}).aligned(rt::Align::Center),
            ObjectDef::column("jddm", "detail", 146, 300, 677, 68).withFont({"Courier New", 11}),
            ObjectDef::column("hjje", "detail", 1800, 500, 800, 76).withFont({"Courier New", 12}).aligned(rt::Align::Right),
            ObjectDef::compute("c_page", "detail", "'P' + string(page()) + '/' + string(pagecount())", 146, 700, 600, 60),
            ObjectDef::label("t_hidden", "detail", "HIDDEN", 146, 900, 600, 60).hidden(),
            ObjectDef::label("t_below", "detail", "BELOW", 146, 2000, 600, 60),   // under the band's edge
            ObjectDef::line("l_1", "detail", 32, 176, 3520, 176),
        },
    };
    d.objects[2].format = "###,##0.00";
    d.print.paperSize = 256;
    d.print.customWidth = 2410;    // 241 mm
    d.print.customHeight = 1400;   // 140 mm
    d.print.marginLeft = kLeft;
    d.print.marginTop = kTop;
    d.print.marginRight = 110;
    d.print.marginBottom = 96;
    return rt::makeDef(std::move(d));
}

class PrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        pdf = dir.string() + "/out.pdf";
    }
    fitest::TempFolder dir{"fi_gui_"};
    std::string pdf;
};

void expectInside(const pdfwords::Word* w, const pdfwords::Box& b)
{
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->xMin, b.left - 1.5) << w->text;
    EXPECT_LE(w->xMax, b.right + 1.5) << w->text;
    EXPECT_GE(w->yMin, b.top - 1.5) << w->text;
    EXPECT_LE(w->yMax, b.bottom + 2.5) << w->text;
}

TEST_F(PrintLayoutTest, TextsLandInTheirBoxesOnCustomPaper)
{
    rt::DataStore ds(invoiceDef());
    for (const char* code : {"3300061140", "3300061141"}) {
        const long r = ds.insertrow(0);
        ds.setitem(r, "jddm", code);
        ds.setitem(r, "hjje", rt::Decimal::fromString("1234.5"));
    }
    ASSERT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(pdf)), 1);
    const auto doc = pdfwords::read(pdf);

    // One row a page on 241 x 140 mm paper.
    ASSERT_EQ(doc.pageSizes.size(), 2u);
    EXPECT_NEAR(doc.pageSizes[0].first, 241 / 25.4 * 72, 1.0);
    EXPECT_NEAR(doc.pageSizes[0].second, 140 / 25.4 * 72, 1.0);

    expectInside(doc.find("运输发票", 1), pdfwords::pointsOf(kLeft, kTop, 1000, 40, 1200, 100));
    const auto* code = doc.find("3300061140", 1);
    expectInside(code, pdfwords::pointsOf(kLeft, kTop, 146, 300, 677, 68));
    EXPECT_NEAR(code->xMin, pdfwords::pointsOf(kLeft, kTop, 146, 300, 0, 0).left, 1.5);   // left-aligned
    const auto* amount = doc.find("1,234.50", 1);
    const auto amountBox = pdfwords::pointsOf(kLeft, kTop, 1800, 500, 800, 76);
    expectInside(amount, amountBox);
    EXPECT_NEAR(amount->xMax, amountBox.right, 2.0);                                      // right-aligned
    const auto* title = doc.find("运输发票", 1);
    const auto titleBox = pdfwords::pointsOf(kLeft, kTop, 1000, 40, 1200, 100);
    EXPECT_NEAR((title->xMin + title->xMax) / 2, (titleBox.left + titleBox.right) / 2, 2.0);  // centred

    // The second row on the second page, at the same place; page() counts.
    expectInside(doc.find("3300061141", 2), pdfwords::pointsOf(kLeft, kTop, 146, 300, 677, 68));
    EXPECT_NE(doc.find("P1/2", 1), nullptr);
    EXPECT_NE(doc.find("P2/2", 2), nullptr);
    EXPECT_EQ(doc.find("3300061141", 1), nullptr);
    // Hidden objects and objects under the band's edge never print.
    EXPECT_EQ(doc.find("HIDDEN"), nullptr);
    EXPECT_EQ(doc.find("BELOW"), nullptr);
}

TEST_F(PrintLayoutTest, MarginsAndModifiedObjectsMoveThePrint)
{
    rt::DataStore ds(invoiceDef());
    ds.setitem(ds.insertrow(0), "jddm", "3300061140");
    ASSERT_EQ(ds.modify("datawindow.print.margin.left=500 datawindow.print.margin.top=200 t_title.text='改后' t_title.x=1400"), "");
    ASSERT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(pdf)), 1);
    const auto doc = pdfwords::read(pdf);
    expectInside(doc.find("3300061140"), pdfwords::pointsOf(500, 200, 146, 300, 677, 68));
    expectInside(doc.find("改后"), pdfwords::pointsOf(500, 200, 1400, 40, 1200, 100));
    EXPECT_EQ(doc.find("运输发票"), nullptr);
}

TEST_F(PrintLayoutTest, PrintFailsWithoutAPrinterOrAWritablePlace)
{
    rt::DataStore ds(invoiceDef());
    ds.insertrow(0);
    EXPECT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::printer("no such printer")), -1);
    EXPECT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(dir.string() + "/missing/out.pdf")), -1);
}

} // namespace

namespace {

// A list with a page header, one group by invoice kind with its own header
// and trailer, and a grand total.
rt::DataWindowDefPtr listDef()
{
    rt::DataWindowDef d{
        .name = "d_test_list",
        .columns = {ColumnDef::text("fplx", 10), ColumnDef::text("fphm", 10), ColumnDef::decimal("je", 2)},
        .presentation = rt::Presentation::Tabular,
        .bands = {{"header", 100}, {"header.1", 80}, {"detail", 80}, {"trailer.1", 80}, {"summary", 80}, {"footer", 80}},
        .groups = {{.level = 1, .columns = {"fplx"}}},
        .objects = {
            ObjectDef::label("t_head", "header", "发票清单", 100, 10, 800, 70),
            ObjectDef::compute("c_kind", "header.1", "'KIND' + fplx", 100, 5, 800, 70),
            ObjectDef::column("fphm", "detail", 100, 5, 600, 70),
            ObjectDef::compute("c_sum", "trailer.1", "'SUM' + string(sum(je for group 1))", 100, 5, 800, 70),
            ObjectDef::compute("c_total", "summary", "'TOTAL' + string(sum(je for all))", 100, 5, 800, 70),
            ObjectDef::compute("c_pg", "footer", "'PG' + string(page())", 100, 5, 600, 70),
        },
    };
    d.print.paperSize = 256;
    d.print.customWidth = 1000;   // 100 x 60 mm: room for a few bands a page
    d.print.customHeight = 600;
    return rt::makeDef(std::move(d));
}

TEST_F(PrintLayoutTest, GroupsHeadersTrailersAndPagesFlowInOrder)
{
    rt::DataStore ds(listDef());
    const char* rows[][3] = {{"A", "N001", "1"}, {"A", "N002", "2"}, {"B", "N003", "4"}, {"B", "N004", "8"}, {"B", "N005", "16"}};
    for (auto& r : rows) {
        const long n = ds.insertrow(0);
        ds.setitem(n, "fplx", r[0]);
        ds.setitem(n, "fphm", r[1]);
        ds.setitem(n, "je", rt::Decimal::fromString(r[2]));
    }
    ASSERT_EQ(rt::PrintLayout(ds).print(rt::PrintTarget::pdf(pdf)), 1);
    const auto doc = pdfwords::read(pdf);
    ASSERT_GE(doc.pageSizes.size(), 2u);
    // Reading order across pages, top to bottom.
    std::vector<std::string> order;
    for (const auto& w : doc.words)
        if (w.text != "发票清单" && w.text.rfind("PG", 0) != 0) order.push_back(w.text);
    EXPECT_EQ(order, (std::vector<std::string>{"KINDA", "N001", "N002", "SUM3", "KINDB", "N003", "N004", "N005", "SUM28", "TOTAL31"}));
    // The page header and footer on every page, page() counting.
    for (size_t p = 1; p <= doc.pageSizes.size(); ++p) {
        EXPECT_NE(doc.find("发票清单", static_cast<int>(p)), nullptr) << p;
        EXPECT_NE(doc.find("PG" + std::to_string(p), static_cast<int>(p)), nullptr) << p;
    }
    // Nothing runs into the footer: every band above it ends before it starts.
    const double footerTop = 600 / 254.0 * 72 - pdfwords::pointsOf(0, 0, 0, 80, 0, 0).top;
    for (const auto& w : doc.words)
        if (w.text.rfind("PG", 0) != 0) {
            EXPECT_LE(w.yMax, footerTop + 1) << w.text;
        }
}

} // namespace

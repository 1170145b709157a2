// Paper numbers of a data window's print properties become the page sizes
// Qt prints on.
#include "runtime/datastore.h"
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"

#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

rt::DataWindowDefPtr def()
{
    rt::DataWindowDef d;
    d.name = "d_test_paper";
    d.columns = {rt::ColumnDef::text("a", 4)};
    return rt::makeDef(d);
}

QPageSize::PageSizeId pageFor(rt::DataStore& ds, int paper)
{
    EXPECT_EQ(ds.modify("DataWindow.Print.Paper.Size\t\t= " + std::to_string(paper)), "");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    rt::PrintLayout(ds).setUpPrinter(printer);
    return printer.pageLayout().pageSize().id();
}

} // namespace

TEST(PaperSizes, WindowsNumbersMapToQtPages)
{
    rt::ensureApplication();
    rt::DataStore ds(def());
    struct Case {
        int paper;
        QPageSize::PageSizeId id;
    } cases[] = {
        {1, QPageSize::Letter}, {5, QPageSize::Legal},    {8, QPageSize::A3},
        {9, QPageSize::A4},     {11, QPageSize::A5},      {12, QPageSize::JisB4},
        {13, QPageSize::JisB5}, {20, QPageSize::Comm10E}, {27, QPageSize::DLE},
        {28, QPageSize::C5E},   {0, QPageSize::A4},       // a file has no paper of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        EXPECT_EQ(pageFor(ds, c.paper), c.id);
    }
    // Every number up to 41 is a page of its own, never the fallback.
    EXPECT_EQ(pageFor(ds, 14), QPageSize::FanFoldGermanLegal);   // Folio, 8.5 x 13 in
    for (int n = 1; n <= 41; ++n) {
        if (n == 9 || n == 10) continue;   // A4 and A4 small
        EXPECT_NE(pageFor(ds, n), QPageSize::A4) << n;
    }
}

TEST(PaperSizes, UnknownNumbersAreRefusedByModify)
{
    rt::DataStore ds(def());
    for (const char* bad : {"42", "-1", "255", "x"})
        EXPECT_NE(ds.modify(std::string("DataWindow.Print.Paper.Size = ") + bad), "") << bad;
    EXPECT_EQ(ds.modify("DataWindow.Print.Paper.Size = 256"), "");
    EXPECT_EQ(ds.describe("DataWindow.Print.Paper.Size"), "256");
}

// The spreadsheet export: workbooks read back from the .xlsx file (sheet,
// strings and styles), and the dialogs and questions around the save.
#include "installation_fixture.h"

#include "runtime/default_program.h"
#include "runtime/dwdef.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "runtime/text.h"
#include "services/control_adapter.h"
#include "services/nvo_auxifunc.h"
#include "services/spreadsheet_export.h"
#include "tests/support/export_dialogs.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using fitest::readXlsx;

namespace {

// One packed header item: its GBK length in 4 characters, then the text.
std::string item(const std::string& text)
{
    std::string field = std::to_string(rt::lena(text));
    field.append(4 - field.size(), ' ');
    return field + text;
}

rt::DataWindowDefPtr listDef()
{
    rt::DataWindowDef d;
    d.name = "d_test_invoice_list";
    d.columns = {
        rt::ColumnDef::text("jddm", 12),     rt::ColumnDef::text("jdhm", 8),   rt::ColumnDef::datetime("kprq"),
        rt::ColumnDef::decimal("hjje", 2),   rt::ColumnDef::decimal("se", 2),  rt::ColumnDef::text("fpbz", 1),
        rt::ColumnDef::text("dkbz", 1),      rt::ColumnDef::text("bz", 20),    rt::ColumnDef::integer("xh"),
        rt::ColumnDef::text("yhmc", 20),     rt::ColumnDef::date("zfrq"),
    };
    int x = 0;
    auto col = [&](const char* name, const char* heading, int width, bool visible = true) {
        d.objects.push_back(rt::ObjectDef::label(std::string(name) + "_t", "header", heading, x, 0, width, 60));
        auto o = rt::ObjectDef::column(name, "detail", x, 0, width, 60);
        o.visible = visible;
        d.objects.push_back(o);
        x += width;
    };
    col("jddm", "发票代码", 350);
    col("jdhm", "发票号码", 280);
    col("kprq", "开票日期", 420);
    col("hjje", "合计金额", 350);
    col("se", "税额", 350, false);      // hidden: not exported
    col("fpbz", "发票状态", 210);
    col("dkbz", "抵扣标志", 210);
    d.objects.push_back(rt::ObjectDef::column("bz", "header", 0, 0, 300, 60));   // not in the detail band
    col("xh", "序号", 140);
    // yhmc has no layout objects at all; zfrq a column but no heading.
    d.objects.push_back(rt::ObjectDef::column("zfrq", "detail", x, 0, 350, 60));
    d.objects.push_back(rt::ObjectDef::compute("hjje_sum", "summary", "sum(hjje for all)", 1050, 0, 350, 60));
    d.objects.push_back(rt::ObjectDef::compute("se_sum", "summary", "sum(se for all)", 1400, 0, 350, 60));
    return rt::makeDef(d);
}

struct SpreadsheetExport : InstallationTest, ScriptedExportDialogs {
    void addRow(const char* jdhm, const rt::DateTime& kprq, const char* hjje, const char* fpbz, const char* dkbz)
    {
        const long r = list.insertrow(0);
        list.setitem(r, "jddm", "0100082140");
        list.setitem(r, "jdhm", jdhm);
        list.setitem(r, "kprq", kprq);
        list.setitem(r, "hjje", rt::Decimal::fromString(hjje));
        list.setitem(r, "se", rt::Decimal::fromString("1"));
        list.setitem(r, "fpbz", fpbz);
        list.setitem(r, "dkbz", dkbz);
        list.setitem(r, "bz", "header text");
        list.setitem(r, "xh", static_cast<long>(r));
        list.setitem(r, "yhmc", "张三");
    }
    void fill()
    {
        addRow("00000001", rt::DateTime(rt::Date(2009, 3, 5), rt::Time(14, 7, 9)), "1250.5", "0", "0");
        addRow("00000002", rt::DateTime(rt::Date(2009, 3, 6), rt::Time()), "-20", "2", "1");
        addRow("00000003", rt::DateTime(rt::Date(2009, 12, 31), rt::Time()), "0.25", "1", "7");
        addRow("00000004", rt::DateTime(rt::Date(2010, 1, 1), rt::Time()), "3", "9", "");
        list.setitem(4, "kprq", rt::Value());
        list.setitem(4, "zfrq", rt::Date(2010, 2, 3));
    }
    std::string target(const char* name = "list.xlsx") const { return (dir / name).string(); }
    bool exportList(const rt::Value& title, const std::string& param)
    {
        return aux.of_saveto_excel(list, title.isNull() ? std::nullopt : std::optional(title.toString()), param);
    }
    std::vector<std::string> folder() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        return names;
    }

    rt::DataStore list{listDef()};
    nvo_auxifunc aux;
};

} // namespace

TEST_F(SpreadsheetExport, FinishedLayout)
{
    fill();
    files.queueAnswer(target());
    messages.queueAnswer(2);   // do not look at it now
    const std::string param = item("开具起始日期：") + item("2009-03-01") + item("发票状态：") + item("全部") +
                              item("开票人：") + item("张三");
    ASSERT_TRUE(exportList(rt::Value("  发票查询  "), param));

    ASSERT_EQ(files.calls().size(), 1u);
    EXPECT_EQ(files.calls()[0].title, "保存文件");
    EXPECT_EQ(files.calls()[0].defaultExtension, "xlsx");
    EXPECT_EQ(files.calls()[0].filter, "Excel文件(*.xlsx),*.xlsx");
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "数据已经保存成功，是否现在查看保存结果？");
    EXPECT_EQ(messages.lastCall().defaultButton, 2);
    EXPECT_TRUE(viewer.opened.empty());
    EXPECT_EQ(folder(), (std::vector<std::string>{"list.xlsx"}));

    const auto sheet = readXlsx(target());
    ASSERT_TRUE(sheet);
    // Kept: jddm jdhm kprq hjje fpbz dkbz xh yhmc zfrq (se hidden, bz in the header band).
    EXPECT_EQ(sheet->lastColumn, 9);
    EXPECT_EQ(sheet->lastRow, 10);

    EXPECT_EQ(sheet->text("A1"), "发票查询");
    EXPECT_TRUE(sheet->at("A1")->style.bold);
    EXPECT_EQ(sheet->at("A1")->style.size, 24);
    // The pairs under the title, in the reverse of their order in the text.
    EXPECT_EQ(sheet->row(2)[0], "开票人：");
    EXPECT_EQ(sheet->row(2)[1], "张三");
    EXPECT_EQ(sheet->row(3)[0], "发票状态：");
    EXPECT_EQ(sheet->row(4)[0], "开具起始日期：");
    EXPECT_EQ(sheet->row(4)[1], "2009-03-01");
    for (const char* ref : {"A2", "B2"}) {
        EXPECT_TRUE(sheet->at(ref)->style.italic) << ref;
        EXPECT_EQ(sheet->at(ref)->style.size, 10) << ref;
    }
    EXPECT_EQ(sheet->at("A2")->style.align, "right");
    EXPECT_EQ(sheet->at("B2")->style.align, "left");
    EXPECT_EQ(sheet->merges, (std::vector<std::string>{"A1:I1", "B2:I2", "B3:I3", "B4:I4"}));

    EXPECT_EQ(sheet->row(5), (std::vector<std::string>{"发票代码", "发票号码", "开票日期", "合计金额", "发票状态",
                                                       "抵扣标志", "序号", "!", "!"}));
    EXPECT_TRUE(sheet->at("A5")->style.bold);

    // Codes stay text; dates and decimals are numbers with the two formats.
    EXPECT_EQ(sheet->text("A6"), "0100082140");
    EXPECT_FALSE(sheet->at("A6")->isNumber);
    const auto* date = sheet->at("C6");
    EXPECT_TRUE(date->isNumber);
    EXPECT_EQ(date->text.substr(0, 5), "39877");   // 2009-03-05
    EXPECT_EQ(date->style.numberFormat, "yyyy-m-d");
    EXPECT_EQ(sheet->text("C9"), "");              // a null date stays empty
    EXPECT_EQ(sheet->at("I9")->style.numberFormat, "yyyy-m-d");
    EXPECT_EQ(sheet->text("I9"), "40212");         // a date column
    EXPECT_EQ(sheet->text("D6"), "1250.5");
    EXPECT_EQ(sheet->at("D6")->style.numberFormat, "0.00_   ");
    EXPECT_EQ(sheet->text("G7"), "2");
    EXPECT_TRUE(sheet->at("G7")->isNumber);
    EXPECT_EQ((std::vector<std::string>{sheet->text("E6"), sheet->text("E7"), sheet->text("E8"), sheet->text("E9")}),
              (std::vector<std::string>{"正数", "负数", "作废", ""}));
    EXPECT_EQ((std::vector<std::string>{sheet->text("F6"), sheet->text("F7"), sheet->text("F8"), sheet->text("F9")}),
              (std::vector<std::string>{"不抵扣", "抵扣", "", ""}));

    // Totals under the last row, bold; only hjje has a total among the kept columns.
    EXPECT_EQ(sheet->text("D10"), "1233.75");
    EXPECT_TRUE(sheet->at("D10")->style.bold);
    EXPECT_EQ(sheet->at("D10")->style.numberFormat, "0.00_   ");
    EXPECT_EQ(sheet->text("A10"), "");

    // Every cell centred and ruled, but for the pair rows' own alignment.
    for (const auto& [ref, cell] : sheet->cells) {
        EXPECT_TRUE(cell.style.bordered) << ref;
        const char r = ref.back();
        if (r != '2' && r != '3' && r != '4') {
            EXPECT_EQ(cell.style.align, "center") << ref;
        }
    }
    EXPECT_NEAR(sheet->widths.at(1), 10.71, 0.01);   // 350 / 35 characters (plus the cell padding)
    EXPECT_NEAR(sheet->widths.at(8), 12.71, 0.01);   // no width of its own
}

TEST_F(SpreadsheetExport, TitleAndParametersAreOptional)
{
    fill();
    struct Case {
        rt::Value title;
        std::string param;
        int headingRow;
    } cases[] = {
        {rt::Value(), "", 1},
        {rt::Value("   "), "0   ", 1},
        {rt::Value("T"), "", 2},
        {rt::Value(), item("甲：") + item("1") + item("乙："), 3},   // a label without value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        fs::remove(target());
        files.queueAnswer(target());
        messages.queueAnswer(2);   // do not look at it now
        ASSERT_TRUE(exportList(c.title, c.param));
        const auto sheet = readXlsx(target());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text("A" + std::to_string(c.headingRow)), "发票代码");
    }
    const auto sheet = readXlsx(target());
    EXPECT_EQ(sheet->text("A1"), "乙：");
    EXPECT_EQ(sheet->text("B1"), "");
    EXPECT_EQ(sheet->text("A2"), "甲：");
}

TEST_F(SpreadsheetExport, SingleColumnKeepsLabelAndValue)
{
    rt::DataWindowDef d;
    d.name = "d_test_one_column";
    d.columns = {rt::ColumnDef::text("jdhm", 8)};
    rt::DataStore one(rt::makeDef(d));
    one.setitem(one.insertrow(0), "jdhm", "00000001");
    files.queueAnswer(target());
    messages.queueAnswer(2);
    ASSERT_TRUE(aux.of_saveto_excel(one, std::string("标题"), item("开票人：") + item("张三")));
    const auto sheet = readXlsx(target());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text("A1"), "标题");
    EXPECT_EQ(sheet->text("A2"), "开票人：");
    EXPECT_EQ(sheet->text("B2"), "张三");
    EXPECT_TRUE(sheet->merges.empty());
    EXPECT_EQ(sheet->text("A4"), "00000001");
}

TEST_F(SpreadsheetExport, EmptyListStopsBeforeTheDialog)
{
    EXPECT_FALSE(exportList(rt::Value("T"), ""));
    EXPECT_TRUE(files.calls().empty());
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "提示信息");
    EXPECT_EQ(messages.lastCall().text, "没有找到符合条件的数据！");
}

TEST_F(SpreadsheetExport, CancelledDialogWritesNothing)
{
    fill();
    files.queueAnswer(std::nullopt);
    EXPECT_FALSE(exportList(rt::Value("T"), ""));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_TRUE(folder().empty());
}

TEST_F(SpreadsheetExport, ExistingFileKeptUnlessTheClerkAgrees)
{
    fill();
    writeFile("list.xlsx", "old workbook");
    files.queueAnswer(target());
    messages.queueAnswer(2);
    EXPECT_FALSE(exportList(rt::Value("T"), ""));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, target() + " 已经存在，是否覆盖？");
    EXPECT_EQ(messages.lastCall().buttons, rt::Buttons::YesNo);
    EXPECT_EQ(messages.lastCall().defaultButton, 2);
    EXPECT_EQ(readFile("list.xlsx"), "old workbook");

    files.queueAnswer(target());
    messages.queueAnswers({1, 1});   // replace it, then look at it
    EXPECT_TRUE(exportList(rt::Value("T"), ""));
    EXPECT_TRUE(readXlsx(target()));
    EXPECT_EQ(viewer.opened, (std::vector<std::string>{target()}));
}

TEST_F(SpreadsheetExport, FailedSaveLeavesTheOldFileWhole)
{
    fill();
    writeFile("list.xlsx", "old workbook");
    std::string seen;
    fiservices::setBeforeReplaceHook([&](const std::string& temp) {
        seen = temp;
        return false;
    });
    files.queueAnswer(target());
    messages.queueAnswer(1);
    EXPECT_FALSE(exportList(rt::Value("T"), ""));
    EXPECT_EQ(fs::path(seen).parent_path(), dir);   // written beside the target
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text, "保存数据失败");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_EQ(readFile("list.xlsx"), "old workbook");
    EXPECT_EQ(folder(), (std::vector<std::string>{"list.xlsx"}));   // no temporary file left
    EXPECT_TRUE(viewer.opened.empty());
}

TEST_F(SpreadsheetExport, UnwritableTargetFailsCleanly)
{
    fill();
    fs::create_directories(dir / "taken.xlsx");   // a folder where the file should go
    files.queueAnswer(target("taken.xlsx"));
    messages.queueAnswer(1);
    EXPECT_FALSE(exportList(rt::Value("T"), ""));
    EXPECT_EQ(messages.lastCall().text, "保存数据失败");
    EXPECT_TRUE(fs::is_directory(dir / "taken.xlsx"));
    EXPECT_TRUE(folder().empty());
}

TEST_F(SpreadsheetExport, DefaultExtensionIsAdded)
{
    fill();
    files.queueAnswer((dir / "report").string());
    messages.queueAnswer(2);
    EXPECT_TRUE(exportList(rt::Value("T"), ""));
    EXPECT_EQ(folder(), (std::vector<std::string>{"report.xlsx"}));
}

TEST_F(SpreadsheetExport, DataWindowExportsTheRowsItShows)
{
    rt::ensureApplication();
    struct Host : rt::Window {
        Host() : rt::Window("w_host") {}
    } host;
    rt::DataWindow dw(host, "dw_list");
    ASSERT_EQ(dw.setDataObject(listDef()), 1);
    for (const char* number : {"00000001", "00000002", "00000003"}) dw.setitem(dw.insertrow(0), "jdhm", number);
    dw.store().setfilter("jdhm <> '00000002'");
    dw.store().filter();
    files.queueAnswer(target());
    messages.queueAnswer(2);
    ASSERT_TRUE(svc::controls::of_saveto_excel(aux, dw, std::string(), std::string()));
    const auto sheet = readXlsx(target());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text("B2"), "00000001");
    EXPECT_EQ(sheet->text("B3"), "00000003");
    EXPECT_EQ(sheet->lastRow, 4);   // two rows and the totals
}

TEST(ExportHeader, ParserIsBounded)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::string packed;
        Pairs expected;
    } cases[] = {
        {"empty", "", {}},
        {"four bytes or fewer", "8   ", {}},
        {"one pair", item("开票人：") + item("张三"), {{"开票人：", "张三"}}},
        {"empty value", item("甲：") + item("") + item("乙：") + item("2"), {{"甲：", ""}, {"乙：", "2"}}},
        {"label without value", item("甲：") + item("1") + item("乙："), {{"甲：", "1"}, {"乙：", ""}}},
        {"length past the end", "9999abc", {{"abc", ""}}},
        {"no number", "x   ab", {{"", ""}}},
        {"no number then a pair", "x   " + item("a") + item("b"), {{"", "a"}, {"b", ""}}},
        {"splits a character", "3   张三", {{"张", ""}}},
        {"blanks around", "  " + item("a") + item("b") + "  ", {{"a", "b"}}},
        {"no UTF-8 text", item("a") + item("b") + "\xFF", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fiservices::parseExportHeader(c.packed), c.expected) << c.name;
}

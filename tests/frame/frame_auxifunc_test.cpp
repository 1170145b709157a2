// The frame's utility service: the installation folder from the registry,
// the report file under the frame's name, and the spreadsheet export with
// the frame's questions, its workbook read back from the file.
#include "frame_fixture.h"

#include "frame/nvo_auxifunc.h"
#include "runtime/default_program.h"
#include "runtime/dwdef.h"
#include "runtime/file_dialog.h"
#include "runtime/installation.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "services/module_globals.h"
#include "services/spreadsheet_export.h"
#include "services/utf16_units.h"
#include "tests/support/export_dialogs.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One packed parameter item: its length in characters, then the text.
std::string item(const std::string& text)
{
    std::string field = std::to_string(svc::toUnits(text).size());
    field.append(4 - field.size(), ' ');
    return field + text;
}

struct FrameUtility : FrameInstallation {
    void SetUp() override
    {
        FrameInstallation::SetUp();
        savedVersion = gs_database_version;
        gs_database_version = "13";
        ::setenv("FI_REGISTRY_FILE", (dir / "registry.ini").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("FI_REGISTRY_FILE");
        gs_database_version = savedVersion;
        FrameInstallation::TearDown();
    }
    std::string savedVersion;
    frm::nvo_auxifunc aux;
};

TEST_F(FrameUtility, InstallationFolderComesFromTheRegistryAsStored)
{
    EXPECT_EQ(aux.of_get_systemdir(), rt::installDir());   // no key: the frame's own folder
    const std::string key = rt::installKeyPath("13");
    EXPECT_EQ(key, "HKEY_LOCAL_MACHINE\\SOFTWARE\\tolvmern\\tolvmern13");
    const char* values[] = {"/opt/tolvmern/", "/opt/tolvmern", ""};
    for (const char* v : values) {
        ASSERT_TRUE(rt::registrySet(key, "installdir", v));
        EXPECT_EQ(aux.of_get_systemdir(), v);
    }
    // Another database version reads another key.
    gs_database_version = "14";
    EXPECT_EQ(aux.of_get_systemdir(), rt::installDir());
}

TEST_F(FrameUtility, ReportFileOfTheWorkedExample)
{
    const std::string after14 = "0123456789ABCD";
    aux.of_write_report(std::string("/somewhere/else"), std::string("A"), std::string("D"), rt::Date(2013, 7, 3),
                        std::string("C"), std::string("N"), std::string("ABC"), after14 + "ABD");
    const fs::path file = dir / "report" / "tolvA_20130703_D_C_N.txt";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists("/somewhere/else"));
    const std::string text = rt::fromGbk(readBytes(file));
    EXPECT_EQ(text.rfind("发票类型：A    开票日期：2013-07-03    税控盘编号：D    发票代码：C    发票号码：N\r\n\r\n\r\n\r\n\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("\r\n==      #\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n\r\n\r\nTOTAL = 1\r\n\r\n\r\n\r\n\r\n前：  ABC\r\n\r\n\r\n\r\n\r\n后：  " + after14 +
                        "ABD\r\n"),
              std::string::npos);

    // Written whole again by the next call for the same invoice.
    aux.of_write_report(std::nullopt, std::string("A"), std::string("D"), rt::Date(2013, 7, 3), std::string("C"),
                        std::string("N"), std::string(), std::string());
    const std::string again = rt::fromGbk(readBytes(file));
    EXPECT_NE(again.find("TOTAL = 0"), std::string::npos);
    EXPECT_EQ(again.find("ABC"), std::string::npos);

    // Name parts cannot leave report/, and a null part writes nothing.
    aux.of_write_report(std::nullopt, std::string("../x"), std::string("D"), rt::Date(2013, 7, 3), std::string("C"),
                        std::string("N"), std::string("1"), std::string("2"));
    EXPECT_TRUE(fs::exists(dir / "report" / "tolv---x_20130703_D_C_N.txt"));
    aux.of_write_report(std::nullopt, std::string("B"), std::nullopt, rt::Date(2013, 7, 3), std::string("C"),
                        std::string("N"), std::string("1"), std::string("2"));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir / "report")) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);
}

rt::DataWindowDefPtr listDef()
{
    rt::DataWindowDef d;
    d.name = "d_test_frame_list";
    d.columns = {rt::ColumnDef::text("fpdm", 12), rt::ColumnDef::text("fphm", 8), rt::ColumnDef::decimal("je", 2),
                 rt::ColumnDef::text("fpbz", 1)};
    int x = 0;
    auto col = [&](const char* name, const char* heading) {
        d.objects.push_back(rt::ObjectDef::label(std::string(name) + "_t", "header", heading, x, 0, 300, 60));
        d.objects.push_back(rt::ObjectDef::column(name, "detail", x, 0, 300, 60));
        x += 300;
    };
    col("fpdm", "发票代码");
    col("fphm", "发票号码");
    col("je", "金额");
    col("fpbz", "发票状态");
    d.objects.push_back(rt::ObjectDef::compute("je_sum", "summary", "sum(je for all)", 600, 0, 300, 60));
    return rt::makeDef(d);
}

struct FrameExport : FrameUtility, ScriptedExportDialogs {
    void fill()
    {
        const struct { const char* hm; const char* je; const char* bz; } rows[] = {
            {"00000001", "100.5", "0"}, {"00000002", "-20", "1"}};
        for (const auto& r : rows) {
            const long n = list.insertrow(0);
            list.setitem(n, "fpdm", "144031100001");
            list.setitem(n, "fphm", r.hm);
            list.setitem(n, "je", rt::Decimal::fromString(r.je));
            list.setitem(n, "fpbz", r.bz);
        }
    }
    std::string target() const { return (dir / "导出.xlsx").string(); }

    rt::DataStore list{listDef()};
};

TEST_F(FrameExport, TheSheetIsReadBackWithTheParameterCountedInCharacters)
{
    fill();
    files.queueAnswer(target());
    messages.queueAnswer(1);   // look at it now
    ASSERT_TRUE(aux.of_saveto_excel(list, std::string("  发票清单 "), item("开票人：") + item("张三")));
    ASSERT_EQ(files.calls().size(), 1u);
    EXPECT_EQ(files.calls()[0].title, "保存文件");
    EXPECT_EQ(files.calls()[0].defaultExtension, "xlsx");

    const auto sheet = fitest::readXlsx(target());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text("A1"), "发票清单");
    EXPECT_EQ(sheet->text("A2"), "开票人：");
    EXPECT_EQ(sheet->text("B2"), "张三");
    EXPECT_EQ(sheet->row(3), (std::vector<std::string>{"发票代码", "发票号码", "金额", "发票状态"}));
    EXPECT_EQ(sheet->text("B4"), "00000001");
    EXPECT_EQ(sheet->text("D4"), "正数发票");
    EXPECT_EQ(sheet->text("D5"), "作废发票");
    ASSERT_NE(sheet->at("C6"), nullptr);
    EXPECT_EQ(sheet->text("C6"), "80.5");

    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "数据已经保存成功，是否现在查看保存结果？");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::Exclamation);
    EXPECT_EQ(messages.lastCall().defaultButton, 2);
    EXPECT_EQ(viewer.opened, std::vector<std::string>{target()});
    // No temporary file is left behind, here or beside the target.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().find("temp"), std::string::npos);
}

TEST_F(FrameExport, QuestionsAndFailuresInTheFramesWords)
{
    // No rows: the message, no dialog.
    EXPECT_FALSE(aux.of_saveto_excel(list, std::string("T"), std::nullopt));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "提示信息");
    EXPECT_EQ(messages.lastCall().text, "没有找到符合条件的数据！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::Exclamation);
    EXPECT_TRUE(files.calls().empty());

    fill();
    writeFile("导出.xlsx", "old");
    messages.clear();
    // An existing file, No: it stays.
    files.queueAnswer(target());
    messages.queueAnswer(2);
    EXPECT_FALSE(aux.of_saveto_excel(list, std::string("T"), std::nullopt));
    EXPECT_EQ(messages.lastCall().text, target() + " 已经存在，是否覆盖？");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::Exclamation);
    EXPECT_EQ(readBytes(target()), "old");

    // Yes, but the workbook cannot be finished: the old file stays whole.
    messages.clear();
    files.queueAnswer(target());
    messages.queueAnswer(1);
    fiservices::setBeforeReplaceHook([](const std::string&) { return false; });
    EXPECT_FALSE(aux.of_saveto_excel(list, std::string("T"), std::nullopt));
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text, "保存数据失败");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_EQ(readBytes(target()), "old");
    fiservices::setBeforeReplaceHook(nullptr);

    // Yes, where what is in the way is no file.
    const fs::path folderInTheWay = dir / "folder.xlsx";
    fs::create_directories(folderInTheWay / "inside");
    messages.clear();
    files.queueAnswer(folderInTheWay.string());
    messages.queueAnswer(1);
    EXPECT_FALSE(aux.of_saveto_excel(list, std::string("T"), std::nullopt));
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text, "文件：" + folderInTheWay.string() +
                                            " 删除失败；\r\n请确定磁盘未满或未被写保护且文件未被使用！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_TRUE(fs::exists(folderInTheWay / "inside"));

    // Yes, where the old file cannot be replaced (the owner of the folder
    // could still do it, so only for another user).
    fs::create_directories(dir / "locked");
    const fs::path locked = dir / "locked" / "a.xlsx";
    std::ofstream(locked) << "kept";
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    messages.clear();
    files.queueAnswer(locked.string());
    messages.queueAnswer(1);
    const bool answered = aux.of_saveto_excel(list, std::string("T"), std::nullopt);
    fs::permissions(dir / "locked", fs::perms::owner_all);
    if (::geteuid() != 0) {
        EXPECT_FALSE(answered);
        EXPECT_EQ(messages.lastCall().text, "文件：" + locked.string() +
                                                " 删除失败；\r\n请确定磁盘未满或未被写保护且文件未被使用！");
        EXPECT_EQ(readBytes(locked), "kept");
    }
}

TEST(FrameExportHeader, LengthFieldsCountCharacters)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        std::string packed;
        Pairs expected;
    } cases[] = {
        {"Chinese pair", "4   开票人：2   张三", {{"开票人：", "张三"}}},
        {"odd count", "1   甲2   乙丙1   丁", {{"甲", "乙丙"}, {"丁", ""}}},
        {"past the end", "9   张三", {{"张三", ""}}},
        {"four or fewer", "2   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fiservices::parseExportHeader(c.packed, fiservices::HeaderCount::Characters), c.expected) << c.name;
}

} // namespace

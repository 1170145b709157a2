// An invoice list exported through the invoice services' hand-off with the
// module's installed spreadsheet export.
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "device/nvo_skpcmd_inherit.h"
#include "runtime/default_program.h"
#include "runtime/dwdef.h"
#include "runtime/file_dialog.h"
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace fs = std::filesystem;

TEST(SpreadsheetHandOff, InvoiceListReachesTheWorkbook)
{
    const fitest::TempFolder folder("fi_handoff_");
    const fs::path& dir = folder.path();
    const fs::path before = fs::current_path();

    rt::DataWindowDef d;
    d.name = "d_test_handoff";
    d.columns = {rt::ColumnDef::text("jdhm", 8), rt::ColumnDef::decimal("hjje", 2)};
    d.objects = {rt::ObjectDef::label("jdhm_t", "header", "发票号码", 0, 0, 280, 60),
                 rt::ObjectDef::column("jdhm", "detail", 0, 0, 280, 60),
                 rt::ObjectDef::label("hjje_t", "header", "合计金额", 280, 0, 350, 60),
                 rt::ObjectDef::column("hjje", "detail", 280, 0, 350, 60),
                 rt::ObjectDef::compute("hjje_sum", "summary", "sum(hjje for all)", 280, 0, 350, 60)};
    rt::DataStore list(rt::makeDef(d));
    for (const char* amount : {"100.10", "200.20"}) {
        const long r = list.insertrow(0);
        list.setitem(r, "jdhm", "0000000" + std::to_string(r));
        list.setitem(r, "hjje", rt::Decimal::fromString(amount));
    }

    rt::ScriptedMessageService messages;
    rt::ScopedMessageService scopedMessages(messages);
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService scopedFiles(rt::fileDialogService(), files);
    rt::RecordingDocumentViewer viewer;
    rt::ScopedDocumentViewer scopedViewer(rt::documentViewer(), viewer);
    fiinvoice::installSpreadsheetExport();

    const std::string target = (dir / "清单.xlsx").string();
    files.queueAnswer(target);
    messages.queueAnswers({1, 1});   // save it; look at it
    gs_systemdir = dir.string();
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_ancestor anc(session);
    EXPECT_EQ(anc.of_fpmx_saveexcel(list, "发票清单", {"开具起始日期：", "2009-03-01", "开票人：", "张三"}), 1);

    ASSERT_EQ(messages.callCount(), 2u);
    EXPECT_EQ(messages.calls()[0].text, "是否保存为Excel文件？");
    EXPECT_EQ(messages.calls()[1].text, "数据已经保存成功，是否现在查看保存结果？");
    EXPECT_EQ(viewer.opened, (std::vector<std::string>{target}));
    EXPECT_EQ(fs::current_path(), dir);

    const auto sheet = fitest::readXlsx(target);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row(1), (std::vector<std::string>{"发票清单", ""}));
    EXPECT_EQ(sheet->row(2), (std::vector<std::string>{"开具起始日期：", "2009-03-01"}));
    EXPECT_EQ(sheet->row(3), (std::vector<std::string>{"开票人：", "张三"}));
    EXPECT_EQ(sheet->row(4), (std::vector<std::string>{"发票号码", "合计金额"}));
    EXPECT_EQ(sheet->row(5), (std::vector<std::string>{"00000001", "100.1"}));
    EXPECT_EQ(sheet->row(7), (std::vector<std::string>{"", "300.3"}));

    fiinvoice::setSpreadsheetExport(nullptr);
    fs::current_path(before);
}

// Whole-file helpers and the issue report file, on real files in a folder of
// their own that stands in for the installation folder.
#include "services/nvo_auxifunc.h"

#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "tests/support/read_only_folder.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct AuxifuncFiles : ::testing::Test {
    fitest::TempFolder dir{"fi_files_"};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    nvo_auxifunc f;

    void SetUp() override
    {
        rt::setInstallDir(dir.string());
    }
    void TearDown() override
    {
        rt::setInstallDir("");
    }
    static std::string bytesOf(const fs::path& p) { return fitest::readBytes(p); }
    static void put(const fs::path& p, const std::string& bytes) { fitest::writeBytes(p, bytes); }
    std::vector<std::string> lastTexts()
    {
        std::vector<std::string> out;
        for (const auto& c : boxes.calls()) out.push_back(c.text);
        return out;
    }
};

TEST_F(AuxifuncFiles, TextRoundTripIsGbkWithoutByteOrderMark)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx>广州运输</fpmx>\r\n";
    ASSERT_TRUE(f.of_writetxtfile("upload.xml", text, true));
    const std::string onDisk = bytesOf(dir / "upload.xml");
    EXPECT_EQ(onDisk, rt::toGbk(text));

    std::string blob, joined;
    ASSERT_TRUE(f.of_readblobfile("upload.xml", blob, true));
    EXPECT_EQ(blob, text);
    ASSERT_TRUE(f.of_readtxtfile("upload.xml", joined, true));
    EXPECT_EQ(joined, "<?xml version=\"1.0\" encoding=\"GBK\"?><fpmx>广州运输</fpmx>");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(AuxifuncFiles, RelativeNamesAreTakenInsideTheInstallationFolder)
{
    fs::create_directory(dir / "uploadfile");
    const fs::path elsewhere = dir / "cwd";
    fs::create_directory(elsewhere);
    const fs::path old = fs::current_path();
    fs::current_path(elsewhere);
    EXPECT_TRUE(f.of_writetxtfile("uploadfile/upload.xml", "x", false));
    EXPECT_TRUE(f.of_writetxtfile(".\\uploadfile\\second.xml", "y", false));
    fs::current_path(old);
    EXPECT_TRUE(fs::exists(dir / "uploadfile/upload.xml"));
    EXPECT_TRUE(fs::exists(dir / "uploadfile/second.xml"));
    EXPECT_FALSE(fs::exists(elsewhere / "uploadfile"));
    EXPECT_EQ(f.of_get_systemdir(), fs::canonical(dir).string());
    // A relative name may not climb out of the folder.
    EXPECT_FALSE(f.of_writetxtfile("../escaped.txt", "x", true));
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped.txt"));
}

TEST_F(AuxifuncFiles, LongTextsAndEmptyTexts)
{
    for (std::size_t n : {0u, 16382u, 16383u, 40000u}) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += (i % 3 == 0) ? "中" : "a";
        ASSERT_TRUE(f.of_writetxtfile("long.txt", text, false)) << n;
        std::string back;
        ASSERT_TRUE(f.of_readblobfile("long.txt", back, false)) << n;
        EXPECT_EQ(back, text) << n;
    }
    put(dir / "old.txt", "old content");
    EXPECT_TRUE(f.of_writetxtfile("old.txt", std::nullopt, false));
    EXPECT_EQ(fs::file_size(dir / "old.txt"), 0u);
    std::string back = "stale";
    EXPECT_TRUE(f.of_readtxtfile("old.txt", back, false));
    EXPECT_EQ(back, "");
}

TEST_F(AuxifuncFiles, BlobRoundTripKeepsEveryByte)
{
    rt::Blob bytes;
    for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    ASSERT_TRUE(f.of_writeblobfile("data.bin", bytes, true));
    const std::string onDisk = bytesOf(dir / "data.bin");
    EXPECT_EQ(rt::Blob(onDisk.begin(), onDisk.end()), bytes);
    EXPECT_TRUE(f.of_writeblobfile("empty.bin", std::nullopt, true));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST_F(AuxifuncFiles, FailuresAreReportedOnlyWhenAsked)
{
    struct Case { const char* what; std::function<bool(bool)> call; const char* message; };
    put(dir / "bad.txt", std::string("\x81\x20", 2));   // no GBK character
    std::string data = "stale";
    const Case cases[] = {
        {"missing file (text)", [&](bool tip) { return f.of_readtxtfile("missing.txt", data, tip); }, "文件不存在！"},
        {"missing file (blob)", [&](bool tip) { return f.of_readblobfile("missing.txt", data, tip); }, "文件不存在！"},
        {"null name", [&](bool tip) { return f.of_writetxtfile(std::nullopt, "x", tip); }, "文件名错误！"},
        {"null name (blob)", [&](bool tip) { return f.of_writeblobfile(std::nullopt, rt::Blob{1}, tip); }, "文件名错误！"},
        {"missing folder", [&](bool tip) { return f.of_writetxtfile("nofolder/x.txt", "x", tip); }, "打开文件失败！"},
        {"empty name", [&](bool tip) { return f.of_writetxtfile("", "x", tip); }, "打开文件失败！"},
        {"not GBK on disk", [&](bool tip) { return f.of_readblobfile("bad.txt", data, tip); }, "读文件失败！"},
        {"not GBK in memory", [&](bool tip) { return f.of_writetxtfile("emoji.txt", "\xf0\x9f\x98\x80", tip); }, "写文件失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        EXPECT_FALSE(c.call(false));
        EXPECT_EQ(boxes.callCount(), 0u);
        EXPECT_FALSE(c.call(true));
        ASSERT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(boxes.lastCall(), (rt::MessageRequest{"错误信息", c.message, rt::Icon::StopSign, rt::Buttons::OK, 1}));
        EXPECT_EQ(data, "");
    }
    EXPECT_FALSE(fs::exists(dir / "nofolder"));
    EXPECT_FALSE(fs::exists(dir / "emoji.txt"));
}

TEST_F(AuxifuncFiles, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(f.of_writetxtfile("upload.xml", "第一版", false));
    EXPECT_FALSE(f.of_writetxtfile("upload.xml", "第二版\xf0\x9f\x98\x80", false));
    std::string back;
    ASSERT_TRUE(f.of_readblobfile("upload.xml", back, false));
    EXPECT_EQ(back, "第一版");
    // A folder that refuses new files: the open fails and the old file stays.
    fs::create_directory(dir / "ro");
    ASSERT_TRUE(f.of_writetxtfile("ro/a.txt", "keep", false));
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_FALSE(f.of_writetxtfile("ro/a.txt", "new", false));
        EXPECT_EQ(bytesOf(dir / "ro/a.txt"), "keep");
    }
    fs::permissions(dir / "ro", fs::perms::owner_all);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(entries, 0);
}

// --- issue report --------------------------------------------------------------------

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

struct IssueReport : AuxifuncFiles {
    const rt::Date date{2026, 3, 9};
    fs::path reportFile() { return dir / "report" / "00010001_20260309_661234567890_4400081140_00012345.txt"; }
    std::vector<std::string> write(const std::optional<std::string>& front, const std::optional<std::string>& after)
    {
        f.of_write_report("00010001", "661234567890", date, "4400081140", "00012345", front, after);
        const std::string bytes = bytesOf(reportFile());
        EXPECT_EQ(bytes.substr(0, 3) == "\xEF\xBB\xBF", false);
        return splitLines(rt::fromGbk(bytes));
    }
    static std::size_t countOf(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(IssueReport, BothRecordsEmpty)
{
    ASSERT_FALSE(fs::exists(dir / "report"));
    const auto lines = write(std::nullopt, "");
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0], "发票类型：00010001    开票日期：2026-03-09    税控盘编号：661234567890    发票代码：4400081140    发票号码：00012345");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
    // Ruler: hundreds, tens, units; zeros blank until the row has shown a digit.
    const std::string& hundreds = lines[5];
    const std::string& tens = lines[6];
    const std::string& units = lines[7];
    ASSERT_EQ(hundreds.size(), 6u + 236u);
    EXPECT_EQ(hundreds.substr(0, 6 + 99), std::string(105, ' '));
    EXPECT_EQ(hundreds.substr(6 + 99, 101), std::string(100, '1') + "2");
    EXPECT_EQ(tens.substr(6, 12), "         111");
    EXPECT_EQ(tens.substr(6 + 99, 11), "00000000001");
    EXPECT_EQ(units.substr(6, 12), "123456789012");
    EXPECT_EQ(units.back(), '6');
    const std::string separator(242, '-');
    EXPECT_EQ(lines[8], separator);
    EXPECT_EQ(lines[9], "前：  " + std::string(14, ' '));
    EXPECT_EQ(lines[10], "后：  " + std::string(14, '^'));
    EXPECT_EQ(lines[11], "==    " + std::string(14, ' '));
    EXPECT_EQ(countOf(lines, separator), 1u);   // no body block
    EXPECT_EQ(countOf(lines, "TOTAL = 0"), 1u);
    EXPECT_EQ(lines[lines.size() - 2], "后：  ");
    EXPECT_EQ(lines.back(), "");
}

TEST_F(IssueReport, MarksAndCountOfDifferences)
{
    struct Case { std::string front, after; std::size_t hashes; std::size_t bangs; std::size_t blocks; };
    const std::string sent = "0123456789ABCDEFGHIJ开票方";
    std::string changed = "HEAD-OF-DEVICE" + sent;
    changed[14 + 3] = 'x';
    changed[14 + 10] = 'y';
    const Case cases[] = {
        {sent, "HEAD-OF-DEVICE" + sent, 0, 0, 1},            // the device's 14-character head is never compared
        {sent, changed, 2, 0, 1},
        {sent, "short", 0, 23, 1},   // each of the 23 sent characters faces a pad
        {std::string(236, 'a'), std::string(14, '-') + std::string(236, 'a'), 0, 0, 1},
        {std::string(237, 'a'), std::string(14, '-') + std::string(237, 'b'), 237, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front.substr(0, 20) + " / " + c.after.substr(0, 20));
        const auto lines = write(c.front, c.after);
        std::size_t hashes = 0, bangs = 0;
        for (const auto& l : lines) {
            if (l.rfind("==    ", 0) != 0) continue;
            hashes += static_cast<std::size_t>(std::count(l.begin(), l.end(), '#'));
            bangs += static_cast<std::size_t>(std::count(l.begin(), l.end(), '!'));
        }
        EXPECT_EQ(hashes, c.hashes);
        EXPECT_EQ(bangs, c.bangs);
        EXPECT_EQ(countOf(lines, std::string(242, '-')), 1 + c.blocks);
        EXPECT_EQ(countOf(lines, "TOTAL = " + std::to_string(c.hashes)), 1u);
        // Both records whole at the end.
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[lines.size() - 7], "前：  " + c.front);
        EXPECT_EQ(lines[lines.size() - 2], "后：  " + c.after);
    }
}

TEST_F(IssueReport, SameInvoiceReplacesTheFormerReport)
{
    write("AAAA", "B");
    const auto lines = write("CC", "D");
    EXPECT_EQ(countOf(lines, "前：  AAAA"), 0u);
    EXPECT_EQ(lines[lines.size() - 7], "前：  CC");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "report"), fs::directory_iterator()), 1);
}

// A note about the same invoice joins its report file; a note alone makes one.
TEST_F(IssueReport, NotesFollowTheReportOfTheSameInvoice)
{
    const auto report = write("AAAA", "B");
    ASSERT_TRUE(f.of_write_report_note("00010001", "661234567890", date, "4400081140", "00012345", "未能核对：原因"));
    const auto lines = splitLines(rt::fromGbk(bytesOf(reportFile())));
    // The report stays whole in front of the note.
    ASSERT_EQ(lines.size(), report.size() + 1);
    EXPECT_TRUE(std::equal(report.begin(), report.end() - 1, lines.begin()));
    EXPECT_EQ(lines[lines.size() - 2], "发票类型：00010001    开票日期：2026-03-09    税控盘编号：661234567890    "
                                       "发票代码：4400081140    发票号码：00012345    未能核对：原因");

    fs::remove(reportFile());
    ASSERT_TRUE(f.of_write_report_note("00010001", "661234567890", date, "4400081140", "00012345", "一"));
    ASSERT_TRUE(f.of_write_report_note("00010001", "661234567890", date, "4400081140", "00012345", "二"));
    const auto notes = splitLines(rt::fromGbk(bytesOf(reportFile())));
    ASSERT_EQ(notes.size(), 3u);   // two lines and the empty rest after the last line end
    EXPECT_EQ(notes[1].substr(notes[1].size() - 3), "二");
    EXPECT_FALSE(f.of_write_report_note(std::nullopt, "66", date, "44", "1", "x"));
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(IssueReport, NamePartsFromOutsideStayInsideTheReportFolder)
{
    struct Case { std::string fpbm, skpbh, fpdm, fphm; std::string name; };
    const Case cases[] = {
        {"../../etc", "66/12", "..", "0001", "------etc_20260309_66-12_--_0001.txt"},
        {"0001", "..\\..\\x", "44 00", "1.2", "0001_20260309_------x_44-00_1-2.txt"},
        {"模块", "66", "44", "1", "--_20260309_66_44_1.txt"},
    };
    for (const auto& c : cases) {
        f.of_write_report(c.fpbm, c.skpbh, date, c.fpdm, c.fphm, "a", "b");
        EXPECT_TRUE(fs::exists(dir / "report" / c.name)) << c.name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "report"), fs::directory_iterator()), 3);
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "etc_20260309_66"));
    // The header keeps the parts as they came.
    const auto lines = splitLines(rt::fromGbk(bytesOf(dir / "report" / cases[0].name)));
    EXPECT_EQ(lines[0].rfind("发票类型：../../etc    开票日期：2026-03-09    税控盘编号：66/12", 0), 0u);
    // A null part leaves nothing to name the file by.
    f.of_write_report(std::nullopt, "66", date, "44", "1", "a", "b");
    f.of_write_report("0001", "66", std::nullopt, "44", "1", "a", "b");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "report"), fs::directory_iterator()), 3);
}

TEST_F(IssueReport, AReportThatCannotBeWrittenSaysSo)
{
    EXPECT_TRUE(f.of_write_report("00010001", "66", date, "44", "1", "a", "b"));
    EXPECT_FALSE(f.of_write_report(std::nullopt, "66", date, "44", "1", "a", "b"));

    // A report folder that takes no files.
    const auto before = bytesOf(dir / "report" / "00010001_20260309_66_44_1.txt");
    const int code = fitest::inReadOnlyFolder(dir / "report", [&] {
        return f.of_write_report("00010001", "66", date, "44", "1", "new", "text") ? 1 : 0;
    });
    if (code != fitest::kCannotMakeReadOnly) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(bytesOf(dir / "report" / "00010001_20260309_66_44_1.txt"), before);
    }

    // A file where the folder should be.
    fs::remove_all(dir / "report");
    put(dir / "report", "a file where the folder should be");
    EXPECT_FALSE(f.of_write_report("00010001", "66", date, "44", "1", "a", "b"));
    EXPECT_TRUE(fs::is_regular_file(dir / "report"));
    EXPECT_EQ(boxes.callCount(), 0u);
}

} // namespace

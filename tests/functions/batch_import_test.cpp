// The batch-import invoice file: what a well-formed file gives, the files
// refused whole, and a run of damaged files that each end in a clean import
// or a refusal.
#include "functions/batch/batch_import.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/text.h"
#include "tests/functions/batch_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace fifunctions;

namespace {

ImportOutcome read(const std::string& bytes)
{
    static nvo_fpmx2skp_ancestor reader;
    return readInvoiceFile(bytes, reader);
}

std::vector<ImportedInvoice> invoices(const ImportOutcome& o)
{
    if (const auto* refused = std::get_if<std::string>(&o)) {
        ADD_FAILURE() << "refused: " << *refused;
        return {};
    }
    return std::get<std::vector<ImportedInvoice>>(o);
}

std::string refusalOf(const ImportOutcome& o)
{
    if (const auto* refused = std::get_if<std::string>(&o)) return *refused;
    return {};
}

std::string dec(const rt::Decimal& d) { return d.format("0.00"); }

} // namespace

TEST(BatchImportFile, AWellFormedFileGivesItsValuesAsWritten)
{
    const std::string file = batchtest::gbk(
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx><!-- prepared elsewhere -->\n"
        "<fpmx_row>\n"
        "  <shrmc>  广州 收货&amp;贸易  </shrmc><shrdm>44010611112222X</shrdm>\n"
        "  <bz>a&amp;lt;b &#20013; &quot;q&quot;</bz><slv>6.555</slv><hjje>999</hjje>\n"
        "  <dkbz>0</dkbz><qyd>深圳</qyd>\n"
        "  <child_row_qtxm>\n"
        "    <child_qtxm><xmmc>运费</xmmc><sjje>10.005</sjje><sfhs>0</sfhs></child_qtxm>\n"
        "    <child_qtxm><xmmc>装卸费</xmmc><sjje>-5</sjje><sfhs>Y</sfhs><czch>粤B1</czch></child_qtxm>\n"
        "    <child_qtxm><xmmc>保险费</xmmc><sjje></sjje></child_qtxm>\n"
        "  </child_row_qtxm>\n"
        "  <child_row_qtxm2><child_qtxm><xmmc>货物</xmmc></child_qtxm></child_row_qtxm2>\n"
        "</fpmx_row>\n"
        "<fpmx_row> </fpmx_row>\n"
        "</fpmx>\n");
    const std::vector<ImportedInvoice> got = invoices(read(file));
    ASSERT_EQ(got.size(), 2u);
    const ImportedInvoice& a = got[0];
    const struct {
        const char* element;
        const char* text;
    } texts[] = {
        {"shrmc", "广州 收货&贸易"},            // trimmed, entity replaced once
        {"bz", "a&lt;b &#20013; \"q\""},       // one pass; numeric references stay
        {"czch", "粤B1"},                       // a header name found only inside a fee entry
        {"shrdm", "44010611112222X"},
        {"fhrmc", ""},                          // missing
        {"hjje", "999"},                        // read, though the import computes its own
        {"dkbz", "0"},
        {"qyd", "深圳"},
    };
    for (const auto& t : texts) EXPECT_EQ(a.text.at(t.element), t.text) << t.element;
    EXPECT_EQ(dec(a.slv), "6.56");
    ASSERT_EQ(a.fees.size(), 3u);   // the second list is not imported
    const struct {
        const char* xmmc;
        const char* sjje;
        const char* sfhs;
    } fees[] = {{"运费", "10.01", "0"}, {"装卸费", "-5.00", "1"}, {"保险费", "0.00", "1"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.fees[i].xmmc, fees[i].xmmc);
        EXPECT_EQ(dec(a.fees[i].sjje), fees[i].sjje);
        EXPECT_EQ(a.fees[i].sfhs, fees[i].sfhs);
    }
    // A block of blanks is still an invoice, with empty texts and no fee lines.
    EXPECT_EQ(got[1].text.at("shrmc"), "");
    EXPECT_EQ(dec(got[1].slv), "0.00");
    EXPECT_TRUE(got[1].fees.empty());

    // A file without any block gives no invoice; an empty last block ends nothing.
    EXPECT_TRUE(invoices(read(batchtest::gbk("<fpmx></fpmx>"))).empty());
    EXPECT_EQ(invoices(read(batchtest::gbk("<fpmx_row><shrmc>a</shrmc></fpmx_row><fpmx_row></fpmx_row>"))).size(), 1u);
}

// The progress is told after every invoice, with the file's count of
// blocks, and changes nothing of what is read: every value comes out as a
// read without it gives it, over a file long enough that a walk which lost
// its place would show.
TEST(BatchImportFile, ProgressIsToldAfterEachInvoiceAndChangesNothingRead)
{
    std::map<int, std::map<std::string, std::string>> changes;
    for (int i = 1; i <= 300; i += 7)
        changes[i] = {{"bz", "合同 A&amp;B-" + std::to_string(i)}, {"slv", std::to_string(i % 17)},
                      {"fee", "<child_qtxm><xmmc>运费" + std::to_string(i) + "</xmmc><sjje>" + std::to_string(i) +
                                  ".505</sjje><sfhs>0</sfhs></child_qtxm><child_qtxm><xmmc>装卸费</xmmc></child_qtxm>"
                                  "</child_row_qtxm><child_row_qtxm2><child_qtxm><xmmc>x</xmmc></child_qtxm>"
                                  "</child_row_qtxm2><child_row_qtxm>"}};
    const std::string file = batchtest::gbk(batchtest::sampleFile(300, changes));
    static nvo_fpmx2skp_ancestor reader;
    std::vector<std::pair<long, long>> told;
    const std::vector<ImportedInvoice> plain = invoices(readInvoiceFile(file, reader));
    const std::vector<ImportedInvoice> watched =
        invoices(readInvoiceFile(file, reader, [&told](long done, long total) { told.emplace_back(done, total); }));

    ASSERT_EQ(told.size(), 300u);
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], std::make_pair(long(i) + 1, 300L)) << i;
    ASSERT_EQ(plain.size(), 300u);
    ASSERT_EQ(watched.size(), 300u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE("invoice " + std::to_string(i + 1));
        EXPECT_EQ(watched[i].text, plain[i].text);
        EXPECT_EQ(dec(watched[i].slv), dec(plain[i].slv));
        ASSERT_EQ(watched[i].fees.size(), plain[i].fees.size());
        for (std::size_t f = 0; f < plain[i].fees.size(); ++f) {
            EXPECT_EQ(watched[i].fees[f].xmmc, plain[i].fees[f].xmmc);
            EXPECT_EQ(dec(watched[i].fees[f].sjje), dec(plain[i].fees[f].sjje));
            EXPECT_EQ(watched[i].fees[f].sfhs, plain[i].fees[f].sfhs);
        }
    }
    // What the changed blocks hold, read in their place.
    EXPECT_EQ(plain[7].text.at("bz"), "合同 A&B-8");
    EXPECT_EQ(plain[7].text.at("shrmc"), "广州收货贸易有限公司8");
    EXPECT_EQ(dec(plain[7].slv), "8.00");
    ASSERT_EQ(plain[7].fees.size(), 2u);
    EXPECT_EQ(plain[7].fees[0].xmmc, "运费8");
    EXPECT_EQ(dec(plain[7].fees[0].sjje), "8.51");
    EXPECT_EQ(plain[7].fees[1].xmmc, "装卸费");
    EXPECT_EQ(plain[299].text.at("bz"), "第300批");
    ASSERT_EQ(plain[299].fees.size(), 1u);
    EXPECT_EQ(dec(plain[299].fees[0].sjje), "111.00");
}

// Each file the reader would misread is refused whole, naming the element
// and the invoice's place in the file.
TEST(BatchImportFile, FilesTheReaderWouldMisreadAreRefusedWithThePlaceNamed)
{
    const std::string row = "<fpmx_row><shrmc>甲</shrmc><child_row_qtxm><child_qtxm><xmmc>运费</xmmc>"
                            "<sjje>1</sjje></child_qtxm></child_row_qtxm></fpmx_row>";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<const char*> said;   // fragments of the refusal
    } cases[] = {
        {"UTF-8 text", row, {"UTF-8"}},
        {"byte-order mark", "\xEF\xBB\xBF" + batchtest::gbk(row), {"字节顺序标记"}},
        {"another declared encoding", batchtest::gbk("<?xml version='1.0' encoding='UTF-8'?>" + row), {"utf-8"}},
        {"bytes that are no GBK", batchtest::gbk(row) + "\x81\x20", {"GBK"}},
        {"block without its end", batchtest::gbk(row + "<fpmx_row><shrmc>乙</shrmc>"), {"第 2 张发票", "<fpmx_row>"}},
        {"stray end tag ahead of a block", batchtest::gbk(row + "</fpmx_row>" + row), {"第 1 张发票", "</fpmx_row>"}},
        {"entry outside its list",
         batchtest::gbk(row + "<fpmx_row><child_qtxm><xmmc>a</xmmc></child_qtxm></fpmx_row>"),
         {"第 2 张发票", "<child_qtxm>", "<child_row_qtxm>"}},
        {"list outside a block", batchtest::gbk("<child_row_qtxm></child_row_qtxm>" + row), {"<child_row_qtxm>"}},
        {"block inside a block", batchtest::gbk("<fpmx_row>" + row + "</fpmx_row>"), {"第 2 张发票", "<fpmx_row>"}},
        {"tag with an attribute", batchtest::gbk(row + "<fpmx_row><shrmc id=\"1\">乙</shrmc></fpmx_row>"),
         {"第 2 张发票", "<shrmc"}},
        {"tag in other case", batchtest::gbk(row + row + "<fpmx_row><SJJE>1</SJJE></fpmx_row>"),
         {"第 3 张发票", "SJJE"}},
        {"empty-element block", batchtest::gbk("<fpmx_row/>" + row), {"第 1 张发票", "fpmx_row"}},
        {"empty block before another", batchtest::gbk(row + "<fpmx_row></fpmx_row>" + row), {"第 3 张发票", "<fpmx_row>"}},
        {"empty entry before another",
         batchtest::gbk("<fpmx_row><child_row_qtxm><child_qtxm></child_qtxm><child_qtxm><xmmc>a</xmmc></child_qtxm>"
                        "</child_row_qtxm></fpmx_row>"),
         {"第 1 张发票", "<child_qtxm>"}},
        {"amount that is no number", batchtest::gbk(row + "<fpmx_row><child_row_qtxm><child_qtxm><sjje>1,200.50</sjje>"
                                                          "</child_qtxm></child_row_qtxm></fpmx_row>"),
         {"第 2 张发票", "第 1 条费用", "<sjje>", "1,200.50"}},
        {"rate that is no number", batchtest::gbk("<fpmx_row><slv>11%</slv></fpmx_row>"), {"第 1 张发票", "<slv>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = refusalOf(read(c.bytes));
        ASSERT_FALSE(said.empty());
        for (const char* fragment : c.said) EXPECT_NE(said.find(fragment), std::string::npos) << said;
    }
}

// Damaged copies of a good file, made by a fixed seed: every one is either
// refused or imported whole, each block of the file an invoice.
TEST(BatchImportFile, DamagedFilesEndInACleanImportOrARefusal)
{
    const std::string good = batchtest::gbk(batchtest::sampleFile(4));
    std::mt19937 random(20261218);
    const std::string pieces[] = {"<", ">", "/", "</fpmx_row>", "<fpmx_row>", "<child_qtxm>", "</child_qtxm>",
                                  "<sjje>", "x", " ", "\xB0", "&amp;", "<SHRMC>", "<slv>"};
    int refused = 0, imported = 0;
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % (bytes.size() + 1);
            switch (random() % 4) {
            case 0: bytes.erase(at, random() % 24); break;
            case 1: bytes.insert(at, pieces[random() % std::size(pieces)]); break;
            case 2: {
                const std::size_t from = random() % bytes.size();
                bytes.insert(at, bytes.substr(from, random() % 64));
                break;
            }
            default:
                if (at < bytes.size()) bytes[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[at])));
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const ImportOutcome o = read(bytes);
        if (std::holds_alternative<std::string>(o)) {
            ++refused;
            continue;
        }
        ++imported;
        // Whole: as many invoices as the text has blocks (an empty last block ends nothing).
        const std::string text = *rt::tryFromGbk(bytes);
        std::size_t blocks = 0;
        for (std::size_t p = text.find("<fpmx_row>"); p != std::string::npos; p = text.find("<fpmx_row>", p + 1)) ++blocks;
        const std::size_t last = text.rfind("<fpmx_row>");
        const bool emptyLast = last != std::string::npos && text.compare(last, 21, "<fpmx_row></fpmx_row>") == 0;
        EXPECT_EQ(std::get<std::vector<ImportedInvoice>>(o).size(), blocks - (emptyLast ? 1 : 0));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(imported, 0);
}

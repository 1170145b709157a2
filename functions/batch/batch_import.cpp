#include "functions/batch/batch_import.h"

#include "runtime/text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace fifunctions {

const char* const kHeaderElements[28] = {
    "shrmc", "shrdm",  "fhrmc",  "fhrdm", "spfmc", "spfdm", "cyrmc", "cyrdm", "qyd",  "jyd",
    "ddd",   "dzmc",   "yshwxx", "fyxmxx", "xmje1", "xmje2", "hjje",  "slv",   "se",   "jshj",
    "czch",  "ccdw",   "bz",     "skr",   "fhr",   "wspzhm", "tzdh", "dkbz",
};

namespace {

const char* const kBlock = "fpmx_row";
const char* const kList = "child_row_qtxm";
const char* const kList2 = "child_row_qtxm2";
const char* const kEntry = "child_qtxm";
const char* const kFeeElements[] = {"xmmc", "sjje", "sfhs"};

std::string place(long invoice)
{
    return invoice < 1 ? std::string("第 1 张发票之前") : "第 " + std::to_string(invoice) + " 张发票";
}

std::string refusal(const std::string& what) { return "发票文件不能导入：" + what + "！"; }

// The structural tags and where each may stand.
std::optional<std::string> parentOf(const std::string& name)
{
    if (name == kBlock) return std::string();
    if (name == kList || name == kList2) return std::string(kBlock);
    if (name == kEntry) return std::string(kList);
    return std::nullopt;
}

const std::set<std::string>& knownLower()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> s{kBlock, kList, kList2, kEntry};
        for (const char* n : kHeaderElements) s.insert(n);
        for (const char* n : kFeeElements) s.insert(n);
        return s;
    }();
    return names;
}

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'; }

// The encoding named by an XML declaration at the start, lower-cased; "" when none is named.
std::string declaredEncoding(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (text.compare(at, 5, "<?xml") != 0) return {};
    const std::size_t end = text.find("?>", at);
    const std::string decl = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::size_t enc = decl.find("encoding");
    if (enc == std::string::npos) return {};
    std::size_t q = decl.find_first_of("\"'", enc);
    if (q == std::string::npos) return {};
    const std::size_t close = decl.find(decl[q], q + 1);
    if (close == std::string::npos) return {};
    return rt::lower(decl.substr(q + 1, close - q - 1));
}

// The checks of the file's bytes: "" when they are GBK text the reader takes
// as meant, and then `text` holds them as text.
std::string encodingFault(const std::string& bytes, std::string& text)
{
    const auto starts = [&bytes](std::string_view p) { return bytes.compare(0, p.size(), p) == 0; };
    if (starts("\xEF\xBB\xBF") || starts("\xFF\xFE") || starts("\xFE\xFF"))
        return refusal("文件以字节顺序标记开头，不是 GBK 编码");
    // GBK text of Chinese characters is almost never valid UTF-8: a file that
    // is would come in garbled.
    const bool wide = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (wide && rt::isValidUtf8(bytes)) return refusal("文件是 UTF-8 编码，不是 GBK 编码");
    std::optional<std::string> converted = rt::tryFromGbk(bytes);
    if (!converted) return refusal("文件内容不是 GBK 编码的文本");
    const std::string named = declaredEncoding(bytes);
    if (!named.empty() && named != "gbk" && named != "gb2312" && named != "gb18030")
        return refusal("文件声明的编码为 " + named + "，不是 GBK");
    text = std::move(*converted);
    return {};
}

// The tags of the text against the format: known names exactly written,
// block tags paired, in order and inside their parents, no empty block or
// entry ahead of a later one. "" when the text passes.
std::string structureFault(const std::string& text, long& blocks)
{
    struct Open {
        std::string name;
        std::size_t contentStart;
    };
    std::vector<Open> stack;
    long invoice = 0;
    // Whether the last closed sibling of each structural name, at this depth, was empty.
    std::map<std::pair<std::size_t, std::string>, bool> lastEmpty;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        std::size_t p = at + 1;
        const bool closing = p < text.size() && text[p] == '/';
        if (closing) ++p;
        std::size_t q = p;
        while (q < text.size() && nameChar(text[q])) ++q;
        const std::string name = text.substr(p, q - p);
        if (name.empty() || !knownLower().count(rt::lower(name))) continue;
        const auto where = [&] { return place(invoice + (!closing && name == kBlock ? 1 : 0)); };
        if (!knownLower().count(name) || q >= text.size() || text[q] != '>')
            return refusal(where() + "中的标记 <" + (closing ? "/" : "") + name +
                           "…> 带有属性、空格或大小写不符，读取时将无法识别");
        const std::optional<std::string> parent = parentOf(name);
        if (!parent) continue;
        if (!closing) {
            const std::string inside = stack.empty() ? std::string() : stack.back().name;
            if (inside != *parent && !(name == kEntry && inside == kList2))
                return refusal(where() + "中的 <" + name + "> 不在" +
                               (parent->empty() ? std::string("文件的最外层") : "<" + *parent + "> 之内"));
            const auto key = std::make_pair(stack.size(), name);
            // The second list is never read, so its entries end no walk.
            const bool read = !(name == kEntry && inside == kList2);
            if (read && lastEmpty.count(key) && lastEmpty[key])
                return refusal(where() + "之前有空的 <" + name + ">，其后的内容将无法读取");
            if (name == kBlock) {
                ++invoice;
                lastEmpty.clear();
                lastEmpty[key] = false;
            }
            stack.push_back({name, q + 1});
        } else {
            if (stack.empty() || stack.back().name != name)
                return refusal(where() + "中的 </" + name + "> 没有对应的开始标记");
            lastEmpty[std::make_pair(stack.size() - 1, name)] = (at == stack.back().contentStart);
            stack.pop_back();
            // A new list begins its entries afresh.
            if (name == kList || name == kList2) lastEmpty.erase(std::make_pair(stack.size() + 1, std::string(kEntry)));
        }
    }
    if (!stack.empty()) return refusal(place(invoice) + "中的 <" + stack.back().name + "> 没有结束标记");
    blocks = invoice;
    return {};
}

// A decimal text of the file: 0 when empty, nullopt when it is no number.
std::optional<rt::Decimal> number(const std::string& text)
{
    if (text.empty()) return rt::Decimal(0);
    const std::optional<rt::Decimal> d = rt::Decimal::parse(text);
    if (!d) return std::nullopt;
    return d->round(2);
}

} // namespace

ImportOutcome readInvoiceFile(const std::string& bytes, const fiinvoice::XmlTextMembers& reader,
                              const ImportProgress& progress)
{
    std::string ls_xml;
    if (std::string fault = encodingFault(bytes, ls_xml); !fault.empty()) return fault;
    long blocks = 0;
    if (std::string fault = structureFault(ls_xml, blocks); !fault.empty()) return fault;

    std::vector<ImportedInvoice> invoices;
    invoices.reserve(static_cast<std::size_t>(blocks));
    std::string block;
    // The blocks are consumed by moving on through the text, never by cutting
    // its front: a cut copies all the rest, once per invoice.
    std::size_t at = 0;
    while (fiinvoice::xmlAnalyzeAt(ls_xml, at, kBlock, block, true, false)) {
        const long n = static_cast<long>(invoices.size()) + 1;
        ImportedInvoice inv;
        std::string value;
        for (const char* e : kHeaderElements) {
            reader.of_xml_analyze(block, e, value, false);
            inv.text[e] = value;
        }
        const std::optional<rt::Decimal> rate = number(inv.text["slv"]);
        if (!rate) return refusal(place(n) + "的 <slv> 不是数字：" + inv.text["slv"]);
        inv.slv = *rate;
        std::string list, list2, entry;
        fiinvoice::xmlAnalyze(block, kList, list, false, false);
        fiinvoice::xmlAnalyze(block, kList2, list2, false, false);
        std::size_t entryAt = 0;
        while (fiinvoice::xmlAnalyzeAt(list, entryAt, kEntry, entry, true, false)) {
            ImportedFee fee;
            std::string sjje, sfhs;
            reader.of_xml_analyze(entry, "xmmc", fee.xmmc, false);
            reader.of_xml_analyze(entry, "sjje", sjje, false);
            reader.of_xml_analyze(entry, "sfhs", sfhs, false);
            const std::optional<rt::Decimal> amount = number(sjje);
            if (!amount)
                return refusal(place(n) + "第 " + std::to_string(inv.fees.size() + 1) + " 条费用的 <sjje> 不是数字：" +
                               sjje);
            fee.sjje = *amount;
            fee.sfhs = sfhs == "0" ? "0" : "1";
            inv.fees.push_back(std::move(fee));
        }
        invoices.push_back(std::move(inv));
        if (progress) progress(static_cast<long>(invoices.size()), blocks);
    }
    return invoices;
}

} // namespace fifunctions

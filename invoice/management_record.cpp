#include "invoice/management_record.h"

#include "device/nvo_skpcmd_inherit.h"
#include "runtime/text.h"

#include <algorithm>
#include <stdexcept>

namespace fiinvoice {

namespace {

using D = FieldDisplay;

constexpr RecordHeading kHeadings[] = {
    {"01", "监控管理数据"},
    {"02", "用户基本登记信息"},
    {"03", "用户一般登记信息"},
    {"04", "税种税目数据"},
};

// Two columns share the flag byte of "01" and one shows two adjacent digits.
constexpr RecordField kFields[] = {
    {"01", "kpzzrq", 7, 8, D::Date8, "开票终止日期："},
    {"01", "dzfpkpjexe", 15, 12, D::Amount, "单张发票开票金额限额（元）："},
    {"01", "zcfpljjexe", 27, 12, D::Amount, "正数发票累计金额限额（元）："},
    {"01", "tpljjexe", 39, 12, D::Amount, "负数发票累计金额限额（元）："},
    {"01", "mxsbbzyskmmybsf", 51, 2, D::ReportFlag, "发票明细报送标志与税控码密钥标识符："},
    {"01", "sbsjqsrq", 53, 8, D::Date8, "数据报送起始日期："},
    {"01", "sbsjzzrq", 61, 8, D::Date8, "数据报送终止日期："},
    {"01", "fplx", 69, 2, D::InvoiceType, "发票种类："},
    {"01", "kxgnbz1", 71, 2, D::CheckBit1, "开负数发票时检查原发票是否存在："},
    {"01", "kxgnbz2", 71, 2, D::CheckBit0, "开具发票时检查原子用户是否存在："},
    {"01", "fpyjbz", 73, 2, D::OldCheck, "发票验旧标志："},
    {"01", "szsy", 75, 12, D::Index, "税种索引："},
    {"01", "tpxdts", 87, 4, D::Days, "开负数发票限定天数："},
    {"01", "kplx", 91, 2, D::IssueType, "开票类型："},
    {"02", "skpbh", 7, 12, D::Raw, "税控盘编号："},
    {"02", "nsrsbh", 19, 20, D::Trimmed, "纳税人识别号："},
    {"02", "qysj", 39, 14, D::StartDate, "启用时间："},
    {"03", "zgswjg_dm", 7, 12, D::TaxOffice, "税务机关代码："},
    {"03", "zgswjg_mc", 19, 160, D::Text, "税务机关名称："},
    {"03", "nsrmc", 179, 160, D::Text, "纳税人名称："},
    {"03", "nsrbm", 339, 16, D::Raw, "纳税人编码："},
    {"03", "qtkzxx", 355, 160, D::Text, "其他的控制信息："},
};

std::string cut(const std::string& s, int pos, int len)
{
    if (pos < 1 || static_cast<std::size_t>(pos) > s.size()) return {};
    return s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

long long wholeOf(nvo_skpcmd_inherit& s, const std::string& x)
{
    return s.of_other_switch_hex2dec(x, 0).toLongLong();
}

} // namespace

std::span<const RecordHeading> managementRecordHeadings() { return kHeadings; }

std::vector<RecordField> managementRecordFields(std::string_view no)
{
    std::vector<RecordField> out;
    for (const RecordField& f : kFields)
        if (no == f.no) out.push_back(f);
    return out;
}

const RecordField& managementRecordField(std::string_view no, std::string_view column)
{
    for (const RecordField& f : kFields)
        if (no == f.no && column == f.column) return f;
    throw std::logic_error("no management-record field " + std::string(no) + "." + std::string(column));
}

std::string recordField(const std::string& record, std::string_view no, std::string_view column)
{
    const RecordField& f = managementRecordField(no, column);
    return cut(record, f.pos, f.len);
}

rt::Decimal recordNumber(nvo_skpcmd_inherit& session, const std::string& record, std::string_view no,
                         std::string_view column, int decimals)
{
    return session.of_other_switch_hex2dec(recordField(record, no, column), decimals);
}

std::string hyphenDate(const std::string& d8)
{
    return cut(d8, 1, 4) + "-" + cut(d8, 5, 2) + "-" + cut(d8, 7, 2);
}

std::string recordDisplay(nvo_skpcmd_inherit& s, const RecordField& f, const std::string& record, int fpbm,
                          const std::string& fpmc)
{
    const std::string x = cut(record, f.pos, f.len);
    switch (f.display) {
    case D::Date8: return hyphenDate(x);
    case D::Amount: return s.of_other_switch_hex2dec(x, 2).format("###,##0.00");
    case D::ReportFlag:
        return std::string(cut(x, 1, 1) == "0" ? "不报送明细" : "报送明细") + "，税控码密钥标识符为：" + cut(x, 2, 1);
    case D::InvoiceType: return wholeOf(s, x) == fpbm ? fpmc : std::string();
    case D::CheckBit1: return (wholeOf(s, x) / 2) % 2 != 0 ? "检查" : "不检查";
    case D::CheckBit0: return wholeOf(s, x) % 2 != 0 ? "检查" : "不检查";
    case D::OldCheck: return wholeOf(s, x) == 0 ? "不验旧" : "验旧";
    case D::Index: return s.of_other_switch_hex2dec(x, 0).toString();
    case D::Days: return s.of_other_switch_hex2dec(x, 0).format("###,##0") + " 天";
    case D::IssueType: return wholeOf(s, x) == 0 ? "自开" : "代开";
    case D::Raw: return x;
    case D::Trimmed: return rt::trim(x);
    case D::StartDate: return hyphenDate(cut(x, 1, 8));
    case D::TaxOffice: {
        const int n = (!x.empty() && x[0] >= '0' && x[0] <= '9') ? x[0] - '0' : 0;
        const long keep = 11 - n;
        return keep > 0 ? rt::right(x, keep) : std::string();
    }
    case D::Text: return s.of_other_switch_hex2asc(x);
    }
    return x;
}

void alignRight(std::span<std::string* const> texts)
{
    std::size_t width = 0;
    for (const std::string* t : texts) width = std::max(width, t->size());
    for (std::string* t : texts) t->insert(0, width - t->size(), ' ');
}

} // namespace fiinvoice

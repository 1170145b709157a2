#pragma once
// The management-data records of the tax-control disk ("01" monitoring data,
// "02" basic and "03" general registration data, "04" tax types and items)
// as the device session hands them back: hex text with a six-character frame,
// every field at a fixed place. One table says where each field lies, how it
// is decoded and how the query windows show it; every reader cuts through it.
#include "runtime/decimal.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class nvo_skpcmd_inherit;

namespace fiinvoice {

enum class FieldDisplay {
    Date8,        // YYYYMMDD -> YYYY-MM-DD, digits not checked
    Amount,       // hundredths of a yuan -> "###,##0.00"
    ReportFlag,   // detail-reporting digit, then the key identifier
    InvoiceType,  // the module's name when the code is the module's, else ""
    CheckBit1,    // "检查" when bit 1 is set
    CheckBit0,    // "检查" when bit 0 is set
    OldCheck,     // "验旧" / "不验旧"
    Index,        // plain digits
    Days,         // "###,##0" and " 天"
    IssueType,    // "自开" / "代开"
    Raw,          // as it stands
    Trimmed,      // without surrounding blanks
    StartDate,    // 14 digits; the date part as in Date8
    TaxOffice,    // count digit n, then the last 11 - n characters
    Text,         // GBK bytes as hex up to the first zero byte
};

struct RecordField {
    const char* no;        // record number "01".."03"
    const char* column;
    int pos;               // first character, counting from 1
    int len;
    FieldDisplay display;
    const char* label;
};

struct RecordHeading {
    const char* no;
    const char* heading;
};

// The four records the query windows read, with their headings.
std::span<const RecordHeading> managementRecordHeadings();
// The fields of one record ("04" has none: it is shown as it stands).
std::vector<RecordField> managementRecordFields(std::string_view no);
const RecordField& managementRecordField(std::string_view no, std::string_view column);

// The field as cut from the record text (shorter or empty past its end).
std::string recordField(const std::string& record, std::string_view no, std::string_view column);
// A hex number field divided by 10^decimals (64-bit unsigned).
rt::Decimal recordNumber(nvo_skpcmd_inherit& session, const std::string& record, std::string_view no,
                         std::string_view column, int decimals);

// What the query windows show for the field. fpbm and fpmc are the module's
// invoice-type code and name.
std::string recordDisplay(nvo_skpcmd_inherit& session, const RecordField& field, const std::string& record,
                          int fpbm, const std::string& fpmc);

// "YYYYMMDD" -> "YYYY-MM-DD", the digits not checked.
std::string hyphenDate(const std::string& d8);

// Puts blanks in front of the shorter texts so that all end at one column.
// Texts are digits and separators, so characters and bytes count alike.
void alignRight(std::span<std::string* const> texts);

} // namespace fiinvoice

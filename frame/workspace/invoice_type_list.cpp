#include "frame/workspace/invoice_type_list.h"

#include "device/nvo_skpcmd.h"
#include "runtime/messagebox.h"

#include <cctype>

namespace frm {

namespace {

int hexValue(nvo_skpcmd& session, const std::string& digits)
{
    return static_cast<int>(session.of_other_switch_hex2dec(digits, 0).toLongLong());
}

} // namespace

bool parseInvoiceTypeList(nvo_skpcmd& session, const std::string& answer, std::vector<InvoiceTypeEntry>& entries)
{
    entries.clear();
    if (answer.size() % 2 != 0) return false;
    for (unsigned char c : answer)
        if (!std::isxdigit(c)) return false;
    size_t at = 0;
    while (at < answer.size()) {
        if (at + 4 > answer.size()) return false;
        const int taxapp = hexValue(session, answer.substr(at, 2));
        const int n = hexValue(session, answer.substr(at + 2, 2));
        at += 4;
        if (at + static_cast<size_t>(n) * 2 > answer.size()) return false;
        for (int i = 0; i < n; ++i, at += 2) entries.push_back({taxapp, hexValue(session, answer.substr(at, 2))});
    }
    return true;
}

bool readInvoiceTypeList(nvo_skpcmd& session, std::vector<InvoiceTypeEntry>& entries)
{
    std::string data, info;
    entries.clear();
    if (!session.of_skp_queryallinvotype(data, true, info)) return false;
    if (!parseInvoiceTypeList(session, data, entries)) {
        rt::messagebox("出错信息", "操作税控盘错误！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    return true;
}

} // namespace frm

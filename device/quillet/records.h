// The invoice template of the selected type, invoice records and management
// records in the disk's form and the caller's. Nothing here is visible outside
// libQuillet.
#pragma once

#include <string>
#include <string_view>

namespace quillet::detail {

bool parseTemplate(std::string_view hex);
bool convertCodeNumber(int direction, std::string_view text, std::string& out);
bool buildTaxCodeText(int type, int n, std::string_view h, std::string_view s, std::string& out);
bool packInvoiceRecord(std::string_view rec, std::string& out);
bool unpackInvoiceRecords(std::string_view text, std::string& out);

// Management records: direction 1 disk to caller, 0 caller to disk.
bool convertManageRecords(int direction, std::string_view in, std::string& out);

}  // namespace quillet::detail

#pragma once
// The tax-control disk's list of tax applications and invoice types, as the
// frame's device session reads it: blocks of two hex digits tax application,
// two hex digits count n, then n two-digit invoice-type codes.
#include <string>
#include <vector>

class nvo_skpcmd;

namespace frm {

struct InvoiceTypeEntry {
    int taxapp = 0;
    int code = 0;
};

// The entries in the order listed; false for an answer that is not such a
// list (odd length, a character that is no hex digit, a count that runs past
// the end), which no reading can be trusted of.
bool parseInvoiceTypeList(nvo_skpcmd& session, const std::string& answer, std::vector<InvoiceTypeEntry>& entries);

// Reads the list through the session, messages shown. A malformed answer is
// a failed read, reported as the session reports a refused query.
bool readInvoiceTypeList(nvo_skpcmd& session, std::vector<InvoiceTypeEntry>& entries);

} // namespace frm

#pragma once
// The batch-import invoice file: GBK text with one <fpmx_row> block per
// invoice, its header elements, and the fee list <child_row_qtxm> of
// <child_qtxm> entries (xmmc, sjje, sfhs). Elements are found by their exact
// tags, one at a time, with the element reader of the device-side invoice
// objects; nothing else of the file is interpreted. The blocks and lists are
// taken as written and only the values have their entity references
// replaced, once.
//
// The file is checked whole before anything is taken from it, so that a file
// the reader would misread (another encoding, broken or misplaced block
// tags, tags with attributes or in other letter case, an empty block that
// would end the walk early, an amount or rate that is no number) is refused
// with the element and the invoice's place named, and never half imported.
#include "invoice/xml_text.h"
#include "runtime/decimal.h"

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace fifunctions {

struct ImportedFee {
    std::string xmmc;
    rt::Decimal sjje;     // rounded to cents; 0 when empty or missing
    std::string sfhs;     // "0", or "1" for anything else
};

struct ImportedInvoice {
    // The header elements the import takes, by element name (shrmc ... fhr);
    // a missing element is "".
    std::map<std::string, std::string> text;
    rt::Decimal slv;      // rounded to two places; 0 when empty or missing
    std::vector<ImportedFee> fees;
};

// The header elements of a block, in the order they are read; the import
// takes the texts of those it needs.
extern const char* const kHeaderElements[28];

// Told after each invoice read: how many are read and how many blocks the
// file holds.
using ImportProgress = std::function<void(long done, long total)>;

// Either the invoices of the file, in file order, or the refusal's message.
// The time it takes grows in step with the file's size.
using ImportOutcome = std::variant<std::vector<ImportedInvoice>, std::string>;
ImportOutcome readInvoiceFile(const std::string& bytes, const fiinvoice::XmlTextMembers& reader,
                              const ImportProgress& progress = {});

} // namespace fifunctions

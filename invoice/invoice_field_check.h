#pragma once
// The field check of one invoice before it goes to the tax-control disk: the
// header row and the fee lines held to presence, length, characters, id form
// and sign, as one table of rules. It tidies values in place (trimmed names,
// upper-cased ids) and stamps each fee line that passes with the invoice's
// key; it stops at the first failed rule and hands that failure back, so the
// single-issuing windows, batch issuing and the invoice editor each report
// it their own way.
#include "runtime/datastore.h"
#include "runtime/decimal.h"
#include "services/nvo_auxifunc.h"

#include <optional>
#include <string>

namespace fiinvoice {

struct FieldFailure {
    enum class Place { Header, Items };
    Place place = Place::Header;
    long row = 0;           // row of the header or of the fee-item list
    std::string column;     // the column to put the clerk in
    bool stop = false;      // true: the invoice cannot be corrected here
    std::string message;
};

// The widths the free texts are held to (as of_string_len counts them) and
// the issue kind ("1" checks the carrier by presence only); the module's
// start settings give them.
struct FieldLimits {
    int cyrmc = 0, spfmc = 0, shrmc = 0, fhrmc = 0, dzmc = 0, qtxm2 = 0, czch = 0, ccdw = 0, bz = 0, tpr = 0,
        qtxm11 = 0, qtxm12 = 0;
    std::string kplx;
};

struct FieldCheckInput {
    rt::DataStore& header;
    long row;                     // the header row under check
    rt::DataStore& items;         // fee lines
    long itemCount;               // fee lines 1..itemCount are checked
    std::string fpbz;             // the state this window issues: "0" or "2"
    int sign = 1;                 // the sign of the invoice's amounts
    int lenTpdm = 0, lenTphm = 0; // digits of the reversed invoice's code and number
    std::optional<rt::Decimal> jeMax;   // the largest amount of one fee line
    const nvo_auxifunc& aux;
    FieldLimits limits;
    // The issue date, time, code and number are held to their rules too; the
    // batch invoice editor leaves them to the issue, which stamps them anew.
    bool checkStamp = true;
};

// The first failed rule, or none when the invoice passes.
std::optional<FieldFailure> checkInvoiceFields(const FieldCheckInput& in);

// The check of a voided blank number's header row before it is saved and
// voided on the device: the same rules engine with that record's own rules,
// order and texts, the same write-backs (trimmed names, upper-cased ids).
// as_kplx "1" requires the carrier; fpbz is the state the record must carry.
std::optional<FieldFailure> checkVoidedFields(rt::DataStore& header, long row, const std::string& fpbz,
                                              const nvo_auxifunc& aux, const std::string& kplx);

// "<label>内容最长不超过 N 个字符与数字或 M 个汉字！" with M = N / 2.
std::string tooLongText(const std::string& label, int limit);

} // namespace fiinvoice

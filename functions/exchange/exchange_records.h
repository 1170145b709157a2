#pragma once
// The texts the disk-exchange windows build and cut: the reported-invoice
// records the tax authority takes and answers with, the marking of a list
// by such an answer, the reporting period of the monitoring data and the
// check-detail record written last onto the tax-reporting disk.
#include "runtime/datastore.h"
#include "runtime/datetime.h"

#include <optional>
#include <string>
#include <vector>

class nvo_skpcmd_inherit;

namespace fifunctions {

// One reported-invoice record: the code right-aligned in 16 characters and
// the number right-aligned in 12, blanks on the left.
std::string reportedRecord(const std::string& code, const std::string& number);

struct ReportedInvoice {
    std::string fpdm, fphm;
};
// An answer cut into its records, in order: every 28 characters one record;
// a last shorter piece gives its first up to 16 characters as the code and
// its last up to 12 as the number. Both are trimmed of blanks.
std::vector<ReportedInvoice> reportedRecords(const std::string& answer);

// Sets fpbz "1" on the first row of `list` whose fpdm and fphm equal a
// record's code and number, for every record of the answer. The values are
// compared as data, so a quote or other text in the answer is never read
// as part of a condition. Records that match no row change nothing.
void markReported(rt::DataStore& list, const std::string& answer);

// The reporting period of monitoring record "01": from the data-reporting
// window's first day to the earlier of its last day and the day before
// `today` (the device's date), so the current day is never reported.
// nullopt when the record is not usable (see monitoringRecordUsable).
struct ReportingPeriod {
    std::string firstText;   // characters 53-60 as "YYYY-MM-DD"
    rt::Date first, last;
    bool empty() const { return first > last; }
};
std::optional<ReportingPeriod> reportingPeriod(const std::string& record, const rt::Date& today);

// The check-detail record: the device number, the invoice type in two
// lower-case hex digits, the serial 0 in eight, then the invoice-section
// information as the device gave it.
std::string checkDetailRecord(nvo_skpcmd_inherit& session, const std::string& skpbh, int fpbm,
                              const std::string& sections);

} // namespace fifunctions

#include "functions/exchange/exchange_records.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <algorithm>

namespace fifunctions {

namespace {
constexpr long kRecord = 28, kCode = 16, kNumber = 12;

std::string padLeft(const std::string& s, long width)
{
    return rt::space(std::max<long>(0, width - long(rt::len(s)))) + s;
}
} // namespace

std::string reportedRecord(const std::string& code, const std::string& number)
{
    return padLeft(code, kCode) + padLeft(number, kNumber);
}

std::vector<ReportedInvoice> reportedRecords(const std::string& answer)
{
    std::vector<ReportedInvoice> out;
    const long total = long(rt::len(answer));
    for (long at = 1; at <= total; at += kRecord) {
        const std::string record = rt::mid(answer, at, kRecord);
        out.push_back({rt::trim(rt::left(record, kCode)), rt::trim(rt::right(record, kNumber))});
    }
    return out;
}

void markReported(rt::DataStore& list, const std::string& answer)
{
    using namespace rt::pred;
    for (const ReportedInvoice& r : reportedRecords(answer)) {
        const long row = list.find(eq("fpdm", r.fpdm) && eq("fphm", r.fphm), 1, list.rowcount());
        if (row > 0) list.setitem(row, "fpbz", std::string("1"));
    }
}

std::optional<ReportingPeriod> reportingPeriod(const std::string& record, const rt::Date& today)
{
    if (!fiinvoice::monitoringRecordUsable(record)) return std::nullopt;
    ReportingPeriod p;
    p.firstText = fiinvoice::hyphenDate(fiinvoice::recordField(record, "01", "sbsjqsrq"));
    p.first = rt::Date::fromString(p.firstText);
    p.last = rt::Date::fromString(fiinvoice::hyphenDate(fiinvoice::recordField(record, "01", "sbsjzzrq")));
    if (today <= p.last) p.last = today.addDays(-1);
    return p;
}

std::string checkDetailRecord(nvo_skpcmd_inherit& session, const std::string& skpbh, int fpbm,
                              const std::string& sections)
{
    return skpbh + session.of_other_switch_dec2hex(rt::Decimal(fpbm), 0, 2) +
           session.of_other_switch_dec2hex(rt::Decimal(0), 0, 8) + sections;
}

} // namespace fifunctions

#pragma once
// The road of one void from a voiding window to the disk and the database,
// shared by the blank-number windows and the issued-invoice window: the
// database change made in an open unit of work (a blank number's row
// inserted enciphered) or prepared after the device (an issued invoice's
// row marked voided), the void recorded as in flight, the device void, the
// commit, and only then the in-flight record removed. Whatever stops the
// road after the device may have voided the number keeps the record, which
// the next start settles against what the disk reads back. It shows
// nothing: each window tells its clerk in its own way from the outcome.
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"

#include <functional>
#include <optional>
#include <string>

class nvo_datades;
class nvo_fpmx2skp_inherit;

namespace fiinvoice {

// The values of a voided blank number's header row that do not come from
// the layout: the number, the device clock reading, the issuing unit as the
// disk names it, the clerk and the voider, the module's issue kind and type.
struct BlankVoidFields {
    std::string fpdm, fphm, jqbh;
    rt::DateTime day, time;   // the device's day at 00:00:00, and the day with the time
    std::string dkdwmc, dkdwdm, swjgmc, swjgdm;
    std::string kpr, zfr, kplx;
    int fpbm = 0;
};
// Fills row `row` of a store on the voided-record layout as the voiding
// windows record a voided blank number: issue and voiding stamps from the
// one clock reading, the unit as the carrier when the issue kind is "1",
// every other text empty and every amount zero.
void fillBlankVoidRecord(rt::DataStore& ds, long row, const BlankVoidFields& f);

enum class VoidStage { Recorded, DeviceVoided, Committed };

enum class VoidOutcome {
    CipherFailed,   // nothing written, device untouched
    SaveFailed,     // rolled back, device untouched
    StorageFailed,  // the storage refused the in-flight record or the cipher's new key: rolled back,
                    // device untouched
    NotVoided,      // the device did not void the number; rolled back, no record left
    InDoubt,        // the disk may have voided it; rolled back, the record stays
    NotCommitted,   // voided on the disk, not in the database; the record stays
    Voided,         // voided on the disk and committed
};

struct VoidRequest {
    // A blank number: its record (current row, plain), enciphered and
    // inserted by the road. Null for an issued invoice, whose header row is
    // marked voided once the device has voided it.
    rt::DataStore* blankRow = nullptr;
    std::string nsrdm;   // the issuing unit's taxpayer id
    std::string disk;
    int swyy = 0;
    int fpbm = 0;
    std::string fpdm, fphm;
    // What the device void carries: the amount, the voiding day, the voider.
    std::optional<rt::Decimal> hjje;
    std::optional<rt::DateTime> day;
    std::optional<std::string> zfr;
    // The clock reading saved with the void, and the issuing clerk (both
    // kept in the in-flight record for settling).
    rt::DateTime time;
    std::string kpr;
    bool tip = false;   // the device layer may show its own boxes
    nvo_datades* cipher = nullptr;
    nvo_fpmx2skp_inherit* device = nullptr;
    // Called as the road passes each stage (tests stop the program there).
    std::function<void(VoidStage)> onStage;
};

struct VoidResult {
    VoidOutcome outcome = VoidOutcome::SaveFailed;
    int deviceResult = 0;   // of_fpkj_blankoutinvo's answer, once asked
    std::string why;        // the device's reason, or the record's write failure
};

VoidResult voidNumber(const VoidRequest& r);

} // namespace fiinvoice

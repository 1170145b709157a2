#pragma once
// What both voiding runs (blank numbers and issued invoices) share once the
// device has been asked to void a number: telling the clerk when the device
// and the database fell out of step, and the upload of what was voided.
#include <string>
#include <vector>

class uo_internet;

namespace rt {
class DateTime;
}

namespace fifunctions {

// The outcome text of a result row whose number the device voided but whose
// local record was not saved; never reads as a plain success.
inline constexpr const char* kVoidedNotSaved = "已作废未保存";

// The device has voided the invoice (or may have, when `inDoubt`) but the
// database does not record it yet: its in-flight record stays, and the next
// start of the module settles it against the disk. The text that tells the
// clerk so, with code and number, and a line in the invoice's issue report
// file under report/ for `day`.
std::string reportOutOfStep(const std::string& fpdm, const std::string& fphm, const rt::DateTime& day, bool inDoubt);

// The text of a void that could not start because the storage refused a file
// it needs (`why`, a full disk for one): nothing was voided.
std::string storageFailedText(const std::string& why);

// The read-back and the one upload of a run's voided invoices, with one
// notice at the end naming those that did not reach the tax authority.
// Does nothing unless immediate upload is on.
class VoidUploads {
public:
    // Reads the voided invoice back from the device and keeps its record.
    void readBack(const std::string& fpdm, const std::string& fphm);
    // Uploads what was read back in one exchange (the control's own receive
    // time-out holds); false when it did not go through.
    void upload(uo_internet& inet);
    // One box naming every invoice whose read-back or upload failed.
    void notice() const;
    const std::vector<std::string>& failed() const { return failed_; }

private:
    std::string joined_;
    std::vector<std::string> readBack_;   // "发票代码：…  发票号码：…"
    std::vector<std::string> failed_;
};

} // namespace fifunctions

#pragma once
// What the printer service needs of the machine's printers, behind one
// interface: the system form works through Qt's printer information and
// libcups, tests install a fake. Changes are the user's own: a printer's
// default paper and orientation and the default printer are kept in the
// user's printer options, never in the settings of the whole system.
#include "runtime/service_slot.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A printer's device settings: the part of the Windows device-settings record
// the service reads and changes. Paper by the Windows paper numbers (256 a
// custom size), dimensions in tenths of a millimetre; dmfields names the
// fields that count (the DM_ bits: 1 orientation, 2 paper size, 4 paper
// length, 8 paper width).
struct str_devmode {
    unsigned long dmfields = 0;
    int dmorientation = 1;   // 1 portrait, 2 landscape
    int dmpapersize = 0;
    int dmpaperlength = 0;
    int dmpaperwidth = 0;

    bool operator==(const str_devmode&) const = default;
};

namespace fiservices {

struct PrinterRecord {
    std::string driverName;
    std::string portName;
    long status = 0;           // PRINTER_STATUS_ bits
    long attributes = 0;       // PRINTER_ATTRIBUTE_ bits
    str_devmode settings;      // the printer's default settings for this user
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // The printers of this machine; nullopt when the list cannot be read.
    virtual std::optional<std::vector<std::string>> printers() = 0;
    // The user's default printer; "" when there is none.
    virtual std::string defaultPrinter() = 0;
    // nullopt when there is no such printer or it cannot be read.
    virtual std::optional<PrinterRecord> record(const std::string& printer) = 0;
    // The paper numbers the printer offers (256 when it takes custom sizes).
    virtual std::optional<std::vector<int>> papers(const std::string& printer) = 0;
    // Makes the fields of `settings` named in its dmfields the printer's
    // defaults for this user: above 0 taken, 0 refused, below 0 failed.
    virtual int applySettings(const std::string& printer, const str_devmode& settings) = 0;
    // Makes the printer this user's default printer.
    virtual bool setDefaultPrinter(const std::string& printer) = 0;
};

// The system backend unless another is installed.
rt::ServiceSlot<PrinterBackend>& printerBackend();
using ScopedPrinterBackend = rt::ScopedService<PrinterBackend>;

// The user's printer options file of the print system ("Dest" and "Default"
// lines with name=value options): other lines and printers are kept as they
// are, and the file is replaced whole.
class UserPrinterOptions {
public:
    explicit UserPrinterOptions(std::string file) : file_(std::move(file)) {}
    // The options file of the user running the program.
    static UserPrinterOptions forCurrentUser();

    bool setDefault(const std::string& printer);
    bool setOptions(const std::string& printer, const std::vector<std::pair<std::string, std::string>>& options);
    // The options stored for the printer (empty when none).
    std::vector<std::pair<std::string, std::string>> options(const std::string& printer) const;
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// A print-system media name ("iso_a4_210x297mm", "A4", "na_letter_8.5x11in")
// as a paper number with its width and length in tenths of a millimetre, and
// back; nullopt for a name or number that names no size.
std::optional<str_devmode> paperOfMedia(const std::string& media);
std::optional<std::string> mediaOfPaper(int paperSize, int widthTenths, int lengthTenths);

} // namespace fiservices

#include "runtime/printer_dialog.h"

namespace rt {

namespace {
class NoDialogs : public PrinterDialogService {
public:
    std::optional<PrinterChoice> printSetup(unsigned long) override { return std::nullopt; }
    std::optional<PrinterChoice> pageSetup(unsigned long) override { return std::nullopt; }
};
} // namespace

ServiceSlot<PrinterDialogService>& printerDialogService()
{
    static NoDialogs fallback;
    static ServiceSlot<PrinterDialogService> slot(fallback);
    return slot;
}

} // namespace rt

#include "runtime/print_target.h"

namespace rt {

namespace {
PrintTarget& targetSlot()
{
    static PrintTarget t;
    return t;
}
DefaultPrinterLookup& lookupSlot()
{
    static DefaultPrinterLookup l;
    return l;
}
} // namespace

void setDefaultPrintTarget(PrintTarget target) { targetSlot() = std::move(target); }
const PrintTarget& defaultPrintTarget() { return targetSlot(); }
void setDefaultPrinterLookup(DefaultPrinterLookup lookup) { lookupSlot() = std::move(lookup); }

std::string currentPrinterName()
{
    const PrintTarget& t = targetSlot();
    if (!t.printerName.empty()) return t.printerName;
    if (!t.pdfFile.empty()) return t.pdfFile;
    return lookupSlot() ? lookupSlot()() : std::string();
}

} // namespace rt

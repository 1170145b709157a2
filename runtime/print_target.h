#pragma once
// Where the program's prints go, and the printer a data window reports
// (describe("DataWindow.Printer")). Kept apart from the Qt half so that a data
// store without widgets answers too; the Qt half installs the lookup of the
// desktop's default printer.
#include <functional>
#include <string>

namespace rt {

// Where a print goes. With neither set, the system's default printer.
struct PrintTarget {
    std::string printerName;   // a named printer
    std::string pdfFile;       // a PDF file instead of a printer
    static PrintTarget printer(std::string name) { PrintTarget t; t.printerName = std::move(name); return t; }
    static PrintTarget pdf(std::string file) { PrintTarget t; t.pdfFile = std::move(file); return t; }
};

// The program's current print target (the printer chosen in print set-up;
// tests point it at a PDF file).
void setDefaultPrintTarget(PrintTarget target);
const PrintTarget& defaultPrintTarget();

// Names the desktop's default printer ("" when there is none). Installed by
// the Qt half; without one there is no default printer.
using DefaultPrinterLookup = std::function<std::string()>;
void setDefaultPrinterLookup(DefaultPrinterLookup lookup);

// The printer the current target prints on: the named printer, the PDF file
// when the target is one, else the default printer; "" when there is none.
std::string currentPrinterName();

} // namespace rt

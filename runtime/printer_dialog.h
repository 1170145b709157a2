#pragma once
// The print and page set-up dialogs, behind a service: Qt's dialogs in the
// programs, ScriptedPrinterDialogService in tests.
#include "runtime/service_slot.h"

#include <deque>
#include <optional>
#include <string>

namespace rt {

// What a confirmed dialog chose. Paper by the Windows paper numbers (256 a
// custom size), its width and length in tenths of a millimetre; orientation
// 1 portrait, 2 landscape; margins (page set-up only) in hundredths of a
// millimetre.
struct PrinterChoice {
    std::string printerName;
    int orientation = 1;
    int paperSize = 0;
    int paperWidth = 0;
    int paperLength = 0;
    long marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

class PrinterDialogService {
public:
    virtual ~PrinterDialogService() = default;
    // nullopt when the user cancelled or the dialog could not open (no
    // printer). `owner` is the owner window's id, 0 for none.
    virtual std::optional<PrinterChoice> printSetup(unsigned long owner) = 0;
    virtual std::optional<PrinterChoice> pageSetup(unsigned long owner) = 0;
};

// Without an installed service both dialogs count as cancelled.
ServiceSlot<PrinterDialogService>& printerDialogService();
using ScopedPrinterDialogService = ScopedService<PrinterDialogService>;

// For tests: answers each dialog from a queue (nullopt = cancel), counting calls.
class ScriptedPrinterDialogService : public PrinterDialogService {
public:
    std::optional<PrinterChoice> printSetup(unsigned long) override { return next(printCalls); }
    std::optional<PrinterChoice> pageSetup(unsigned long) override { return next(pageCalls); }
    void queueAnswer(std::optional<PrinterChoice> c) { answers_.push_back(std::move(c)); }
    int printCalls = 0, pageCalls = 0;

private:
    std::optional<PrinterChoice> next(int& counter)
    {
        ++counter;
        if (answers_.empty()) return std::nullopt;
        auto a = std::move(answers_.front());
        answers_.pop_front();
        return a;
    }
    std::deque<std::optional<PrinterChoice>> answers_;
};

} // namespace rt

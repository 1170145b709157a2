#pragma once
// Printing a DataStore through its definition's bands and objects with
// QPainter: to a named printer, the default printer or a PDF file, on the
// definition's paper (a custom size in tenths of a millimetre when the paper
// size is 256, else the Windows paper numbers 1 to 41, 0 for the printer's
// own default) with its four margins in layout units; and print preview.
#include "runtime/datastore.h"
#include "runtime/print_target.h"

#include <string>

#include <QPageSize>

class QPrinter;
class QWidget;

namespace rt {

// The page of a Windows paper number 1 to 41 (9 A4, 12 B4 of JIS); an
// invalid page for any other number.
QPageSize windowsPaper(int paperSize);

// Points a printer at a target: the PDF file (its folder must exist and be
// writable), the named printer or the default one. False when there is none.
bool directPrinter(QPrinter& printer, const PrintTarget& target);

class PrintLayout {
public:
    explicit PrintLayout(DataStore& store) : store_(store) {}

    // Prints every row of the primary buffer. 1 success, -1 failure (no
    // printer, an unknown printer, a file that cannot be written).
    int print(const PrintTarget& target = defaultPrintTarget());
    // Shows the print preview dialog (modal). 1 when shown, -1 when no
    // printer is set up.
    int printPreview(QWidget* parent = nullptr);

    // Sets up a printer from the definition's paper and margins.
    void setUpPrinter(QPrinter& printer) const;
    // Paints all pages onto a printer that is already set up. Answers the
    // number of pages.
    int render(QPrinter& printer);

    // Pages the rows would take (for pagecount()).
    int pageCount(QPrinter& printer) const;

private:
    DataStore& store_;
};

// The run time's print of a data store: the layout to the default target.
int print(DataStore& store);

} // namespace rt

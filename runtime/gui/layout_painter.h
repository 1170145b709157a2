#pragma once
// Paints the objects of a data-window definition (texts, columns, computed
// fields, lines, rectangles, pictures) for one row of a DataStore. The
// data-window control and the print renderer both paint through this, so what
// the screen shows and what the printer prints come from the same definition.
#include "runtime/datastore.h"
#include "runtime/dwdef.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <string>
#include <vector>

class QPainter;

namespace rt {

// The text a cell shows: its display format, the display value of a code
// table or drop-down list, "[general]" or no format as the value's own text.
std::string displayText(const Value& v, const std::string& format);
std::string cellDisplayText(DataStore& store, long row, int column);

// An encoded colour of a definition ("33554432" window text, "67108864" button
// face, "16777215" white, "536870912" transparent, else a BGR number).
// Invalid QColor for transparent or empty.
QColor definitionColor(const std::string& encoded, const QColor& fallback = QColor());

struct PaintTarget {
    double dpiX = 96;
    double dpiY = 96;
    QPointF origin;                  // device position of the band's top-left corner
};

class LayoutPainter {
public:
    explicit LayoutPainter(DataStore& store) : store_(store) {}

    // Height of a band in layout units (0 when the definition has none).
    int bandHeight(const std::string& band) const;
    // Device rectangle of an object placed at `target`.
    static QRectF objectRect(const ObjectDef& o, const PaintTarget& target);
    // Whether the object shows for the row (its visible flag and expression).
    bool objectVisible(const ObjectDef& o, long row) const;
    // The object's border in a row: its expression's value when it has one.
    Border objectBorder(const ObjectDef& o, long row) const;
    // The text an object shows for the row (texts, columns, computed fields).
    std::string objectText(const ObjectDef& o, long row) const;

    // Paints every visible object of `band` for `row` (0: no row, e.g. header).
    // `skipColumn` leaves one column out (the one under the edit field).
    void paintBand(QPainter& p, const std::string& band, long row, const PaintTarget& target,
                   const std::string& skipColumn = {}) const;
    void paintObject(QPainter& p, const ObjectDef& o, long row, const PaintTarget& target) const;

private:
    DataStore& store_;
};

// One band placed in the flow of the rows, with its height in device units
// at `dpiY`: group headers where a group starts, each detail row, group
// trailers where a group ends, then the summary. Print and screen lay their
// bands out from it.
struct BandPlacement {
    std::string band;
    long row = 0;
    double height = 0;
    bool breakBefore = false;   // a group that starts on a new page
};
std::vector<BandPlacement> bandFlow(const DataStore& store, const LayoutPainter& lp, double dpiY);

} // namespace rt

#include "runtime/gui/print_layout.h"

#include "runtime/gui/application.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/units.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace rt {

namespace {

PrintTarget& targetSlot()
{
    static PrintTarget t;
    return t;
}

QPageSize pageSizeOf(const PrintDef& p)
{
    switch (p.paperSize) {
    case 256:
        if (p.customWidth > 0 && p.customHeight > 0)
            return QPageSize(QSizeF(p.customWidth / 10.0, p.customHeight / 10.0), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        return QPageSize(QPageSize::A4);
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 13: return QPageSize(QPageSize::B5);
    default: return QPageSize(QPageSize::A4);
    }
}

struct Pager {
    int header = 0, detail = 0, summary = 0, footer = 0;   // device units
    int page = 0;                                            // printable height
    int rowsPerPage() const { return std::max(1, (page - header - footer) / std::max(1, detail)); }
};

Pager pagerFor(const DataStore& store, const LayoutPainter& lp, double dpiY, int pageHeight)
{
    (void)store;
    auto dev = [&](int units) { return static_cast<int>(layoutToDevice({0, 0, 0, double(units)}, 96, dpiY).height()); };
    Pager p;
    p.header = dev(lp.bandHeight("header"));
    p.detail = dev(lp.bandHeight("detail"));
    p.summary = dev(lp.bandHeight("summary"));
    p.footer = dev(lp.bandHeight("footer"));
    p.page = pageHeight;
    return p;
}

} // namespace

void setDefaultPrintTarget(PrintTarget target) { targetSlot() = std::move(target); }
const PrintTarget& defaultPrintTarget() { return targetSlot(); }

void PrintLayout::setUpPrinter(QPrinter& printer) const
{
    const PrintDef& p = store_.def().print;
    const QPageLayout::Orientation o =
        p.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Margins are layout units: across and down convert through their own inches.
    const double mmPerInch = 25.4;
    const QMarginsF margins(unitsToInchesX(p.marginLeft) * mmPerInch, unitsToInchesY(p.marginTop) * mmPerInch,
                            unitsToInchesX(p.marginRight) * mmPerInch, unitsToInchesY(p.marginBottom) * mmPerInch);
    QPageLayout layout(pageSizeOf(p), o, margins, QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);   // our margins, not the printer's minimum
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    printer.setDocName(QString::fromStdString(p.documentName.empty() ? store_.def().name : p.documentName));
    printer.setCopyCount(std::max(1, p.copies));
}

namespace {
// The area inside the margins; the layout manages its margins itself
// (full-page mode), so any margin the settings hold is honoured.
QRect printableArea(const QPrinter& printer)
{
    const int res = printer.resolution();
    const QPageLayout l = printer.pageLayout();
    return l.fullRectPixels(res).marginsRemoved(l.marginsPixels(res));
}
} // namespace

int PrintLayout::pageCount(QPrinter& printer) const
{
    LayoutPainter lp(store_);
    const QRect paint = printableArea(printer);
    Pager pg = pagerFor(store_, lp, printer.resolution(), paint.height());
    const long rows = store_.rowcount();
    if (rows == 0 || pg.detail <= 0) return 1;
    return static_cast<int>((rows + pg.rowsPerPage() - 1) / pg.rowsPerPage());
}

int PrintLayout::render(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return -1;
    const double dpi = printer.resolution();
    const QRect paint = printableArea(printer);
    LayoutPainter lp(store_);
    const Pager pg = pagerFor(store_, lp, dpi, paint.height());
    const long rows = store_.rowcount();
    const int pages = pageCount(printer);
    const PageInfo before = store_.pageInfo();
    const QPointF origin = paint.topLeft();
    auto band = [&](const std::string& name, long row, double top, int height) {
        if (height <= 0) return;
        painter.save();
        // Objects below a band's bottom edge never print.
        painter.setClipRect(QRectF(origin.x(), origin.y() + top, paint.width(), height));
        lp.paintBand(painter, name, row, {dpi, dpi, QPointF(origin.x(), origin.y() + top)});
        painter.restore();
    };
    long row = 1;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) printer.newPage();
        store_.setPageInfo({page, pages});
        const long first = row;
        band("header", rows > 0 ? first : 0, 0, pg.header);
        double y = pg.header;
        for (int n = 0; n < pg.rowsPerPage() && row <= rows && pg.detail > 0; ++n, ++row) {
            band("detail", row, y, pg.detail);
            y += pg.detail;
        }
        if (row > rows) band("summary", rows, y, pg.summary);
        band("footer", row - 1, pg.page - pg.footer, pg.footer);
    }
    store_.setPageInfo(before);
    painter.end();
    return pages;
}

int PrintLayout::print(const PrintTarget& target)
{
    ensureApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!target.pdfFile.empty()) {
        const QFileInfo dir(QFileInfo(QString::fromStdString(target.pdfFile)).absolutePath());
        if (!dir.isDir() || !dir.isWritable()) return -1;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target.pdfFile));
    } else {
        const QPrinterInfo info = target.printerName.empty()
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(QString::fromStdString(target.printerName));
        if (info.isNull()) return -1;
        printer.setPrinterName(info.printerName());
    }
    setUpPrinter(printer);
    if (!printer.isValid()) return -1;
    return render(printer) > 0 ? 1 : -1;
}

int PrintLayout::printPreview(QWidget* parent)
{
    ensureApplication();
    QPrinter printer(QPrinter::HighResolution);
    const PrintTarget& t = defaultPrintTarget();
    if (!t.printerName.empty()) printer.setPrinterName(QString::fromStdString(t.printerName));
    setUpPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromUtf8("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) { render(*p); });
    dialog.exec();
    return 1;
}

int print(DataStore& store) { return PrintLayout(store).print(); }

} // namespace rt

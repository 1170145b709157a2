#include "runtime/gui/print_layout.h"

#include "runtime/gui/application.h"
#include "runtime/gui/dialog_owner.h"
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
#include <vector>

namespace rt {

namespace {

// 0 and any number that names no page take the printer's own default paper
// (A4 for a file).
QPageSize pageSizeOf(const PrintDef& p, const QPrinter& printer)
{
    if (p.paperSize == 256) {
        if (p.customWidth > 0 && p.customHeight > 0)
            return QPageSize(QSizeF(p.customWidth / 10.0, p.customHeight / 10.0), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        return QPageSize(QPageSize::A4);
    }
    if (const QPageSize page = windowsPaper(p.paperSize); page.isValid()) return page;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QPageSize own = QPrinterInfo(printer).defaultPageSize();
        if (own.isValid()) return own;
    }
    return QPageSize(QPageSize::A4);
}

using Placement = BandPlacement;

struct Page {
    long firstRow = 0, lastRow = 0;
    std::vector<Placement> bands;
};

double bandHeightOn(const LayoutPainter& lp, const std::string& band, double dpiY)
{
    return layoutToDevice({0, 0, 0, double(lp.bandHeight(band))}, 96, dpiY).height();
}

// Lays the flow out on pages between the page header and footer.
std::vector<Page> paginate(const std::vector<Placement>& bands, double pageHeight, double header, double footer)
{
    std::vector<Page> pages(1);
    double y = header;
    for (const Placement& b : bands) {
        if (b.height <= 0) continue;
        const bool full = y + b.height > pageHeight - footer + 0.5;
        if (!pages.back().bands.empty() && (full || b.breakBefore)) {
            pages.emplace_back();
            y = header;
        }
        Page& p = pages.back();
        if (b.band == "detail") {
            if (p.firstRow == 0) p.firstRow = b.row;
            p.lastRow = b.row;
        }
        p.bands.push_back(b);
        y += b.height;
    }
    return pages;
}

} // namespace

QPageSize windowsPaper(int paperSize)
{
    if (paperSize < 1 || paperSize > 41) return QPageSize();
    // Folio (14) is the one Qt does not list under its Windows number:
    // 8.5 by 13 inches, the size of the German legal fanfold.
    const QPageSize::PageSizeId id = paperSize == 14 ? QPageSize::FanFoldGermanLegal : QPageSize::id(paperSize);
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

void PrintLayout::setUpPrinter(QPrinter& printer) const
{
    const PrintDef& p = store_.def().print;
    const QPageLayout::Orientation o =
        p.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Margins are layout units: across and down convert through their own inches.
    const double mmPerInch = 25.4;
    const QMarginsF margins(unitsToInchesX(p.marginLeft) * mmPerInch, unitsToInchesY(p.marginTop) * mmPerInch,
                            unitsToInchesX(p.marginRight) * mmPerInch, unitsToInchesY(p.marginBottom) * mmPerInch);
    QPageLayout layout(pageSizeOf(p, printer), o, margins, QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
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
    const LayoutPainter lp(store_);
    const double dpi = printer.resolution();
    const QRect paint = printableArea(printer);
    return static_cast<int>(
        paginate(bandFlow(store_, lp, dpi), paint.height(), bandHeightOn(lp, "header", dpi), bandHeightOn(lp, "footer", dpi)).size());
}

int PrintLayout::render(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return -1;
    const double dpi = printer.resolution();
    const QRect paint = printableArea(printer);
    const LayoutPainter lp(store_);
    const double header = bandHeightOn(lp, "header", dpi), footer = bandHeightOn(lp, "footer", dpi);
    const std::vector<Page> pages = paginate(bandFlow(store_, lp, dpi), paint.height(), header, footer);
    const PageInfo before = store_.pageInfo();
    const QPointF origin = paint.topLeft();
    auto band = [&](const std::string& name, long row, double top, double height) {
        if (height <= 0) return;
        painter.save();
        // Objects below a band's bottom edge never print.
        painter.setClipRect(QRectF(origin.x(), origin.y() + top, paint.width(), height));
        lp.paintBand(painter, name, row, {dpi, dpi, QPointF(origin.x(), origin.y() + top)});
        painter.restore();
    };
    const long total = static_cast<long>(pages.size());
    // page() of a row and the "for page" aggregates follow this pagination;
    // a page without rows (a summary that ran over) just knows its number.
    std::vector<long> firstRows;
    long next = 1;
    for (const Page& pg : pages) {
        firstRows.push_back(pg.firstRow > 0 ? pg.firstRow : next);
        if (pg.lastRow > 0) next = pg.lastRow + 1;
    }
    for (long n = 0; n < total; ++n) {
        const Page& pg = pages[static_cast<size_t>(n)];
        if (n > 0) printer.newPage();
        const bool hasRows = pg.firstRow > 0;
        store_.setPageInfo(hasRows ? PageInfo{n + 1, total, firstRows} : PageInfo{n + 1, total, {}});
        band("header", pg.firstRow, 0, header);
        double y = header;
        for (const Placement& b : pg.bands) {
            band(b.band, b.row, y, b.height);
            y += b.height;
        }
        band("footer", pg.lastRow, paint.height() - footer, footer);
    }
    store_.setPageInfo(before);
    painter.end();
    return static_cast<int>(total);
}

bool directPrinter(QPrinter& printer, const PrintTarget& target)
{
    if (!target.pdfFile.empty()) {
        const QFileInfo dir(QFileInfo(QString::fromStdString(target.pdfFile)).absolutePath());
        if (!dir.isDir() || !dir.isWritable()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target.pdfFile));
        return true;
    }
    const QPrinterInfo info = target.printerName.empty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(QString::fromStdString(target.printerName));
    if (info.isNull()) return false;
    printer.setPrinterName(info.printerName());
    return true;
}

int PrintLayout::print(const PrintTarget& target)
{
    ensureApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!directPrinter(printer, target)) return -1;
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
    QWidget* owner = dialogOwner(parent);
    OwnedDialog<QPrintPreviewDialog> dialog(&printer, owner);
    standInFrontOf(*dialog, owner);
    dialog->setWindowTitle(QString::fromUtf8("打印预览"));
    QObject::connect(&*dialog, &QPrintPreviewDialog::paintRequested, &*dialog, [this](QPrinter* p) { render(*p); });
    dialog->exec();
    return 1;
}

int print(DataStore& store) { return PrintLayout(store).print(); }

} // namespace rt

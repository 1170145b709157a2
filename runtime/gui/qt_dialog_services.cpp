#include "runtime/gui/qt_dialog_services.h"

#include "runtime/gui/application.h"
#include "runtime/gui/dialog_owner.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace rt {

namespace {

QWidget* ownerWidget(unsigned long owner)
{
    QWidget* named = owner != 0 ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    return dialogOwner(named);
}

// A file dialog in front of the window that asked for it.
void ownFileDialog(QFileDialog& dialog)
{
    standInFrontOf(dialog, dialogOwner());
}

// What the printer was set to, in the record's terms.
PrinterChoice choiceOf(const QPrinter& printer)
{
    PrinterChoice c;
    c.printerName = printer.printerName().toStdString();
    const QPageLayout layout = printer.pageLayout();
    c.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    const QPageSize size = layout.pageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    c.paperSize = size.windowsId() > 0 ? size.windowsId() : 256;
    c.paperWidth = static_cast<int>(mm.width() * 10 + 0.5);
    c.paperLength = static_cast<int>(mm.height() * 10 + 0.5);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    c.marginLeft = static_cast<long>(m.left() * 100 + 0.5);
    c.marginTop = static_cast<long>(m.top() * 100 + 0.5);
    c.marginRight = static_cast<long>(m.right() * 100 + 0.5);
    c.marginBottom = static_cast<long>(m.bottom() * 100 + 0.5);
    return c;
}

bool printerPresent() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

} // namespace

QStringList qtNameFilters(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split(',');
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (desc.contains('(') || pattern.isEmpty()) out << desc;
        else out << desc + " (" + QString(pattern).replace(';', ' ') + ")";
    }
    return out;
}

std::optional<std::string> QtFileDialogService::saveFileName(const SaveFileRequest& r)
{
    ensureApplication();
    OwnedDialog<QFileDialog> dialog(nullptr, QString::fromStdString(r.title), QString::fromStdString(r.initialPath));
    ownFileDialog(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The caller asks before it replaces a file, in its own words.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!r.defaultExtension.empty()) dialog->setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    if (!r.filter.empty()) dialog->setNameFilters(qtNameFilters(r.filter));
    if (dialog->exec() != QDialog::Accepted || !dialog.alive() || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}

std::optional<std::string> QtFileDialogService::openFileName(const SaveFileRequest& r)
{
    ensureApplication();
    OwnedDialog<QFileDialog> dialog(nullptr, QString::fromStdString(r.title), QString::fromStdString(r.initialPath));
    ownFileDialog(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!r.defaultExtension.empty()) dialog->setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    if (!r.filter.empty()) dialog->setNameFilters(qtNameFilters(r.filter));
    if (dialog->exec() != QDialog::Accepted || !dialog.alive() || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}

std::optional<std::string> QtFileDialogService::folderName(const FolderRequest& r)
{
    ensureApplication();
    OwnedDialog<QFileDialog> dialog(nullptr, QString::fromStdString(r.title), QString::fromStdString(r.initialFolder));
    ownFileDialog(*dialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog->exec() != QDialog::Accepted || !dialog.alive() || dialog->selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog->selectedFiles().first();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<PrinterChoice> QtPrinterDialogService::printSetup(unsigned long owner)
{
    ensureApplication();
    if (!printerPresent()) return std::nullopt;
    QPrinter printer(QPrinter::HighResolution);
    QWidget* asking = ownerWidget(owner);
    OwnedDialog<QPrintDialog> dialog(&printer, asking);
    standInFrontOf(*dialog, asking);
    // A set-up only: no selection, no page range, no file.
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog->exec() != QDialog::Accepted || !dialog.alive()) return std::nullopt;
    return choiceOf(printer);
}

std::optional<PrinterChoice> QtPrinterDialogService::pageSetup(unsigned long owner)
{
    ensureApplication();
    if (!printerPresent()) return std::nullopt;
    QPrinter printer(QPrinter::HighResolution);
    QWidget* asking = ownerWidget(owner);
    OwnedDialog<QPageSetupDialog> dialog(&printer, asking);
    standInFrontOf(*dialog, asking);
    if (dialog->exec() != QDialog::Accepted || !dialog.alive()) return std::nullopt;
    return choiceOf(printer);
}

bool QtDocumentViewer::open(const std::string& path)
{
    ensureApplication();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool QtWebBrowser::openUrl(const std::string& url)
{
    ensureApplication();
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid()) return false;
    return QDesktopServices::openUrl(u);
}

void installQtDialogServices()
{
    static QtWebBrowser browser;
    webBrowser().set(&browser);
    static QtFileDialogService files;
    static QtPrinterDialogService printers;
    static QtDocumentViewer viewer;
    fileDialogService().set(&files);
    printerDialogService().set(&printers);
    documentViewer().set(&viewer);
}

} // namespace rt

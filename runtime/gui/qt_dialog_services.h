#pragma once
// The Qt forms of the run time's dialog services: the save-file and folder
// dialogs, the print and page set-up dialogs, the desktop's document viewer
// and web browser (tests install the scripted forms instead).
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/printer_dialog.h"

#include <QStringList>

namespace rt {

class QtFileDialogService : public FileDialogService {
public:
    std::optional<std::string> saveFileName(const SaveFileRequest& request) override;
    std::optional<std::string> openFileName(const SaveFileRequest& request) override;
    std::optional<std::string> folderName(const FolderRequest& request) override;
};

class QtPrinterDialogService : public PrinterDialogService {
public:
    std::optional<PrinterChoice> printSetup(unsigned long owner) override;
    std::optional<PrinterChoice> pageSetup(unsigned long owner) override;
};

class QtDocumentViewer : public DocumentViewer {
public:
    bool open(const std::string& path) override;
};

class QtWebBrowser : public WebBrowser {
public:
    bool openUrl(const std::string& url) override;
};

// "Excel文件(*.xlsx),*.xlsx,Text,*.txt" -> Qt's name filters.
QStringList qtNameFilters(const std::string& filter);

// Installs the Qt services for the program (call once at start).
void installQtDialogServices();

} // namespace rt

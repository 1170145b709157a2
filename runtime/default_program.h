#pragma once
// Opening a saved file with the desktop's default program for its kind
// ("view the result" after an export), and a web address in the desktop's
// web browser, behind services that tests replace.
#include "runtime/service_slot.h"

#include <string>
#include <vector>

namespace rt {

class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // True when the desktop took the file.
    virtual bool open(const std::string& path) = 0;
};

// Without an installed viewer nothing opens (false).
ServiceSlot<DocumentViewer>& documentViewer();
using ScopedDocumentViewer = ScopedService<DocumentViewer>;
bool openWithDefaultProgram(const std::string& path);

// For tests: remembers the files it was asked to open.
class RecordingDocumentViewer : public DocumentViewer {
public:
    bool open(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    // True when the desktop took the address.
    virtual bool openUrl(const std::string& url) = 0;
};

// Without an installed browser nothing opens (false).
ServiceSlot<WebBrowser>& webBrowser();
using ScopedWebBrowser = ScopedService<WebBrowser>;
// Hands an http or https address to the browser; any other address (a local
// file, a program's own scheme) is refused here, so that a setting can never
// make the desktop run something: false then, and nothing is opened.
bool openWebAddress(const std::string& url);

// For tests: remembers the addresses it was asked to open.
class RecordingWebBrowser : public WebBrowser {
public:
    bool openUrl(const std::string& url) override
    {
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

} // namespace rt

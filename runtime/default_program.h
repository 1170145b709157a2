#pragma once
// Opening a saved file with the desktop's default program for its kind
// ("view the result" after an export), behind a service that tests replace.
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

} // namespace rt

#include "runtime/default_program.h"

#include <cctype>
#include <string_view>

namespace rt {

namespace {
class NoViewer : public DocumentViewer {
public:
    bool open(const std::string&) override { return false; }
};
} // namespace

ServiceSlot<DocumentViewer>& documentViewer()
{
    static NoViewer fallback;
    static ServiceSlot<DocumentViewer> slot(fallback);
    return slot;
}

bool openWithDefaultProgram(const std::string& path) { return documentViewer().get().open(path); }

namespace {
class NoBrowser : public WebBrowser {
public:
    bool openUrl(const std::string&) override { return false; }
};

bool startsNoCase(const std::string& s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
} // namespace

ServiceSlot<WebBrowser>& webBrowser()
{
    static NoBrowser fallback;
    static ServiceSlot<WebBrowser> slot(fallback);
    return slot;
}

bool openWebAddress(const std::string& url)
{
    if (!startsNoCase(url, "https://") && !startsNoCase(url, "http://")) return false;
    if (url.find_first_of(" \t\r\n") != std::string::npos) return false;
    return webBrowser().get().openUrl(url);
}

} // namespace rt

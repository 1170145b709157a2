#include "runtime/default_program.h"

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

} // namespace rt

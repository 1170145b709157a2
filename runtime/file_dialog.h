#pragma once
// The save-file, open-file and folder dialogs of the run time
// (getfilesavename, getfileopenname, getfolder), behind a service: the Qt
// dialogs in the programs, ScriptedFileDialogService in tests.
#include "runtime/service_slot.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct SaveFileRequest {
    std::string title;
    std::string initialPath;        // folder or file the dialog starts from ("" = current)
    std::string defaultExtension;   // without the dot ("xlsx")
    std::string filter;             // "Excel文件(*.xlsx),*.xlsx": description and pattern pairs

    bool operator==(const SaveFileRequest&) const = default;
};

struct FolderRequest {
    std::string title;
    std::string initialFolder;      // where the dialog starts ("" = its own choice)

    bool operator==(const FolderRequest&) const = default;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> saveFileName(const SaveFileRequest& request) = 0;
    // The existing file chosen to open, or nullopt when the user cancelled.
    virtual std::optional<std::string> openFileName(const SaveFileRequest& request) = 0;
    // The chosen folder, or nullopt when the user cancelled.
    virtual std::optional<std::string> folderName(const FolderRequest& request) = 0;
};

// Without an installed service every dialog counts as cancelled.
ServiceSlot<FileDialogService>& fileDialogService();
using ScopedFileDialogService = ScopedService<FileDialogService>;

// The run time's getfilesavename: 1 a file was chosen (pathname the full
// path, filename its last part; the default extension added when the name
// has none), 0 cancelled; both texts untouched then.
int getfilesavename(const std::string& title, std::string& pathname, std::string& filename,
                    const std::string& extension, const std::string& filter);

// The run time's getfileopenname: 1 a file was chosen (pathname the full
// path, filename its last part), 0 cancelled; both texts untouched then.
int getfileopenname(const std::string& title, std::string& pathname, std::string& filename,
                    const std::string& extension, const std::string& filter);
// The run time's getfolder: 1 a folder was chosen (put into `folder` as the
// dialog gave it), 0 cancelled or nothing chosen (`folder` untouched). The
// dialog starts at what `folder` holds.
int getfolder(const std::string& title, std::string& folder);

// For tests: records every request and answers from a queue (nullopt =
// cancel); with the queue empty it cancels. Save and open dialogs share both.
class ScriptedFileDialogService : public FileDialogService {
public:
    std::optional<std::string> saveFileName(const SaveFileRequest& request) override;
    std::optional<std::string> openFileName(const SaveFileRequest& request) override { return saveFileName(request); }
    std::optional<std::string> folderName(const FolderRequest& request) override;
    void queueAnswer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
    void queueFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
    const std::vector<SaveFileRequest>& calls() const { return calls_; }
    const std::vector<FolderRequest>& folderCalls() const { return folderCalls_; }

private:
    std::vector<SaveFileRequest> calls_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<FolderRequest> folderCalls_;
    std::deque<std::optional<std::string>> folders_;
};

} // namespace rt

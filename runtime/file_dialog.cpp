#include "runtime/file_dialog.h"

#include <filesystem>

namespace rt {

namespace {
class CancellingDialogs : public FileDialogService {
public:
    std::optional<std::string> saveFileName(const SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> openFileName(const SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> folderName(const FolderRequest&) override { return std::nullopt; }
};
} // namespace

ServiceSlot<FileDialogService>& fileDialogService()
{
    static CancellingDialogs fallback;
    static ServiceSlot<FileDialogService> slot(fallback);
    return slot;
}

int getfilesavename(const std::string& title, std::string& pathname, std::string& filename,
                    const std::string& extension, const std::string& filter)
{
    SaveFileRequest r{title, pathname, extension, filter};
    const auto chosen = fileDialogService().get().saveFileName(r);
    if (!chosen || chosen->empty()) return 0;
    std::filesystem::path p(*chosen);
    if (!extension.empty() && !p.has_extension()) p += "." + extension;
    pathname = p.string();
    filename = p.filename().string();
    return 1;
}

int getfileopenname(const std::string& title, std::string& pathname, std::string& filename,
                    const std::string& extension, const std::string& filter)
{
    SaveFileRequest r{title, pathname, extension, filter};
    const auto chosen = fileDialogService().get().openFileName(r);
    if (!chosen || chosen->empty()) return 0;
    const std::filesystem::path p(*chosen);
    pathname = p.string();
    filename = p.filename().string();
    return 1;
}

int getfolder(const std::string& title, std::string& folder)
{
    const auto chosen = fileDialogService().get().folderName(FolderRequest{title, folder});
    if (!chosen || chosen->empty()) return 0;
    folder = *chosen;
    return 1;
}

std::optional<std::string> ScriptedFileDialogService::folderName(const FolderRequest& request)
{
    folderCalls_.push_back(request);
    if (folders_.empty()) return std::nullopt;
    auto a = std::move(folders_.front());
    folders_.pop_front();
    return a;
}

std::optional<std::string> ScriptedFileDialogService::saveFileName(const SaveFileRequest& request)
{
    calls_.push_back(request);
    if (answers_.empty()) return std::nullopt;
    auto a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

} // namespace rt

#pragma once
// A test's own folder under the system's temporary folder, so tests run in
// parallel never see each other's files; removed with everything in it.
// Every test that needs files on disk makes them here.
#include <filesystem>
#include <string>
#include <string_view>

namespace fitest {

class TempFolder {
public:
    // `prefix` names the folder ("fi_ini_" -> /tmp/fi_ini_XXXXXX); throws when none can be made.
    explicit TempFolder(std::string_view prefix = "fi_rt_");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A temporary installation folder with its ini/ folder, which the libraries
// find through FI_INSTALL_DIR for as long as it lives.
class TempInstallation : public TempFolder {
public:
    explicit TempInstallation(std::string_view prefix = "fi_install_");
    ~TempInstallation();
    // Writes ini/<name> with exactly `text`, replacing it, and gives it `mode`.
    void writeIniFile(const std::string& name, std::string_view text, unsigned mode = 0600) const;
};

// A file's bytes as they are on disk ("" for a missing file).
std::string readBytes(const std::filesystem::path& file);
// Writes the bytes as they stand (no line-end translation), replacing the file.
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

} // namespace fitest

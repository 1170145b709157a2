#include "tests/support/temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace fitest {

TempFolder::TempFolder(std::string_view prefix)
{
    std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary folder " + tmpl);
    path_ = tmpl;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TempInstallation::TempInstallation(std::string_view prefix) : TempFolder(prefix)
{
    fs::create_directory(path() / "ini");
    setenv("FI_INSTALL_DIR", path().c_str(), 1);
}

TempInstallation::~TempInstallation() { unsetenv("FI_INSTALL_DIR"); }

void TempInstallation::writeIniFile(const std::string& name, std::string_view text, unsigned mode) const
{
    const fs::path file = path() / "ini" / name;
    std::error_code ec;
    fs::remove(file, ec);
    writeBytes(file, text);
    chmod(file.c_str(), mode);
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fitest

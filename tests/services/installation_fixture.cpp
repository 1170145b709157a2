#include "installation_fixture.h"

#include "runtime/installation.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

void InstallationTest::SetUp()
{
    std::string tmpl = (fs::temp_directory_path() / "fi-services-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    fs::create_directories(dir / "ini");
    fs::create_directories(dir / "database");
    // The text cipher library finds the installation through the environment.
    setenv("FI_INSTALL_DIR", dir.c_str(), 1);
    rt::setInstallDir(dir.string());
    scopedMessages = std::make_unique<rt::ScopedMessageService>(messages);
}

void InstallationTest::TearDown()
{
    scopedMessages.reset();
    rt::setInstallDir("");
    unsetenv("FI_INSTALL_DIR");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string InstallationTest::readFile(const std::string& relative) const
{
    std::ifstream in(dir / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void InstallationTest::writeFile(const std::string& relative, const std::string& bytes) const
{
    std::ofstream out(dir / relative, std::ios::binary | std::ios::trunc);
    out << bytes;
}

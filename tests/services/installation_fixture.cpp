#include "installation_fixture.h"

#include "runtime/installation.h"
#include "tests/support/temp_folder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

void InstallationTest::SetUp()
{
    folder = std::make_unique<fitest::TempFolder>("fi_services_");
    dir = folder->path();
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
    folder.reset();
}

std::string InstallationTest::readFile(const std::string& relative) const
{
    return fitest::readBytes(dir / relative);
}

void InstallationTest::writeFile(const std::string& relative, const std::string& bytes) const
{
    fitest::writeBytes(dir / relative, bytes);
}

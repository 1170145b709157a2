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
    // The text cipher library finds the installation through the environment.
    folder = std::make_unique<fitest::TempInstallation>("fi_services_");
    dir = folder->path();
    fs::create_directories(dir / "database");
    rt::setInstallDir(dir.string());
    scopedMessages = std::make_unique<rt::ScopedMessageService>(messages);
}

void InstallationTest::TearDown()
{
    scopedMessages.reset();
    rt::setInstallDir("");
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

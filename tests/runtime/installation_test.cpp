#include "runtime/installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace rt;

TEST(Installation, ResolvesRelativePathsInsideTheFolder)
{
    setInstallDir("/opt/fi/app/");
    EXPECT_EQ(installDir(), "/opt/fi/app");
    struct Case {
        const char* relative;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"database/tolvmern.db", "/opt/fi/app/database/tolvmern.db"},
        {".\\ini\\config.ini", "/opt/fi/app/ini/config.ini"},
        {".\\iniA\\", "/opt/fi/app/iniA/"},
        {"report/../image/logo.bmp", "/opt/fi/app/image/logo.bmp"},
        {"", "/opt/fi/app"},
        {"..", std::nullopt},
        {"ini/../../etc/passwd", std::nullopt},
        {"..\\tolvmern.db", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share\\x", std::nullopt},
        {"C:\\tolvmern\\database", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installPath(c.relative), c.expected) << c.relative;
}

TEST(Installation, FolderComesFromTheEnvironmentOrTheExecutable)
{
    setInstallDir("");
    unsetenv("FI_INSTALL_DIR");
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(installDir(), exe.parent_path().string());

    setInstallDir("");
    setenv("FI_INSTALL_DIR", "/srv/demo/./install/", 1);
    EXPECT_EQ(installDir(), "/srv/demo/install");
    EXPECT_EQ(installPath("ini/config.ini"), "/srv/demo/install/ini/config.ini");

    setInstallDir("/explicit");
    EXPECT_EQ(installDir(), "/explicit") << "the program's own choice wins";
    unsetenv("FI_INSTALL_DIR");
    setInstallDir("");
}

#include "runtime/registry.h"

#include "runtime/profile.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace rt;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir / "nested" / "registry.ini";
        setenv("FI_REGISTRY_FILE", file.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("FI_REGISTRY_FILE");
    }
    fitest::TempFolder tmp{"fi_reg_"};
    const fs::path& dir = tmp.path();
    fs::path file;
};

TEST_F(RegistryTest, InstallDirRoundTripsUnderTheVersionedKey)
{
    EXPECT_EQ(installKeyPath("12"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\tolvmern\\tolvmern12");
    EXPECT_EQ(registryFile(), file.string());
    EXPECT_FALSE(registryGet(installKeyPath("12"), "installdir")) << "nothing stored yet";
    EXPECT_FALSE(fs::exists(file)) << "a read creates nothing";

    ASSERT_TRUE(registrySet(installKeyPath("12"), "installdir", "/opt/tolvmern 12/"));
    ASSERT_TRUE(registrySet(installKeyPath(""), "installdir", "/opt/plain"));
    EXPECT_EQ(registryGet(installKeyPath("12"), "installdir"), "/opt/tolvmern 12/");
    EXPECT_EQ(registryGet(installKeyPath(""), "installdir"), "/opt/plain");
    EXPECT_FALSE(registryGet(installKeyPath("13"), "installdir"));

    // The same key however the path is spelled.
    for (const char* spelling : {"hklm\\software\\TOLVMERN\\tolvmern12", "HKEY_LOCAL_MACHINE/SOFTWARE/tolvmern/tolvmern12/",
                                 "HKEY_LOCAL_MACHINE\\\\SOFTWARE\\tolvmern\\tolvmern12"})
        EXPECT_EQ(registryGet(spelling, "InstallDir"), "/opt/tolvmern 12/") << spelling;
}

TEST_F(RegistryTest, DefaultValueAndEmptyValueAreTold)
{
    const char* key = "HKEY_CLASSES_ROOT\\CLSID\\{9B4521A1-E570-4F17-AF5E-9DB236EEBC00}";
    EXPECT_FALSE(registryGet(key, ""));
    ASSERT_TRUE(registrySet(key, "", "page"));
    ASSERT_TRUE(registrySet(key, "empty", ""));
    EXPECT_EQ(registryGet(key, ""), "page");
    EXPECT_EQ(registryGet(key, "empty"), "") << "present but empty is not missing";
    EXPECT_FALSE(registrySet("", "x", "1"));
    EXPECT_FALSE(registrySet(key, "a=b", "1"));
}

} // namespace

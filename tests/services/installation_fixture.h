#pragma once
// A private installation folder per test (ini/ and database/ inside it), made
// the program's installation folder for the test's run, with the scripted
// message service installed.
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path path(const std::string& relative) const { return dir / relative; }
    std::string readFile(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& bytes) const;

    std::unique_ptr<fitest::TempInstallation> folder;
    std::filesystem::path dir;
    rt::ScriptedMessageService messages;
    std::unique_ptr<rt::ScopedMessageService> scopedMessages;
};

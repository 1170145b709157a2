#pragma once
// A private installation per test for the frame: database/, ini/, iniA/,
// iniB/ and image/, an empty database file, the scripted message service,
// and helpers that lay out users and stamped module descriptions.
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <memory>
#include <string>

class FrameInstallation : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects sqlca and builds the system tables as the frame's start does.
    void openDatabase();
    void addUser(const std::string& name, const std::optional<std::string>& yhkl, const std::string& yhlx,
                 const std::string& isidkl);
    std::string column(const std::string& sql, const std::string& name);
    // Writes a description whose Other is stamped with the check value; the
    // text is given in UTF-8 and stored as GBK. `stamp` false keeps the text.
    void writeDescription(const std::string& relative, const std::string& xml, bool stamp = true);
    void writeFile(const std::string& relative, const std::string& bytes) const;

    std::unique_ptr<fitest::TempInstallation> folder;
    std::filesystem::path dir;
    rt::ScriptedMessageService messages;
    std::unique_ptr<rt::ScopedMessageService> scopedMessages;
};

// Opens `w` modally and runs `script` once it is open and its posted opening
// work has run, as a user acting on the window would.
namespace rt { class Window; }
void openAndRun(rt::Window& w, const std::function<void()>& script);
// The same, opened with a text parameter as openwithparm hands it over.
void openAndRun(rt::Window& w, const std::string& parm, const std::function<void()>& script);

// A description text with the given items (name, value) and Auxi entries
// ("name|serial|type|classname" each); Other is the placeholder "@CRC@".
std::string descriptionXml(const std::string& xmlCode, const std::string& user,
                           const std::vector<std::pair<std::string, std::string>>& more = {},
                           const std::vector<std::string>& auxi = {});

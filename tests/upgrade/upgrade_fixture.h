#pragma once
// An installation folder for the upgrade tests, with module descriptions and
// the settings the upgrade program reads, and the simulated upgrade server
// on loopback HTTPS with the test authority.
#include "sim/upgradeserver/upgrade_server.h"
#include "tests/support/temp_folder.h"
#include "upgrade/uo_internet.h"

#include <filesystem>
#include <memory>
#include <string>

namespace upgrade_test {

class Installation {
public:
    Installation();
    ~Installation();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return dir_ / name; }

    // iniA/<fileName> with the items XmlCode, ID and Version (an item left
    // out when its value is "-"), and the module list filled from iniA.
    void module(const std::string& fileName, const std::string& code, const std::string& id,
                const std::string& version = "1.0");
    // ini/config.ini: the test authority, and [UPGRADE] with the lines given.
    void config(const std::string& upgradeLines, bool withCa = true);
    void write(const std::filesystem::path& rel, const std::string& bytes);
    std::string read(const std::filesystem::path& rel) const;

private:
    fitest::TempFolder dir_{"fi_upg_"};
};

// The server, started, with its files in a folder of its own.
class Server {
public:
    explicit Server(bool https = true);
    simupgrade::UpgradeServer& operator*() { return *server_; }
    simupgrade::UpgradeServer* operator->() { return server_.get(); }
    // The [UPGRADE] lines that point at it, with the confirmation setting given.
    std::string settings(const std::string& tips = "0") const;

private:
    fitest::TempFolder dir_{"fi_upgsrv_"};
    std::unique_ptr<simupgrade::UpgradeServer> server_;
};

// An installation with module 00000 at package 1 and two installed files,
// and an upgrade server it is set up to ask.
struct Demo {
    Installation inst;
    Server server;
    explicit Demo(const std::string& tips = "0")
    {
        inst.module("00000.xml", "00000", "1");
        inst.write("bin/app.txt", "old app");
        inst.write("keep.txt", "untouched");
        inst.config(server.settings(tips));
    }
};

// An upgrade run that sees no invoicing frame, whatever else runs on the
// machine; the frame wait itself is tested on its own.
struct QuietRun : upgrade::uo_internet {
    QuietRun() { frameRunning = [] { return false; }; }
};

} // namespace upgrade_test

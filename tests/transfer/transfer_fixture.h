#pragma once
// Shared pieces of the transfer tests: a private folder per test, the test
// certificate authority (made once per test program), and the real proxies
// started as child processes on loopback ports.
#include "sim/taxserver/test_pki.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace transfer_test {

using TempFolder = fitest::TempFolder;

std::string readAll(const std::filesystem::path& file);
// Writes the bytes, making the file's folders first.
void writeAll(const std::filesystem::path& file, const std::string& bytes);

// The control's log file of today under an installation folder.
std::string todaysLog(const std::filesystem::path& install);

// Made on first use in a folder that lives as long as the test program.
const simtax::TestPki& testPki();

// Names the CA, client certificate and key in <install>/ini/config.ini.
void writeTlsSettings(const std::filesystem::path& install, const std::string& caFile,
                      const std::string& clientCert = {}, const std::string& clientKey = {});

// A proxy program run as a child on a free loopback port.
class ChildProxy {
public:
    ~ChildProxy();
    // tinyproxy; with a user name it demands Basic credentials.
    bool startTinyproxy(const std::filesystem::path& folder, const std::string& user = {},
                        const std::string& password = {});
    // microsocks (SOCKS5); with a user name it demands them.
    bool startMicrosocks(const std::string& user = {}, const std::string& password = {});
    void stop();
    int port() const { return port_; }
    const std::string& why() const { return why_; }

private:
    bool launch(const std::vector<std::string>& argv);
    int pid_ = -1;
    int port_ = -1;
    std::string why_;
};

int freeLoopbackPort();
// Runs a program (no shell); its exit code, -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

} // namespace transfer_test

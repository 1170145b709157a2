#pragma once
// A transfer client in a private installation: its own database with the
// settings table tn000031, its own registry file, the scripted message
// service, and the module code "kesr" in gs_fpbm.
#include "runtime/messagebox.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/client/uo_internet.h"

#include <gtest/gtest.h>

#include <memory>

struct SettingsRow {
    std::string fpbm = "kesr";
    std::optional<std::string> uploadhost = std::string("127.0.0.1"), uploadport = std::string("80"),
                               uploadtype = std::string("1"), uploadwebpos = std::string("/any/path"),
                               proxyhost = std::string(), proxyport = std::string(),
                               proxytype = std::string("直连"), username = std::string(),
                               userpasswd = std::string(), autoupload = std::string("0");
    std::optional<long> timeoutsec = 900;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void putSettings(const SettingsRow& row);
    std::unique_ptr<uo_internet> makeClient(bool readtimeout = true);
    // The GBK bytes of a file of the installation, as UTF-8.
    std::string fileText(const std::string& path) const;

    transfer_test::TempFolder folder;
    rt::ScriptedMessageService messages;
    std::unique_ptr<rt::ScopedMessageService> scoped;
};

// Records the control calls as texts ("Name(arg,arg)") and answers from its settings.
class RecordingControl : public TransferControl {
public:
    std::vector<std::string> calls;
    bool reachable = true, posted = true, zipped = true, unzipped = true, ipport = true;
    bool SetProxyServerType(long t, const std::string& u, const std::string& p) override;
    bool SetProxyIPPort(const std::string& ip, long port) override;
    void SetRecTimes(long v) override;
    bool IsServerCanConnect(const std::string& s, long port) override;
    bool AddOneFile(const std::string& a, const std::string& b) override;
    bool ExtraceFile(const std::string& a, const std::string& b, const std::string& c) override;
    bool PostFileTo80AndSaveFile(const std::string& s, long port, const std::string& o, const std::string& a,
                                 const std::string& b) override;
    bool PostFileToSSLAndSaveFile(const std::string& s, long port, const std::string& o, const std::string& a,
                                  const std::string& b) override;
    bool GetHttpToFile(const std::string& u, const std::string& f) override;
    bool GetSSLToFile(const std::string& s, long port, const std::string& o, const std::string& f) override;
};

// A simulated security proxy with a key table of the test's own, the device
// library pointed at it, and simulated disks in a temporary folder.
#pragma once

#include "device/quillet/quillet.h"
#include "sim/disk/setup.h"
#include "sim/proxy/proxy_server.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace proxytest {

// A file holding `hex` (256 digits) with the given mode.
std::string writeKeyFile(const std::string& dir, const std::string& hex, unsigned mode = 0600);

std::string lastErr();

// Requests of one kind (UTF-8 element name) that the proxy received.
std::vector<simproxy::Request> ofKind(const std::vector<simproxy::Request>& all, const std::string& kind);

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens unit 0 (and 1 when asked), checks the PIN, selects application
    // 1 and invoice type 9 on the tax-control disk.
    void openTaxControl();
    void openReporting();

    fitest::TempFolder folder_{"fi_quillet_proxy_"};
    std::string dir_ = folder_.string();
    std::string keyHex_;
    std::unique_ptr<simdisk::TempSimDisk> disks_;
    std::unique_ptr<simproxy::Server> proxy_;
    virtual simdisk::DiskSpec spec() const;
};

}  // namespace proxytest

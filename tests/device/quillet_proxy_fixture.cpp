#include "tests/device/quillet_proxy_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace proxytest {

std::string writeKeyFile(const std::string& dir, const std::string& hex, unsigned mode)
{
    const std::string path = dir + "/proxykey.tab";
    {
        std::ofstream f(path, std::ios::trunc);
        f << hex << "\n";
    }
    ::chmod(path.c_str(), mode);
    return path;
}

std::string lastErr()
{
    char buf[64] = "";
    GetLastErr(buf, sizeof buf);
    return buf;
}

std::vector<simproxy::Request> ofKind(const std::vector<simproxy::Request>& all, const std::string& kind)
{
    std::vector<simproxy::Request> out;
    for (const auto& r : all)
        if (r.kind == kind) out.push_back(r);
    return out;
}

simdisk::DiskSpec ProxyTest::spec() const
{
    simdisk::DiskSpec s;
    s.stock = 5;
    return s;
}

void ProxyTest::SetUp()
{
    // A key table of the test's own: 128 bytes that differ row by row.
    for (int i = 0; i < 128; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", (i * 37 + 11) & 0xFF);
        keyHex_ += b;
    }
    const std::string key = writeKeyFile(dir_, keyHex_);
    quillet::setProxyKeyFile(key);
    proxy_ = std::make_unique<simproxy::Server>(key);
    ASSERT_TRUE(proxy_->start());
    ASSERT_EQ(SetAddr("127.0.0.1", proxy_->port()), 16);
    disks_ = std::make_unique<simdisk::TempSimDisk>(spec());
    disks_->useForThisProcess();
}

void ProxyTest::TearDown()
{
    CloseDisk(0);
    CloseDisk(1);
    DisconnectProxy();
    proxy_.reset();
    disks_.reset();
}

void ProxyTest::openTaxControl()
{
    char serial[64] = "";
    ASSERT_EQ(OpenDisk(0, serial, sizeof serial), 0);
    ASSERT_EQ(CheckPIN(0, "88888888"), 0) << lastErr();
    ASSERT_EQ(SelectTaxApp(0, 1), 0) << lastErr();
    ASSERT_EQ(SelectInvoType(9), 0) << lastErr();
}

void ProxyTest::openReporting()
{
    char serial[64] = "";
    ASSERT_EQ(OpenDisk(1, serial, sizeof serial), 0);
    ASSERT_EQ(CheckPIN(1, "88888888"), 0) << lastErr();
    ASSERT_EQ(SelectTaxApp(1, 1), 0) << lastErr();
}

}  // namespace proxytest

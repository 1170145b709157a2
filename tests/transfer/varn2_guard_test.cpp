// Whatever the control's work throws stays inside the control: through the
// shared library's exports, a call whose work throws (memory that runs out
// inside the control, the host's message hook) answers failure with its
// reason in the last error, and the control works on afterwards.
#include "runtime/registry.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

// One allocation of this thread fails when armed: the first one made after
// failNextAllocation(), wherever it is made (the control's library included).
namespace {
thread_local bool t_armed = false;
thread_local bool t_failed = false;
}  // namespace

void* operator new(std::size_t n)
{
    if (t_armed) {
        t_armed = false;
        t_failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using transfer_test::TempFolder;
using transfer_test::writeAll;

void failNextAllocation()
{
    t_failed = false;
    t_armed = true;
}

// Whether the armed allocation failed; disarms.
bool allocationFailed()
{
    t_armed = false;
    return t_failed;
}

class Varn2Guard : public ::testing::Test {
protected:
    void SetUp() override { setenv("FI_REGISTRY_FILE", registry.c_str(), 1); }
    void TearDown() override { unsetenv("FI_REGISTRY_FILE"); }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    TempFolder folder;
    const std::string registry = at("registry.ini");
};

TEST_F(Varn2Guard, AnAllocationThatFailsInsideAMethodIsAFailedCallWithItsReason)
{
    writeAll(at("upload.xml"), "<request/>");
    // Every text a call takes is made before the failure is armed.
    const std::string source = at("upload.xml"), archive = at("upload.zip"), dest = at("out"), none;
    const std::string save = at("download.xml"), longName(40, 'u'), loopback6 = "0000:0000:0000:0000:0000:0000:0000:0001";
    const long closed = transfer_test::freeLoopbackPort();
    const std::string host = "127.0.0.1", object = "/upload", url = "http://127.0.0.1:" + std::to_string(closed) + "/x";
    struct Case {
        const char* name;
        std::function<void(Varn2&)> before;   // unarmed
        std::function<bool(Varn2&)> call;
        bool afterwards;                      // the same call again, unarmed
    };
    const Case cases[] = {
        {"SetProxyServerType", nullptr, [&](Varn2& c) { return c.SetProxyServerType(0, longName, longName); }, true},
        {"SetProxyIPPort", nullptr, [&](Varn2& c) { return c.SetProxyIPPort(loopback6, closed); }, true},
        {"GetProxyInfo", nullptr, [&](Varn2& c) { return c.GetProxyInfo(); }, false},
        {"IsServerCanConnect",
         [&](Varn2& c) {
             c.SetProxyServerType(0, none, none);
             c.SetProxyIPPort(loopback6, closed);
         },
         [&](Varn2& c) { return c.IsServerCanConnect(host, 443); }, false},
        {"AddOneFile", nullptr, [&](Varn2& c) { return c.AddOneFile(source, archive); }, true},
        {"ExtraceFile", [&](Varn2& c) { c.AddOneFile(source, archive); },
         [&](Varn2& c) { return c.ExtraceFile(archive, dest, none); }, true},
        {"PostFileTo80AndSaveFile", nullptr,
         [&](Varn2& c) { return c.PostFileTo80AndSaveFile(host, closed, object, source, save); }, false},
        {"PostFileToSSLAndSaveFile", nullptr,
         [&](Varn2& c) { return c.PostFileToSSLAndSaveFile(host, closed, object, source, save); }, false},
        {"GetHttpToFile", nullptr, [&](Varn2& c) { return c.GetHttpToFile(url, save); }, false},
        {"GetSSLToFile", nullptr, [&](Varn2& c) { return c.GetSSLToFile(host, closed, object, save); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Varn2 control(folder.path().string());
        if (c.before) c.before(control);
        failNextAllocation();
        const bool answered = c.call(control);
        ASSERT_TRUE(allocationFailed()) << "the call made no allocation";
        EXPECT_FALSE(answered);
        EXPECT_EQ(control.lastError(), "Other Exception");
        EXPECT_EQ(c.call(control), c.afterwards);
    }

    failNextAllocation();
    const long registered = DllRegisterServer();
    ASSERT_TRUE(allocationFailed());
    EXPECT_EQ(registered, long(0x80040201));
    EXPECT_EQ(DllRegisterServer(), 0);
}

// The host's message hook runs when no socket can be made for the
// reachability test; a hook that throws, or none at all, is a failed test.
TEST_F(Varn2Guard, AMessageHookThatThrowsIsAFailedReachabilityTest)
{
    const long port = transfer_test::freeLoopbackPort();
    const std::function<void(const std::string&)> hooks[] = {
        [](const std::string&) { throw std::runtime_error("host fault"); },
        nullptr,
    };
    for (const auto& hook : hooks) {
        Varn2 control(folder.path().string());
        bool hookCalled = false;
        control.messageHook = [&](const std::string& caption, const std::string& text) {
            hookCalled = true;
            EXPECT_EQ(caption, "错误信息");
            EXPECT_EQ(text, "socket create error!");
            hook(text);   // an empty hook throws std::bad_function_call
        };
        // Every descriptor from the lowest free one on is refused.
        const int lowest = ::open("/dev/null", O_RDONLY);
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        rlimit open{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &open), 0);
        rlimit none = open;
        none.rlim_cur = rlim_t(lowest);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        const bool answered = control.IsServerCanConnect("127.0.0.1", port);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &open), 0);
        EXPECT_TRUE(hookCalled);
        EXPECT_FALSE(answered);
        EXPECT_EQ(control.lastError(), "Other Exception");
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", port)) << "nothing listens there";
        EXPECT_TRUE(control.SetProxyServerType(3, "", ""));
    }
}

}  // namespace

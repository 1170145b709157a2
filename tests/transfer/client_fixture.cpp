#include "tests/transfer/client_fixture.h"

#include "invoice/module_globals.h"
#include "runtime/installation.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <cstdlib>

void ClientTest::SetUp()
{
    rt::setInstallDir(folder.path().string());
    setenv("FI_REGISTRY_FILE", (folder.path() / "registry.ini").c_str(), 1);
    scoped = std::make_unique<rt::ScopedMessageService>(messages);
    gs_fpbm = "kesr";
    gs_version = "1.0.3";
    std::filesystem::create_directories(folder.path() / "database");
    std::filesystem::create_directories(folder.path() / "ini");
    rt::Transaction& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect((folder.path() / "database" / "tolvmern.db").string(), rt::Transaction::OpenMode::Create));
    ASSERT_EQ(tx.execute("create table tn000031 (fpbm varchar(10) not null primary key, uploadhost varchar(100), "
                         "uploadport varchar(10), uploadtype varchar(1), uploadwebpos varchar(100), "
                         "proxyhost varchar(100), proxyport varchar(10), proxytype varchar(10), username varchar(50), "
                         "userpasswd varchar(200), autoupload varchar(1), timeoutsec integer)"),
              0)
        << tx.sqlerrtext;
    tx.commit();
}

void ClientTest::TearDown()
{
    rt::sqlca().disconnect();
    scoped.reset();
    unsetenv("FI_REGISTRY_FILE");
    rt::setInstallDir("");
}

void ClientTest::putSettings(const SettingsRow& r)
{
    auto val = [](const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); };
    rt::Transaction& tx = rt::sqlca();
    tx.execute("delete from tn000031");
    ASSERT_EQ(tx.execute("insert into tn000031 values (?,?,?,?,?,?,?,?,?,?,?,?)",
                         {rt::Value(r.fpbm), val(r.uploadhost), val(r.uploadport), val(r.uploadtype),
                          val(r.uploadwebpos), val(r.proxyhost), val(r.proxyport), val(r.proxytype), val(r.username),
                          val(r.userpasswd), val(r.autoupload),
                          r.timeoutsec ? rt::Value(*r.timeoutsec) : rt::Value()}),
              0)
        << tx.sqlerrtext;
    tx.commit();
}

std::unique_ptr<uo_internet> ClientTest::makeClient(bool readtimeout)
{
    return std::make_unique<uo_internet>(readtimeout);
}

std::string ClientTest::fileText(const std::string& path) const
{
    return rt::fromGbk(transfer_test::readAll(path));
}

namespace {
std::string n(long v) { return std::to_string(v); }
} // namespace

bool RecordingControl::SetProxyServerType(long t, const std::string& u, const std::string& p)
{
    calls.push_back("SetProxyServerType(" + n(t) + "," + u + "," + p + ")");
    return true;
}
bool RecordingControl::SetProxyIPPort(const std::string& ip, long port)
{
    calls.push_back("SetProxyIPPort(" + ip + "," + n(port) + ")");
    return ipport;
}
void RecordingControl::SetRecTimes(long v) { calls.push_back("SetRecTimes(" + n(v) + ")"); }
bool RecordingControl::IsServerCanConnect(const std::string& s, long port)
{
    calls.push_back("IsServerCanConnect(" + s + "," + n(port) + ")");
    return reachable;
}
bool RecordingControl::AddOneFile(const std::string& a, const std::string& b)
{
    calls.push_back("AddOneFile(" + a + "," + b + ")");
    return zipped;
}
bool RecordingControl::ExtraceFile(const std::string& a, const std::string& b, const std::string& c)
{
    calls.push_back("ExtraceFile(" + a + "," + b + "," + c + ")");
    return unzipped;
}
bool RecordingControl::PostFileTo80AndSaveFile(const std::string& s, long port, const std::string& o,
                                               const std::string& a, const std::string& b)
{
    calls.push_back("PostFileTo80AndSaveFile(" + s + "," + n(port) + "," + o + "," + a + "," + b + ")");
    return posted;
}
bool RecordingControl::PostFileToSSLAndSaveFile(const std::string& s, long port, const std::string& o,
                                                const std::string& a, const std::string& b)
{
    calls.push_back("PostFileToSSLAndSaveFile(" + s + "," + n(port) + "," + o + "," + a + "," + b + ")");
    return posted;
}
bool RecordingControl::GetHttpToFile(const std::string& u, const std::string& f)
{
    calls.push_back("GetHttpToFile(" + u + "," + f + ")");
    return posted;
}
bool RecordingControl::GetSSLToFile(const std::string& s, long port, const std::string& o, const std::string& f)
{
    calls.push_back("GetSSLToFile(" + s + "," + n(port) + "," + o + "," + f + ")");
    return posted;
}

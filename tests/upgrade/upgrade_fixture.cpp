#include "tests/upgrade/upgrade_fixture.h"

#include "runtime/installation.h"
#include "tests/transfer/transfer_fixture.h"
#include "upgrade/upgrade_globals.h"

namespace fs = std::filesystem;

namespace upgrade_test {

Installation::Installation() { rt::setInstallDir(dir_.path().string()); }

Installation::~Installation()
{
    rt::setInstallDir("");
    gs_xml_filename.clear();
    gi_xml_total = 0;
}

void Installation::write(const fs::path& rel, const std::string& bytes)
{
    fs::create_directories((dir_ / rel).parent_path());
    fitest::writeBytes(dir_ / rel, bytes);
}

std::string Installation::read(const fs::path& rel) const { return fitest::readBytes(dir_ / rel); }

void Installation::module(const std::string& fileName, const std::string& code, const std::string& id,
                          const std::string& version)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Module>\r\n"
                      "<Data name=\"AppName\" value=\"demo\"/>\r\n";
    auto item = [&](const char* name, const std::string& value) {
        if (value != "-")
            xml += std::string("<Data name=\"") + name + "\" value=\"" + value + "\"/>\r\n";
    };
    item("XmlCode", code);
    item("ID", id);
    item("Version", version);
    write(fs::path("iniA") / fileName, xml + "</Module>\r\n");
    upgrade::listModuleDescriptions("0");
}

void Installation::config(const std::string& upgradeLines, bool withCa)
{
    std::string text;
    if (withCa)
        text += "[VARN2]\r\nCAFile=" + transfer_test::testPki().file("ca.pem") + "\r\n";
    write("ini/config.ini", text + "[UPGRADE]\r\n" + upgradeLines);
}

Server::Server(bool https)
{
    simtax::ServerOptions o;
    o.https = https;
    if (https) {
        o.certFile = transfer_test::testPki().file("server.pem");
        o.keyFile = transfer_test::testPki().file("server.key");
    }
    server_ = std::make_unique<simupgrade::UpgradeServer>(o, dir_.path().string());
    server_->start();
}

std::string Server::settings(const std::string& tips) const
{
    return "UploadHost=127.0.0.1\r\nUploadPort=" + std::to_string(server_->port()) + "\r\nTips=" + tips + "\r\n";
}

} // namespace upgrade_test

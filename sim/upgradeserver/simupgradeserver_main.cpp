// simupgradeserver: the simulated upgrade server for the demo and for trying
// by hand.
//   simupgradeserver --https DIR --folder DIR [--module CODE:ID]...
// Makes a test certificate authority in the --https folder (ca.pem is the
// file to trust), serves the --folder on 127.0.0.1 over HTTPS, and offers for
// each module CODE at package ID one package ID+1 holding
// "upgrade-demo/CODE.txt". The server list names itself for every code.
// Prints "trust <ca.pem>" and "port <n>", then serves until its parent ends.
#include "sim/taxserver/test_pki.h"
#include "sim/upgradeserver/upgrade_server.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::string pkiDir, folder;
    std::vector<std::pair<std::string, std::string>> modules;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--https") == 0) {
            pkiDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--folder") == 0) {
            folder = argv[i + 1];
        } else if (std::strcmp(argv[i], "--module") == 0) {
            const std::string m = argv[i + 1];
            const auto colon = m.find(':');
            if (colon == std::string::npos) return 2;
            modules.emplace_back(m.substr(0, colon), m.substr(colon + 1));
        } else {
            std::cerr << "usage: simupgradeserver --https DIR --folder DIR [--module CODE:ID]...\n";
            return 2;
        }
    }
    if (pkiDir.empty() || folder.empty()) {
        std::cerr << "usage: simupgradeserver --https DIR --folder DIR [--module CODE:ID]...\n";
        return 2;
    }
    simtax::TestPki pki;
    std::string why;
    if (!simtax::makeTestPki(pkiDir, pki, &why)) {
        std::cerr << "simupgradeserver: " << why << '\n';
        return 1;
    }
    simtax::ServerOptions options;
    options.https = true;
    options.certFile = pki.file("server.pem");
    options.keyFile = pki.file("server.key");
    simupgrade::UpgradeServer server(options, folder);
    if (server.start() < 0) {
        std::cerr << "simupgradeserver: cannot listen on 127.0.0.1\n";
        return 1;
    }
    for (const auto& [code, id] : modules) {
        std::string next = "1"; // a module without a package identifier gets package 1
        try {
            if (!id.empty()) next = std::to_string(std::stol(id) + 1);
        } catch (...) {
            next = id + "a";
        }
        server.addPackage(
            code, id, next,
            {{"upgrade-demo/" + code + ".txt", "module " + code + " upgraded to package " + next + "\n"}});
    }
    server.publishList();
    server.publishServerList("<list><url>127.0.0.1</url><port>" + std::to_string(server.port()) +
                             "</port>"
                             "<Data Code=\"-\" Url=\"127.0.0.1\" Port=\"" +
                             std::to_string(server.port()) + "\"/></list>");
    std::cout << "trust " << pki.file("ca.pem") << "\nport " << server.port() << std::endl;
    for (;;) ::pause();
}

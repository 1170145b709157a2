// simtaxserver: the simulated tax-authority server for trying by hand.
//   simtaxserver [--https DIR]
// With --https a test certificate authority is made in DIR (ca.pem is the
// file to trust) and the server speaks HTTPS. The server listens on
// 127.0.0.1 and an ephemeral port, which it prints; Enter stops it.
#include "sim/taxserver/tax_server.h"
#include "sim/taxserver/test_pki.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    simtax::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--https") == 0 && i + 1 < argc) {
            simtax::TestPki pki;
            std::string why;
            if (!simtax::makeTestPki(argv[++i], pki, &why)) {
                std::cerr << "simtaxserver: " << why << '\n';
                return 1;
            }
            options.https = true;
            options.certFile = pki.file("server.pem");
            options.keyFile = pki.file("server.key");
            std::cout << "trust " << pki.file("ca.pem") << '\n';
        } else {
            std::cerr << "usage: simtaxserver [--https DIR]\n";
            return 2;
        }
    }
    simtax::TaxServer server(options);
    const int port = server.start();
    if (port < 0) {
        std::cerr << "simtaxserver: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::cout << (options.https ? "https" : "http") << "://127.0.0.1:" << port << "/velmarFramework/UniVelmarService"
              << std::endl;
    std::string line;
    std::getline(std::cin, line);
    server.stop();
    return 0;
}

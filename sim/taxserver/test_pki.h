#pragma once
// A throw-away certificate authority for loopback HTTPS: made in a folder at
// run time, never shipped. Files written (PEM unless said):
//   ca.pem            the authority
//   server.pem/.key   127.0.0.1 and localhost, signed by the authority
//   expired.pem/.key  the same names, validity over an hour ago
//   client.pem/.key   a client certificate signed by the authority
//   client.p12        the same client certificate and key, no password
//   other-ca.pem      an unrelated authority
//   other-server.pem/.key  127.0.0.1, signed by the unrelated authority
//   self-signed.pem/.key   127.0.0.1 and localhost, signed by itself
//   wrong-host.pem/.key    another host's name only, signed by the authority
#include <string>

namespace simtax {

struct TestPki {
    std::string dir;
    std::string file(const char* name) const { return dir + "/" + name; }
};

// Writes the files into dir (created when missing); false with a reason on failure.
bool makeTestPki(const std::string& dir, TestPki& pki, std::string* why = nullptr);

} // namespace simtax

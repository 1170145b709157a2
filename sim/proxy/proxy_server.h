// A simulated security proxy on 127.0.0.1: it identifies clients, checks the
// check value and tag of every request, and answers every request kind the
// device library sends. Its message key table is read from a file of the
// test's own. Its enciphering is the identity, which is how the simulated
// disks read authorised headers and data.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simproxy {

struct Request {
    std::string kind;                          // element name, UTF-8
    std::map<std::string, std::string> fields; // UTF-8 names -> values as sent
    std::string text;                          // the raw message (GBK)
};

enum class Fault {
    None,
    BadCheckValue, // the reply's check value is off by one digit
    ForeignTag,    // the reply answers another tag (correctly checked)
    ErrorElement,  // the reply carries an 错误 element with the given text
    EmptyResult,   // the result element has nothing between its tags
    SplitEnd,      // the reply goes out in two pieces, the end mark split
    Hangup,        // the connection is closed without a reply
    ShortResult,   // the first result element two digits short
    NoCheckMark,   // the reply has no CLIENTVERIFY line
    Oversized,     // the reply carries 2000 characters more than a short reply may
};

class Server {
public:
    // keyFile holds the 128-byte key table as 256 hex digits.
    explicit Server(const std::string& keyFile);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on an ephemeral loopback port; false when that fails or the
    // key file cannot be read.
    bool start();
    uint16_t port() const { return port_; }

    // A reply misbehaves as said, once: the next one, or the one after
    // `skip` further replies.
    void inject(Fault f, const std::string& text = "", int skip = 0);
    // What the long- and short-code authentications answer for a code (hex
    // as the client sends it); an unknown code gets an error element.
    void setCodeAnswer(const std::string& code, const std::string& result);

    std::vector<Request> requests() const;
    void clearRequests();
    // Check values that did not verify (the request was answered with an error).
    int rejected() const { return rejected_; }

private:
    void run();
    void serve(int fd);
    std::string answer(const Request& rq, const std::string& tag, std::string& clientRand, std::string& proxyRand,
                       bool verified);

    std::string keyFile_;
    uint8_t key_[16] = {};
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mu_;
    std::vector<Request> requests_;
    Fault fault_ = Fault::None;
    std::string faultText_;
    int faultSkip_ = 0;
    std::map<std::string, std::string> codeAnswers_;
    std::map<std::string, std::string> diskStates_;
    std::string lastChallenge_;
    std::atomic<int> rejected_{0};
};

} // namespace simproxy

// The security-proxy client: connection, identification, message text,
// check value and the common exchange of every request kind.
#include "device/quillet/proxy.h"

#include "crypto/proxy_check.h"
#include "crypto/text_encoding.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace quillet::detail {
namespace {

constexpr size_t kRequestRoom = 17000;
constexpr size_t kLargeReply = 17000;
constexpr size_t kSmallReply = 1024;
constexpr size_t kPiece = 16384;
constexpr int kSendTimeoutMs = 3000;
constexpr int kReceiveTimeoutMs = 3000;
constexpr const char* kVerifyMark = "<!--CLIENTVERIFY:";
constexpr const char* kEndMark = "<!--OVER-->";

struct ProxyState {
    std::string address;
    uint16_t port = 0;
    uint8_t key[16] = {};
    // Built by SetAddr; before it there is no address to talk to either.
    enum class Key { NotBuilt, Usable, Refused } keyState = Key::NotBuilt;
    std::string keyRefusal;  // last-error text naming the setting that is missing or unusable
    int sock = -1;
    bool connected = false;
    std::string clientRand;
    std::string proxyRand;
    std::string keyFile;  // empty: the installation's default place
    std::function<void(uint8_t*, size_t)> randomSource;
};

ProxyState& proxy()
{
    static ProxyState s;
    return s;
}

// Element names travel in GBK; the sources are UTF-8.
const std::string& gbk(const char* utf8)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(utf8);
    if (it != cache.end()) return it->second;
    return cache.emplace(utf8, crypto::Utf8ToGbk(utf8).value_or(utf8)).first->second;
}

void secureRandom(uint8_t* p, size_t n)
{
    ProxyState& P = proxy();
    if (P.randomSource) {
        P.randomSource(p, n);
        return;
    }
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(p + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            std::abort();  // no secure random source: never fall back to a guessable one
        }
        got += size_t(r);
    }
}

std::string randomHex(size_t bytes)
{
    std::vector<uint8_t> b(bytes);
    secureRandom(b.data(), b.size());
    std::string h = toHex(b);
    for (char& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

// ASCII a-z upper-cased; both bytes of a GBK character are left alone.
std::string upperAscii(std::string_view s)
{
    std::string o(s);
    for (size_t i = 0; i < o.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(o[i]);
        if (c >= 0x81) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') o[i] = char(c - 'a' + 'A');
    }
    return o;
}

bool formOk(const std::string& v, FieldForm f)
{
    for (char ch : v) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool ok = false;
        switch (f) {
        case FieldForm::Hex: ok = std::isxdigit(c); break;
        case FieldForm::Digits: ok = std::isdigit(c); break;
        case FieldForm::Alnum: ok = std::isalnum(c); break;
        case FieldForm::Dotted: ok = std::isdigit(c) || c == '.'; break;
        }
        if (!ok) return false;
    }
    return true;
}

int fail(const char* text)
{
    setLastError(text);
    return -4;
}

void dropConnection()
{
    ProxyState& P = proxy();
    if (P.sock >= 0) ::close(P.sock);
    P.sock = -1;
    P.connected = false;
}

std::string defaultKeyFile()
{
    const char* dir = std::getenv("FI_INSTALL_DIR");
    std::string base = dir && *dir ? dir : ".";
    return base + "/ini/proxykey.tab";
}

// The last-error text of a key table that is missing or unusable: it names
// the setting, within the 15 characters the text has room for.
std::string keyRefusal(const std::string& path, bool missing)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return ((missing ? "NO " : "BAD") + name).substr(0, 15);
}

// The 128-byte key table, folded into the message key. Without a table
// whose owner alone may read it and that holds exactly 256 hex digits the
// key is refused: nothing is said to the proxy under a key that nobody set.
void buildMessageKey()
{
    ProxyState& P = proxy();
    std::memset(P.key, 0, sizeof P.key);
    P.keyState = ProxyState::Key::Refused;
    const std::string path = P.keyFile.empty() ? defaultKeyFile() : P.keyFile;
    P.keyRefusal = keyRefusal(path, false);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) P.keyRefusal = keyRefusal(path, true);
        return;
    }
    struct stat sb {};
    std::string text;
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || (sb.st_mode & 077) != 0 || sb.st_uid != geteuid()) {
        ::close(fd);
        return;
    }
    char buf[1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096) text.append(buf, size_t(n));
    ::close(fd);
    std::string hex;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return;
        hex += c;
    }
    if (hex.size() != 256) return;
    std::vector<uint8_t> table = fromHex(hex);
    for (size_t i = 0; i < 128; ++i) P.key[i % 16] ^= table[i];
    P.keyState = ProxyState::Key::Usable;
    P.keyRefusal.clear();
}

std::optional<std::string> checkValue(std::string_view text, const std::string& r1, const std::string& r2)
{
    return crypto::ProxyCheckValue(text, r1, r2, std::span<const uint8_t, 16>(proxy().key, 16));
}

std::string localAddress()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* res = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &res) == 0 && res) {
            char dotted[INET_ADDRSTRLEN] = {};
            auto* sa = reinterpret_cast<sockaddr_in*>(res->ai_addr);
            inet_ntop(AF_INET, &sa->sin_addr, dotted, sizeof dotted);
            freeaddrinfo(res);
            if (*dotted) return dotted;
        }
    }
    return "127.0.0.1";
}

int sendText(const std::string& raw)
{
    if (raw.empty()) return fail("80010002");
    if (raw.size() > kRequestRoom) return fail("80010001");
    ProxyState& P = proxy();
    const std::string text = upperAscii(raw);
    timeval tv{kSendTimeoutMs / 1000, 0};
    setsockopt(P.sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = ::send(P.sock, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            dropConnection();
            return fail("80010000");
        }
        sent += size_t(n);
    }
    return 0;
}

int receiveText(size_t room, std::string& reply)
{
    ProxyState& P = proxy();
    reply.clear();
    char buf[kLargeReply];
    for (;;) {
        timeval tv{kReceiveTimeoutMs / 1000, 0};
        setsockopt(P.sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n = ::recv(P.sock, buf, sizeof buf, 0);
        if (n <= 0) {
            dropConnection();
            return fail("80020000");
        }
        reply.append(buf, size_t(n));
        // A reply that outgrows its buffer is not a reply we can trust.
        if (reply.size() > room) {
            dropConnection();
            return fail("80020000");
        }
        // The end mark may straddle two pieces, so look in the whole reply.
        if (reply.find(kEndMark) != std::string::npos) return 0;
    }
}

// Content of the first element `name` in the verified text.
int field(std::string_view verified, const std::string& name, std::string& out)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    size_t a = verified.find(open);
    if (a == std::string_view::npos) return fail("80020004");
    size_t b = verified.find(close);
    // No end tag, one before the start tag's end, or nothing between them.
    if (b == std::string_view::npos || b <= a + open.size()) return fail("80020003");
    out.assign(verified.substr(a + open.size(), b - a - open.size()));
    return 0;
}

// The reply's check value over the text before its mark, then its tag: a
// reply is only believed when both hold. `verified` is the covered text.
int verifyReply(const std::string& reply, const std::string& tag, const std::string& r2,
                std::string_view& verified)
{
    ProxyState& P = proxy();
    size_t m = reply.find(kVerifyMark);
    if (m == std::string::npos) return fail("80020004");
    std::string_view covered(reply.data(), m);
    auto want = checkValue(covered, P.clientRand, r2);
    const size_t at = m + std::strlen(kVerifyMark);
    if (!want || reply.size() < at + 32 || reply.compare(at, 32, *want) != 0) return fail("80020002");
    std::string replyTag;
    if (field(covered, "TAG", replyTag) != 0 || replyTag != tag) return fail("80020002");
    verified = covered;
    return 0;
}

// A 错误 element of a verified reply becomes the last-error text.
bool proxyError(std::string_view verified)
{
    const std::string& name = gbk("错误");
    if (verified.find("<" + name + ">") == std::string_view::npos) return false;
    std::string text;
    if (field(verified, name, text) != 0) return true;  // last error already set
    // Kept within the room and never cut inside a GBK character.
    size_t keep = 0;
    while (keep < text.size()) {
        size_t w = static_cast<unsigned char>(text[keep]) >= 0x81 ? 2 : 1;
        if (keep + w > 15) break;
        keep += w;
    }
    std::string shown;
    for (size_t i = 0; i < keep; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        shown += (c < 0x20) ? '?' : char(c);
    }
    setLastError(shown.empty() ? "80020004" : shown);
    return true;
}

std::string head(const std::string& kind, const std::string& tag)
{
    return "<?XML VERSION=\"1.0\"?>\r\n<" + kind + ">\r\n<TAG>" + tag + "</TAG>\r\n";
}

std::string line(const std::string& name, const std::string& value)
{
    return "<" + name + ">" + value + "</" + name + ">\r\n";
}

int finishAndSend(std::string text, const std::string& r2)
{
    auto cv = checkValue(upperAscii(text), proxy().clientRand, r2);
    if (!cv) return fail("80020005");
    text += kVerifyMark + *cv + ">\r\n" + kEndMark;
    return sendText(text);
}

int identify()
{
    ProxyState& P = proxy();
    const std::string tag = randomHex(8);
    P.clientRand = randomHex(16);
    P.proxyRand.clear();
    std::string text = head("CLIENTIDENTIFY", tag) + line("CLIENTIP", localAddress()) +
                       line("CLIENTRAND", P.clientRand) + "</CLIENTIDENTIFY>\r\n";
    if (int r = finishAndSend(text, "")) return r;
    std::string reply;
    if (int r = receiveText(kSmallReply, reply)) return r;
    // The answer carries the proxy's random; its check value covers both.
    // An error answer has no random and is checked with ours alone.
    std::string rnd;
    size_t m = reply.find(kVerifyMark);
    std::string_view before(reply.data(), m == std::string::npos ? reply.size() : m);
    const bool hasRand = before.find("<PROXYRAND>") != std::string_view::npos;
    if (hasRand && field(before, "PROXYRAND", rnd) != 0) return -4;
    if (hasRand && (rnd.size() != 32 || !formOk(rnd, FieldForm::Hex))) return fail("80020005");
    std::string_view verified;
    if (int r = verifyReply(reply, tag, hasRand ? rnd : std::string(), verified)) return r;
    if (proxyError(verified)) return -4;
    if (!hasRand) return fail("80020004");
    P.proxyRand = upperAscii(rnd);
    return 0;
}

int connectProxy()
{
    ProxyState& P = proxy();
    dropConnection();
    if (P.keyState == ProxyState::Key::Refused) return fail(P.keyRefusal.c_str());
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(P.port);
    if (P.address.empty() || P.port == 0 || inet_pton(AF_INET, P.address.c_str(), &sa.sin_addr) != 1)
        return fail("80000000");
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return fail("80000000");
    if (::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(s);
        return fail("80000000");
    }
    linger lg{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    P.sock = s;
    P.connected = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A session whose identification failed has no randoms to check
    // anything with; the next request starts over instead of failing too.
    int r = identify();
    if (r != 0) dropConnection();
    return r;
}

}  // namespace

std::string proxyDiskNumber(const std::string& disk12) { return "0000" + disk12; }

int proxyExchange(const char* kind, const std::vector<RequestField>& fields,
                  const std::vector<const char*>& results, std::string& out)
{
    Library& L = lib();
    ProxyState& P = proxy();
    for (const RequestField& f : fields)
        if (f.value.size() < f.minLen || f.value.size() > f.maxLen || !formOk(f.value, f.form)) return -3;
    L.senseLen = 0;
    if (P.keyState == ProxyState::Key::Refused) return fail(P.keyRefusal.c_str());
    if (!P.connected) {
        if (int r = connectProxy()) return r;
    }
    const std::string& k = gbk(kind);
    const std::string tag = randomHex(8);
    std::string text = head(k, tag);
    for (const RequestField& f : fields) text += line(gbk(f.name), f.value);
    text += "</" + k + ">\r\n";
    if (int r = finishAndSend(text, P.proxyRand)) return r;
    const bool large = std::strcmp(kind, "安全命令") == 0 || std::strcmp(kind, "数据加密") == 0;
    std::string reply;
    if (int r = receiveText(large ? kLargeReply : kSmallReply, reply)) return r;
    std::string_view verified;
    if (int r = verifyReply(reply, tag, P.proxyRand, verified)) return r;
    if (proxyError(verified)) return -4;
    std::string joined;
    for (const char* name : results) {
        std::string v;
        if (int r = field(verified, gbk(name), v)) return r;
        joined += v;
    }
    out = std::move(joined);
    return 0;
}

bool hexPad80(std::string& hex)
{
    if (hex.size() % 2) return false;
    while (hex.size() % 16) hex += "80";
    return true;
}

int proxyEncryptData(const std::string& keyId, const std::string& disk12, const std::string& dataHex,
                     const std::string& factor, std::string& out)
{
    std::string joined;
    for (size_t at = 0; at < dataHex.size(); at += kPiece) {
        std::string piece = dataHex.substr(at, kPiece);
        if (piece.size() < kPiece && !hexPad80(piece)) return -3;
        std::string r;
        int rc = proxyExchange("数据加密",
                               {{"盘编号", proxyDiskNumber(disk12), FieldForm::Hex, 16},
                                {"分散因子", factor, FieldForm::Hex, 64, 0},
                                {"数据", piece, FieldForm::Hex, kPiece},
                                {"密钥标识", keyId, FieldForm::Hex, 8}},
                               {"数据加密结果"}, r);
        if (rc) return rc;
        joined += r;
    }
    out = std::move(joined);
    return 0;
}

int proxySecureCommand(int taxApp, const std::string& disk12, const std::string& challenge,
                       const std::string& headerHex, std::string& out)
{
    return proxyExchange("安全命令",
                         {{"盘编号", proxyDiskNumber(disk12), FieldForm::Hex, 16},
                          {"过程密钥分散因子", challenge, FieldForm::Hex, 32},
                          {"认证类型", std::to_string(taxApp), FieldForm::Digits, 3},
                          {"数据", headerHex, FieldForm::Hex, 15000}},
                         {"数据加密结果"}, out);
}

int proxyKeyDiversify(const std::string& skDisk12, const std::string& reportingDisk12,
                      const std::string& clockFactor, std::string& out)
{
    return proxyExchange("密钥分散",
                         {{"传输盘编号", proxyDiskNumber(reportingDisk12), FieldForm::Hex, 16},
                          {"税控盘编号", proxyDiskNumber(skDisk12), FieldForm::Hex, 16},
                          {"时钟校准因子", clockFactor, FieldForm::Hex, 64}},
                         {"密钥分散结果"}, out);
}

int proxyModuleCommand(int op, const std::string& disk12, const std::string& factor,
                       const std::string& commandWord, const std::string& data, std::string& out)
{
    if (op < 0 || op > 3 || disk12.size() != 12) return -3;
    return proxyExchange("模块安全命令",
                         {{"盘编号", proxyDiskNumber(disk12), FieldForm::Hex, 16},
                          {"分散因子", factor, FieldForm::Hex, 64, 0},
                          {"命令字", commandWord, FieldForm::Hex, 32, 0},
                          {"数据", data, FieldForm::Hex, 512, 0},
                          {"操作类型", std::to_string(op), FieldForm::Digits, 1}},
                         {"数据加密结果"}, out);
}

void disconnectProxy() { dropConnection(); }

}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int setAddr(const std::string& address, int port)
{
    Lock lk(lib().mu);
    ProxyState& P = proxy();
    in_addr probe{};
    // Only a dotted IPv4 address is taken; anything else leaves no address,
    // and the next request fails to connect.
    P.address = (address.size() <= 15 && inet_pton(AF_INET, address.c_str(), &probe) == 1) ? address : "";
    P.port = (port > 0 && port <= 65535) ? uint16_t(port) : 0;
    buildMessageKey();
    // The next request connects afresh, to this address and under this key.
    dropConnection();
    return 16;
}

int proxyDisconnect()
{
    Lock lk(lib().mu);
    ProxyState& P = proxy();
    int r = 0;
    if (P.sock >= 0 && ::close(P.sock) != 0) r = errno;
    P.sock = -1;
    P.connected = false;
    return r;
}

void setProxyKeyFile(const std::string& path)
{
    Lock lk(lib().mu);
    proxy().keyFile = path;
}

void setProxyRandomSource(std::function<void(uint8_t*, size_t)> source)
{
    Lock lk(lib().mu);
    proxy().randomSource = std::move(source);
}

}  // namespace quillet

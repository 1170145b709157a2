#include "sim/proxy/proxy_server.h"

#include "crypto/conversions.h"
#include "crypto/md5.h"
#include "crypto/proxy_check.h"
#include "crypto/text_encoding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace simproxy {
namespace {

constexpr const char* kVerifyMark = "<!--CLIENTVERIFY:";
constexpr const char* kEndMark = "<!--OVER-->";

// A text that does not convert travels as it came, whole: it then matches no
// element name the server knows instead of being cut at the bad byte.
std::string gbk(const std::string& utf8) { return crypto::Utf8ToGbk(utf8).value_or(utf8); }

std::string utf8(const std::string& g) { return crypto::GbkToUtf8(g).value_or(g); }

std::string randomHex(size_t n)
{
    std::vector<uint8_t> b(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(b.data() + got, n - got, 0);
        if (r > 0) got += size_t(r);
    }
    std::string h = crypto::BytesToHex(b);
    for (char& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Some digits derived from the inputs, for answers whose content only the
// authority could judge.
std::string derived(const std::string& seed, size_t digits)
{
    std::string out;
    for (int i = 0; out.size() < digits; ++i) out += upper(crypto::Md5OfUpperText(seed + std::to_string(i)));
    return out.substr(0, digits);
}

bool content(const std::string& text, const std::string& name, std::string& out)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    size_t a = text.find(open);
    if (a == std::string::npos) return false;
    size_t b = text.find(close, a);
    if (b == std::string::npos) return false;
    out = text.substr(a + open.size(), b - a - open.size());
    return true;
}

bool sendAll(int fd, const std::string& s)
{
    size_t sent = 0;
    while (sent < s.size()) {
        ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

} // namespace

Server::Server(const std::string& keyFile)
    : keyFile_(keyFile)
{}

Server::~Server()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool Server::start()
{
    std::ifstream f(keyFile_);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string hex;
    for (char c : ss.str())
        if (!std::isspace(static_cast<unsigned char>(c))) hex += c;
    if (hex.size() != 256 || !crypto::IsHexText(hex)) return false;
    auto table = crypto::HexToBytes(hex);
    for (size_t i = 0; i < 128; ++i) key_[i % 16] ^= table[i];

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { run(); });
    return true;
}

void Server::inject(Fault f, const std::string& text, int skip)
{
    std::lock_guard<std::mutex> lk(mu_);
    fault_ = f;
    faultText_ = text;
    faultSkip_ = skip;
}

void Server::setCodeAnswer(const std::string& code, const std::string& result)
{
    std::lock_guard<std::mutex> lk(mu_);
    codeAnswers_[upper(code)] = result;
}

std::vector<Request> Server::requests() const
{
    std::lock_guard<std::mutex> lk(mu_);
    return requests_;
}

void Server::clearRequests()
{
    std::lock_guard<std::mutex> lk(mu_);
    requests_.clear();
}

void Server::run()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

// One client connection: one session, requests answered in turn.
void Server::serve(int fd)
{
    std::string clientRand, proxyRand, buf;
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        int pr = ::poll(&p, 1, 50);
        if (pr < 0) return;
        if (pr == 0) continue;
        char tmp[8192];
        ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
        if (n <= 0) return;
        buf.append(tmp, size_t(n));
        size_t end = buf.find(kEndMark);
        if (end == std::string::npos) continue;
        const std::string text = buf.substr(0, end + std::strlen(kEndMark));
        buf.erase(0, end + std::strlen(kEndMark));

        Request rq;
        rq.text = text;
        const size_t l1 = text.find("\r\n");
        const size_t l2 = l1 == std::string::npos ? l1 : text.find("\r\n", l1 + 2);
        if (l2 == std::string::npos || text[l1 + 2] != '<') return;
        const std::string kindG = text.substr(l1 + 3, l2 - l1 - 4);
        rq.kind = utf8(kindG);
        std::string tag;
        content(text, "TAG", tag);
        const size_t mark = text.find(kVerifyMark);
        const size_t close = text.find("</" + kindG + ">");
        if (mark == std::string::npos || close == std::string::npos) return;
        // fields: every element line between the tag line and the closing element
        size_t pos = text.find("\r\n", l2 + 2) + 2;
        while (pos < close) {
            size_t e = text.find("\r\n", pos);
            std::string ln = text.substr(pos, e - pos);
            size_t gt = ln.find('>');
            if (ln.size() > 2 && ln[0] == '<' && gt != std::string::npos) {
                std::string name = ln.substr(1, gt - 1);
                std::string v;
                content(ln, name, v);
                rq.fields[utf8(name)] = v;
            }
            pos = e + 2;
        }
        if (rq.kind == "CLIENTIDENTIFY") {
            clientRand = rq.fields["CLIENTRAND"];
            proxyRand.clear();
        }
        const std::string covered = text.substr(0, mark);
        auto want = crypto::ProxyCheckValue(covered, clientRand, proxyRand, std::span<const uint8_t, 16>(key_, 16));
        const bool verified = want && text.compare(mark + std::strlen(kVerifyMark), 32, *want) == 0;
        if (!verified) ++rejected_;
        {
            std::lock_guard<std::mutex> lk(mu_);
            requests_.push_back(rq);
        }
        Fault fault;
        std::string faultText;
        {
            std::lock_guard<std::mutex> lk(mu_);
            fault = Fault::None;
            if (fault_ != Fault::None && faultSkip_-- == 0) {
                fault = fault_;
                faultText = faultText_;
                fault_ = Fault::None;
            }
        }
        if (fault == Fault::Hangup) return;
        std::string replyTag = fault == Fault::ForeignTag ? randomHex(8) : tag;
        std::string body;
        if (fault == Fault::ErrorElement) {
            body = "<" + gbk("错误") + ">" + gbk(faultText) + "</" + gbk("错误") + ">\r\n";
        } else {
            body = answer(rq, tag, clientRand, proxyRand, verified);
            if (fault == Fault::EmptyResult) {
                size_t a = body.find('>'), b = body.find("</");
                if (a != std::string::npos && b != std::string::npos) body.erase(a + 1, b - a - 1);
            }
            if (fault == Fault::ShortResult) {
                size_t b = body.find("</");
                if (b != std::string::npos && b >= 2) body.erase(b - 2, 2);
            }
        }
        if (fault == Fault::Oversized) body = "<PAD>" + std::string(2000, '0') + "</PAD>\r\n" + body;
        std::string reply = "<?XML VERSION=\"1.0\"?>\r\n<" + kindG + ">\r\n<TAG>" + replyTag + "</TAG>\r\n" + body +
                            "</" + kindG + ">\r\n";
        auto cv = crypto::ProxyCheckValue(reply, clientRand, proxyRand, std::span<const uint8_t, 16>(key_, 16));
        std::string value = cv ? *cv : std::string(32, '0');
        if (fault == Fault::BadCheckValue) value[5] = value[5] == '0' ? '1' : '0';
        if (fault != Fault::NoCheckMark) reply += kVerifyMark + value + ">\r\n";
        reply += kEndMark;
        if (fault == Fault::SplitEnd) {
            const size_t cut = reply.size() - 5;
            if (!sendAll(fd, reply.substr(0, cut))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!sendAll(fd, reply.substr(cut))) return;
        } else if (!sendAll(fd, reply)) {
            return;
        }
    }
}

std::string Server::answer(const Request& rq, const std::string&, std::string& clientRand, std::string& proxyRand,
                           bool verified)
{
    auto el = [](const std::string& nameUtf8, const std::string& v) {
        const std::string n = nameUtf8 == "PROXYRAND" ? nameUtf8 : gbk(nameUtf8);
        return "<" + n + ">" + v + "</" + n + ">\r\n";
    };
    auto err = [&](const std::string& t) { return el("错误", t); };
    auto f = [&](const char* n) {
        auto it = rq.fields.find(n);
        return it == rq.fields.end() ? std::string() : it->second;
    };
    if (rq.kind == "CLIENTIDENTIFY") {
        if (!verified) return err("90000002");
        proxyRand = randomHex(16);
        return el("PROXYRAND", proxyRand);
    }
    if (clientRand.empty() || proxyRand.empty()) return err("90000001"); // not identified
    if (!verified) return err("90000002");
    const std::string disk = f("盘编号");
    if (rq.kind == "请求内部认证") {
        std::lock_guard<std::mutex> lk(mu_);
        lastChallenge_ = randomHex(16);
        return el("随机数", lastChallenge_);
    }
    if (rq.kind == "内部认证") {
        std::lock_guard<std::mutex> lk(mu_);
        if (f("随机数") != lastChallenge_ || f("随机数加密结果").empty()) return err("90000003");
        return el("内部认证结果", "9000");
    }
    if (rq.kind == "外部认证") return el("随机数加密结果", derived("ext" + disk + f("随机数"), 16));
    if (rq.kind == "安全命令") return el("数据加密结果", f("数据"));
    if (rq.kind == "数据加密") {
        // The client pads a short piece with 80 bytes to whole blocks; our
        // deciphering disks want the data as it was.
        std::string d = f("数据");
        if (d.size() < 16384)
            for (int i = 0; i < 7 && d.size() >= 2 && d.compare(d.size() - 2, 2, "80") == 0; ++i)
                d.resize(d.size() - 2);
        return el("数据加密结果", d);
    }
    if (rq.kind == "更新密钥")
        return el("命令头", f("命令头")) + el("密钥密文", derived("key" + disk + f("随机数"), 32)) +
               el("MAC", derived("mac" + disk, 8));
    if (rq.kind == "长码扫描认证" || rq.kind == "短码扫描认证") {
        std::lock_guard<std::mutex> lk(mu_);
        auto it = codeAnswers_.find(upper(f("税控码")));
        if (it == codeAnswers_.end()) return err("90000004");
        return el("认证结果", it->second);
    }
    if (rq.kind == "密钥分散") return el("密钥分散结果", derived("div" + f("传输盘编号") + f("时钟校准因子"), 32));
    if (rq.kind == "状态改变") {
        std::lock_guard<std::mutex> lk(mu_);
        diskStates_[disk] = f("盘状态");
        return el("结果", "00");
    }
    if (rq.kind == "取盘状态") {
        std::lock_guard<std::mutex> lk(mu_);
        auto it = diskStates_.find(disk);
        return el("结果", it == diskStates_.end() ? "0" : it->second);
    }
    if (rq.kind == "模块安全命令") {
        const std::string op = f("操作类型");
        if (op == "2") return el("数据加密结果", derived("mod" + f("命令字") + f("数据") + f("分散因子"), 122));
        return el("数据加密结果", f("数据"));
    }
    if (rq.kind == "密钥装载")
        return el("验证码", derived("chk" + disk, 10)) + el("密钥密文", derived("load" + disk + f("随机数"), 112));
    if (rq.kind == "更新开票类型" || rq.kind == "注册企业类型") return el("操作结果", "00");
    return err("90000009");
}

} // namespace simproxy

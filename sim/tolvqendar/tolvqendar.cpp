#include "transfer/client/tolvqendar.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kMagic[] = "TOLVQENDAR/1";
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(const std::string& in)
{
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

bool decode(const std::string& in, std::string& out)
{
    out.clear();
    if (in.size() % 4 != 0) return false;
    unsigned v = 0;
    int bits = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=') {
            if (i + 2 < in.size()) return false;
            break;
        }
        const char* p = std::strchr(kAlphabet, c);
        if (p == nullptr || c == '\0') return false;
        v = v << 6 | unsigned(p - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(v >> bits & 0xFF);
        }
    }
    return true;
}

int hand(const std::string& text, char** result)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return TOLVQENDAR_BAD_ARGUMENT;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    *result = copy;
    return TOLVQENDAR_OK;
}

} // namespace

extern "C" int ClientToServer(const char* strdata1, const char* strdata2, char** result)
{
    if (result == nullptr) return TOLVQENDAR_BAD_ARGUMENT;
    *result = nullptr;
    if (strdata1 == nullptr || strdata2 == nullptr) return TOLVQENDAR_BAD_ARGUMENT;
    try {
        return hand(std::string(kMagic) + " " + encode(strdata1) + " " + encode(strdata2), result);
    } catch (...) {
        return TOLVQENDAR_BAD_ARGUMENT;
    }
}

extern "C" int ServerToClient(const char* strdata, char** result)
{
    if (result == nullptr) return TOLVQENDAR_BAD_ARGUMENT;
    *result = nullptr;
    if (strdata == nullptr) return TOLVQENDAR_BAD_ARGUMENT;
    try {
        std::string text(strdata);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
        const std::string head = std::string(kMagic) + " ";
        if (text.rfind(head, 0) != 0) return TOLVQENDAR_BAD_TEXT;
        const auto space = text.find(' ', head.size());
        if (space == std::string::npos) return TOLVQENDAR_BAD_TEXT;
        std::string document;
        if (!decode(text.substr(space + 1), document)) return TOLVQENDAR_BAD_TEXT;
        return hand(document, result);
    } catch (...) {
        return TOLVQENDAR_BAD_ARGUMENT;
    }
}

extern "C" void TolvqendarFree(char* text) { std::free(text); }

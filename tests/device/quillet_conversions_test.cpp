// The device library's text, hex, number, date, digest and RSA conversions,
// through its exports against the simulated reader library.
#include "device/quillet/quillet.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The largest single allocation made anywhere in the program (the device
// library's included) while `g_watch` is set.
namespace {
bool g_watch = false;
std::size_t g_largest = 0;
}  // namespace

void* operator new(std::size_t n)
{
    if (g_watch && n > g_largest) g_largest = n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<uint8_t>;

TEST(QuilletClockDates, ModuleReckoningTranslatesBothWays)
{
    struct Case {
        uint8_t module[3];
        uint8_t civil[3];
    } cases[] = {
        {{0x40, 0x10, 0x01}, {0x10, 0x10, 0x01}},
        {{0x40, 0x10, 0x02}, {0x10, 0x10, 0x02}},
        {{0x40, 0x10, 0x05}, {0x10, 0x10, 0x05}},
        {{0x40, 0x11, 0x01}, {0x10, 0x10, 0x06}},  // module October has five days
        {{0x40, 0x11, 0x81}, {0x10, 0x12, 0x25}},
        {{0x40, 0x12, 0x05}, {0x10, 0x12, 0x30}},
        {{0x41, 0x01, 0x01}, {0x10, 0x12, 0x31}},
        {{0x44, 0x02, 0x29}, {0x14, 0x02, 0x24}},  // the module year is a day short
        {{0x49, 0x12, 0x05}, {0x19, 0x12, 0x21}},
    };
    for (const Case& c : cases) {
        uint8_t d[3] = {c.module[0], c.module[1], c.module[2]};
        quillet::moduleToCivilDate(d);
        EXPECT_EQ(Bytes(d, d + 3), Bytes(c.civil, c.civil + 3)) << std::hex << int(c.module[0]) << "-"
                                                               << int(c.module[1]) << "-" << int(c.module[2]);
        quillet::civilToModuleDate(d);
        EXPECT_EQ(Bytes(d, d + 3), Bytes(c.module, c.module + 3));
    }
    uint8_t far[3] = {0x60, 0x01, 0x01};  // beyond the 3660-day walk
    quillet::moduleToCivilDate(far);
    EXPECT_EQ(Bytes(far, far + 3), (Bytes{0x60, 0x01, 0x01}));
}

TEST(QuilletConversions, ExportsAnswerTheDocumentedExamples)
{
    auto call = [](auto fn) {
        char out[64];
        std::memset(out, '#', sizeof out);
        fn(out, int32_t(sizeof out));
        return std::string(out);
    };
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    } cases[] = {
        {"Asc2Hex pads with blanks", call([](char* o, int32_t c) { Asc2Hex("AB", 8, o, c); }), "41422020"},
        {"Asc2Hex cuts to len", call([](char* o, int32_t c) { Asc2Hex("ABCDE", 6, o, c); }), "414243"},
        {"Hex2Asc odd digit count", call([](char* o, int32_t c) { Hex2Asc("414", o, c); }), "A\x04"},
        {"Hex2Int", call([](char* o, int32_t c) { Hex2Int("000000ff", o, c); }), "255"},
        {"Hex2Int empty", call([](char* o, int32_t c) { Hex2Int("", o, c); }), "0"},
        {"Hex2Int null", call([](char* o, int32_t c) { Hex2Int(nullptr, o, c); }), "0"},
        {"Int2Hex fills", call([](char* o, int32_t c) { Int2Hex("255", 4, o, c); }), "00ff"},
        {"Int2Hex negative", call([](char* o, int32_t c) { Int2Hex("-1", 4, o, c); }), "ffffffffffffffff"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(QuilletConversions, DigestAndRsaExportsCheckTheirArguments)
{
    // OpenSSL, linked into this program as well, has a function of the same
    // name; take the device library's own.
    void* lib = dlopen("libQuillet.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto MD5 = reinterpret_cast<int (*)(uint8_t, const char*, char*, int32_t)>(dlsym(lib, "MD5"));
    ASSERT_NE(MD5, nullptr);
    char out[300];
    ASSERT_EQ(MD5(0, "abc", out, sizeof out), 0);
    EXPECT_STREQ(out, "902fbdd2b1df0c4f70b4a5d23525e932") << "text mode digests the upper-cased text";
    EXPECT_EQ(MD5(0, "", out, sizeof out), -3);
    EXPECT_EQ(MD5(0, nullptr, out, sizeof out), -3);

    char path[] = "/tmp/quillet_md5_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abc", 3), 3);
    close(fd);
    ASSERT_EQ(MD5(1, path, out, sizeof out), 0);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5(1, path, out, 32), -3) << "no room for the terminator";
    unlink(path);
    EXPECT_EQ(MD5(1, "/nonexistent/quillet", out, sizeof out), -3);

    const std::string key = "0000" + std::string(256, 'f');
    EXPECT_EQ(RSAValidate(std::string(255, '1').c_str(), key.c_str(), out, sizeof out), -3);
    EXPECT_EQ(RSAValidate(std::string(257, '1').c_str(), key.c_str(), out, sizeof out), -3);
    ASSERT_EQ(RSAValidate(("01" + std::string(254, '0')).c_str(), key.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out).size(), 256u);
    EXPECT_EQ(RSAValidate(std::string(256, 'f').c_str(), key.c_str(), out, sizeof out), -3)
        << "a block not below the modulus";
}

}  // namespace

namespace {

// A declared length is checked against the room before anything is built:
// these return at once, with an empty room, instead of building gigabytes.
TEST(QuilletConversions, HugeDeclaredLengthsAreRefusedByTheRoom)
{
    struct Case {
        const char* what;
        void (*fn)(const char*, int32_t, char*, int32_t);
        const char* text;
        int32_t len;
    } cases[] = {
        {"Asc2Hex", &Asc2Hex, "AB", 0x7fffffff},
        {"Asc2Hex exactly the room", &Asc2Hex, "AB", 16},
        {"Int2Hex", &Int2Hex, "255", 0x7fffffff},
        {"Int2Hex exactly the room", &Int2Hex, "255", 16},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        g_largest = 0;
        g_watch = true;
        c.fn(c.text, c.len, out, int32_t(sizeof out));
        g_watch = false;
        EXPECT_LT(g_largest, 4096u) << c.what << ": nothing of the declared length was allocated";
        EXPECT_EQ(out[0], '\0') << c.what;
        EXPECT_EQ(out[1], '#') << c.what << ": nothing past the terminator is touched";
    }
    char out[16];
    Asc2Hex("AB", 15, out, sizeof out);
    EXPECT_STREQ(out, "414220202020202") << "one less than the room still fits";
    Int2Hex("255", 15, out, sizeof out);
    EXPECT_STREQ(out, "0000000000000ff");
}

}  // namespace

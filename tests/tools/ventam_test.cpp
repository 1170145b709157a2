// The AES buffer cipher library: through its decorated export, and its
// cipher with a fixed clock.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "libs/ventam/buffer_cipher.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using GetDataFn = int (*)(unsigned char*, int, unsigned char*);

void* Handle() {
    static void* h = [] {
        const char* env = std::getenv("FI_BIN_DIR");
        const std::string bin = env != nullptr ? env : "../bin";
        return dlopen((bin + "/libVentam.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    return h;
}

GetDataFn GetData() { return reinterpret_cast<GetDataFn>(dlsym(Handle(), "_Z7GetDataPhiS_")); }

Bytes Decipher(const Bytes& cipher, const ventam::Key& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes plain(cipher.size());
    int n = 0;
    EXPECT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr), 1);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size())), 1);
    EVP_CIPHER_CTX_free(ctx);
    plain.resize(static_cast<std::size_t>(n));
    return plain;
}

// The input back from an output: deciphered from offset 32, padding dropped.
Bytes Recover(const Bytes& out, const ventam::Key& key) {
    Bytes plain = Decipher(Bytes(out.begin() + 32, out.end()), key);
    const std::size_t p = plain.empty() ? 0 : plain.back();
    EXPECT_TRUE(p >= 1 && p <= 16);
    for (std::size_t i = plain.size() - p; i < plain.size(); ++i) EXPECT_EQ(plain[i], p);
    plain.resize(plain.size() - p);
    return plain;
}

ventam::Key KeyOf(std::string_view hex) {
    const auto b = crypto::HexToBytes(hex);
    ventam::Key k{};
    std::copy(b.begin(), b.end(), k.begin());
    return k;
}

std::int64_t g_now = 0;
std::int64_t FixedClock() { return g_now; }

class VentamInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Handle(), nullptr) << dlerror();
        ASSERT_NE(GetData(), nullptr);
        install_ = std::make_unique<fitest::TempInstallation>("fi_ventam_");
        dir_ = install_->path();
    }
    void TearDown() override { install_.reset(); }
    void WriteKey(const std::string& hex, unsigned mode = 0600) { install_->writeIniFile("ventam.key", hex + "\n", mode); }
    Bytes Call(const Bytes& in, int& result) {
        Bytes out(ventam::OutputSize(in.size()) + 8, 0xEE);
        result = GetData()(const_cast<unsigned char*>(in.data()), static_cast<int>(in.size()), out.data());
        return out;
    }
    std::unique_ptr<fitest::TempInstallation> install_;
    std::filesystem::path dir_;
};

TEST_F(VentamInstallation, OnlyTheDecoratedExportIsVisible) {
    EXPECT_EQ(dlsym(Handle(), "GetData"), nullptr);
}

// Through the export on the system clock: calls within one second share
// their header.
TEST_F(VentamInstallation, CallsInOneSecondShareTheHeader) {
    WriteKey("000102030405060708090a0b0c0d0e0f");
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        int r1 = 0, r2 = 0;
        const Bytes a = Call(Bytes(3, 1), r1);
        const Bytes b = Call(Bytes(40, 2), r2);
        if (std::time(nullptr) != before) continue;  // a second boundary fell between the calls
        EXPECT_EQ(Bytes(a.begin(), a.begin() + 32), Bytes(b.begin(), b.begin() + 32));
        return;
    }
    FAIL() << "no two calls fell within one second";
}

// Lengths of the output for the edge lengths, exactly that many bytes
// written, and the input back by AES-128-ECB from offset 32.
TEST_F(VentamInstallation, LengthsAndRoundTrip) {
    const std::string hex = "2b7e151628aed2a6abf7158809cf4f3c";
    WriteKey(hex);
    for (const int len : {0, 1, 15, 16, 17, 31, 32, 100}) {
        SCOPED_TRACE(len);
        Bytes in(static_cast<std::size_t>(len));
        for (int i = 0; i < len; ++i) in[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 + 5);
        int result = 0;
        const Bytes out = Call(in, result);
        const int expected = 32 + 16 * (len / 16 + 1);
        ASSERT_EQ(result, expected);
        for (std::size_t i = static_cast<std::size_t>(expected); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
        EXPECT_EQ(Recover(Bytes(out.begin(), out.begin() + expected), KeyOf(hex)), in);
    }
    int r0 = 0, r15 = 0, r16 = 0, r17 = 0;
    Call(Bytes(0), r0);
    Call(Bytes(15), r15);
    Call(Bytes(16), r16);
    Call(Bytes(17), r17);
    EXPECT_EQ(r0, 48);
    EXPECT_EQ(r15, 48);
    EXPECT_EQ(r16, 64);
    EXPECT_EQ(r17, 64);
}

TEST_F(VentamInstallation, RefusesNegativeLengthAndMissingBuffers) {
    Bytes out(64, 0xEE);
    unsigned char in[4] = {1, 2, 3, 4};
    EXPECT_EQ(GetData()(in, -1, out.data()), -1);
    EXPECT_EQ(GetData()(in, 4, nullptr), -1);
    EXPECT_EQ(GetData()(nullptr, 4, out.data()), -1);
    EXPECT_EQ(GetData()(in, INT_MAX, out.data()), -1);  // its size would not fit the result
    EXPECT_EQ(out, Bytes(64, 0xEE));
    EXPECT_EQ(GetData()(nullptr, 0, out.data()), 48);
}

// The FIPS 197 example block through the library's path.
TEST_F(VentamInstallation, Fips197ExampleBlock) {
    WriteKey("000102030405060708090a0b0c0d0e0f");
    const Bytes in = crypto::HexToBytes("00112233445566778899aabbccddeeff");
    int result = 0;
    const Bytes out = Call(in, result);
    ASSERT_EQ(result, 64);
    EXPECT_EQ(crypto::BytesToHex(std::span(out.data() + 32, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST_F(VentamInstallation, KeyFileOpenToOthersIsRefused) {
    WriteKey("000102030405060708090a0b0c0d0e0f", 0644);
    Bytes out(48, 0xEE);
    EXPECT_EQ(GetData()(nullptr, 0, out.data()), -2);
    EXPECT_EQ(out, Bytes(48, 0xEE));
    WriteKey("00010203", 0600);  // too short
    EXPECT_EQ(GetData()(nullptr, 0, out.data()), -2);
}

// A missing key is made once from the random source, owner-only, and kept.
TEST_F(VentamInstallation, MissingKeyIsCreatedOwnerOnly) {
    const auto path = dir_ / "ini" / "ventam.key";
    int result = 0;
    const Bytes in(20, 7);
    const Bytes first = Call(in, result);
    ASSERT_EQ(result, 64);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto key = ventam::LoadKey(dir_.string());
    ASSERT_TRUE(key);
    EXPECT_NE(*key, ventam::Key{});
    EXPECT_EQ(Recover(Bytes(first.begin(), first.begin() + 64), *key), in);
    EXPECT_EQ(ventam::LoadKey(dir_.string()), key);
}

class VentamClock : public ::testing::Test {
protected:
    void SetUp() override { ventam::SetClock(&FixedClock); }
    void TearDown() override { ventam::SetClock(nullptr); }
    const ventam::Key key_ = KeyOf("000102030405060708090a0b0c0d0e0f");
};

// For seed 1 the generator's first draws are 41, 18467, 6334, 26500, ...
TEST_F(VentamClock, HeaderOfSeedOne) {
    g_now = 1;
    const Bytes out = ventam::EncipherBuffer({}, key_);
    ventam::HeaderRandom random(1);
    std::vector<int> draws;
    for (int i = 0; i < 32; ++i) draws.push_back(random.Next());
    EXPECT_EQ(std::vector<int>(draws.begin(), draws.begin() + 4), (std::vector<int>{41, 18467, 6334, 26500}));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(out[static_cast<std::size_t>(k)], draws[static_cast<std::size_t>(2 * k)] & 0xFF) << k;
        EXPECT_EQ(out[static_cast<std::size_t>(16 + k)], draws[static_cast<std::size_t>(2 * k + 1)] & 0xFF) << k;
    }
    EXPECT_EQ(out[0], 0x29);
    EXPECT_EQ(out[16], 0x23);
    EXPECT_EQ(out[1], 0xBE);
    EXPECT_EQ(out[17], 0x84);
}

TEST_F(VentamClock, HeaderFollowsTheSecond) {
    const Bytes in(40, 0x5A);
    g_now = 1700000000;
    const Bytes a = ventam::EncipherBuffer(in, key_);
    const Bytes b = ventam::EncipherBuffer(in, key_);
    g_now = 1700000001;
    const Bytes c = ventam::EncipherBuffer(in, key_);
    EXPECT_EQ(a, b);  // same input, same second: same output
    EXPECT_NE(Bytes(a.begin(), a.begin() + 32), Bytes(c.begin(), c.begin() + 32));
    EXPECT_EQ(Bytes(a.begin() + 32, a.end()), Bytes(c.begin() + 32, c.end()));
    // Seconds beyond 2^32 wrap, as the seed is taken modulo 2^32.
    g_now = (std::int64_t{1} << 32) + 1;
    EXPECT_EQ(Bytes(ventam::EncipherBuffer(in, key_)).at(0), 0x29);
}

TEST_F(VentamClock, EqualBlocksGiveEqualCipherBlocks) {
    Bytes in(48);
    for (std::size_t i = 0; i < 16; ++i) in[i] = in[16 + i] = static_cast<std::uint8_t>(i);
    in[32] = 1;
    const Bytes out = ventam::EncipherBuffer(in, key_);
    ASSERT_EQ(out.size(), 32u + 64u);
    EXPECT_TRUE(std::equal(out.begin() + 32, out.begin() + 48, out.begin() + 48));
    EXPECT_FALSE(std::equal(out.begin() + 32, out.begin() + 48, out.begin() + 64));
    // The last block is padding only: sixteen bytes of 16.
    EXPECT_EQ(Decipher(Bytes(out.end() - 16, out.end()), key_), Bytes(16, 16));
}

}  // namespace

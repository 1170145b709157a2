// DesEn and DesDe of the text cipher library, through the library's exports,
// against a literal bit-by-bit model of the cipher that is itself checked
// against OpenSSL's DES when run in the standard's conventions.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/des.h"
#include "crypto/text_encoding.h"
#include "mordax_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mordax_test::Library;

// ---- a literal model: arrays of single bits, tables of FIPS 46-3 ----------

const int IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
                    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35,
                    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
const int FP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22,
                    62, 30, 37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11,
                    51, 19, 59, 27, 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25};
const int E[48] = {32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
                   16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const int P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
                   2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25};
const int PC1[56] = {57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
                     63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};
const int PC2[48] = {14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
                     41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const int SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const int S[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7}, {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0}, {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10}, {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15}, {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8}, {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7}, {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15}, {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4}, {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9}, {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14}, {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11}, {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6}, {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1}, {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2}, {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7}, {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8}, {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// true: the text cipher's conventions; false: those of FIPS 46-3.
struct Model {
  bool variant;

  int BitOf(const std::uint8_t* b, int n) const {  // n = 1..64
    const int byte = (n - 1) / 8, k = (n - 1) % 8;
    return variant ? (b[byte] >> k) & 1 : (b[byte] >> (7 - k)) & 1;
  }
  void SetBit(std::uint8_t* b, int n, int v) const {
    const int byte = (n - 1) / 8, k = variant ? (n - 1) % 8 : 7 - (n - 1) % 8;
    if (v) b[byte] = static_cast<std::uint8_t>(b[byte] | (1 << k));
  }

  std::array<std::array<int, 48>, 16> Schedule(const std::uint8_t* key) const {
    int cd[56];
    for (int i = 0; i < 56; ++i) cd[i] = BitOf(key, PC1[i]);
    std::array<std::array<int, 48>, 16> ks{};
    for (int r = 0; r < 16; ++r) {
      for (int s = 0; s < SHIFTS[r]; ++s) {
        const int c0 = cd[0], d0 = cd[28];
        for (int i = 0; i < 27; ++i) {
          cd[i] = cd[i + 1];
          cd[28 + i] = cd[29 + i];
        }
        cd[27] = c0;
        cd[55] = d0;
      }
      for (int i = 0; i < 48; ++i) ks[r][i] = cd[PC2[i] - 1];
    }
    return ks;
  }

  std::array<int, 32> F(const std::array<int, 32>& r, const std::array<int, 48>& k) const {
    int x[48];
    for (int i = 0; i < 48; ++i) x[i] = r[E[i] - 1] ^ k[i];
    int s[32];
    for (int g = 0; g < 8; ++g) {
      const int* b = x + 6 * g;
      const int v = S[g][2 * b[0] + b[5]][8 * b[1] + 4 * b[2] + 2 * b[3] + b[4]];
      for (int q = 0; q < 4; ++q) s[4 * g + q] = variant ? (v >> q) & 1 : (v >> (3 - q)) & 1;
    }
    std::array<int, 32> out{};
    for (int i = 0; i < 32; ++i) out[i] = s[P[i] - 1];
    return out;
  }

  void Block(std::uint8_t* data, const std::uint8_t* key, bool encipher) const {
    const auto ks = Schedule(key);
    int t[64];
    for (int i = 0; i < 64; ++i) t[i] = BitOf(data, IP[i]);
    std::array<int, 32> l{}, r{};
    for (int i = 0; i < 32; ++i) l[i] = t[i], r[i] = t[32 + i];
    if (encipher || !variant) {
      // FIPS deciphering is enciphering with the keys in reverse order.
      for (int i = 0; i < 16; ++i) {
        const auto f = F(r, ks[encipher ? i : 15 - i]);
        std::array<int, 32> nr{};
        for (int j = 0; j < 32; ++j) nr[j] = l[j] ^ f[j];
        l = r;
        r = nr;
      }
    } else {
      for (int i = 15; i >= 0; --i) {  // (L, R) -> (R xor f(L, K_i), L)
        const auto f = F(l, ks[i]);
        std::array<int, 32> nl{};
        for (int j = 0; j < 32; ++j) nl[j] = r[j] ^ f[j];
        r = l;
        l = nl;
      }
    }
    int pre[64];
    for (int i = 0; i < 32; ++i) {
      pre[i] = variant ? l[i] : r[i];  // FIPS exchanges the halves, the variant does not
      pre[32 + i] = variant ? r[i] : l[i];
    }
    std::uint8_t out[8] = {};
    for (int n = 1; n <= 64; ++n) SetBit(out, n, pre[FP[n - 1] - 1]);
    std::copy(out, out + 8, data);
  }

  Bytes Triple(Bytes data, const Bytes& key, bool encipher) const {
    for (std::size_t off = 0; off < data.size(); off += 8) {
      Block(&data[off], key.data(), encipher);
      Block(&data[off], key.data() + 8, !encipher);
      Block(&data[off], key.data(), encipher);
    }
    return data;
  }
};

Bytes OpenSslEcb(const char* name, const Bytes& key, const Bytes& in, bool encrypt, OSSL_LIB_CTX* ctx) {
  EVP_CIPHER* c = EVP_CIPHER_fetch(ctx, name, nullptr);
  EXPECT_NE(c, nullptr);
  if (!c) return {};
  EVP_CIPHER_CTX* cc = EVP_CIPHER_CTX_new();
  Bytes out(in.size() + 8);
  int n1 = 0, n2 = 0;
  EVP_CipherInit_ex(cc, c, nullptr, key.data(), nullptr, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(cc, 0);
  EVP_CipherUpdate(cc, out.data(), &n1, in.data(), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(cc, out.data() + n1, &n2);
  out.resize(static_cast<std::size_t>(n1 + n2));
  EVP_CIPHER_CTX_free(cc);
  EVP_CIPHER_free(c);
  return out;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

std::string Gbk(const std::string& utf8) { return crypto::Utf8ToGbk(utf8).value(); }

const std::string kKeyHex = "0123456789abcdeffedcba9876543210";

class TextCipher : public mordax_test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    WriteKey(kKeyHex + "\n");
  }
  std::pair<int, std::string> En(const std::string& text, std::size_t room = 1024) {
    std::string out(room, '#');
    const int r = Library().DesEn(text.c_str(), out.data(), room);
    return {r, out.c_str()};
  }
  std::pair<int, std::string> De(const std::string& hex, std::size_t room = 1024) {
    std::string out(room, '#');
    const int r = Library().DesDe(hex.c_str(), out.data(), room);
    return {r, std::string(out.c_str())};
  }
};

// ---- the model itself ------------------------------------------------------

TEST(CipherModel, StandardConventionsReproduceOpenSsl) {
  OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
  OSSL_PROVIDER* dflt = OSSL_PROVIDER_load(ctx, "default");
  ASSERT_NE(legacy, nullptr);
  std::mt19937 rng(8);
  const Model fips{false};
  for (int i = 0; i < 10; ++i) {
    const Bytes key = RandomBytes(rng, 16), plain = RandomBytes(rng, 16);
    Bytes single = plain;
    fips.Block(single.data(), key.data(), true);
    fips.Block(single.data() + 8, key.data(), true);
    EXPECT_EQ(single, OpenSslEcb("DES-ECB", Bytes(key.begin(), key.begin() + 8), plain, true, ctx));
    EXPECT_EQ(fips.Triple(plain, key, true), OpenSslEcb("DES-EDE-ECB", key, plain, true, ctx));
    EXPECT_EQ(fips.Triple(fips.Triple(plain, key, true), key, false), plain);
  }
  OSSL_PROVIDER_unload(legacy);
  OSSL_PROVIDER_unload(dflt);
  OSSL_LIB_CTX_free(ctx);
}

TEST(CipherModel, LibraryVariantMatchesTheModel) {
  std::mt19937 rng(9);
  const Model variant{true};
  for (int i = 0; i < 20; ++i) {
    const Bytes key = RandomBytes(rng, 16), plain = RandomBytes(rng, 24);
    Bytes data = plain;
    crypto::TextCipherDes3Ecb(data, std::span<const std::uint8_t, 16>(key.data(), 16),
                                 crypto::CipherDirection::Encipher);
    EXPECT_EQ(data, variant.Triple(plain, key, true));
    crypto::TextCipherDes3Ecb(data, std::span<const std::uint8_t, 16>(key.data(), 16),
                                 crypto::CipherDirection::Decipher);
    EXPECT_EQ(data, plain);
    // Deciphering foreign data agrees with the model too.
    EXPECT_EQ(variant.Triple(plain, key, false), [&] {
      Bytes d = plain;
      crypto::TextCipherDes3Ecb(d, std::span<const std::uint8_t, 16>(key.data(), 16),
                                   crypto::CipherDirection::Decipher);
      return d;
    }());
  }
}

// ---- the exports -----------------------------------------------------------

TEST_F(TextCipher, KnownCipherText) {
  // Worked out with the bit model above under key 0123456789abcdeffedcba9876543210.
  const Bytes key = crypto::HexToBytes(kKeyHex);
  Bytes block = {'M', 'o', 'r', 'd', 'a', 'x', 0, 0};
  const std::string modelHex = crypto::BytesToHex(Model{true}.Triple(block, key, true));
  EXPECT_EQ(modelHex, "c25827090c92c3f4");
  EXPECT_EQ(En("Mordax"), std::make_pair(0, modelHex));
  // A standard implementation with the same key gives other digits.
  OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
  EXPECT_NE(crypto::BytesToHex(OpenSslEcb("DES-EDE-ECB", key, block, true, ctx)), modelHex);
  OSSL_LIB_CTX_free(ctx);
}

TEST_F(TextCipher, ChineseTextRoundTrips) {
  const std::string texts[] = {Gbk("货物运输业增值税专用发票"), Gbk("代理密码：一二三abc"), Gbk("发"),
                               std::string("\x80\xff\xfe\x81", 4), "p@ss w0rd!", std::string(512, 'x')};
  for (const auto& t : texts) {
    const auto [r, hex] = En(t, 1025);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(hex.size(), 16 * ((t.size() + 7) / 8));
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(De(hex), std::make_pair(0, t));
    std::string upper = hex;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(De(upper), std::make_pair(0, t));
  }
}

TEST_F(TextCipher, LengthsAndBlocks) {
  struct Case {
    std::size_t n;
    std::size_t digits;
  } cases[] = {{0, 0}, {1, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 48}};
  for (const auto& c : cases) EXPECT_EQ(En(std::string(c.n, 'k')).second.size(), c.digits) << c.n;
  // No chaining and nothing random: equal blocks give equal halves, every time.
  const auto [r, hex] = En("ABCDEFGHABCDEFGH");
  ASSERT_EQ(r, 0);
  EXPECT_EQ(hex.substr(0, 16), hex.substr(16));
  EXPECT_EQ(En("ABCDEFGHABCDEFGH").second, hex);
  EXPECT_EQ(De(""), std::make_pair(0, std::string()));
}

TEST_F(TextCipher, PartialInputOfDecipher) {
  const Bytes key = crypto::HexToBytes(kKeyHex);
  const std::string text = "12345678X";
  const std::string hex = En(text).second;  // 32 digits
  // 18 digits: two blocks, the second is the ninth byte followed by seven zeros.
  Bytes second = crypto::HexToBytes(hex.substr(16, 2));
  second.resize(8, 0);
  const Bytes plain2 = Model{true}.Triple(second, key, false);
  std::string want = "12345678";
  for (std::uint8_t b : plain2) {
    if (b == 0) break;
    want.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(De(hex.substr(0, 18)), std::make_pair(0, want));
  // A single digit deciphers nothing.
  EXPECT_EQ(De("7"), std::make_pair(0, std::string("\x07")));
  EXPECT_EQ(De("0"), std::make_pair(0, std::string()));
}

TEST_F(TextCipher, RefusesNonHexAndShortRooms) {
  for (const std::string bad : {"12g4", " 1234", "12-4", "0x12"}) {
    EXPECT_EQ(De(bad), std::make_pair(-2, std::string())) << bad;
  }
  EXPECT_EQ(En("abc", 16), std::make_pair(-1, std::string()));  // needs 17
  EXPECT_EQ(En("abc", 17).first, 0);
  EXPECT_EQ(En(std::string(512, 'x'), 1024).first, -1);  // 1024 digits and the zero need 1025
  const std::string hello = En("hello").second;
  EXPECT_EQ(De(hello, 5), std::make_pair(-1, std::string()));
  EXPECT_EQ(De(hello, 6), std::make_pair(0, std::string("hello")));
  EXPECT_EQ(Library().DesEn("abc", nullptr, 0), -1);
  EXPECT_EQ(Library().DesDe(nullptr, nullptr, 0), -1);
}

TEST_F(TextCipher, KeyIsTheInstallationsSetting) {
  const std::string before = En("secret").second;
  // Only the low seven bits of each key byte count.
  std::string flipped;
  for (std::uint8_t b : crypto::HexToBytes(kKeyHex)) {
    flipped += crypto::BytesToHex(Bytes{static_cast<std::uint8_t>(b ^ 0x80)});
  }
  WriteKey(flipped);
  EXPECT_EQ(En("secret").second, before);
  // Another key: other digits, and the old ones no longer read back.
  WriteKey("00112233445566778899aabbccddeeff");
  EXPECT_NE(En("secret").second, before);
  EXPECT_NE(De(before).second, "secret");
}

TEST_F(TextCipher, UnsafeOrBrokenKeyFilesAreRefused) {
  struct Case {
    std::string text;
    unsigned mode;
  } cases[] = {{kKeyHex, 0640}, {kKeyHex, 0604}, {kKeyHex.substr(1), 0600}, {kKeyHex + "00", 0600},
               {"zz" + kKeyHex.substr(2), 0600}, {"", 0600}};
  for (const auto& c : cases) {
    WriteKey(c.text, c.mode);
    EXPECT_EQ(En("abc"), std::make_pair(-3, std::string())) << c.text << " " << std::oct << c.mode;
    EXPECT_EQ(De("00").first, -3);
  }
  WriteKey(kKeyHex, 0400);
  EXPECT_EQ(En("abc").first, 0);
}

TEST_F(TextCipher, MissingKeyFileIsCreatedOwnerOnlyWithTheDefault) {
  const auto path = dir_ / "ini" / "mordax.key";
  std::filesystem::remove(path);
  const auto [r, hex] = En("abc");
  ASSERT_EQ(r, 0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Same as writing the documented default by hand.
  WriteKey("3a7c19e85b2f46d0c1e9877a04f35b62\n");
  EXPECT_EQ(En("abc").second, hex);
  // No ini folder: nothing is created and nothing is enciphered.
  std::filesystem::remove_all(dir_ / "ini");
  EXPECT_EQ(En("abc").first, -3);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ini"));
}

TEST_F(TextCipher, KeyFileThatIsAFifoIsRefusedWithoutWaiting) {
  const auto path = dir_ / "ini" / "mordax.key";
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(mordax_test::WithinSeconds(path, [&] { return En("abc").first; }), -3);
  EXPECT_EQ(mordax_test::WithinSeconds(path, [&] { return De("00").first; }), -3);
}

}  // namespace

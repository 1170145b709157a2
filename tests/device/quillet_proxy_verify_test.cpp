// Tax-control codes made by the simulated disk: checked locally, a damaged
// one refused, and authenticated through the simulated proxy.
#include "tests/device/quillet_proxy_fixture.h"

#include "crypto/conversions.h"
#include "sim/disk/invoice_template.h"
#include "sim/disk/state.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace proxytest;

namespace {

const char* kTaxpayer = "440300000000000001A0";
const char* kOtherTaxpayer = "91440300MA5ABCDE1234";

class CodeVerification : public ProxyTest {
protected:
    // Issues invoice `number` with the given code version; the printed code.
    std::string issue(unsigned number, const char* codeVersion)
    {
        char clock[64] = "";
        EXPECT_EQ(GetClock(0, clock, sizeof clock), 0);
        const std::string date = std::string(clock).substr(0, 8);
        std::string m3;
        EXPECT_EQ(quillet::readManageData(0, 3, m3), 0);
        char num[16];
        std::snprintf(num, sizeof num, "%08u", number);
        std::string r = date + "000000012345" + std::string(84, '0') + m3.substr(6, 12);
        r += std::string(kTaxpayer) + kOtherTaxpayer + kTaxpayer + std::string(60, '0');
        r += std::string("144031100001") + num + std::string(20, '0') + "0000000123";
        r += std::string("019912") + codeVersion + std::string(40, 'c');
        std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
        EXPECT_EQ(MakeoutInvo(0, 0, r.c_str(), room.data(), int32_t(room.size())), 0) << lastErr();
        issueDate_ = date;
        const std::string a = room.data();
        return a.size() > 32 ? a.substr(12, a.size() - 32) : std::string();
    }
    std::string issueDate_;
};

std::string checkSkm(int type, const std::string& code, int& result)
{
    char out[16] = "x";
    result = CheckSKM(type, code.c_str(), out, sizeof out);
    return out;
}

TEST_F(CodeVerification, CodesOfTheDiskPassAndADamagedOneIsNamed)
{
    openTaxControl();
    const std::string code = issue(1, "02");
    ASSERT_EQ(code.size(), 144u) << code;
    int r = 0;
    EXPECT_EQ(checkSkm(9, code, r), "");
    EXPECT_EQ(r, 0);

    // One printed character of segment 3 changed: the segment is named with
    // the right characters, the byte's index and 01.
    std::string bad = code;
    const size_t at = 2 * 36 + 10;
    bad[at] = bad[at] == '7' ? '8' : '7';
    const std::string report = checkSkm(9, bad, r);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(report.size(), 8u);
    EXPECT_EQ(report.substr(0, 2), "03");
    EXPECT_EQ(report.substr(4, 2), "05") << "byte 5 of the segment";
    EXPECT_EQ(report.substr(6, 2), "01");
    EXPECT_EQ(report.substr(2, 2), code.substr(at, 2));

    // A code of another length or type is no code at all.
    EXPECT_EQ(checkSkm(9, code.substr(1), r), "");
    EXPECT_EQ(r, -3);
    EXPECT_EQ(checkSkm(4, code, r), "");
    EXPECT_EQ(r, -3);
}

// A template of the test's own: number (8 hex digits, decimal), fixed fields
// 0 (date), 4 (10 digits) and 5 (taxpayer) in the long code, a plain
// 6-digit field in both codes, segment payload width 32 in the terminator.
const char* kCodeTemplate = "00" "0010" "09" "31" "01" "010C0A08" "02080409" "03040303" "FD200000";

std::string hexUpper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(CodeVerification, ALongCodeOfTheDiskIsAuthenticatedAndItsFieldsComeBack)
{
    openTaxControl();
    const std::string code = issue(1, "03");
    ASSERT_FALSE(code.empty());
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks_->taxControl(), st));
    const std::string& body = st.invoices.back().body;
    const size_t cipherHex = size_t(simdisk::geometryFor(9).cipherHex);
    // Four whole segments of 32 payload digits: the trailer cut takes 14
    // digits from the end, then the two version digits go.
    const std::string cipher = body.substr(body.size() - cipherHex).substr(0, 4 * 32 - 14 - 2);

    // What the authority would find in the code: the fields in the order of
    // the template, blocks after the first masked with the first 8 bytes.
    const std::string id26 = *crypto::ConvertTaxpayerId(0, kTaxpayer);
    const std::string t = "a1" "0000007b" "20240105" "00000004d2" + id26 + "abcdef";
    std::vector<uint8_t> b = crypto::HexToBytes(t);
    for (size_t i = 8; i < b.size(); ++i) b[i] ^= b[i % 8];
    proxy_->setCodeAnswer(cipher, crypto::BytesToHex(b));

    char out[256] = "";
    const int r = VerifyLongSKM("661000000001", issueDate_.c_str(), 1, kTaxpayer, "144030000000", code.c_str(),
                                kCodeTemplate, out, sizeof out, "");
    const auto sent = ofKind(proxy_->requests(), "长码扫描认证");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.at("税控码"), hexUpper(cipher)) << "the printed code back to the disk's data";
    EXPECT_EQ(proxy_->rejected(), 0);
    ASSERT_EQ(r, 0) << lastErr();
    EXPECT_EQ(std::string(out), std::string("00000123") + "20240105" + "000000001234" + kTaxpayer + "abcdef");
    EXPECT_EQ(sent[0].fields.at("版本标识"), "3");
    EXPECT_EQ(sent[0].fields.at("控件版本"), "2.0.0.8");
    EXPECT_EQ(sent[0].fields.at("纳税人识别号"), hexUpper(id26));

    // A code the authority does not know: its error, and nothing for the caller.
    std::string bad = code;
    bad[40] = bad[40] == '1' ? '2' : '1';
    std::strcpy(out, "untouched");
    EXPECT_EQ(VerifyLongSKM("661000000001", issueDate_.c_str(), 1, kTaxpayer, "144030000000", bad.c_str(),
                            kCodeTemplate, out, sizeof out, ""),
              -4);
    EXPECT_EQ(lastErr(), "90000004");
    EXPECT_STREQ(out, "untouched");
}

TEST_F(CodeVerification, AShortCodeCarriesThePlainTextOfTheTemplate)
{
    openTaxControl();
    proxy_->setCodeAnswer("12345678", "9000");
    char out[64] = "";
    ASSERT_EQ(VerifyShortSKM("661000000001", "20240105", 2, kTaxpayer, "144030000000", "20240105ABCD",
                             kCodeTemplate, "0212345678", out, sizeof out),
              0)
        << lastErr();
    EXPECT_STREQ(out, "9000");
    const auto sent = ofKind(proxy_->requests(), "短码扫描认证");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.at("发票明文"), "0120240105ABCD80") << "g, the text, g times 80";
    EXPECT_EQ(sent[0].fields.at("版本标识"), "2");
}

TEST_F(CodeVerification, TaxpayerNumbersOfFifteenAndEighteenCharactersAreSent)
{
    openTaxControl();
    for (const std::string id : {"440300123456789", "91440300MA5ABCDE12"}) {
        proxy_->setCodeAnswer("12345678", "9000");
        char out[64] = "";
        EXPECT_EQ(VerifyShortSKM("661000000001", "20240105", 2, id.c_str(), "144030000000", "20240105ABCD",
                                 kCodeTemplate, "0212345678", out, sizeof out),
                  0)
            << id << ": " << lastErr();
    }
    char out[64] = "";
    EXPECT_EQ(VerifyShortSKM("661000000001", "20240105", 2, "", "144030000000", "20240105ABCD", kCodeTemplate,
                             "0212345678", out, sizeof out),
              -3)
        << "an empty number names no enterprise";
}

TEST_F(CodeVerification, ArgumentsAreCheckedBeforeAnyExchange)
{
    char out[64];
    const std::string code(144, '0');
    struct Case {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"month 13", [&] { return VerifyLongSKM("661000000001", "20241301", 1, kTaxpayer, "1", code.c_str(), kCodeTemplate, out, sizeof out, ""); }},
        {"day 32", [&] { return VerifyLongSKM("661000000001", "20240132", 1, kTaxpayer, "1", code.c_str(), kCodeTemplate, out, sizeof out, ""); }},
        {"21-character taxpayer number", [&] { return VerifyLongSKM("661000000001", "20240105", 1, "440300000000000001A01", "1", code.c_str(), kCodeTemplate, out, sizeof out, ""); }},
        {"application type 3", [&] { return VerifyLongSKM("661000000001", "20240105", 3, kTaxpayer, "1", code.c_str(), kCodeTemplate, out, sizeof out, ""); }},
        {"disk number with a letter", [&] { return VerifyShortSKM("66100000000a", "20240105", 1, kTaxpayer, "1", "20240105ABCD", kCodeTemplate, "0212", out, sizeof out); }},
        {"short code with printed symbols", [&] { return VerifyShortSKM("661000000001", "20240105", 1, kTaxpayer, "1", "20240105ABCD", kCodeTemplate, "02<>", out, sizeof out); }},
    };
    for (auto& c : cases) EXPECT_EQ(c.call(), -3) << c.name;
    // A shorter taxpayer number is padded with blanks first; a character that
    // is no letter or digit is still refused.
    EXPECT_EQ(VerifyShortSKM("661000000001", "20240105", 1, "4403-", "1", "20240105ABCD", kCodeTemplate, "0212", out,
                             sizeof out),
              -3);
    EXPECT_TRUE(proxy_->requests().empty());
}

TEST_F(CodeVerification, PlainCheckDigit)
{
    char out[4] = "";
    EXPECT_EQ(GetPlainCheck("", out, sizeof out), 0);
    EXPECT_STREQ(out, "0") << "the fold of 0xFFFF";
    EXPECT_EQ(GetPlainCheck("123456789", out, sizeof out), 0);
    EXPECT_EQ(std::string(out).find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace

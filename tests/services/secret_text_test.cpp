// The secret-text service: sealed values under the installation's own key,
// through real key files.
#include "services/secret_text.h"

#include "installation_fixture.h"

#include "services/base64.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPurpose = "config.ini/UPGRADE/UserPasswd";

class SecretTextTest : public InstallationTest {};

TEST_F(SecretTextTest, SealedTextOpensToItselfAndHidesIt)
{
    for (std::string plain : {std::string("pw-12"), std::string("代理密码 with blanks  "), std::string(5000, 'x')}) {
        auto sealed = svc::sealSecret(plain, kPurpose);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(svc::isSealedSecret(*sealed));
        EXPECT_EQ(sealed->find(plain), std::string::npos);
        EXPECT_EQ(sealed->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=:"),
                  std::string::npos);   // printable, one line, fit for an INI value
        auto opened = svc::openSecret(*sealed, kPurpose);
        EXPECT_EQ(opened.status, svc::SecretStatus::Ok);
        EXPECT_EQ(opened.text, plain);
    }
    // A fresh nonce each time: equal passwords are not recognisable as such.
    std::set<std::string> forms;
    for (int i = 0; i < 5; ++i)
        forms.insert(*svc::sealSecret("same", kPurpose));
    EXPECT_EQ(forms.size(), 5u);

    EXPECT_EQ(svc::sealSecret("", kPurpose), std::string());
    EXPECT_EQ(svc::openSecret("", kPurpose).status, svc::SecretStatus::Ok);

    struct stat st {};
    ASSERT_EQ(::stat(path(svc::kSecretKeyFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SecretTextTest, EveryChangedByteAndEveryOtherPlaceIsDetected)
{
    const std::string sealed = *svc::sealSecret("secret", kPurpose);
    auto raw = *svc::base64Decode(std::string_view(sealed).substr(svc::kSecretMark.size()));
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto changed = raw;
        changed[i] ^= 0x01;
        auto opened = svc::openSecret(std::string(svc::kSecretMark) + svc::base64Encode(changed), kPurpose);
        EXPECT_EQ(opened.status, svc::SecretStatus::Damaged) << "byte " << i;
        EXPECT_EQ(opened.text, "");
    }
    struct Case {
        std::string stored;
        std::string_view purpose;
        svc::SecretStatus status;
    } cases[] = {
        {sealed, "config.ini/UPGRADE/UploadPasswd", svc::SecretStatus::Damaged},   // moved to another place
        {sealed.substr(0, sealed.size() - 4), kPurpose, svc::SecretStatus::Damaged},
        {"sec1:", kPurpose, svc::SecretStatus::Damaged},
        {"sec1:not base64!", kPurpose, svc::SecretStatus::Damaged},
        {"c25827090c92c3f4", kPurpose, svc::SecretStatus::NotSealed},
        {"plain password", kPurpose, svc::SecretStatus::NotSealed},
    };
    for (const Case& c : cases) {
        auto opened = svc::openSecret(c.stored, c.purpose);
        EXPECT_EQ(opened.status, c.status) << c.stored;
        EXPECT_EQ(opened.text, "") << c.stored;
    }
}

TEST_F(SecretTextTest, AnotherInstallationsKeyOpensNothing)
{
    const std::string sealed = *svc::sealSecret("secret", kPurpose);
    fs::remove(path(svc::kSecretKeyFile));
    writeFile(svc::kSecretKeyFile, std::string(64, 'a') + "\n");
    ASSERT_EQ(::chmod(path(svc::kSecretKeyFile).c_str(), 0600), 0);
    EXPECT_EQ(svc::openSecret(sealed, kPurpose).status, svc::SecretStatus::Damaged);
}

TEST_F(SecretTextTest, AKeyFileThatIsNotOwnerOnlyOrNotAFileIsRefused)
{
    const std::string sealed = *svc::sealSecret("secret", kPurpose);
    const std::string keyText = readFile(svc::kSecretKeyFile);
    const std::string key = path(svc::kSecretKeyFile).string();

    ASSERT_EQ(::chmod(key.c_str(), 0640), 0);
    EXPECT_EQ(svc::openSecret(sealed, kPurpose).status, svc::SecretStatus::NoKey);
    EXPECT_FALSE(svc::sealSecret("secret", kPurpose));

    // A pipe where the key should be: refused at once, never waited on.
    fs::remove(key);
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    EXPECT_EQ(svc::openSecret(sealed, kPurpose).status, svc::SecretStatus::NoKey);
    EXPECT_FALSE(svc::sealSecret("secret", kPurpose));

    // A link to a good key file is not followed.
    fs::remove(key);
    writeFile("ini/elsewhere.key", keyText);
    ASSERT_EQ(::chmod(path("ini/elsewhere.key").c_str(), 0600), 0);
    fs::create_symlink(path("ini/elsewhere.key"), key);
    EXPECT_EQ(svc::openSecret(sealed, kPurpose).status, svc::SecretStatus::NoKey);

    // The same key back in a proper file opens the value again.
    fs::remove(key);
    writeFile(svc::kSecretKeyFile, keyText);
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    EXPECT_EQ(svc::openSecret(sealed, kPurpose).text, "secret");
}

TEST_F(SecretTextTest, FailureTextsNameWhatAndWhy)
{
    EXPECT_EQ(svc::secretFailureText(svc::SecretStatus::Damaged, "代理密码"), "代理密码无法解密或已被改动，请重新设置代理密码！");
    EXPECT_NE(svc::secretFailureText(svc::SecretStatus::NoKey, "代理密码").find("ini/secret.key"), std::string::npos);
    EXPECT_EQ(svc::secretFailureText(svc::SecretStatus::Ok, "代理密码"), "");
}

} // namespace

namespace {

// A setting read back may be sealed, an earlier version's clear text, or
// absent; only a sealed one that does not open is a failure, and it never
// comes back as an empty password.
TEST_F(SecretTextTest, AStoredSettingReadsBackAsItsPlainTextOrAFailure)
{
    const std::string sealed = *svc::sealSecret("pw-12", kPurpose);
    const struct {
        const char* name;
        std::optional<std::string> stored;
        std::optional<std::string> plain;
        bool fails;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt, false},
        {"empty", std::string(), std::string(), false},
        {"earlier clear text", std::string("old-pw"), std::string("old-pw"), false},
        {"sealed", sealed, std::string("pw-12"), false},
        {"sealed and damaged", sealed.substr(0, sealed.size() - 4), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure = "left from before";
        EXPECT_EQ(svc::readStoredSecret(c.stored, kPurpose, "代理密码", failure), c.plain);
        if (c.fails)
            EXPECT_EQ(failure, svc::secretFailureText(svc::SecretStatus::Damaged, "代理密码"));
        else
            EXPECT_EQ(failure, "");
    }
    std::string failure;
    EXPECT_EQ(svc::readStoredSecret(sealed, "another/place", "代理密码", failure), std::nullopt);
    EXPECT_FALSE(failure.empty());
}

} // namespace

#pragma once
// Secrets kept in settings files and tables (the proxy and upload passwords):
// enciphered with authenticated encryption under this installation's own key,
// never under a key built into the program.
//
// Cipher: AES-256-GCM with a fresh random 12-byte nonce per value, so the same
// password stored twice gives two different texts. The purpose ("where the
// value lives", e.g. "config.ini/UPGRADE/UserPasswd") is bound in as
// associated data: a value copied to another place does not open there.
//
// Stored form: the mark "sec1:" then the base64 form of nonce, cipher text
// and 16-byte tag. Printable, no NUL, safe in an INI value or a text column;
// the mark tells it apart from a value stored some older way (such as the hex
// text of the old triple-DES cipher, which never holds a ':').
// The empty text is stored as the empty text.
//
// Key: 32 bytes in "ini/secret.key", owner-only, made on first use (see
// services/installation_key.h).
#include <optional>
#include <string>
#include <string_view>

namespace svc {

inline constexpr const char* kSecretKeyFile = "ini/secret.key";
inline constexpr std::string_view kSecretMark = "sec1:";

enum class SecretStatus {
    Ok,
    NotSealed,   // no mark: a value stored some other way, or typed in by hand
    NoKey,       // the key file can be neither read nor made
    Damaged,     // marked, but changed, cut short, or written under another key or purpose
};

struct OpenedSecret {
    SecretStatus status = SecretStatus::Ok;
    std::string text;   // the plain text when status is Ok, else empty
};

// True when `stored` carries the mark of this service.
bool isSealedSecret(std::string_view stored);

// The stored form of `plain`; nullopt when it cannot be made (no key, no
// randomness, or a plain text too long for one value).
std::optional<std::string> sealSecret(std::string_view plain, std::string_view purpose);

// The plain text of a stored form written by sealSecret with the same purpose.
OpenedSecret openSecret(std::string_view stored, std::string_view purpose);

// The clerk's message for a value that did not open, naming what it was
// (`what`, e.g. "代理密码") and what to do about it.
std::string secretFailureText(SecretStatus status, std::string_view what);

// The plain text of a value read back from a setting that is sealed, or was
// kept in the clear by an earlier version (taken as it stands). A sealed one
// that does not open gives nullopt, never an empty text, with the clerk's
// message naming `what` in `failure`; otherwise `failure` is left empty.
std::optional<std::string> readStoredSecret(const std::optional<std::string>& stored, std::string_view purpose,
                                            std::string_view what, std::string& failure);

} // namespace svc

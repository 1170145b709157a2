#pragma once
// The column cipher of the invoice tables (PortENC / PortDEC).
//
// AES-128-SIV without nonce: deterministic (the same text always gives the
// same stored text, so a query can compare an enciphered column with an
// enciphered argument), and authenticated (a stored text that was changed,
// or that this key did not write, does not decipher). The stored text is the
// base64 form of the 16-byte synthetic IV followed by the cipher text of the
// UTF-8 bytes: printable, no NUL.
//
// Key: 32 bytes as 64 hex digits in "ini/portcipher.key" under the
// installation folder, readable by its owner only (a file open to group or
// others is refused). When the file is missing and "ini" exists, a random key
// is made and written there (mode 0600). Losing or changing the key makes
// every enciphered column unreadable: back the file up with the database.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace svc {

inline constexpr const char* kPortCipherKeyFile = "ini/portcipher.key";

// Why the key cannot be had when the storage is to blame: a missing key
// file whose folder cannot take a new one now (a full file system, a
// read-only folder), as svc::storageReason tells it; nullopt otherwise.
std::optional<std::string> portCipherKeyStorageFailure();

// The stored form of a text; nullopt when the key cannot be had. The empty
// text stays empty.
std::optional<std::string> portEncipher(std::string_view plain);
// The plain text; nullopt when the text is not a stored form written with
// this installation's key (changed, foreign, plain) or the key cannot be had.
// The empty text stays empty.
std::optional<std::string> portDecipher(std::string_view stored);

// The same for many texts in a row with one reading of the key, which is
// taken (and checked) when the object is made.
class PortCipher {
public:
    PortCipher();
    ~PortCipher();
    PortCipher(const PortCipher&) = delete;
    PortCipher& operator=(const PortCipher&) = delete;

    std::optional<std::string> encipher(std::string_view plain) const;
    std::optional<std::string> decipher(std::string_view stored) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace svc

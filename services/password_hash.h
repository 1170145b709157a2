#pragma once
// User passwords as the user table keeps them: a salted slow hash, never the
// password itself.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in
// base64 (16 and 32 bytes). The text names its own method and cost, so a later
// change of either still verifies the values stored before it.
#include <string>
#include <string_view>

namespace svc {

inline constexpr std::string_view kPasswordHashMark = "pbkdf2-sha256$";
inline constexpr int kPasswordHashIterations = 120000;

// A new stored form of `password` with a fresh random salt; "" only when the
// system's random source fails.
std::string hashPassword(std::string_view password, int iterations = kPasswordHashIterations);

// True when `stored` is in the stored form above (whatever its cost).
bool isPasswordHash(std::string_view stored);

// True when `password` is the one `stored` was made from. A value that is not
// in the stored form is an old clear-text password and is compared exactly
// (whole texts, letter case counts), so that the caller can replace it.
bool verifyPassword(std::string_view password, std::string_view stored);

// Overwrites a text that held a password before it is let go.
void wipePassword(std::string& text);

} // namespace svc

#pragma once
// What the parts of the invoice record codec share.
#include "runtime/datetime.h"
#include "runtime/decimal.h"

#include <optional>
#include <string>

namespace fpmxcodec {

// One field entry with its descriptor, taken apart.
struct Field {
    char f1 = ' ', f2 = ' ', f3 = ' ', f4 = ' ';
    std::string column;
    char kind = ' ';
    int length = 0;
    int decimals = 0;
    static Field parse(const std::string& entry, const std::string& param);
};

// The rest of a record being read, consumed from the front.
struct Cursor {
    std::string text;
    size_t pos = 0;
    bool take(size_t n, std::string& piece)
    {
        if (text.size() - pos < n) return false;
        piece = text.substr(pos, n);
        pos += n;
        return true;
    }
    std::string rest() const { return text.substr(pos); }
};

// Reasons a value does not fit its field.
inline const char* const kTooLong = "超出税控盘允许的长度";
inline const char* const kTooLarge = "超出税控盘允许的数值范围";
inline const char* const kBadCharacter = "含有税控盘不能保存的字符";

bool isHex(const std::string& s);
long hexValue(const std::string& s);
bool isPlainAscii(const std::string& s);
// |value| rounded to `decimals` places, as a whole number of those places.
__int128 scaledWhole(const rt::Decimal& value, int decimals);
bool fitsHexDigits(__int128 v, int digits);
// "YYYYMMDD" and "HHMMSS" of a record; nullopt when not a real date or time.
std::optional<rt::DateTime> dateFromDigits(const std::string& s);
std::optional<rt::DateTime> timeFromDigits(const std::string& s);

}  // namespace fpmxcodec

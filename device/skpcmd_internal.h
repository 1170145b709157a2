#pragma once
// Small helpers the members of the device command object share.
#include "runtime/datetime.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <cstdio>
#include <string.h>
#include <optional>
#include <string>

namespace fidevice::skp {

// Device type as the library takes it: 0 and 1 unchanged, anything else -1.
inline int unit(std::optional<int> t) { return t && (*t == 0 || *t == 1) ? *t : -1; }
// An integer code without a value reaches the library as -1.
inline int code(std::optional<int> v) { return v ? *v : -1; }

// Texts cross the library boundary as GBK (rt::EncodingError when they cannot).
inline std::string gbk(const std::string& utf8) { return rt::toGbk(utf8); }
inline std::string utf8(const std::string& gbkBytes) { return rt::fromGbk(gbkBytes); }

// "YYYYMMDD", empty text for no date.
inline std::string ymd(const std::optional<rt::Date>& d)
{
    if (!d) return {};
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", d->year(), d->month(), d->day());
    return b;
}

// The boxes of the command object: exclamation icon, one OK button.
inline void box(const std::string& title, const std::string& text)
{
    rt::messagebox(title, text, rt::Icon::Exclamation, rt::Buttons::OK);
}

inline const char* const kTipTitle = "提示信息";

// Overwrites a PIN or other secret before its memory is given back.
inline void wipe(std::string& s) { rt::wipeText(s); }

}  // namespace fidevice::skp

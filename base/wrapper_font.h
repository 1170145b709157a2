#pragma once
// The body font of the control wrappers: "宋体" 9 points, normal weight,
// variable pitch (the GB2312 character set is the CJK face's own).
#include "runtime/gui/fonts.h"

inline rt::FontSpec wrapperFont() { return rt::FontSpec{"宋体", 9, 400, false, false, false}; }

#pragma once
// Fonts by face name and point size, as window and layout definitions give them.
//
// The definitions name Windows faces ("宋体", "黑体", "楷体_GB2312", "Tahoma",
// "Courier New"). Faces missing on this system map to an installed one; Chinese
// faces map to an installed CJK face, and every font keeps a CJK face as its
// fallback so Chinese text never renders as empty boxes.
#include <QFont>
#include <QString>
#include <string>

namespace rt {

struct FontSpec {
    std::string face = "宋体";
    double points = 9;      // positive point size (the run time stores -9 for 9 pt)
    int weight = 400;       // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool fixedPitch = false;
};

// The installed family used for a requested face.
QString resolveFontFamily(const std::string& face);
// The installed CJK family that serves Chinese text.
QString cjkFontFamily();
QFont makeFont(const FontSpec& spec);

} // namespace rt

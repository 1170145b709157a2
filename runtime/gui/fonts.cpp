#include "runtime/gui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace rt {

namespace {

struct FaceMap {
    const char* face;
    const char* candidates;   // ';'-separated installed families, best first
};

// Windows faces of the definitions and what stands in for them here.
constexpr FaceMap kFaceMap[] = {
    {"Tahoma", "DejaVu Sans;Liberation Sans"},
    {"Arial", "Liberation Sans;DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans;Liberation Sans"},
    {"Courier New", "Liberation Mono;DejaVu Sans Mono;WenQuanYi Micro Hei Mono"},
    {"Courier", "Liberation Mono;DejaVu Sans Mono;WenQuanYi Micro Hei Mono"},
    {"Times New Roman", "Liberation Serif;DejaVu Serif"},
};

constexpr const char* kCjkCandidates[] = {
    "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
    "AR PL UMing CN", "AR PL UKai CN",
};

bool hasFamily(const QString& f) { return QFontDatabase::hasFamily(f); }

} // namespace

QString cjkFontFamily()
{
    static const QString found = [] {
        for (const char* c : kCjkCandidates)
            if (hasFamily(QString::fromUtf8(c))) return QString::fromUtf8(c);
        return QString::fromUtf8(kCjkCandidates[0]);
    }();
    return found;
}

QString resolveFontFamily(const std::string& face)
{
    const QString q = QString::fromStdString(face);
    if (!q.isEmpty() && hasFamily(q)) return q;
    for (const auto& m : kFaceMap) {
        if (q.compare(QString::fromUtf8(m.face), Qt::CaseInsensitive) != 0) continue;
        for (const QString& c : QString::fromUtf8(m.candidates).split(';'))
            if (hasFamily(c)) return c;
    }
    // Chinese faces (宋体, 黑体, 楷体_GB2312, SimSun ...) and anything else not
    // installed: the CJK face covers Latin text as well.
    return cjkFontFamily();
}

QFont makeFont(const FontSpec& spec)
{
    QFont f;
    const QString family = resolveFontFamily(spec.face);
    QStringList families{family};
    if (family != cjkFontFamily()) families << cjkFontFamily();
    f.setFamilies(families);
    f.setPointSizeF(spec.points > 0 ? spec.points : (spec.points < 0 ? -spec.points : 9));
    f.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setFixedPitch(spec.fixedPitch);
    return f;
}

} // namespace rt

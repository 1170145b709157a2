#include "frame/stand_in_pictures.h"

#include "runtime/gui/units.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace frm {

namespace {

struct PictureDef {
    const char* file;
    int width, height;       // layout units, as the windows place them
    unsigned color;          // 0xRRGGBB background
    const char* caption;
};

constexpr PictureDef kPictures[] = {
    {"p_splash.jpg", 4571, 3000, 0x1F4E79, "货物运输业增值税专用发票税控系统"},
    {"p_系统登录界面.jpg", 3200, 1592, 0xDCE6F2, "系统登录"},
    {"p_系统登录界面_确定1.jpg", 645, 184, 0x2E75B6, "确定"},
    {"p_系统登录界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_系统解锁口令界面.jpg", 3200, 1592, 0xE2EFDA, "系统解锁"},
    {"p_系统解锁口令界面_确认1.jpg", 645, 184, 0x2E75B6, "确认"},
    {"p_系统解锁口令界面_重置1.jpg", 640, 180, 0x7F7F7F, "重置"},
    {"p_系统解锁口令界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"pb_打印1.jpg", 361, 284, 0xF2F2F2, "打印"},
    {"pb_打印2.jpg", 361, 284, 0xBFBFBF, "打印"},
    {"pb_继续1.jpg", 361, 284, 0xF2F2F2, "继续"},
    {"pb_继续2.jpg", 361, 284, 0xBFBFBF, "继续"},
    {"pb_终止1.jpg", 361, 284, 0xF2F2F2, "终止"},
    {"pb_终止2.jpg", 361, 284, 0xBFBFBF, "终止"},
    {"p_税控盘登陆界面_税控盘.jpg", 3200, 1592, 0xFBE5D6, "税控盘登录"},
    {"p_税控盘登陆界面_报税盘.jpg", 3200, 1592, 0xFFF2CC, "报税盘登录"},
    {"p_税控盘登陆界面_确认1.jpg", 645, 184, 0x2E75B6, "确认"},
    {"p_税控盘登陆界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_请等待1.jpg", 1417, 172, 0xFFFFFF, "请等待……"},
};

} // namespace

bool writeStandInPictures(const std::string& imageDir)
{
    bool ok = true;
    for (const PictureDef& p : kPictures) {
        const QString path = QString::fromStdString(imageDir) + "/" + QString::fromUtf8(p.file);
        if (QFile::exists(path)) continue;
        const QRect px = rt::layoutToScreen(0, 0, p.width, p.height);
        QImage image(std::max(1, px.width()), std::max(1, px.height()), QImage::Format_RGB32);
        const QColor back((p.color >> 16) & 0xFF, (p.color >> 8) & 0xFF, p.color & 0xFF);
        image.fill(back);
        QPainter painter(&image);
        painter.setPen(back.lightness() > 128 ? Qt::black : Qt::white);
        QFont font = painter.font();
        font.setPixelSize(std::max(8, image.height() / 4));
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8(p.caption));
        painter.end();
        ok = image.save(path, "JPG") && ok;
    }
    return ok;
}

} // namespace frm

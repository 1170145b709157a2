// demo_images FOLDER: writes plain stand-ins for the installation's pictures
// into FOLDER (an installation's image/): the blank invoice sample with its
// box captions, the toolbar buttons in their normal and disabled forms, the
// currency mark of the printed invoice, the backgrounds and picture
// buttons of the frame's and the device's windows, and the upgrade
// program's tray icon. Existing files are replaced.
#include "invoice/issuing/issuing_forms.h"
#include "runtime/dwdef.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

QRectF toPixels(int x, int y, int w, int h)
{
    return QRectF(rt::unitsToPixelsX(x), rt::unitsToPixelsY(y), rt::unitsToPixelsX(w), rt::unitsToPixelsY(h));
}

bool save(const QImage& img, const std::string& folder, const char* name)
{
    const QString path = QString::fromStdString(folder) + "/" + QString::fromUtf8(name);
    if (img.save(path)) return true;
    std::fprintf(stderr, "demo_images: cannot write %s\n", path.toUtf8().constData());
    return false;
}

// 978 x 578 pixels: the form's 4471 x 2312 layout units.
QImage invoiceSample()
{
    QImage img(978, 578, QImage::Format_RGB32);
    img.fill(QColor(0xFB, 0xFB, 0xF4));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0x9C, 0x3A, 0x2E);
    p.setPen(QPen(ink, 1));
    QFont title("WenQuanYi Micro Hei");
    title.setPixelSize(18);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(0, 4, 978, 28), Qt::AlignCenter, QString::fromUtf8("货物运输业增值税专用发票"));
    p.drawLine(QPointF(380, 34), QPointF(598, 34));
    p.drawRect(toPixels(30, 390, 4410, 1900));
    QFont caption("WenQuanYi Micro Hei");
    caption.setPixelSize(10);
    p.setFont(caption);
    for (const fiinvoice::SampleBox& b : fiinvoice::invoiceSampleBoxes()) {
        const QRectF r = toPixels(b.x, b.y, b.w, b.h);
        if (b.y >= 390) p.drawRect(r);
        const Qt::Alignment v = b.h > 120 ? Qt::AlignTop : Qt::AlignVCenter;
        p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | v | Qt::TextWordWrap, QString::fromUtf8(b.caption));
    }
    return img;
}

// 79 x 71 pixels: a toolbar button's 361 x 284 layout units.
QImage button(const char* caption, bool enabled)
{
    QImage img(79, 71, QImage::Format_RGB32);
    img.fill(QColor(0xEC, 0xE9, 0xD8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor face = enabled ? QColor(0x2F, 0x6F, 0xB8) : QColor(0xA8, 0xA8, 0xA8);
    p.setBrush(face.lighter(150));
    p.setPen(QPen(face, 2));
    p.drawEllipse(QRectF(24, 6, 30, 30));
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(enabled ? QColor(0x10, 0x10, 0x10) : QColor(0x90, 0x90, 0x90));
    p.drawText(QRectF(0, 40, 79, 26), Qt::AlignCenter, QString::fromUtf8(caption));
    return img;
}

// 15 x 15 pixels: the mark before the amount in words.
QImage currencyMark()
{
    QImage img(15, 15, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, 15, 15), Qt::AlignCenter, QString::fromUtf8("¥"));
    return img;
}

// A coloured panel with its caption, at the size (layout units) its window
// shows it: the backgrounds and picture buttons of the start-up, lock, PIN
// and wait windows and the error window's buttons.
struct Panel {
    const char* file;
    int width, height;
    unsigned color; // 0xRRGGBB
    const char* caption;
};

constexpr Panel kPanels[] = {
    {"p_splash.jpg", 4571, 3000, 0x1F4E79, "货物运输业增值税专用发票税控系统"},
    {"p_系统登录界面.jpg", 3200, 1592, 0xDCE6F2, "系统登录"},
    {"p_系统登录界面_确定1.jpg", 645, 184, 0x2E75B6, "确定"},
    {"p_系统登录界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_系统解锁口令界面.jpg", 3200, 1592, 0xE2EFDA, "系统解锁"},
    {"p_系统解锁口令界面_确认1.jpg", 645, 184, 0x2E75B6, "确认"},
    {"p_系统解锁口令界面_重置1.jpg", 640, 180, 0x7F7F7F, "重置"},
    {"p_系统解锁口令界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_税控盘登陆界面_税控盘.jpg", 3200, 1592, 0xFBE5D6, "税控盘登录"},
    {"p_税控盘登陆界面_报税盘.jpg", 3200, 1592, 0xFFF2CC, "报税盘登录"},
    {"p_税控盘登陆界面_确认1.jpg", 645, 184, 0x2E75B6, "确认"},
    {"p_税控盘登陆界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_请等待1.jpg", 1417, 172, 0xFFFFFF, "请等待……"},
    {"p_Kavrodin安装提示.jpg", 1371, 880, 0xDEEBF7, "请关闭开票系统，以便完成升级"},
    {"p_Kavrodin升级提示.jpg", 1829, 880, 0xDEEBF7, "发现新版本，是否升级？"},
    {"p_Kavrodin升级提示_升级1.jpg", 389, 112, 0x2E75B6, "升级"},
    {"p_Kavrodin升级提示_取消1.jpg", 389, 112, 0x7F7F7F, "取消"},
    // The main window: message bar, background, navigation icons, tree
    // pictures and the workspaces' picture buttons.
    {"p_系统辅助信息1.jpg", 151, 488, 0x2784D2, ""},
    {"p_系统辅助信息2.jpg", 1536, 404, 0x1F4E79, ""},
    {"p_系统辅助信息3.jpg", 640, 184, 0x2E75B6, "工具"},
    {"p_系统辅助信息4.jpg", 640, 184, 0x2E75B6, "修改口令"},
    {"p_系统辅助信息_标准版.jpg", 3264, 404, 0x2784D2, "货物运输业增值税专用发票税控系统（标准版）"},
    {"p_系统辅助信息_增强版.jpg", 3264, 404, 0x2784D2, "货物运输业增值税专用发票税控系统（增强版）"},
    {"p_系统背景图.jpg", 2000, 1200, 0xF2F2F2, ""},
    {"p_功能导航_发票管理1.jpg", 146, 128, 0x2E75B6, "票"},
    {"p_功能导航_扩展功能1.jpg", 146, 128, 0x70AD47, "扩"},
    {"p_功能导航_系统设置1.jpg", 146, 128, 0x7F7F7F, "设"},
    {"p_功能导航_基础资料1.jpg", 146, 128, 0xED7D31, "资"},
    {"p_TreeView控件_关闭.jpg", 73, 64, 0xFFC000, "+"},
    {"p_TreeView控件_打开.jpg", 73, 64, 0xFFC000, "-"},
    {"p_TreeView控件_选中.jpg", 73, 64, 0x2E75B6, "*"},
    {"p_图标按钮_发票开具.jpg", 667, 584, 0xDEEBF7, "发票开具"},
    {"p_图标按钮_发票作废.jpg", 667, 584, 0xDEEBF7, "发票作废"},
    {"p_图标按钮_发票补打.jpg", 667, 584, 0xDEEBF7, "发票补打"},
    {"p_图标按钮_数据抄报.jpg", 667, 584, 0xDEEBF7, "数据抄报"},
    {"p_图标按钮_更新税控盘信息.jpg", 667, 584, 0xDEEBF7, "更新税控盘信息"},
    {"p_图标按钮_用户管理.jpg", 667, 584, 0xE2EFDA, "用户管理"},
    {"p_图标按钮_更改备份路径.jpg", 667, 584, 0xE2EFDA, "更改备份路径"},
    {"p_图标按钮_系统升级设置.jpg", 667, 584, 0xE2EFDA, "系统升级设置"},
    {"p_图标按钮_税控盘口令修改.jpg", 667, 584, 0xE2EFDA, "税控盘口令修改"},
    {"p_图标按钮_报税盘口令修改.jpg", 667, 584, 0xE2EFDA, "报税盘口令修改"},
    {"p_图标按钮_增值服务.jpg", 667, 584, 0xFFF2CC, "增值服务"},
    {"p_发票票种选择界面.jpg", 2400, 1400, 0xDEEBF7, "发票票种选择"},
    {"p_发票票种选择界面_确定1.jpg", 645, 184, 0x2E75B6, "确定"},
    {"p_发票票种选择界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
    {"p_系统口令修改界面.jpg", 3200, 1592, 0xE2EFDA, "口令修改"},
    {"p_系统口令修改界面_确认1.jpg", 645, 184, 0x2E75B6, "确认"},
    {"p_系统口令修改界面_取消1.jpg", 645, 184, 0x7F7F7F, "取消"},
};

QImage panel(const Panel& d)
{
    const QRectF r = toPixels(0, 0, d.width, d.height);
    QImage img(std::max(1, qRound(r.width())), std::max(1, qRound(r.height())), QImage::Format_RGB32);
    const QColor back((d.color >> 16) & 0xFF, (d.color >> 8) & 0xFF, d.color & 0xFF);
    img.fill(back);
    QPainter p(&img);
    p.setPen(back.lightness() > 128 ? Qt::black : Qt::white);
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(std::max(8, img.height() / 6));
    // A caption longer than the picture is wide takes a smaller size, so that
    // it shows whole with a margin at each end.
    const QString caption = QString::fromUtf8(d.caption);
    const double room = img.width() * 0.9;
    const double wide = QFontMetricsF(f).horizontalAdvance(caption);
    if (wide > room) f.setPixelSize(std::max(6, static_cast<int>(f.pixelSize() * room / wide)));
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, caption);
    return img;
}

// The upgrade program's tray icon: a blue square with the character 升.
QImage trayIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x75, 0xB6));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8("升"));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_images FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string folder = argv[1];
    bool ok = save(invoiceSample(), folder, "p_发票票样.jpg") && save(currencyMark(), folder, "p_标识符号.bmp");
    const struct {
        const char* file;
        const char* caption;
    } buttons[] = {{"pb_开具发票", "开具发票"}, {"pb_打印发票", "打印发票"}, {"pb_下一张", "下一张"},
                   {"pb_打印设置", "打印设置"}, {"pb_关闭", "关闭"},         {"pb_查询", "查询"},
                   {"pb_打印", "打印"},         {"pb_继续", "继续"},         {"pb_终止", "终止"},
                   {"pb_导入", "导入"},         {"pb_全选", "全选"},         {"pb_取消", "取消"}};
    for (const auto& b : buttons) {
        ok = ok && save(button(b.caption, true), folder, (std::string(b.file) + "1.jpg").c_str());
        ok = ok && save(button(b.caption, false), folder, (std::string(b.file) + "2.jpg").c_str());
    }
    for (const Panel& d : kPanels) ok = ok && save(panel(d), folder, d.file);
    ok = ok && save(trayIcon(), folder, "tolvupdateapp.png");
    return ok ? 0 : 1;
}

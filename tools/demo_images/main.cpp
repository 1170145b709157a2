// demo_images FOLDER: writes plain stand-ins for every picture an
// installation's image/ folder holds into FOLDER, each at the pixel size of
// the control that shows it (layout units converted as the run time does):
// the blank invoice sample with its box captions, the currency mark of the
// printed invoice, the toolbar buttons in their normal and disabled forms,
// and the backgrounds, command pictures and icons of the frame's, the
// device's, the function windows' and the upgrade program's windows. A
// picture that stands for a command carries the command's own text; a
// background carries the captions of its window's fields beside them and
// never draws where a field, a choice or a command lies. Existing files are
// replaced.
#include "invoice/issuing/issuing_forms.h"
#include "runtime/dwdef.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kFace = "WenQuanYi Micro Hei";

QRectF toPixels(int x, int y, int w, int h)
{
    return QRectF(rt::unitsToPixelsX(x), rt::unitsToPixelsY(y), rt::unitsToPixelsX(w), rt::unitsToPixelsY(h));
}

QSize pixelSize(int w, int h)
{
    return QSize(std::max(1, qRound(rt::unitsToPixelsX(w))), std::max(1, qRound(rt::unitsToPixelsY(h))));
}

QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

bool save(const QImage& img, const std::string& folder, const std::string& name)
{
    const QString path = QString::fromStdString(folder) + "/" + QString::fromStdString(name);
    if (img.save(path, nullptr, 95)) return true;
    std::fprintf(stderr, "demo_images: cannot write %s\n", path.toUtf8().constData());
    return false;
}

// The largest font, up to `most` pixels, in which `text` fits the box.
QFont fitted(const QString& text, const QRectF& box, double most, bool bold = false)
{
    QFont f(kFace);
    f.setBold(bold);
    for (double px = most; px > 6; px -= 0.5) {
        f.setPixelSize(qRound(px));
        const QFontMetricsF m(f);
        if (m.horizontalAdvance(text) <= box.width() && m.height() <= box.height()) return f;
    }
    f.setPixelSize(6);
    return f;
}

void drawFitted(QPainter& p, const QString& text, const QRectF& box, double most, Qt::Alignment align,
                bool bold = false)
{
    p.setFont(fitted(text, box, most, bold));
    p.drawText(box, align | Qt::TextSingleLine, text);
}

// ---------------------------------------------------------------- commands

// A command picture: a raised face with the command's text, as large as
// fits. `enabled` false draws the form a command takes once it is done or
// not available.
enum class Tone { Go, Back };

QImage commandFace(QSize size, const QString& text, Tone tone, bool enabled)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(rgb(0xF0F0F0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(img.rect()).adjusted(1, 1, -1, -1);
    const double radius = std::min(r.height() / 4, 6.0);
    QColor top = tone == Tone::Go ? rgb(0x4A90D9) : rgb(0x8A9BB0);
    QColor bottom = tone == Tone::Go ? rgb(0x1F5C9E) : rgb(0x5B6B80);
    if (!enabled) {
        top = rgb(0xDADADA);
        bottom = rgb(0xB4B4B4);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(130), 1));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(enabled ? Qt::white : rgb(0x707070));
    const QRectF box = r.adjusted(r.width() * 0.06, r.height() * 0.1, -r.width() * 0.06, -r.height() * 0.1);
    drawFitted(p, text, box, std::min(22.0, r.height() * 0.55), Qt::AlignCenter, true);
    return img;
}

// 79 x 71 pixels: a toolbar button's 361 x 284 layout units, a symbol over
// the caption.
QImage toolbarButton(const QString& caption, bool enabled)
{
    QImage img(pixelSize(361, 284), QImage::Format_RGB32);
    img.fill(rgb(0xECE9D8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor face = enabled ? rgb(0x2F6FB8) : rgb(0xA8A8A8);
    p.setBrush(face.lighter(150));
    p.setPen(QPen(face, 2));
    p.drawEllipse(QRectF(img.width() / 2.0 - 15, 6, 30, 30));
    p.setPen(face.darker(110));
    drawFitted(p, caption.left(1), QRectF(img.width() / 2.0 - 15, 6, 30, 30), 16, Qt::AlignCenter, true);
    p.setPen(enabled ? rgb(0x101010) : rgb(0x909090));
    drawFitted(p, caption, QRectF(2, 40, img.width() - 4, 26), 13, Qt::AlignCenter);
    return img;
}

// A quick button of the invoice-management workspace: a symbol over the
// command's text.
QImage quickButton(QSize size, const QString& caption, unsigned colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(rgb(colour));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = rgb(0x1F4E79);
    const double d = size.height() * 0.42;
    const QRectF circle(size.width() / 2.0 - d / 2, size.height() * 0.1, d, d);
    p.setBrush(rgb(0x2F6FB8));
    p.setPen(Qt::NoPen);
    p.drawEllipse(circle);
    p.setPen(Qt::white);
    drawFitted(p, caption.left(1), circle, d * 0.6, Qt::AlignCenter, true);
    p.setPen(ink);
    drawFitted(p, caption, QRectF(4, size.height() * 0.6, size.width() - 8, size.height() * 0.32), 18, Qt::AlignCenter,
               true);
    return img;
}

// A small icon: a rounded tile with one sign on it.
QImage icon(QSize size, const QString& sign, unsigned colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(rgb(colour));
    p.setPen(QPen(rgb(colour).darker(130), 1));
    p.drawRoundedRect(r, r.width() / 5, r.height() / 5);
    p.setPen(Qt::white);
    drawFitted(p, sign, r, r.height() * 0.7, Qt::AlignCenter, true);
    return img;
}

// --------------------------------------------------------------- backgrounds

enum class Align { Left, Right, Centre };

// Text on a background, in the box it is given (layout units).
struct Text {
    QString text;
    int x, y, w, h;
    Align align = Align::Left;
    double most = 15; // pixels
    bool bold = false;
};

// Where a control of the window lies (layout units): nothing is drawn there.
struct Keep {
    int x, y, w, h;
};

struct Background {
    std::string file;
    int width, height; // layout units of the control that shows it
    QString title;     // the band across its top; none when empty
    int band = 0;      // the band's height in layout units
    std::vector<Text> texts;
    std::vector<Keep> keep;
    unsigned from = 0xF5F9FD, to = 0xDCE8F4; // the body's gradient
    unsigned ink = 0x1F3550;                 // its texts
    bool edged = true;                       // a thin edge around it
};

// The caption of a field, right-aligned in front of it.
Text captionOf(const char* text, int fieldX, int fieldY, int fieldH, int width = 900)
{
    return {QString::fromUtf8(text), fieldX - 40 - width, fieldY, width, fieldH, Align::Right, 15};
}

// The caption of a choice (a bare radio button or tick box), after it; its
// box reaches a little above and below the mark, for a legible text.
Text captionAfter(const char* text, int x, int y, int w, int h, int width = 600)
{
    return {QString::fromUtf8(text), x + w + 30, y - 40, width, h + 80, Align::Left, 15};
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Centre:
        return Qt::AlignCenter;
    }
    return Qt::AlignCenter;
}

bool intersects(const Text& t, const Keep& k)
{
    return t.x < k.x + k.w && k.x < t.x + t.w && t.y < k.y + k.h && k.y < t.y + t.h;
}

QImage background(const Background& b)
{
    QImage img(pixelSize(b.width, b.height), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient body(0, 0, 0, img.height());
    body.setColorAt(0, rgb(b.from));
    body.setColorAt(1, rgb(b.to));
    p.fillRect(img.rect(), body);
    if (!b.title.isEmpty()) {
        const QRectF band = toPixels(0, 0, b.width, b.band);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, rgb(0x2F6FB8));
        g.setColorAt(1, rgb(0x1F4E79));
        p.fillRect(band, g);
        p.setPen(Qt::white);
        drawFitted(p, b.title, band.adjusted(band.height() * 0.5, 2, -band.height() * 0.5, -2), band.height() * 0.5,
                   Qt::AlignLeft | Qt::AlignVCenter, true);
    }
    if (b.edged) {
        p.setPen(QPen(rgb(0x9DB3CC), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setPen(rgb(b.ink));
    for (const Text& t : b.texts) drawFitted(p, t.text, toPixels(t.x, t.y, t.w, t.h), t.most, qtAlign(t.align), t.bold);
    return img;
}

// A background's texts never lie where its window has a control.
bool clearOfControls(const Background& b)
{
    bool ok = true;
    for (const Text& t : b.texts)
        for (const Keep& k : b.keep)
            if (intersects(t, k)) {
                std::fprintf(stderr, "demo_images: \"%s\" of %s lies over a control at %d,%d\n",
                             t.text.toUtf8().constData(), b.file.c_str(), k.x, k.y);
                ok = false;
            }
    return ok;
}

// The dialogs of 3200 x 1592 drawn as their picture: fields at x 1591,
// 1047 wide, and the two command pictures on the right.
constexpr Keep kDialogOk{2350, 1012, 645, 184};
constexpr Keep kDialogCancel{2350, 1208, 645, 184};
constexpr int kDialogBand = 240;

Background dialog(const char* file, const char* title, std::vector<std::pair<const char*, int>> fields,
                  int fieldH = 104)
{
    Background b{file, 3200, 1592, QString::fromUtf8(title), kDialogBand, {}, {kDialogOk, kDialogCancel}};
    for (const auto& [caption, y] : fields) {
        b.texts.push_back(captionOf(caption, 1591, y, fieldH));
        b.keep.push_back({1591, y, 1047, fieldH});
    }
    return b;
}

// The function windows of 3611 x 1644.
constexpr int kWindowBand = 170;

Background window(const char* file, const char* title, int width = 3611, int height = 1644)
{
    return {file, width, height, QString::fromUtf8(title), kWindowBand, {}, {}};
}

std::vector<Background> backgrounds()
{
    std::vector<Background> all;

    // The frame's start-up and password windows.
    {
        Background b{"p_splash.jpg", 4571, 3000, {}, 0, {}, {}, 0x2F6FB8, 0x1F4E79, 0xFFFFFF};
        b.texts = {
            {QString::fromUtf8("货物运输业增值税专用发票税控系统"), 400, 1000, 3771, 400, Align::Centre, 52, true},
            {QString::fromUtf8("正在载入，请稍候……"), 400, 1700, 3771, 200, Align::Centre, 22}};
        all.push_back(b);
    }
    {
        Background b = dialog("p_系统登录界面.jpg", "系统登录", {{"用户名称：", 368}, {"用户口令：", 576}});
        b.texts.push_back(captionAfter("记住口令", 1605, 772, 59, 56));
        b.keep.push_back({1605, 772, 59, 56});
        all.push_back(b);
    }
    all.push_back(dialog("p_系统解锁口令界面.jpg", "口令验证", {{"用户名称：", 568}, {"用户口令：", 776}}));
    all.push_back(
        dialog("p_系统口令修改界面.jpg", "修改口令", {{"原口令：", 344}, {"新口令：", 532}, {"确认新口令：", 720}}));
    {
        Background b{"p_文件保存路径界面.jpg",
                     3200,
                     1592,
                     QString::fromUtf8("备份路径设置"),
                     kDialogBand,
                     {},
                     {kDialogOk, kDialogCancel, {1157, 572, 1170, 148}, {2336, 576, 165, 144}}};
        b.texts = {captionOf("备份路径：", 1157, 572, 148, 700),
                   {QString::fromUtf8("退出系统时，数据库备份到此文件夹。"), 417, 800, 1900, 100, Align::Left, 14}};
        all.push_back(b);
    }
    all.push_back(dialog("p_税控盘口令修改界面_税控盘.jpg", "税控盘口令修改",
                         {{"税控盘编号：", 344}, {"原口令：", 532}, {"新口令：", 720}}));
    all.push_back(dialog("p_税控盘口令修改界面_报税盘.jpg", "报税盘口令修改",
                         {{"报税盘编号：", 344}, {"原口令：", 532}, {"新口令：", 720}}));
    {
        Background b = dialog("p_税控盘口令修改界面_选择类型.jpg", "选择税务应用", {});
        b.texts = {{QString::fromUtf8("请选择要修改口令的税务应用："), 600, 440, 2200, 110, Align::Left, 16},
                   captionAfter("税务应用一", 1349, 668, 59, 60, 560),
                   captionAfter("税务应用二", 1998, 668, 59, 60, 560)};
        b.keep.push_back({1349, 668, 59, 60});
        b.keep.push_back({1998, 668, 59, 60});
        all.push_back(b);
    }
    // The device's PIN window.
    all.push_back(dialog("p_税控盘登陆界面_税控盘.jpg", "税控盘登录", {{"税控盘编号：", 568}, {"税控盘口令：", 776}}));
    all.push_back(dialog("p_税控盘登陆界面_报税盘.jpg", "报税盘登录", {{"报税盘编号：", 568}, {"报税盘口令：", 776}}));

    // The invoice-type choice: captions over the list and the stock, the
    // specimen below them.
    {
        Background b{"p_发票票种选择界面.jpg", 4201, 2412, {}, 0, {}, {}};
        b.texts = {{QString::fromUtf8("发票种类"), 489, 140, 1723, 90, Align::Left, 15, true},
                   {QString::fromUtf8("发票代码"), 2213, 140, 677, 90, Align::Centre, 15, true},
                   {QString::fromUtf8("发票号码"), 2903, 140, 530, 90, Align::Centre, 15, true},
                   {QString::fromUtf8("剩余份数"), 3493, 140, 503, 90, Align::Centre, 15, true},
                   {QString::fromUtf8("发票票样"), 201, 410, 1200, 90, Align::Left, 15, true}};
        b.keep = {{489, 244, 1723, 80},   {2213, 256, 677, 64},  {2903, 256, 530, 64}, {3493, 256, 503, 64},
                  {201, 516, 3831, 1600}, {3246, 2236, 320, 92}, {3717, 2236, 320, 92}};
        all.push_back(b);
    }

    // The function windows of the disk data exchange.
    {
        Background b = window("p_信息交互管理_数据抄报.jpg", "数据抄报");
        b.texts = {captionOf("抄报期间：", 1024, 736, 76, 700),
                   {QString::fromUtf8("至"), 1595, 732, 352, 80, Align::Centre, 15},
                   {QString::fromUtf8("请插入税控盘和报税盘，确认抄报期间后抄报数据。"), 324, 420, 2900, 110,
                    Align::Left, 15}};
        b.keep = {{1947, 732, 571, 76}, {1024, 736, 571, 76}, {2587, 724, 325, 88}};
        all.push_back(b);
    }
    {
        Background b = window("p_信息交互管理_更新税控盘信息.jpg", "税控盘信息更新");
        b.texts = {
            {QString::fromUtf8("请插入税控盘和报税盘，然后选择要做的更新："), 242, 420, 3000, 110, Align::Left, 15}};
        for (int x : {242, 1307, 2359}) b.keep.push_back({x, 648, 969, 212});
        all.push_back(b);
    }
    {
        Background b = window("p_信息交互管理_网上数据抄报.jpg", "网上数据抄报");
        b.texts = {captionOf("抄报期间：", 1189, 656, 76, 700),
                   {QString::fromUtf8("至"), 1760, 652, 343, 80, Align::Centre, 15},
                   {QString::fromUtf8("上传本期发票明细，或下载监控管理数据写入税控盘。"), 324, 420, 2900, 110,
                    Align::Left, 15}};
        b.keep = {{1189, 656, 571, 76}, {2103, 656, 571, 76}, {1193, 832, 562, 112}, {2103, 832, 562, 112}};
        all.push_back(b);
    }
    {
        Background b = window("p_信息交互管理_网上领购发票.jpg", "网上领购发票");
        b.texts = {captionOf("发票代码：", 1700, 520, 76, 700), captionOf("起始号码：", 1700, 660, 76, 700),
                   captionOf("终止号码：", 1700, 800, 76, 700)};
        b.keep = {{1700, 520, 878, 76},
                  {1700, 660, 878, 76},
                  {1700, 800, 878, 76},
                  {1300, 1000, 640, 100},
                  {2040, 1000, 640, 100}};
        all.push_back(b);
    }

    // The disk queries: the data query carries its fields' and choices'
    // captions, one picture per selection mode.
    for (const bool byNumber : {true, false}) {
        Background b = window(byNumber ? "p_税控盘信息查询_税控盘信息查询_发票号码.jpg"
                                       : "p_税控盘信息查询_税控盘信息查询_开具日期.jpg",
                              "税控盘数据查询");
        b.texts = {{QString::fromUtf8("查询结果"), 160, 180, 900, 76, Align::Left, 14, true},
                   captionOf(byNumber ? "起始号码：" : "起始日期：", 2267, 452, 76, 420),
                   captionOf(byNumber ? "终止号码：" : "终止日期：", 2267, 612, 76, 420),
                   {QString::fromUtf8("查询内容"), 1815, 990, 800, 76, Align::Left, 14, true},
                   {QString::fromUtf8("查询方式"), 2743, 990, 800, 76, Align::Left, 14, true},
                   captionAfter("发票信息", 1929, 1132, 59, 72),
                   captionAfter("其他信息", 1929, 1396, 59, 72),
                   captionAfter("号码查询", 2885, 1132, 59, 72, 560),
                   captionAfter("日期查询", 2885, 1396, 59, 72, 560)};
        if (byNumber) b.texts.push_back(captionOf("发票代码：", 2267, 284, 76, 420));
        b.keep = {{160, 260, 1577, 1216}, {2267, 284, 878, 76}, {2267, 452, 878, 76}, {2267, 612, 878, 76},
                  {1929, 1132, 59, 72},   {1929, 1396, 59, 72}, {2885, 1132, 59, 72}, {2885, 1396, 59, 72},
                  {2226, 836, 325, 92},   {2903, 836, 325, 92}};
        all.push_back(b);
    }
    // Behind the read-only views, whose labels are their own.
    all.push_back(window("p_税控盘信息查询_监控数据查询.jpg", "", 3365, 1560));
    all.push_back(window("p_税控盘信息查询_用户信息查询.jpg", "", 3200, 1700));
    all.push_back(window("p_税控盘信息查询_税控盘使用状况.jpg", ""));
    all.push_back(window("p_税控盘信息查询_发票段查询.jpg", "", 2720, 1420));

    // The about box: an emblem left of its texts.
    {
        Background b{"p_系统版本信息.jpg", 3611, 1644, {}, 0, {}, {{672, 172, 2345, 1208}}};
        b.texts = {{QString::fromUtf8("税"), 120, 400, 440, 500, Align::Centre, 72, true},
                   {QString::fromUtf8("货运发票"), 60, 950, 560, 110, Align::Centre, 16, true},
                   {QString::fromUtf8("税控系统"), 60, 1070, 560, 110, Align::Centre, 16, true}};
        all.push_back(b);
    }

    // The main window: message bar, banners, background; the bar's ground
    // and the background are stretched over areas of the window's size.
    all.push_back({"p_系统辅助信息1.jpg", 151, 488, {}, 0, {}, {}, 0x2F7FC8, 0x2369AE, 0xFFFFFF, false});
    for (const auto& [file, edition] :
         {std::pair{"p_系统辅助信息_标准版.jpg", "（标准版）"}, std::pair{"p_系统辅助信息_增强版.jpg", "（增强版）"}}) {
        Background b{file, 3264, 404, {}, 0, {}, {}, 0x2F7FC8, 0x2369AE, 0xFFFFFF, false};
        b.texts = {{QString::fromUtf8("货物运输业增值税专用发票税控系统") + QString::fromUtf8(edition), 160, 80, 3000,
                    240, Align::Left, 24, true}};
        all.push_back(b);
    }
    {
        // Its lower part lies under the bar's two command pictures.
        Background b{"p_系统辅助信息2.jpg",   1536,     404,      {},       0,    {},
                     {{224, 200, 1312, 204}}, 0x2369AE, 0x1F4E79, 0xFFFFFF, false};
        b.texts = {{QString::fromUtf8("欢迎使用"), 224, 40, 1200, 130, Align::Left, 14}};
        all.push_back(b);
    }
    all.push_back({"p_系统背景图.jpg", 2000, 1200, {}, 0, {}, {}, 0xF7F9FC, 0xE4ECF5, 0x1F3550, false});

    // The upgrade program's notice and tip.
    {
        Background b{"p_Kavrodin安装提示.jpg", 1371, 880, QString::fromUtf8("系统升级"), 200, {}, {}};
        b.texts = {{QString::fromUtf8("发现新版本，请关闭"), 80, 360, 1211, 150, Align::Centre, 16},
                   {QString::fromUtf8("开票系统以便完成升级。"), 80, 540, 1211, 150, Align::Centre, 16}};
        all.push_back(b);
    }
    {
        Background b{"p_Kavrodin升级提示.jpg",
                     1829,
                     880,
                     QString::fromUtf8("系统升级"),
                     200,
                     {},
                     {{325, 580, 389, 112}, {1125, 580, 389, 112}}};
        b.texts = {{QString::fromUtf8("发现新版本，是否现在升级？"), 120, 300, 1589, 180, Align::Centre, 17}};
        all.push_back(b);
    }
    return all;
}

// The wait pictures: a line of text on white.
QImage waitPicture(int width, int height, const char* text)
{
    QImage img(pixelSize(width, height), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(rgb(0x2F6FB8), 1));
    p.drawRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const double d = img.height() * 0.5;
    p.setBrush(rgb(0x2F6FB8));
    p.drawEllipse(QRectF(img.height() * 0.3, (img.height() - d) / 2, d, d));
    p.setPen(rgb(0x1F3550));
    const QRectF box(img.height() * 0.3 + d + 8, 2, img.width() - d - 20, img.height() - 4);
    drawFitted(p, QString::fromUtf8(text), box, 16, Qt::AlignLeft | Qt::AlignVCenter);
    return img;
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
    QFont title(kFace);
    title.setPixelSize(18);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(0, 4, 978, 28), Qt::AlignCenter, QString::fromUtf8("货物运输业增值税专用发票"));
    p.drawLine(QPointF(380, 34), QPointF(598, 34));
    p.drawRect(toPixels(30, 390, 4410, 1900));
    QFont caption(kFace);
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

// 15 x 15 pixels: the mark before the amount in words.
QImage currencyMark()
{
    QImage img(15, 15, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(kFace);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, 15, 15), Qt::AlignCenter, QString::fromUtf8("¥"));
    return img;
}

// The command pictures of the windows, at their controls' sizes (layout
// units): the normal one, and for some the one of a done or unavailable
// command.
struct Command {
    const char* file;
    int width, height;
    const char* text;
    Tone tone;
    const char* done = nullptr;
};

constexpr Command kCommands[] = {
    {"p_系统登录界面_确定1.jpg", 645, 184, "确定", Tone::Go},
    {"p_系统登录界面_取消1.jpg", 645, 184, "取消", Tone::Back},
    {"p_系统解锁口令界面_确认1.jpg", 645, 184, "确认", Tone::Go},
    {"p_系统解锁口令界面_重置1.jpg", 640, 180, "重置", Tone::Back},
    {"p_系统解锁口令界面_取消1.jpg", 645, 184, "取消", Tone::Back},
    {"p_系统口令修改界面_确认1.jpg", 645, 184, "确认", Tone::Go},
    {"p_系统口令修改界面_取消1.jpg", 645, 184, "取消", Tone::Back},
    {"p_文件保存路径界面_保存1.jpg", 645, 184, "保存", Tone::Go},
    {"p_文件保存路径界面_关闭1.jpg", 645, 184, "关闭", Tone::Back},
    {"p_文件保存路径界面_浏览1.jpg", 165, 144, "浏览", Tone::Go},
    {"p_税控盘口令修改界面_确认1.jpg", 645, 184, "确认", Tone::Go},
    {"p_税控盘口令修改界面_取消1.jpg", 645, 184, "取消", Tone::Back},
    {"p_税控盘登陆界面_确认1.jpg", 645, 184, "确认", Tone::Go},
    {"p_税控盘登陆界面_取消1.jpg", 645, 184, "取消", Tone::Back},
    {"p_发票票种选择界面_确定1.jpg", 320, 92, "确定", Tone::Go},
    {"p_发票票种选择界面_取消1.jpg", 320, 92, "取消", Tone::Back},
    {"p_系统辅助信息3.jpg", 640, 184, "系统菜单", Tone::Go},
    {"p_系统辅助信息4.jpg", 640, 184, "修改口令", Tone::Go},
    {"p_信息交互管理_数据抄报_抄报数据1.jpg", 325, 88, "抄报数据", Tone::Go, "p_信息交互管理_数据抄报_抄报数据2.jpg"},
    {"p_信息交互管理_更新税控盘信息_反写发票领购信息1.jpg", 969, 212, "反写发票领购信息", Tone::Go,
     "p_信息交互管理_更新税控盘信息_反写发票领购信息2.jpg"},
    {"p_信息交互管理_更新税控盘信息_反写监控管理数据1.jpg", 969, 212, "反写监控管理数据", Tone::Go,
     "p_信息交互管理_更新税控盘信息_反写监控管理数据2.jpg"},
    {"p_信息交互管理_更新税控盘信息_更新税控盘时钟1.jpg", 969, 212, "更新税控盘时钟", Tone::Go,
     "p_信息交互管理_更新税控盘信息_更新税控盘时钟2.jpg"},
    {"p_信息交互管理_网上数据抄报_上传发票明细数据1.jpg", 562, 112, "上传发票明细数据", Tone::Go},
    {"p_信息交互管理_网上数据抄报_下载监控管理数据1.jpg", 562, 112, "下载监控管理数据", Tone::Go},
    {"p_税控盘信息查询_税控盘信息查询_重置1.jpg", 325, 92, "重置", Tone::Back},
    {"p_税控盘信息查询_税控盘信息查询_查询1.jpg", 325, 92, "查询", Tone::Go},
    {"p_Kavrodin升级提示_升级1.jpg", 389, 112, "升级", Tone::Go},
    {"p_Kavrodin升级提示_取消1.jpg", 389, 112, "取消", Tone::Back},
};

// The toolbar buttons of the function windows ("pb_<caption>1.jpg" and "...2.jpg").
constexpr const char* kToolbar[] = {"开具发票", "打印发票", "下一张",   "打印设置", "关闭",    "查询", "打印",
                                    "继续",     "终止",     "导入",     "全选",     "取消",    "作废", "保存",
                                    "修改",     "删除",     "增加",     "卸载",     "恢复",    "应用", "确定",
                                    "统计",     "测试",     "打印测试", "其它设置", "缺省设置"};

// The quick buttons of the workspaces ("p_图标按钮_<caption>.jpg"),
// stretched over 667 x 584 layout units.
struct Quick {
    const char* caption;
    unsigned colour;
};
constexpr Quick kQuick[] = {{"发票开具", 0xDEEBF7},       {"发票作废", 0xDEEBF7},       {"发票补打", 0xDEEBF7},
                            {"数据抄报", 0xDEEBF7},       {"更新税控盘信息", 0xDEEBF7}, {"用户管理", 0xE2EFDA},
                            {"更改备份路径", 0xE2EFDA},   {"系统升级设置", 0xE2EFDA},   {"税控盘口令修改", 0xE2EFDA},
                            {"报税盘口令修改", 0xE2EFDA}, {"增值服务", 0xFFF2CC}};

// The navigation groups' icons (the outlook bar shows the caption under
// them), at the bar's design size of 338 x 296 layout units, which its large
// icons shrink to 151 x 129; and the tree's, 73 x 64.
struct Sign {
    const char* file;
    int width, height;
    const char* sign;
    unsigned colour;
};
constexpr Sign kIcons[] = {
    {"p_功能导航_发票管理1.jpg", 338, 296, "票", 0x2E75B6}, {"p_功能导航_扩展功能1.jpg", 338, 296, "扩", 0x70AD47},
    {"p_功能导航_系统设置1.jpg", 338, 296, "设", 0x7F7F7F}, {"p_功能导航_基础资料1.jpg", 338, 296, "资", 0xED7D31},
    {"p_TreeView控件_关闭.jpg", 73, 64, "+", 0xE0A800},     {"p_TreeView控件_打开.jpg", 73, 64, "-", 0xE0A800},
    {"p_TreeView控件_选中.jpg", 73, 64, "•", 0x2E75B6},
};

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
    for (const char* caption : kToolbar) {
        const QString text = QString::fromUtf8(caption);
        ok = save(toolbarButton(text, true), folder, std::string("pb_") + caption + "1.jpg") && ok;
        ok = save(toolbarButton(text, false), folder, std::string("pb_") + caption + "2.jpg") && ok;
    }
    for (const Command& c : kCommands) {
        const QString text = QString::fromUtf8(c.text);
        const QSize size = pixelSize(c.width, c.height);
        ok = save(commandFace(size, text, c.tone, true), folder, c.file) && ok;
        if (c.done) ok = save(commandFace(size, text, c.tone, false), folder, c.done) && ok;
    }
    for (const Quick& q : kQuick)
        ok = save(quickButton(pixelSize(667, 584), QString::fromUtf8(q.caption), q.colour), folder,
                  std::string("p_图标按钮_") + q.caption + ".jpg") &&
             ok;
    for (const Sign& s : kIcons)
        ok = save(icon(pixelSize(s.width, s.height), QString::fromUtf8(s.sign), s.colour), folder, s.file) && ok;
    for (const Background& b : backgrounds()) ok = clearOfControls(b) && save(background(b), folder, b.file) && ok;
    ok = save(waitPicture(1417, 172, "正在处理，请稍候……"), folder, "p_请等待1.jpg") && ok;
    ok = save(waitPicture(2016, 172, "正在与税务机关同步数据，请稍候……"), folder, "p_请等待2.jpg") && ok;
    ok = save(trayIcon(), folder, "tolvupdateapp.png") && ok;
    return ok ? 0 : 1;
}

#include "frame/widgets/drawn_pictures.h"

#include "runtime/gui/controls.h"

#include <QApplication>
#include <QImageReader>
#include <QStyle>

#include <algorithm>
#include <cctype>

namespace drawn {

namespace {

struct Stock {
    const char* name;
    QStyle::StandardPixmap pixmap;
    int type;
};

// Ids count from 1 in table order.
constexpr Stock stockTable[] = {
    {"Exit!", QStyle::SP_DialogCloseButton, imageBitmap},
    {"Save!", QStyle::SP_DialogSaveButton, imageBitmap},
    {"Open!", QStyle::SP_DialogOpenButton, imageBitmap},
    {"Close!", QStyle::SP_DialogCloseButton, imageBitmap},
    {"Cancel!", QStyle::SP_DialogCancelButton, imageBitmap},
    {"Help!", QStyle::SP_DialogHelpButton, imageBitmap},
    {"Delete!", QStyle::SP_TrashIcon, imageBitmap},
    {"Search!", QStyle::SP_FileDialogContentsView, imageBitmap},
    {"Update!", QStyle::SP_BrowserReload, imageBitmap},
    {"Information!", QStyle::SP_MessageBoxInformation, imageIcon},
    {"Question!", QStyle::SP_MessageBoxQuestion, imageIcon},
    {"Exclamation!", QStyle::SP_MessageBoxWarning, imageIcon},
    {"StopSign!", QStyle::SP_MessageBoxCritical, imageIcon},
};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

QImage readAs(const std::string& name, const char* format)
{
    const std::string file = rt::resolvePictureFile(name);
    if (file.empty()) return {};
    QImageReader reader(QString::fromStdString(file), format);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// A bitmap becomes an icon with every pixel of its top-left colour clear.
QPixmap maskedIcon(QImage bmp, int size)
{
    if (bmp.isNull()) return {};
    if (bmp.size() != QSize(size, size)) bmp = bmp.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    bmp = bmp.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = bmp.pixel(0, 0) | 0xff000000u;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if ((bmp.pixel(x, y) | 0xff000000u) == mask) bmp.setPixel(x, y, 0);
    return QPixmap::fromImage(bmp);
}

} // namespace

long stockPictureId(const std::string& name, int& imageType)
{
    if (name.empty()) return -1;
    for (size_t i = 0; i < std::size(stockTable); ++i)
        if (name == stockTable[i].name && stockTable[i].type == imageBitmap) {
            imageType = imageBitmap;
            return long(i + 1);
        }
    imageType = imageIcon;
    for (size_t i = 0; i < std::size(stockTable); ++i)
        if (name == stockTable[i].name && stockTable[i].type == imageIcon) return long(i + 1);
    return 0;
}

QPixmap stockPicture(long id)
{
    if (id < 1 || id > long(std::size(stockTable))) return {};
    const Stock& s = stockTable[id - 1];
    const int size = s.type == imageBitmap ? 16 : QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return QApplication::style()->standardIcon(s.pixmap).pixmap(size, size);
}

long maskColor(const QImage& bitmap)
{
    if (bitmap.isNull()) return -1;
    const QColor c = bitmap.pixelColor(0, 0);
    return long(c.red()) + 256L * c.green() + 65536L * c.blue();
}

QPixmap iconFor(const std::string& name, int size)
{
    const std::string low = lower(name);
    if (low.find(".ico") != std::string::npos) {
        QImage img = readAs(name, "ico");
        if (img.isNull()) return {};
        if (size > 0 && img.size() != QSize(size, size))
            img = img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(img);
    }
    if (low.find(".bmp") != std::string::npos) return maskedIcon(readAs(name, "bmp"), size);
    if (name.find('!') != std::string::npos) {
        int type = 0;
        const long id = stockPictureId(name, type);
        if (id <= 0) return {};
        const QPixmap pm = stockPicture(id);
        // Stock bitmaps go through a 16-pixel list whatever the size asked.
        if (type == imageBitmap) return maskedIcon(pm.toImage(), 16);
        return pm;
    }
    return {};
}

} // namespace drawn

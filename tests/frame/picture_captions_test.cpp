// The captions the installation's pictures carry for the frame's workspace
// buttons and its splash show whole: drawn by the demo's picture program,
// each caption's ink keeps clear of its picture's edges, however long the
// caption ("更新税控盘信息", "税控盘口令修改", "报税盘口令修改", the system's
// name on the splash).
#include "tests/support/programs.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Where a picture differs clearly from the colour of its corner.
QRect ink(const QImage& img)
{
    const QColor back = img.pixelColor(0, 0);
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue());
            if (d > 150) r |= QRect(x, y, 1, 1);
        }
    return r;
}

TEST(PictureCaptions, WorkspaceButtonsShowTheirWholeCaption)
{
    const fitest::TempFolder folder("fi_captions_");
    const fitest::ProgramRun run = fitest::runProgram(fitest::builtProgram("demo_images"), {folder.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    int checked = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("p_图标按钮_", 0) != 0) continue;
        SCOPED_TRACE(name);
        const QImage img(QString::fromStdString(e.path().string()));
        ASSERT_FALSE(img.isNull());
        const QRect caption = ink(img);
        ASSERT_FALSE(caption.isEmpty());
        // A clipped caption runs into the picture's sides.
        EXPECT_GE(caption.left(), 2);
        EXPECT_LE(caption.right(), img.width() - 3);
        EXPECT_GE(caption.top(), 2);
        EXPECT_LE(caption.bottom(), img.height() - 3);
        ++checked;
    }
    // The quick buttons' and the settings' pictures (the splash, framed, is
    // checked with every background over the windows).
    EXPECT_GE(checked, 9);
}

} // namespace

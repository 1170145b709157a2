// The function windows' toolbar: the strip lies behind its buttons whatever
// the order they were made in, and every button shows its command, as its
// picture or, where the picture cannot be loaded, as its caption.
#include "base/uo_toolbar.h"
#include "base/w_ancestor.h"
#include "base/w_system_error.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <filesystem>

namespace {

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        std::filesystem::create_directories(dir / "image");
        rt::setInstallDir(dir.string());
    }
    void TearDown() override { rt::setInstallDir(""); }
    void picture(const std::string& name)
    {
        QImage img(79, 71, QImage::Format_RGB32);
        img.fill(Qt::gray);
        ASSERT_TRUE(img.save(QString::fromStdString((dir / "image" / name).string()), "JPG"));
    }
    static QPushButton* face(uo_toolbar_button& b) { return static_cast<QPushButton*>(b.widget()); }
    fitest::TempFolder dir{"fi_toolbar_"};
};

// The windows declare their buttons before the strip, as their layouts list
// them; a click at a button's centre must still reach the button.
struct w_toolbar_host : w_ancestor {
    w_toolbar_host() : w_ancestor("w_toolbar_host"), pb_query(*this, "pb_query"), pb_exit(*this, "pb_exit"), uo_1(*this, "uo_1")
    {
        setSize(4480, 2688);
        placeToolbarButton(pb_query, uo_toolbar_button::kSlotX[0], 10, "查询");
        placeToolbarButton(pb_exit, uo_toolbar_button::kSlotX[1], 20, "关闭");
        uo_1.setPosition(0, 0);
    }
    uo_toolbar_button pb_query, pb_exit;
    uo_toolbar uo_1;
};

TEST_F(ToolbarTest, TheStripLiesBehindButtonsMadeBeforeIt)
{
    picture("pb_关闭1.jpg");
    w_toolbar_host w;
    for (uo_toolbar_button* b : {&w.pb_query, &w.pb_exit}) {
        SCOPED_TRACE(b->name());
        const QPoint centre = b->widget()->geometry().center();
        EXPECT_EQ(w.widget()->childAt(centre), b->widget());
        EXPECT_TRUE(w.uo_1.widget()->geometry().contains(b->widget()->geometry()));
    }
    // Without its picture the query button shows its command; the close
    // button shows its picture, and both are named by their command.
    EXPECT_EQ(face(w.pb_query)->text().toStdString(), "查询");
    EXPECT_TRUE(face(w.pb_query)->icon().isNull());
    EXPECT_EQ(face(w.pb_exit)->text().toStdString(), "");
    EXPECT_FALSE(face(w.pb_exit)->icon().isNull());
    EXPECT_EQ(face(w.pb_exit)->accessibleName().toStdString(), "关闭");
    // Disabled without a disabled picture: the caption, greyed.
    w.pb_exit.setEnabled(false);
    EXPECT_EQ(face(w.pb_exit)->text().toStdString(), "关闭");
    w.pb_exit.setEnabled(true);
    EXPECT_EQ(face(w.pb_exit)->text().toStdString(), "");
}

// Pictures set by a window directly name the command as well, whatever the
// type the window holds the button by.
TEST_F(ToolbarTest, PicturesSetDirectlyNameTheCommand)
{
    w_ancestor w("w_host");
    uo_toolbar_button b(w, "pb_setup");
    uo_picturebutton& asPictureButton = b;
    asPictureButton.setPictures(".\\image\\pb_打印设置1.jpg", ".\\image\\pb_打印设置2.jpg");
    EXPECT_EQ(face(b)->text().toStdString(), "打印设置");
    EXPECT_EQ(face(b)->accessibleName().toStdString(), "打印设置");
    EXPECT_EQ(b.text(), "");
}

// The module's error window holds plain picture buttons: without their
// pictures they still say print, continue and terminate.
TEST_F(ToolbarTest, TheErrorWindowsButtonsShowTheirCommandsWithoutPictures)
{
    w_system_error::setContext({});
    w_system_error w;
    const struct { uo_picturebutton& b; const char* caption; } cases[] = {
        {w.pb_print, "打印"}, {w.pb_cancel, "继续"}, {w.pb_exit, "终止"}};
    for (const auto& c : cases) {
        auto* button = static_cast<QPushButton*>(c.b.widget());
        EXPECT_EQ(button->text().toStdString(), c.caption);
        EXPECT_EQ(button->accessibleName().toStdString(), c.caption);
        EXPECT_EQ(w.widget()->childAt(button->geometry().center()), button) << c.caption;
    }
}

} // namespace

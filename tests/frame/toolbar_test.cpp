// The toolbar pieces: the separator's groove, the button's edge lines,
// looks, enabling and clicks, and the toolbar panel with its grip, style,
// window and item-definition view.
#include "frame/furniture/uo_x_toolbar.h"
#include "pane_fixture.h"
#include "runtime/datastore.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct RecordingToolbar : uo_x_toolbar {
    using uo_x_toolbar::uo_x_toolbar;
    void of_clicked(const std::string& as_item) override { clicks.push_back(as_item); }
    std::vector<std::string> clicks;
};

using ToolbarTest = PaneTest;

TEST_F(ToolbarTest, TheSeparatorsGrooveFollowsItsHeightOnly)
{
    uo_x_toolbar_space sep(window, "uo_space");
    EXPECT_EQ(sep.width(), 18);
    EXPECT_EQ(sep.height(), 300);
    struct Case { int w, h, endY; };
    for (const Case c : {Case{18, 300, 276}, Case{18, 100, 76}, Case{18, 36, 12}, Case{18, 20, -4}, Case{90, 300, 276}}) {
        sep.resize(c.w, c.h);
        sep.of_resize();
        for (const frm::PaneLine* l : {&sep.ln_1, &sep.ln_2}) {
            EXPECT_EQ(l->beginY(), 12);
            EXPECT_EQ(l->endY(), c.endY) << c.h;
            EXPECT_EQ(l->linethickness(), 4);
        }
        EXPECT_EQ(sep.ln_1.beginX(), 5);
        EXPECT_EQ(sep.ln_1.endX(), 5);
        EXPECT_EQ(sep.ln_2.beginX(), 9);
    }
    EXPECT_EQ(sep.ln_1.linecolor(), 268435456);
    EXPECT_EQ(sep.ln_2.linecolor(), 1073741824);
    // The item base's hooks change nothing.
    sep.of_setenabled(false);
    sep.of_setheight(10);
    EXPECT_EQ(sep.height(), 300);
}

class ToolbarButtonTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        picture = dir.filePath("save.png").toStdString();
        red.save(QString::fromStdString(picture));
    }
    std::vector<long> edge(const uo_x_toolbar_button& b)
    {
        return {b.ln_top.linecolor(), b.ln_left.linecolor(), b.ln_bottom.linecolor(), b.ln_right.linecolor()};
    }
    QTemporaryDir dir;
    std::string picture;
    RecordingToolbar bar{window, "uo_toolbar"};
};

TEST_F(ToolbarButtonTest, InitialLaysTheEdgeOutFlatAndTrimsCaptionAndPicture)
{
    uo_x_toolbar_button b(bar, "uo_save");
    EXPECT_EQ(edge(b), (std::vector<long>{16777215, 16777215, 8421504, 8421504}));   // raised design
    b.of_initial("  保存 ", "  " + picture + " ", true);
    EXPECT_EQ(b.is_caption, "保存");
    EXPECT_EQ(b.st_caption.text(), "保存");
    EXPECT_EQ(b.is_picturename, picture);
    EXPECT_EQ(b.p_1.pictureName(), picture);
    EXPECT_EQ(edge(b), (std::vector<long>{12632256, 12632256, 12632256, 12632256}));
    struct L { const frm::PaneLine* line; int x1, y1, x2, y2; };
    for (const L l : {L{&b.ln_top, 3, 2, 358, 2}, L{&b.ln_bottom, 3, 280, 358, 280}, L{&b.ln_left, 3, 2, 3, 280},
                      L{&b.ln_right, 357, 2, 357, 284}}) {
        EXPECT_EQ(l.line->beginX(), l.x1) << l.line->name();
        EXPECT_EQ(l.line->beginY(), l.y1) << l.line->name();
        EXPECT_EQ(l.line->endX(), l.x2) << l.line->name();
        EXPECT_EQ(l.line->endY(), l.y2) << l.line->name();
    }
    EXPECT_EQ(b.st_caption.x(), 23);
    EXPECT_EQ(b.p_1.width(), 238);
}

TEST_F(ToolbarButtonTest, BorderLooksCompareExactly)
{
    uo_x_toolbar_button b(bar, "uo_save");
    b.of_initial("保存", picture, true);
    struct Case { const char* type; std::vector<long> colours; };
    const std::vector<long> flat{12632256, 12632256, 12632256, 12632256};
    const Case cases[] = {{"down", {8421504, 8421504, 16777215, 16777215}}, {"Down", {8421504, 8421504, 16777215, 16777215}},
                          {"up", {16777215, 16777215, 8421504, 8421504}},   {"UP", {16777215, 16777215, 8421504, 8421504}},
                          {"", {16777215, 16777215, 8421504, 8421504}},     {"flat", flat}};
    for (const auto& c : cases) {
        b.of_drawborder(c.type);
        EXPECT_EQ(edge(b), c.colours) << c.type;
    }
    b.setBackcolor(255);
    b.of_drawborder("flat");
    EXPECT_EQ(edge(b), (std::vector<long>{255, 255, 255, 255}));
}

TEST_F(ToolbarButtonTest, DisablingGreysTheCaptionAndInvertsThePicture)
{
    uo_x_toolbar_button b(bar, "uo_save");
    b.of_initial("保存", picture, false);
    EXPECT_EQ(b.captionColor(), 8421504u);
    EXPECT_TRUE(b.pictureInverted());
    EXPECT_FALSE(b.p_1.enabled());
    const QPixmap shown = static_cast<QLabel*>(b.p_1.widget())->pixmap();
    EXPECT_EQ(shown.toImage().pixelColor(3, 3), QColor(0, 255, 255));
    for (int twice = 0; twice < 2; ++twice) {
        b.of_setenabled(true);
        EXPECT_EQ(b.captionColor(), 0u);
        EXPECT_FALSE(b.pictureInverted());
        EXPECT_TRUE(b.p_1.visible());
        EXPECT_FALSE(b.p_1.enabled());
        EXPECT_EQ(static_cast<QLabel*>(b.p_1.widget())->pixmap().toImage().pixelColor(3, 3), QColor(255, 0, 0));
    }
}

TEST_F(ToolbarButtonTest, MouseLooksAndClicksReachTheToolbar)
{
    window.widget()->resize(800, 400);
    rt::open(window);
    bar.place(0, 0, 1152, 300);
    uo_x_toolbar_button b(bar, "uo_save");
    b.place(40, 8, 361, 284);
    b.of_initial("保存", picture, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    QWidget* w = b.widget();

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    EXPECT_EQ(edge(b).front(), 16777215);   // raised under the pointer
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(edge(b).front(), 8421504);    // sunken while pressed
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(edge(b).front(), 12632256);   // flat after the click
    EXPECT_EQ(bar.clicks, (std::vector<std::string>{"保存"}));
    // Over the caption the click is still the button's.
    QTest::mouseClick(w, Qt::LeftButton, {}, b.st_caption.widget()->geometry().center());
    EXPECT_EQ(bar.clicks.size(), 2u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(edge(b).front(), 12632256);

    // Disabled: a press leaves the edge, the release draws it flat and reports nothing.
    b.of_drawborder("up");
    b.of_setenabled(false);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(edge(b).front(), 16777215);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(edge(b).front(), 12632256);
    EXPECT_EQ(bar.clicks.size(), 2u);
}

TEST_F(ToolbarButtonTest, AHolderWithoutOfClickedIsTheRunTimeError)
{
    uo_x_ancestor plain(window, "uo_plain");
    uo_x_toolbar_button b(plain, "uo_save");
    b.of_initial("保存", picture, true);
    EXPECT_THROW(b.button_clicked(), rt::RuntimeError);
    EXPECT_EQ(edge(b).front(), 12632256);   // the edge was drawn flat first
}

TEST_F(ToolbarTest, TheToolbarKeepsItsStyleGripAndWindow)
{
    uo_x_toolbar bar(window, "uo_toolbar");
    EXPECT_EQ(bar.width(), 1152);
    EXPECT_EQ(bar.height(), 300);
    EXPECT_EQ(bar.iw_parent, &window);
    EXPECT_EQ(bar.textalign, "bottom");
    EXPECT_EQ(bar.picturesize, 16);
    EXPECT_EQ(bar.il_space, 3);
    EXPECT_TRUE(bar.buttons.empty());
    EXPECT_EQ(bar.backcolor(), 67108864);
    struct G { const frm::PaneLine* l; int x, thickness; long colour; };
    for (const G g : {G{&bar.ln_1, 9, 8, 31910120}, G{&bar.ln_2, 14, 4, 8421504}, G{&bar.ln_3, 23, 4, 16777215},
                      G{&bar.ln_4, 27, 4, 8421504}}) {
        EXPECT_EQ(g.l->beginX(), g.x);
        EXPECT_EQ(g.l->endX(), g.x);
        EXPECT_EQ(g.l->beginY(), 20);
        EXPECT_EQ(g.l->endY(), 268);
        EXPECT_EQ(g.l->linethickness(), g.thickness);
        EXPECT_EQ(g.l->linecolor(), g.colour);
    }
    EXPECT_EQ(bar.ln_1.widget()->palette().color(QPalette::WindowText), QColor(232, 232, 230));

    bar.of_setstyle("", 0, 255);
    EXPECT_EQ(bar.textalign, "");
    EXPECT_EQ(bar.picturesize, 0);
    EXPECT_EQ(bar.widget()->grab().toImage().pixelColor(200, 30), QColor(255, 0, 0));
    bar.resize(1152, 600);
    bar.of_resize();
    EXPECT_EQ(bar.ln_1.endY(), 268);
    EXPECT_EQ(bar.ln_2.linecolor(), 8421504);

    // Inside a user object on the window it still finds the window.
    uo_x_ancestor holder(window, "uo_holder");
    uo_x_toolbar nested(holder, "uo_nested");
    EXPECT_EQ(nested.iw_parent, &window);
}

TEST_F(ToolbarTest, TheItemDefinitionViewHasItsSeventeenColumns)
{
    rt::DataStore ds(d_x_toolbar_view());
    const auto& def = *d_x_toolbar_view();
    ASSERT_EQ(def.columns.size(), 17u);
    EXPECT_EQ(def.columns[0].name, "name");
    EXPECT_EQ(def.columns[6].type, rt::ColType::Long);
    EXPECT_EQ(def.columns[2].length, 10);
    EXPECT_TRUE(def.select.empty());
    const rt::ObjectDef* caption = def.findObject("picturename_t");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Picturename");
    EXPECT_EQ(caption->x, 2185);
    EXPECT_EQ(caption->width, 379);
    const rt::ObjectDef* field = def.findObject("other");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->band, "detail");
    EXPECT_EQ(field->y, 8);
    EXPECT_EQ(field->height, 68);
    EXPECT_EQ(def.findBand("header")->height, 72);
    const long r = ds.insertrow(0);
    EXPECT_EQ(ds.setitem(r, "textsize", rt::Value(12L)), 1);
    EXPECT_EQ(ds.setitem(r, "classname", rt::Value(std::string("w_x"))), 1);
}

} // namespace

// Ancestor classes and the control wrappers' presets.
#include "base/m_ancestor.h"
#include "base/nvo_ancestor.h"
#include "base/uo_ancestor.h"
#include "base/uo_checkbox.h"
#include "base/uo_commandbutton.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_groupbox.h"
#include "base/uo_listbox.h"
#include "base/uo_multilineedit.h"
#include "base/uo_picture.h"
#include "base/uo_picturebutton.h"
#include "base/uo_radiobutton.h"
#include "base/uo_singlelineedit.h"
#include "base/uo_statichyperlink.h"
#include "base/uo_statictext.h"
#include "base/uo_treeview.h"
#include "base/w_ancestor.h"
#include "runtime/gui/application.h"
#include "runtime/gui/units.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

class AncestorsTest : public ::testing::Test {
protected:
    void SetUp() override { rt::ensureApplication(); }
};

struct w_descendant : w_ancestor {
    w_descendant() : w_ancestor("w_descendant") {}
    bool topmostAtOpen = false;
    QRect geometryAtOpen;
    long open() override
    {
        w_ancestor::open();
        topmostAtOpen = widget()->windowFlags() & Qt::WindowStaysOnTopHint;
        return 0;
    }
};

TEST_F(AncestorsTest, WindowIsTopmostBeforeItsOwnOpenRunsAndKeepsItsSize)
{
    w_descendant w;
    EXPECT_EQ(w.title(), "Untitled");
    EXPECT_EQ(w.widget()->size(), rt::layoutToScreen(0, 0, 837, 704).size());
    w.setSize(2000, 1000);
    rt::open(w);
    EXPECT_TRUE(w.topmostAtOpen);
    EXPECT_EQ(w.widget()->size(), rt::layoutToScreen(0, 0, 2000, 1000).size());
    EXPECT_TRUE(w.widget()->isVisible());
}

std::vector<std::string> events;

struct nvo_base : nvo_ancestor {
    void constructor() override { events.push_back("base constructor"); }
    void destructor() override { events.push_back("base destructor"); }
};
struct nvo_service : nvo_base {
    nvo_service() { events.push_back("created"); }
    ~nvo_service() override { events.push_back("gone"); }
    void constructor() override { nvo_base::constructor(); events.push_back("own constructor"); }
    void destructor() override { events.push_back("own destructor"); nvo_base::destructor(); }
};

TEST_F(AncestorsTest, ServiceObjectEventsRunOnceAroundItsLife)
{
    events.clear();
    {
        nvo_instance<nvo_service> s;
        EXPECT_EQ(events, (std::vector<std::string>{"created", "base constructor", "own constructor"}));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"created", "base constructor", "own constructor", "own destructor",
                                                "base destructor", "gone"}));
}

TEST_F(AncestorsTest, MenuStyleAndUserObjectDefaults)
{
    m_ancestor m("m_x_menu");
    EXPECT_EQ(m.style().faceName, "Tahoma");
    EXPECT_EQ(m.style().textSize, 8);
    EXPECT_EQ(m.style().weight, 400);
    EXPECT_TRUE(m.style().titleGradient && m.style().toolbarGradient && m.style().bitmapGradient && m.style().menuBitmaps);
    EXPECT_EQ(m.style().bitmapBackColor, QColor(192, 192, 192));
    m.addItem("m_file", "文件");
    EXPECT_DOUBLE_EQ(m.popupMenu()->font().pointSizeF(), 8);

    w_ancestor w("w_host");
    uo_ancestor uo(w, "uo_1");
    EXPECT_EQ(uo.width(), 571);
    EXPECT_EQ(uo.height(), 600);
    EXPECT_EQ(uo.text(), "none");
}

TEST_F(AncestorsTest, WrappersStartFromTheirPresets)
{
    w_ancestor w("w_host");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<rt::Control>()> make;
        int width, height;
        const char* text;   // nullptr: the kind has no text
    };
    const Case cases[] = {
        {"uo_checkbox", [&] { return std::make_unique<uo_checkbox>(w, "c"); }, 402, 60, "none"},
        {"uo_commandbutton", [&] { return std::make_unique<uo_commandbutton>(w, "c"); }, 402, 84, "none"},
        {"uo_dropdownlistbox", [&] { return std::make_unique<uo_dropdownlistbox>(w, "c"); }, 480, 300, nullptr},
        {"uo_editmask", [&] { return std::make_unique<uo_editmask>(w, "c"); }, 402, 84, "none"},
        {"uo_groupbox", [&] { return std::make_unique<uo_groupbox>(w, "c"); }, 480, 300, "none"},
        {"uo_listbox", [&] { return std::make_unique<uo_listbox>(w, "c"); }, 480, 300, nullptr},
        {"uo_multilineedit", [&] { return std::make_unique<uo_multilineedit>(w, "c"); }, 480, 300, "none"},
        {"uo_picturebutton", [&] { return std::make_unique<uo_picturebutton>(w, "c"); }, 402, 168, "none"},
        {"uo_radiobutton", [&] { return std::make_unique<uo_radiobutton>(w, "c"); }, 402, 60, "none"},
        {"uo_singlelineedit", [&] { return std::make_unique<uo_singlelineedit>(w, "c"); }, 402, 84, "none"},
        {"uo_statichyperlink", [&] { return std::make_unique<uo_statichyperlink>(w, "c"); }, 402, 48, "none"},
        {"uo_statictext", [&] { return std::make_unique<uo_statictext>(w, "c"); }, 402, 48, "none"},
        {"uo_treeview", [&] { return std::make_unique<uo_treeview>(w, "c"); }, 549, 476, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = c.make();
        EXPECT_EQ(control->width(), c.width);
        EXPECT_EQ(control->height(), c.height);
        const QSize layout = rt::layoutToScreen(0, 0, c.width, c.height).size();
        // A drop-down list box shows one line of its box; the rest is its list.
        if (auto* ddlb = dynamic_cast<rt::DropDownListBox*>(control.get()))
            EXPECT_EQ(control->widget()->geometry().size(), QSize(layout.width(), ddlb->combo()->sizeHint().height()));
        else
            EXPECT_EQ(control->widget()->geometry().size(), layout);
        if (c.text) {
            EXPECT_EQ(control->text(), c.text);
        }
        EXPECT_EQ(control->font().face, "宋体");
        EXPECT_DOUBLE_EQ(control->widget()->font().pointSizeF(), 9);
        EXPECT_EQ(control->widget()->font().families().front(), rt::resolveFontFamily("宋体"));
    }
    uo_statichyperlink link(w, "st_link");
    EXPECT_TRUE(link.widget()->font().underline());
    EXPECT_EQ(link.widget()->cursor().shape(), Qt::PointingHandCursor);
    uo_picture p(w, "p_1");
    EXPECT_EQ(p.width(), 229);
    EXPECT_EQ(p.widget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(AncestorsTest, PlacedValuesOverrideThePresets)
{
    w_ancestor w("w_host");
    uo_statictext st(w, "st_title");
    st.place(375, 136, 878, 96);
    st.setText("欢迎使用税控盘");
    st.setFont({"楷体_GB2312", 18, 700});
    EXPECT_EQ(st.text(), "欢迎使用税控盘");
    EXPECT_EQ(st.width(), 878);
    EXPECT_TRUE(st.widget()->font().bold());
    EXPECT_DOUBLE_EQ(st.widget()->font().pointSizeF(), 18);
}

} // namespace

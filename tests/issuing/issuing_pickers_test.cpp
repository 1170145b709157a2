// The catalogue pickers of the issuing forms, with catalogue windows that
// the test registers under the catalogue classes' names and scripts.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/module_globals.h"
#include "invoice/module_windows.h"

#include <QPoint>
#include <QWidget>

using namespace issuingtest;

namespace {

// A catalogue window that picks what the test says (or nothing) and closes
// once it has opened; it keeps what it was opened with and whether its
// opener stayed on screen meanwhile.
struct Script {
    std::vector<std::string> parms;
    std::vector<bool> openerShown;
    std::function<void()> pick;   // null: closed without a choice
    rt::Window* opener = nullptr;
};

class ScriptedCatalogue : public rt::Window {
public:
    ScriptedCatalogue(const char* className, Script& script) : rt::Window(className), script_(script)
    {
        setWindowType(rt::WindowType::Response);
    }
    long open() override
    {
        script_.parms.push_back(rt::message().stringParm());
        post("ue_open", [this] {
            script_.openerShown.push_back(script_.opener && script_.opener->visible());
            if (script_.pick) script_.pick();
            rt::close(*this);
        });
        return 0;
    }

private:
    Script& script_;
};

struct PickerTest : IssuingTest {
    Script script;
    PickerTest()
    {
        for (const char* name : {"w_cyxx_nsr_lb", "w_cyxx_xmlb_lb"})
            fiinvoice::registerModuleWindow(name, [this, name] {
                return std::make_unique<ScriptedCatalogue>(name, script);
            });
    }
    ~PickerTest() override
    {
        fiinvoice::unregisterModuleWindow("w_cyxx_nsr_lb");
        fiinvoice::unregisterModuleWindow("w_cyxx_xmlb_lb");
    }

    // Clicks a button object of a form in a row, found along the row's
    // line through a field beside it.
    static void clickButton(rt::DataWindow& dw, const char* button, const char* beside, long row = 1)
    {
        const int y = dw.cellRect(row, dw.store().columnNumber(beside)).center().y();
        for (int x = 0; x < dw.widget()->width(); ++x) {
            auto [r, object] = dw.objectAt(QPoint(x, y));
            if (r == row && object == button) return dw.clickAt(QPoint(x, y));
        }
        ADD_FAILURE() << button << " not found in row " << row;
    }
};

void choose(const char* name, const char* id)
{
    gstr_datastore.s_nsrmc = name;
    gstr_datastore.s_nsrdm = id;
    gstr_datastore.xzjg = 1;
}

} // namespace

TEST_F(PickerTest, PartyPickersCopyTheChosenTaxpayer)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        script.opener = &win;
        rt::DataWindow& h = win.dw_data1;
        h.setitem(1, "fhrmc", std::string("手写的名称"));
        h.setitem(1, "fhrdm", std::string("123"));
        script.pick = [] { choose("李四运输", "440100000000000012"); };
        clickButton(h, "b_fhr", "fhrmc");
        EXPECT_EQ(h.getitemstring(1, "fhrmc"), "李四运输");
        EXPECT_EQ(h.getitemstring(1, "fhrdm"), "440100000000000012");
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "");

        // A choice left over from before is never copied twice; a closed
        // catalogue leaves the form as it was.
        script.pick = nullptr;
        h.setitem(1, "shrmc", std::string("原有"));
        clickButton(h, "b_shr", "shrmc");
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "原有");
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "");

        script.pick = [] { choose("张三物流", "440100000000000011"); };
        clickButton(h, "b_shr", "shrmc");
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "张三物流");
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "440100000000000011");

        EXPECT_EQ(script.parms, (std::vector<std::string>{"2", "2", "2"}));
        EXPECT_EQ(script.openerShown, (std::vector<bool>{true, true, true})) << "the form stays behind the catalogue";
        EXPECT_TRUE(win.visible());
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), rt::Decimal(0)) << "a pick recalculates nothing";
    }));
    EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
}

TEST_F(PickerTest, FeeItemPickerNamesTheItemTypeAndFillsTheClickedLine)
{
    gs_xmlx_qtxm1 = "abc";
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        script.opener = &win;
        rt::DataWindow& l = win.dw_data2;
        script.pick = [] {
            gstr_datastore.s_xmmc = "运费";
            gstr_datastore.xzjg = 1;
        };
        clickButton(l, "b_xmmc", "xmmc", 2);
        EXPECT_EQ(l.getitemstring(2, "xmmc"), "运费");
        EXPECT_EQ(l.getitemstring(1, "xmmc"), "");
        script.pick = nullptr;
        clickButton(l, "b_xmmc", "xmmc", 1);
        EXPECT_EQ(l.getitemstring(1, "xmmc"), "");
        ASSERT_EQ(script.parms.size(), 2u);
        EXPECT_EQ(script.parms[0], "abc" + std::string(17, ' ') + "2");
        EXPECT_EQ(script.openerShown, (std::vector<bool>{true, true}));
        EXPECT_TRUE(win.visible());
        // A click beside the button opens nothing.
        const QRect name = l.cellRect(1, l.store().columnNumber("xmmc"));
        l.clickAt(name.center());
        EXPECT_EQ(script.parms.size(), 2u);
    }));
    gs_xmlx_qtxm1 = "01";
}

TEST_F(PickerTest, AMissingCatalogueIsSaidAndLeavesTheForm)
{
    fiinvoice::unregisterModuleWindow("w_cyxx_nsr_lb");
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        gstr_datastore.xzjg = 1;
        gstr_datastore.s_nsrmc = "旧的选择";
        clickButton(win.dw_data1, "b_shr", "shrmc");
        EXPECT_EQ(win.dw_data1.getitemstring(1, "shrmc"), "");
        EXPECT_EQ(boxes.lastCall().text, "此功能目前无法使用！");
        EXPECT_TRUE(win.visible());
    }));
}

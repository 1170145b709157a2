// The system-error window of the upgrade and companion programs.
#include "runtime/gui/application.h"
#include "upgrade/gui/w_systemerror.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Opens the window for `e` and runs `act` once the form is filled.
void openWith(upgrade::w_systemerror& w, const rt::ErrorInfo& e, const std::function<void()>& act)
{
    w.setError(e);
    w.post("test", [&] { w.post("act", act); });
    rt::open(w);
}

TEST(UpgradeSystemError, TheSummaryTellsWindowFromMenu)
{
    rt::ensureApplication();
    const struct { const char* where; const char* start; } cases[] = {
        {"w_update", "在[w_update]窗口上<"}, {"W_MAIN", "在[W_MAIN]窗口上<"},
        {"m_popup", "在[m_popup]菜单上<"}, {"", "在[]菜单上<"},
    };
    for (const auto& k : cases) {
        upgrade::w_systemerror w;
        std::map<std::string, std::string> shown;
        long rows = 0;
        openWith(w, {13, "Null object reference", k.where, "ole_internet", "ue_open", 42}, [&] {
            rows = w.dw_show.rowcount();
            for (const char* c : {"errornum", "where", "object", "objectevent", "line", "detail"}) shown[c] = w.item(c);
            rt::close(w);
        });
        std::string detail;   // the sentence without the breaks of its wrapping
        for (char c : shown["detail"])
            if (c != '\n' && c != '\r') detail += c;
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(detail.rfind(k.start, 0), 0u) << detail;
        EXPECT_NE(detail.find(">部件的“ue_open”事件脚本第42行中，导致系统错误操作！错误信息是：Null object reference"),
                  std::string::npos) << detail;
        EXPECT_EQ(shown["errornum"], "13");
        EXPECT_EQ(shown["where"], k.where);
        EXPECT_EQ(shown["object"], "ole_internet");
        EXPECT_EQ(shown["objectevent"], "ue_open");
        EXPECT_EQ(shown["line"], "42");
    }
}

TEST(UpgradeSystemError, TheFormIsTheErrorDataWindow)
{
    const rt::DataWindowDefPtr def = upgrade::d_systemerror();
    EXPECT_EQ(def->name, "d_systemerror");
    EXPECT_EQ(def->presentation, rt::Presentation::Freeform);
    struct Expect { const char* column; const char* label; int y; int height; };
    const Expect expected[] = {
        {"errornum", "错误代码：", 52, 56},     {"message", "错误信息：", 152, 144}, {"where", "对象名称：", 340, 56},
        {"object", "部件名称：", 440, 56},      {"objectevent", "所在事件：", 540, 56}, {"line", "所在行号：", 640, 56},
        {"detail", "综合信息：", 740, 336},
    };
    ASSERT_EQ(def->columns.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expect& e = expected[i];
        EXPECT_EQ(def->columns[i].name, e.column);
        const rt::ObjectDef* label = nullptr;
        const rt::ObjectDef* field = nullptr;
        for (const rt::ObjectDef& o : def->objects) {
            if (o.name == std::string(e.column) + "_t") label = &o;
            if (o.name == e.column && o.kind == rt::ObjectKind::Column) field = &o;
        }
        ASSERT_TRUE(label && field) << e.column;
        EXPECT_EQ(label->text, e.label);
        EXPECT_EQ(label->band, "detail");
        EXPECT_EQ(field->band, "detail");   // without a row the form shows nothing
        EXPECT_EQ(std::tie(label->x, label->y, label->width, label->height), std::make_tuple(101, e.y, 357, 56));
        EXPECT_EQ(std::tie(field->x, field->y, field->width, field->height), std::make_tuple(512, e.y, 1486, e.height));
        EXPECT_EQ(label->align, rt::Align::Right);
        EXPECT_EQ(field->border, rt::Border::Lowered);
        EXPECT_EQ(def->columns[i].tabOrder, 0);   // nothing to edit
    }
}

TEST(UpgradeSystemError, LongTextsAreWrappedEachErrorShowsAloneAndTheButtonsAct)
{
    rt::ensureApplication();
    upgrade::w_systemerror w;
    EXPECT_EQ(w.title(), "系统错误");
    EXPECT_EQ(w.cb_continue.text(), "继续[&C]");
    EXPECT_EQ(w.cb_exit.text(), "终止[&X]");
    EXPECT_FALSE(w.dw_show.enabled());
    bool ended = false;
    w.terminate = [&] { ended = true; };
    std::string message, detail;
    long rows = 0;
    openWith(w, {1, std::string(120, 'x'), "w_update", "o", "e", 1}, [&] {
        message = w.item("message");
        detail = w.item("detail");
        w.ue_open();   // a second filling still leaves one row
        rows = w.dw_show.rowcount();
        w.cb_exit.widget()->setFocus();
        w.cb_exit.onClicked();
        w.cb_continue.onClicked();
    });
    EXPECT_NE(message.find('\n'), std::string::npos);
    EXPECT_NE(detail.find('\n'), std::string::npos);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(w.isOpen());
}

} // namespace

// The system-error window of the upgrade and companion programs.
#include "runtime/gui/application.h"
#include "upgrade/gui/w_systemerror.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(UpgradeSystemError, TheSummaryTellsWindowFromMenu)
{
    rt::ensureApplication();
    const struct { const char* where; const char* start; } cases[] = {
        {"w_update", "在[w_update]窗口上<"}, {"W_MAIN", "在[W_MAIN]窗口上<"},
        {"m_popup", "在[m_popup]菜单上<"}, {"", "在[]菜单上<"},
    };
    for (const auto& k : cases) {
        upgrade::w_systemerror w;
        w.ue_open({13, "Null object reference", k.where, "ole_internet", "ue_open", 42});
        std::string detail;   // the sentence without the breaks of its wrapping
        for (char c : w.item("detail"))
            if (c != '\n' && c != '\r')
                detail += c;
        EXPECT_EQ(detail.rfind(k.start, 0), 0u) << detail;
        EXPECT_NE(detail.find(">部件的“ue_open”事件脚本第42行中，导致系统错误操作！错误信息是：Null object reference"),
                  std::string::npos) << detail;
        EXPECT_EQ(w.item("errornum"), "13");
        EXPECT_EQ(w.item("where"), k.where);
        EXPECT_EQ(w.item("object"), "ole_internet");
        EXPECT_EQ(w.item("objectevent"), "ue_open");
        EXPECT_EQ(w.item("line"), "42");
    }
}

TEST(UpgradeSystemError, LongTextsAreWrappedAndTheButtonsAct)
{
    rt::ensureApplication();
    upgrade::w_systemerror w;
    EXPECT_EQ(w.windowTitle().toStdString(), "系统错误");
    EXPECT_EQ(w.findChild<QLabel*>("detail_t")->text().toStdString(), "综合信息：");
    EXPECT_EQ(w.findChild<QLabel*>("errornum_t")->text().toStdString(), "错误代码：");
    w.ue_open({1, std::string(120, 'x'), "w_update", "o", "e", 1});
    EXPECT_NE(w.item("message").find('\n'), std::string::npos);
    EXPECT_NE(w.item("detail").find('\n'), std::string::npos);

    bool ended = false;
    w.terminate = [&] { ended = true; };
    QTimer::singleShot(0, &w, [&] { w.cb_exit->click(); w.cb_continue->click(); });
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_TRUE(ended);
    EXPECT_EQ(w.cb_continue->text().toStdString(), "继续[&C]");
    EXPECT_EQ(w.cb_exit->text().toStdString(), "终止[&X]");
}

} // namespace

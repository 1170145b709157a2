// The system-error window: its fields and sentence, print, continue,
// terminate, and opening from a failure at the event loop.
#include "base/w_system_error.h"
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

class SystemErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        rt::setMessageService(&messages);
        cwd = QDir::currentPath();
        w_system_error::setContext({
            .fpmc = [] { return std::string("货物运输业增值税专用发票"); },
            .linkchar = [] { return std::string("－"); },
            .systemdir = [this] { return dir.string(); },
            .wrap = [this](const std::string& s, long width) {
                widths.push_back(width);
                return "[" + s + "]";
            },
            .terminate = [this] { ++terminated; },
        });
        rt::error() = {7, "Null object reference", "w_dzkj_zskj", "dw_data1", "itemchanged", 42};
    }
    void TearDown() override
    {
        QDir::setCurrent(cwd);
        w_system_error::setContext({});
        rt::setDefaultPrintTarget({});
        rt::setMessageService(nullptr);
        rt::setSystemErrorHandler(nullptr);
    }
    // Opens the window as the run time does and waits until it is filled.
    void openFilled(w_system_error& w)
    {
        w.setWindowType(rt::WindowType::Child);   // not blocking the test
        rt::open(w);
        rt::processPosted();
    }

    rt::ScriptedMessageService messages;
    fitest::TempFolder dir{"fi_gui_"};
    QString cwd;
    std::vector<long> widths;
    int terminated = 0;
};

TEST_F(SystemErrorTest, SummarySentenceNamesWindowOrMenu)
{
    struct Case { const char* where; const char* wording; };
    const Case cases[] = {
        {"W_DZKJ_ZSKJ", "]窗口上<"},
        {"w_dzkj_zskj", "]菜单上<"},   // the test is on a capital W as the name is stored
        {"m_x_menu", "]菜单上<"},
        {"", "]菜单上<"},
    };
    for (const auto& c : cases) {
        const std::string s = w_system_error::summary({3, "数组越界", c.where, "cb_ok", "clicked", 12});
        EXPECT_EQ(s, std::string("在[") + c.where + c.wording + "cb_ok>部件的“clicked”事件脚本第12行中，导致系统错误操作！错误信息是：数组越界");
    }
}

TEST_F(SystemErrorTest, OpeningFillsTheSevenFields)
{
    w_system_error w;
    openFilled(w);
    EXPECT_EQ(w.title(), "货物运输业增值税专用发票－系统错误信息");
    auto& dw = w.dw_data;
    ASSERT_EQ(dw.rowcount(), 1);
    EXPECT_EQ(dw.getitemstring(1, "errornum"), "7");
    EXPECT_EQ(dw.getitemstring(1, "message"), "[Null object reference]");
    EXPECT_EQ(dw.getitemstring(1, "where"), "w_dzkj_zskj");
    EXPECT_EQ(dw.getitemstring(1, "object"), "dw_data1");
    EXPECT_EQ(dw.getitemstring(1, "objectevent"), "itemchanged");
    EXPECT_EQ(dw.getitemstring(1, "line"), "42");
    EXPECT_EQ(dw.getitemstring(1, "detail"), "[" + w_system_error::summary(rt::error()) + "]");
    EXPECT_EQ(widths, (std::vector<long>{50, 50}));
    EXPECT_EQ(dw.describe("message_t.text detail_t.y detail.height"), "错误信息：\n944\n360");
    EXPECT_TRUE(w.topmost());
}

TEST_F(SystemErrorTest, LongTextsWrapAtFiftyColumnsWithTheUtilityService)
{
    // Wired as the module program wires it.
    static nvo_auxifunc auxifunc;
    SystemErrorContext c = w_system_error::context();
    c.wrap = [](const std::string& s, long width) { return auxifunc.of_get_string(s, width); };
    w_system_error::setContext(c);
    struct Case { std::string text; std::string shown; };
    const Case cases[] = {
        {std::string(60, 'x'), std::string(50, 'x') + "\r\n" + std::string(10, 'x')},
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "错"; return s; }(),
         [] { std::string s; for (int i = 0; i < 25; ++i) s += "错"; s += "\r\n"; for (int i = 0; i < 5; ++i) s += "错"; return s; }()},
    };
    for (const auto& k : cases) {
        rt::error().text = k.text;
        w_system_error w;
        openFilled(w);
        EXPECT_EQ(w.dw_data.getitemstring(1, "message"), k.shown);
    }
}

TEST_F(SystemErrorTest, DecliningThePrintDoesNothingElse)
{
    w_system_error w;
    openFilled(w);
    rt::setDefaultPrintTarget(rt::PrintTarget::pdf(dir.string() + "/e.pdf"));
    messages.queueAnswer(2);
    w.pb_print.clicked();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall(), (rt::MessageRequest{"提示信息", "是否打印？", rt::Icon::Question, rt::Buttons::YesNo, 2}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.string() + "/e.pdf")));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(SystemErrorTest, PrintReportsSuccessOrFailureThenReturnsToTheProgramFolder)
{
    struct Case { rt::PrintTarget target; const char* message; };
    const Case cases[] = {
        {rt::PrintTarget::pdf(dir.string() + "/e.pdf"), "数据打印成功！"},
        {rt::PrintTarget::printer("no such printer"), "数据打印失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QDir::setCurrent(cwd);
        messages.clear();
        w_system_error w;
        openFilled(w);
        rt::setDefaultPrintTarget(c.target);
        messages.queueAnswer(1);
        w.pb_print_clicked();
        ASSERT_EQ(messages.callCount(), 2u);
        EXPECT_EQ(messages.lastCall().text, c.message);
        EXPECT_EQ(messages.lastCall().title, "提示信息");
        EXPECT_EQ(QDir::currentPath(), QDir(QString::fromStdString(dir.string())).canonicalPath());
        EXPECT_TRUE(w.isOpen());   // the window stays for another try
    }
}

TEST_F(SystemErrorTest, ContinueRollsBackHalfDoneWorkAndKeepsTheConnection)
{
    rt::Transaction& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(dir.string() + "/m.db", rt::Transaction::OpenMode::Create));
    tx.execute("CREATE TABLE t (a TEXT)");
    tx.commit();
    tx.execute("INSERT INTO t VALUES ('half done')");   // the failed handler's work
    w_system_error w;
    openFilled(w);
    w.pb_cancel.clicked();
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(tx.isConnected());
    EXPECT_EQ(terminated, 0);
    // A later commit of the program does not make the half-done insert permanent.
    tx.execute("INSERT INTO t VALUES ('later')");
    tx.commit();
    auto row = tx.selectInto("SELECT count(*) FROM t WHERE a = 'half done'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toLong(), 0);
    tx.disconnect();
}

TEST_F(SystemErrorTest, TerminateAsksNothing)
{
    w_system_error w;
    openFilled(w);
    w.pb_exit.clicked();
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(SystemErrorTest, FailureAtTheEventLoopOpensTheWindowModally)
{
    w_system_error::install();
    rt::Window form("w_form");
    // Once the error window is up and filled, read it and continue.
    QTimer::singleShot(50, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "w_system_error" && t->isVisible()) {
                rt::processPosted();
                QMetaObject::invokeMethod(t->findChild<QWidget*>("pb_cancel"), "click");
                return;
            }
        ADD_FAILURE() << "no error window";
    });
    form.post("ue_open", [] { throw rt::RuntimeError(2, "Null object reference"); });
    rt::processPosted();
    EXPECT_EQ(rt::error().windowMenu, "w_form");
    EXPECT_EQ(rt::error().event, "ue_open");
    EXPECT_EQ(rt::error().number, 2);
}

} // namespace

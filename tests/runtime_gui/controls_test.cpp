// Standard controls, layout units, fonts and the Qt message boxes.
#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/qt_message_service.h"
#include "runtime/gui/units.h"
#include "runtime/installation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include "tests/support/keys.h"
#include "tests/support/temp_folder.h"
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <tuple>

namespace {

struct Form : rt::Window {
    Form() : rt::Window("w_form") {}
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { rt::ensureApplication(); }
};

TEST_F(ControlsTest, LayoutUnitsConvertThroughInches)
{
    struct Case { double x, y, w, h; QRect px; };
    const Case cases[] = {
        {0, 0, 0, 0, QRect(0, 0, 0, 0)},
        {32, 4, 64, 8, QRect(7, 1, 14, 2)},            // 32/7 units a pixel across, 4 down
        {4498, 304, 361, 284, QRect(984, 76, 79, 71)}, // the toolbar strip of a window
    };
    for (const auto& c : cases) EXPECT_EQ(rt::layoutToScreen(c.x, c.y, c.w, c.h), c.px) << c.x;
    // A printer at 600 dpi: 384 units down are one inch.
    const QRectF printed = rt::layoutToDevice({3072, 384, 0, 0}, 600, 600);
    EXPECT_DOUBLE_EQ(printed.x(), 7 * 600.0);
    EXPECT_DOUBLE_EQ(printed.y(), 600.0);
}

TEST_F(ControlsTest, ChineseFacesMapToAnInstalledCjkFont)
{
    const QString cjk = rt::cjkFontFamily();
    EXPECT_TRUE(QFontDatabase::hasFamily(cjk)) << cjk.toStdString();
    for (const char* face : {"宋体", "黑体", "楷体_GB2312", "SimSun"})
        EXPECT_EQ(rt::resolveFontFamily(face), cjk) << face;
    // A Latin face keeps the CJK face behind it so Chinese text still shows.
    const QFont courier = rt::makeFont({"Courier New", 12});
    EXPECT_TRUE(QFontDatabase::hasFamily(courier.families().front()));
    EXPECT_TRUE(courier.families().contains(cjk));
    EXPECT_DOUBLE_EQ(courier.pointSizeF(), 12);
    EXPECT_TRUE(rt::makeFont({"宋体", 9, 700}).bold());
}

TEST_F(ControlsTest, PlacedControlUsesLayoutUnits)
{
    Form w;
    rt::StaticText st(w, "st_title");
    st.place(375, 136, 878, 96);
    EXPECT_EQ(st.widget()->geometry(), rt::layoutToScreen(375, 136, 878, 96));
    EXPECT_EQ(st.x(), 375);
    EXPECT_EQ(w.control("st_title"), &st);
}

TEST_F(ControlsTest, EditMaskTakesDigitsOnlyUpToItsLength)
{
    Form w;
    rt::EditMask em(w, "em_port");
    em.setMask("####");
    rt::open(w);
    em.setFocus();
    testkeys::type(em.edit(), "1a2b345");
    EXPECT_EQ(em.text(), "1234");
}

// A spinning month mask steps by whole months with Up and Down and never
// leaves its range; an empty field starts from the range's first month.
TEST_F(ControlsTest, SpinningMonthMaskStepsInsideItsRange)
{
    Form w;
    rt::EditMask em(w, "em_date");
    em.setMask("yyyy-mm", rt::EditMask::MaskType::Date);
    em.setSpin("2013-01", "2099-12");
    rt::open(w);
    EXPECT_EQ(em.text(), "");
    testkeys::key(em.edit(), Qt::Key_Down);
    EXPECT_EQ(em.text(), "2013-01");
    testkeys::key(em.edit(), Qt::Key_Down);
    EXPECT_EQ(em.text(), "2013-01");
    struct Case { const char* typed; int key; std::string text; };
    const Case cases[] = {
        {"201312", Qt::Key_Up, "2014-01"},
        {"201401", Qt::Key_Down, "2013-12"},
        {"209912", Qt::Key_Up, "2099-12"},
        {"200505", Qt::Key_Up, "2013-01"},   // typed before the range: back inside it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        em.edit()->clear();
        em.edit()->setCursorPosition(0);
        testkeys::type(em.edit(), c.typed);
        testkeys::key(em.edit(), c.key);
        EXPECT_EQ(em.text(), c.text);
    }
    // Without a range the arrows are the edit's own.
    rt::EditMask plain(w, "em_plain");
    plain.setMask("yyyy-mm", rt::EditMask::MaskType::Date);
    EXPECT_FALSE(plain.spin(1));
}

TEST_F(ControlsTest, DateAndNumberMasksGiveTypedValues)
{
    Form w;
    rt::EditMask em(w, "em_ksrq");
    em.setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
    rt::open(w);
    EXPECT_EQ(em.text(), "");
    EXPECT_TRUE(em.value().isNull());
    struct Case { const char* typed; std::string text; bool valid; };
    const Case cases[] = {
        {"20240105", "2024-01-05", true},
        {"2024x0229", "2024-02-29", true},
        {"20231399", "2023-13-99", false},   // complete but no date
        {"2024", "", false},                 // incomplete
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        em.edit()->clear();
        em.edit()->setCursorPosition(0);
        testkeys::type(em.edit(), c.typed);
        if (!c.text.empty()) {
            EXPECT_EQ(em.text(), c.text);
        }
        EXPECT_EQ(!em.value().isNull(), c.valid);
    }
    em.edit()->clear();
    em.edit()->setCursorPosition(0);
    testkeys::type(em.edit(), "20240105");
    EXPECT_EQ(em.value(), rt::Value(rt::Date::parse("2024-01-05").value()));

    rt::EditMask amount(w, "em_je");
    amount.setMask("###,##0.00", rt::EditMask::MaskType::Number);
    testkeys::type(amount.edit(), "12a34.567");
    EXPECT_EQ(amount.text(), "1234.56");
    EXPECT_EQ(amount.value(), rt::Value(rt::Decimal::fromString("1234.56")));
}

TEST_F(ControlsTest, SingleLineEditLimitAndSelection)
{
    Form w;
    rt::SingleLineEdit sle(w, "sle_passwd");
    sle.setLimit(8);
    sle.setPassword(true);
    rt::open(w);
    testkeys::type(sle.edit(), "1234567890");
    EXPECT_EQ(sle.text(), "12345678");
    sle.selecttext(1, static_cast<int>(sle.text().size()));
    EXPECT_EQ(sle.selectedtext(), "12345678");
    EXPECT_EQ(sle.edit()->echoMode(), QLineEdit::Password);
}

// Capitals hold for set and typed text alike, keep the limit, and typing is
// still the user's change.
TEST_F(ControlsTest, UpperCaseEditTurnsSetAndTypedLettersIntoCapitals)
{
    Form w;
    rt::SingleLineEdit sle(w, "sle_code");
    sle.setLimit(6);
    sle.setText("ab");
    sle.setUpperCase(true);
    EXPECT_EQ(sle.text(), "AB");
    std::vector<std::string> modified;
    sle.onModified = [&] { modified.push_back(sle.text()); return 0L; };
    rt::open(w);
    QApplication::setActiveWindow(w.widget());
    sle.setFocus();
    sle.edit()->end(false);
    testkeys::type(sle.edit(), "cß9xyz");
    EXPECT_EQ(sle.text(), "ABCß9X");
    testkeys::key(sle.edit(), Qt::Key_Return);
    EXPECT_EQ(modified, std::vector<std::string>{"ABCß9X"});
    sle.setText("mixed");
    EXPECT_EQ(sle.text(), "MIXED");
    sle.setUpperCase(false);
    sle.setText("low");
    EXPECT_EQ(sle.text(), "low");
}

TEST_F(ControlsTest, PictureButtonFileNamesAndDisabledPicture)
{
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(rt::PictureButton::pictureVariants(".\\image\\pb_打印.jpg"), P(".\\image\\pb_打印1.jpg", ".\\image\\pb_打印2.jpg"));
    EXPECT_EQ(rt::PictureButton::pictureVariants("image/a.b/pb"), P("image/a.b/pb1", "image/a.b/pb2"));
    fitest::TempFolder dir{"fi_gui_"};
    rt::setInstallDir(dir.string());
    EXPECT_EQ(rt::resolvePictureFile(".\\image\\pb_打印1.jpg"), rt::installDir() + "/image/pb_打印1.jpg");
    EXPECT_EQ(rt::resolvePictureFile("..\\..\\etc\\x.jpg"), "");
    QDir(QString::fromStdString(dir.string())).mkdir("image");
    QImage red(10, 10, QImage::Format_RGB32), blue(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    red.save(QString::fromStdString(dir.string() + "/image/pb_x1.png"));
    blue.save(QString::fromStdString(dir.string() + "/image/pb_x2.png"));
    Form w;
    rt::PictureButton pb(w, "pb_print");
    pb.setPictures(".\\image\\pb_x1.png", ".\\image\\pb_x2.png");
    auto* button = static_cast<QPushButton*>(pb.widget());
    auto colourShown = [&] { return button->icon().pixmap(10, 10).toImage().pixelColor(5, 5); };
    EXPECT_EQ(colourShown(), QColor(Qt::red));
    pb.setEnabled(false);
    EXPECT_EQ(colourShown(), QColor(Qt::blue));
    pb.setEnabled(true);
    EXPECT_EQ(colourShown(), QColor(Qt::red));
    rt::setInstallDir("");
}

TEST_F(ControlsTest, ACommandPictureNamesItsCommand)
{
    const struct {
        const char* file;
        const char* command;
    } cases[] = {
        {".\\image\\p_系统登录界面_确定1.jpg", "确定"},
        {".\\image\\pb_开具发票2.jpg", "开具发票"},
        {".\\image\\p_图标按钮_发票作废.jpg", "发票作废"},
        {"image/p_信息交互管理_更新税控盘信息_更新税控盘时钟1.jpg", "更新税控盘时钟"},
        {"p_a.b/pb_x", "x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::pictureCommandText(c.file), c.command) << c.file;
}

// A command whose picture cannot be read still shows what it does, and its
// accessible name is that text whether the picture shows or not; a picture
// that stands for no command stays empty.
TEST_F(ControlsTest, CommandsWithoutTheirPictureShowTheirText)
{
    fitest::TempFolder dir{"fi_gui_"};
    rt::setInstallDir(dir.string());
    QDir(QString::fromStdString(dir.string())).mkdir("image");
    QImage face(20, 10, QImage::Format_RGB32);
    face.fill(Qt::red);
    face.save(QString::fromStdString(dir.string() + "/image/pb_保存1.png"));
    Form w;

    rt::PictureButton shown(w, "pb_save"), missing(w, "pb_exit"), ownText(w, "pb_own"), named(w, "pb_named");
    shown.setPictures(".\\image\\pb_保存1.png", ".\\image\\pb_保存2.png");
    missing.setPictures(".\\image\\pb_关闭1.jpg", ".\\image\\pb_关闭2.jpg");
    ownText.setText("退出");
    ownText.setPictures(".\\image\\pb_关闭1.jpg", "");
    named.setCommandText("打印发票");
    named.setPictures("", "");
    auto face_ = [](rt::PictureButton& b) {
        auto* q = static_cast<QPushButton*>(b.widget());
        return std::make_tuple(q->text().toStdString(), q->icon().isNull(), q->accessibleName().toStdString(),
                               b.pictureLoaded());
    };
    EXPECT_EQ(face_(shown), std::make_tuple(std::string(), false, std::string("保存"), true));
    EXPECT_EQ(face_(missing), std::make_tuple(std::string("关闭"), true, std::string("关闭"), false));
    EXPECT_EQ(face_(ownText), std::make_tuple(std::string("退出"), true, std::string("退出"), false));
    EXPECT_EQ(face_(named), std::make_tuple(std::string("打印发票"), true, std::string("打印发票"), false));
    // The button's own text is what the code reads back, not the stand-in.
    EXPECT_EQ(missing.text(), "");
    // The disabled picture is missing too: the text stays.
    shown.setEnabled(false);
    EXPECT_EQ(face_(shown), std::make_tuple(std::string("保存"), true, std::string("保存"), false));
    shown.setEnabled(true);
    EXPECT_TRUE(shown.pictureLoaded());

    rt::Picture command(w, "p_ok"), back(w, "p_back");
    command.setCommandText("确认");
    EXPECT_EQ(command.setPicture(".\\image\\p_系统登录界面_确认1.jpg"), -1);
    back.setPicture(".\\image\\p_系统登录界面.jpg");
    auto* commandLabel = static_cast<QLabel*>(command.widget());
    EXPECT_EQ(commandLabel->text().toStdString(), "确认");
    EXPECT_NE(commandLabel->frameStyle(), int(QFrame::NoFrame));
    EXPECT_EQ(commandLabel->accessibleName().toStdString(), "确认");
    EXPECT_TRUE(static_cast<QLabel*>(back.widget())->text().isEmpty());
    // Once the picture is there, it alone shows.
    EXPECT_EQ(command.setPicture(".\\image\\pb_保存1.png"), 1);
    EXPECT_TRUE(commandLabel->text().isEmpty());
    EXPECT_EQ(commandLabel->frameStyle(), int(QFrame::NoFrame));
    EXPECT_EQ(command.pictureSize(), QSize(20, 10));

    // A picture read at its own size and then fitted to its control takes
    // the control's size, and back.
    rt::Picture fitted(w, "p_fitted");
    fitted.setOriginalSize(true);
    fitted.place(0, 0, 640, 160);   // 140 x 40 pixels
    fitted.setPicture(".\\image\\pb_保存1.png");
    EXPECT_EQ(fitted.widget()->size(), QSize(20, 10));
    fitted.setOriginalSize(false);
    EXPECT_EQ(fitted.widget()->size(), QSize(140, 40));
    EXPECT_TRUE(static_cast<QLabel*>(fitted.widget())->hasScaledContents());
    fitted.setOriginalSize(true);
    EXPECT_EQ(fitted.widget()->size(), QSize(20, 10));
    rt::setInstallDir("");
}

// A definition gives a drop-down list box the height of the box with its
// list let down; on the screen the box is one line high at the top of that,
// so it covers nothing placed below it.
TEST_F(ControlsTest, DropDownListBoxStandsOneLineHighAtTheTopOfItsBox)
{
    Form w;
    rt::DropDownListBox ddlb(w, "ddlb_host");
    rt::SingleLineEdit below(w, "sle_port");
    ddlb.additem("127.0.0.1");
    ddlb.place(640, 460, 1248, 1248);
    below.place(640, 620, 1248, 84);
    const QRect layout = rt::layoutToScreen(640, 460, 1248, 1248);
    const QRect shown = ddlb.widget()->geometry();
    EXPECT_EQ(shown.topLeft(), layout.topLeft());
    EXPECT_EQ(shown.width(), layout.width());
    EXPECT_EQ(shown.height(), ddlb.combo()->sizeHint().height());
    EXPECT_EQ(ddlb.height(), 1248);   // the layout keeps the definition's height
    EXPECT_FALSE(shown.intersects(below.widget()->geometry()));
    // A larger font makes a taller line; an editable box keeps one line too.
    ddlb.setFont({"宋体", 16});
    EXPECT_EQ(ddlb.widget()->height(), ddlb.combo()->sizeHint().height());
    ddlb.setAllowEdit(true);
    EXPECT_EQ(ddlb.widget()->height(), ddlb.combo()->sizeHint().height());
    // A box given less than a line keeps what it was given.
    ddlb.place(640, 460, 1248, 40);
    EXPECT_EQ(ddlb.widget()->height(), rt::layoutToScreen(640, 460, 1248, 40).height());
}

TEST_F(ControlsTest, ModifiedOnlyWhenTheTextChangedAndFocusEvents)
{
    Form w;
    rt::SingleLineEdit a(w, "sle_a"), b(w, "sle_b");
    std::vector<std::string> log;
    a.onModified = [&] { log.push_back("modified " + a.text()); return 0L; };
    a.onGetFocus = [&] { log.push_back("getfocus"); return 0L; };
    a.onLoseFocus = [&] { log.push_back("losefocus"); return 0L; };
    rt::open(w);
    QApplication::setActiveWindow(w.widget());
    a.setFocus();
    b.setFocus();                         // left unchanged: no modified
    a.setFocus();
    testkeys::type(a.edit(), "12");
    testkeys::key(a.edit(), Qt::Key_Return);
    EXPECT_EQ(log, (std::vector<std::string>{"getfocus", "losefocus", "getfocus", "modified 12"}));
}

TEST_F(ControlsTest, TabOrderFollowsTheNumbersAndSkipsZero)
{
    Form w;
    rt::SingleLineEdit b(w, "sle_b"), a(w, "sle_a"), off(w, "sle_off");
    b.setTabOrder(20);
    a.setTabOrder(10);
    off.setTabOrder(0);
    rt::open(w);
    QApplication::setActiveWindow(w.widget());
    a.setFocus();
    EXPECT_EQ(a.widget()->nextInFocusChain(), b.widget());
    EXPECT_EQ(off.widget()->focusPolicy(), Qt::ClickFocus);
}

TEST_F(ControlsTest, EnterAndEscPressTheDefaultAndCancelButtons)
{
    Form w;
    rt::SingleLineEdit sle(w, "sle_passwd");
    rt::CommandButton ok(w, "cb_ok"), cancel(w, "cb_cancel");
    ok.setDefault(true);
    cancel.setCancel(true);
    std::vector<std::string> pressed;
    ok.onClicked = [&] { pressed.push_back("ok"); return 0L; };
    cancel.onClicked = [&] { pressed.push_back("cancel"); return 0L; };
    rt::open(w);
    // The keys go to the edit field first, which leaves them to the window.
    testkeys::key(sle.edit(), Qt::Key_Return);
    testkeys::key(sle.edit(), Qt::Key_Escape);
    ok.setEnabled(false);
    testkeys::key(sle.edit(), Qt::Key_Enter);
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel"}));
}

TEST_F(ControlsTest, ListsCountFromOne)
{
    Form w;
    rt::DropDownListBox ddlb(w, "ddlb_proxy");
    for (const char* t : {"HTTP", "SOCK4", "SOCK5", "直连"}) ddlb.additem(t);
    EXPECT_EQ(ddlb.totalitems(), 4);
    EXPECT_EQ(ddlb.selectitem(std::string("直连")), 4);
    EXPECT_EQ(ddlb.text(), "直连");
    EXPECT_EQ(ddlb.selectitem(std::string("FTP")), 0);
    rt::ListBox lb(w, "lb_files");
    lb.additem("00000.xml");
    lb.additem("00001.xml");
    EXPECT_EQ(lb.selectitem(2), 2);
    EXPECT_EQ(lb.text(), "00001.xml");
    EXPECT_EQ(lb.deleteitem(3), -1);
}

// Presses a button of the message box that is up, after checking it.
void answerBox(std::function<void(QMessageBox&)> check)
{
    QTimer::singleShot(0, [check] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(t); box && box->isVisible()) {
                check(*box);
                return;
            }
        }
        ADD_FAILURE() << "no message box shown";
    });
}

TEST_F(ControlsTest, QtMessageBoxShowsTitleIconAndDefaultButton)
{
    rt::QtMessageService service;
    answerBox([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8("提示信息"));
        EXPECT_EQ(box.text(), QString::fromUtf8("是否打印？"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        ASSERT_EQ(box.buttons().size(), 2);
        // No is the default: Enter answers No.
        EXPECT_EQ(box.defaultButton()->text(), QString::fromUtf8("否(&N)"));
        box.defaultButton()->click();
    });
    EXPECT_EQ(service.show({"提示信息", "是否打印？", rt::Icon::Question, rt::Buttons::YesNo, 2}), 2);

    answerBox([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        for (QAbstractButton* b : box.buttons())
            if (b->text() == QString::fromUtf8("否(&N)")) b->click();
    });
    EXPECT_EQ(service.show({"错误信息", "类 x 不存在！", rt::Icon::StopSign, rt::Buttons::YesNoCancel, 1}), 2);
}

} // namespace

namespace {

TEST_F(ControlsTest, TreeItemsKeepTheirPicturesLevelAndChildrenFlag)
{
    fitest::TempInstallation inst;
    rt::setInstallDir(inst.path().string());
    QImage red(16, 16, QImage::Format_RGB32), blue(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    std::filesystem::create_directories(inst.path() / "image");
    red.save(QString::fromStdString((inst.path() / "image/closed.jpg").string()));
    blue.save(QString::fromStdString((inst.path() / "image/open.jpg").string()));
    Form f;
    rt::TreeView tv(f, "tv_1");
    EXPECT_EQ(tv.addpicture(".\\image\\closed.jpg"), 1);
    EXPECT_EQ(tv.addpicture(".\\image\\open.jpg"), 2);
    EXPECT_EQ(tv.addpicture(".\\image\\missing.jpg"), -1);
    std::vector<long> collapsed;
    tv.onItemCollapsing = [&](long h) {
        collapsed.push_back(h);
        return 0L;
    };
    rt::open(f);
    const long root = tv.insertitemlast(0, rt::TreeView::Item{"根", "11", 1, 1, 2, true});
    const long leaf = tv.insertitemlast(root, rt::TreeView::Item{"叶", "1103", 3, 1, 2, false});
    const long lone = tv.insertitemlast(root, rt::TreeView::Item{"空", "1105", 2, 1, 1, true});
    rt::TreeView::Item stray;
    stray.label = "x";
    EXPECT_EQ(tv.insertitemlast(99, stray), -1);
    rt::TreeView::Item got;
    ASSERT_EQ(tv.getitem(leaf, got), 1);
    EXPECT_EQ(std::tie(got.label, got.data, got.level, got.pictureIndex, got.selectedPictureIndex, got.children),
              std::make_tuple(std::string("叶"), std::string("1103"), 3, 1, 2, false));
    EXPECT_EQ(tv.getitem(42, got), -1);

    auto* tree = static_cast<QTreeWidget*>(tv.widget());
    auto* lonely = tree->topLevelItem(0)->child(1);
    EXPECT_EQ(lonely->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);   // flagged though empty
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Which of the two pictures an item shows (the files are JPEG, so near the colour).
    auto colour = [&](QTreeWidgetItem* it) {
        const QColor c = it->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
        return c.red() > 200 && c.blue() < 60 ? QColor(Qt::red) : c.blue() > 200 && c.red() < 60 ? QColor(Qt::blue) : c;
    };
    EXPECT_EQ(colour(tree->topLevelItem(0)->child(0)), QColor(Qt::red));
    tv.selectitem(leaf);   // the selected picture while it is selected
    EXPECT_EQ(colour(tree->topLevelItem(0)->child(0)), QColor(Qt::blue));
    tv.selectitem(lone);
    EXPECT_EQ(colour(tree->topLevelItem(0)->child(0)), QColor(Qt::red));

    tv.expanditem(root);
    tv.collapseitem(root);
    EXPECT_FALSE(tv.isexpanded(root));
    EXPECT_EQ(collapsed, std::vector<long>{root});
    rt::close(f);
    rt::setInstallDir("");
}

} // namespace

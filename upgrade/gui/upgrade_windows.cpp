#include "upgrade/gui/upgrade_windows.h"

#include "runtime/dwdef.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "upgrade/clock.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace upgrade {

namespace {

int px(double units) { return int(rt::unitsToPixelsX(units) + 0.5); }
int py(double units) { return int(rt::unitsToPixelsY(units) + 0.5); }

QString imagePath(const char* name)
{
    return QString::fromStdString(rt::installDir() + "/image/") + QString::fromUtf8(name);
}

QLabel* picture(QWidget* parent, const char* file, int x, int y, int w, int h)
{
    auto* label = new QLabel(parent);
    label->setGeometry(px(x), py(y), px(w), py(h));
    label->setPixmap(QPixmap(imagePath(file)));   // a missing picture leaves it empty
    label->setScaledContents(true);
    return label;
}

std::function<bool()>& trayAvailable()
{
    static std::function<bool()> available;
    return available;
}

constexpr int kSlideMs = 2000;
constexpr int kStandMs = 6000;

} // namespace

// ------------------------------------------------------------------ w_popup

w_popup::w_popup(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setModal(true);
    setFixedSize(px(1399), py(904));
    picture(this, "p_Kavrodin安装提示.jpg", 0, 0, 1371, 880);
}

QPoint w_popup::restingPlace() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {area.right() + 1 - width(), area.bottom() + 1 - height()};
}

void w_popup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const QPoint rest = restingPlace();
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(scaledMs(kSlideMs));
    slide->setStartValue(QPoint(rest.x(), rest.y() + height()));
    slide->setEndValue(rest);
    connect(slide, &QPropertyAnimation::finished, this,
            [this] { QTimer::singleShot(scaledMs(kStandMs), this, [this] { close(); }); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void w_popup::done(int r)
{
    if (closing_ || !isVisible()) {
        QDialog::done(r);
        return;
    }
    closing_ = true;
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(scaledMs(kSlideMs));
    slide->setStartValue(pos());
    slide->setEndValue(QPoint(pos().x(), pos().y() + height()));
    connect(slide, &QPropertyAnimation::finished, this, [this, r] { QDialog::done(r); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// ------------------------------------------------------------------- w_tips

// The tip comes up while the invoicing frame's windows stand on top of the
// desktop: it stands there too, or the upgrade would wait behind them.
w_tips::w_tips(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    setFixedSize(px(1838), py(888));
    picture(this, "p_Kavrodin升级提示.jpg", 0, 0, 1829, 880);
    auto button = [this](const char* name, const char* file, int x, const char* text, const char* answer) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setGeometry(px(x), py(580), px(389), py(112));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setAccessibleName(QString::fromUtf8(text));
        // Without its picture the button still says what it does.
        const QPixmap face(imagePath(file));
        if (face.isNull()) {
            b->setText(QString::fromUtf8(text));
        } else {
            b->setFlat(true);
            b->setIcon(QIcon(face));
            b->setIconSize(b->size());
        }
        connect(b, &QPushButton::clicked, this, [this, answer] {
            answer_ = answer;
            accept();
        });
        return b;
    };
    p_ok = button("p_ok", "p_Kavrodin升级提示_升级1.jpg", 325, "升级", "1");
    p_cancel = button("p_cancel", "p_Kavrodin升级提示_取消1.jpg", 1125, "取消", "0");
}

// ---------------------------------------------------------------- w_systray

w_systray::w_systray() = default;

w_systray::~w_systray() { wf_removefromtray(); }

std::string w_systray::cutTip(const std::string& tips)
{
    return rt::lefta(tips, 63);   // GBK bytes, never half a character
}

void w_systray::setTrayAvailable(std::function<bool()> available) { trayAvailable() = std::move(available); }

int w_systray::wf_addtotray(const std::string& as_icon, const std::string& as_tips, QMenu* menu)
{
    const QIcon icon(QString::fromStdString(as_icon));
    if (as_icon.empty() || icon.isNull() || icon.availableSizes().isEmpty()) {
        rt::messagebox("错误信息", "图标装载失败！", rt::Icon::StopSign, rt::Buttons::OK);
        return -1;
    }
    // A desktop without a tray takes no icon: like a refused add, that is
    // no error to report, and the program goes on without its icon.
    const bool available = trayAvailable() ? trayAvailable()() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!available)
        return 1;
    tray_ = std::make_unique<QSystemTrayIcon>(icon);
    tray_->setToolTip(QString::fromStdString(cutTip(as_tips)));
    tray_->setContextMenu(menu);
    tray_->show();
    return 1;
}

void w_systray::wf_removefromtray()
{
    if (tray_)
        tray_->hide();
    tray_.reset();
}

// ------------------------------------------------------------------- w_main

m_popup::m_popup()
    : m_ancestor("m_popup"),
      m_item(addItem("m_item", "系统")),
      m_恢复r(m_item.addItem("m_恢复r", "恢复(&R)")),
      m_计算器c(m_item.addItem("m_计算器c", "计算器(&C)")),
      m_关于a(m_item.addItem("m_关于a", "关于(&A)")),
      m_separator(m_item.addItem("m_-", "-")),
      m_退出x(m_item.addItem("m_退出x", "退出(&X)"))
{
    for (rt::MenuItem* i : {&m_item, &m_恢复r, &m_计算器c, &m_关于a, &m_separator, &m_退出x}) i->setStyle(style());
}

w_main::w_main(std::string icon, std::string tips)
    : icon_(std::move(icon)), tips_(std::move(tips)), menu_(std::make_unique<m_popup>())
{
    setWindowTitle("发票Kavrodin");
    resize(px(1806), py(1256));
    setMenuBar(menu_->menuBar(this));
    menu_->m_恢复r.onClicked = [this] { return restore(), 0L; };
    menu_->m_计算器c.onClicked = [this] { return calculator(), 0L; };
    menu_->m_关于a.onClicked = [this] { return about(), 0L; };
    menu_->m_退出x.onClicked = [this] { return close(), 0L; };
    actionRestore = menu_->m_恢复r.action();
    actionCalculator = menu_->m_计算器c.action();
    actionAbout = menu_->m_关于a.action();
    actionExit = menu_->m_退出x.action();
}

w_main::~w_main() = default;

void w_main::ue_open()
{
    systray_ = std::make_unique<w_systray>();
    // Running without an icon in the tray (none loaded, or no tray to take
    // it), the frame with its menu is the one window shown: an empty tray
    // window would offer no way to the commands.
    systray_->wf_addtotray(icon_, tips_, menu_->m_item.submenu());
    if (!iconInTray())
        show();
    update_ = std::make_unique<w_update>();
    update_->ole_internet.openPopup = [this] { restore(); };
    update_->ole_internet.openTips = [this] {
        w_tips tips(this);
        tips.exec();
        return tips.answer();
    };
    update_->closePopup = [this] {
        if (popup_)
            popup_->done(0);
    };
    if (prepareUpdate)
        prepareUpdate(*update_);
    // An install that a crash cut short is undone before the check may touch the installation.
    std::string why;
    if (!update_->ole_internet.undoInterruptedInstall(&why)) {
        const std::string kept = update_->ole_internet.workPath(uo_internet::kInstallFolder);
        rt::messagebox("错误信息",
                       "上次升级被中断，被替换的文件未能全部恢复（" + why + "）。原文件仍在" + kept
                           + "中，下次启动时将再次恢复。",
                       rt::Icon::StopSign, rt::Buttons::OK);
    }
    running_ = true;
    update_->ue_open();
    running_ = false;
    update_.reset();
    if (closeAfterRun_)
        close();
}

void w_main::restore()
{
    w_popup popup(this);
    popup_ = &popup;
    popup.exec();
}

void w_main::calculator()
{
    const std::string program = rt::trim(update_ ? update_->ole_internet.invo_profile.of_profilestring(
                                                       "ini/config.ini", "UPGRADE", "Calculator", "calc.exe")
                                                 : nvo_profile().of_profilestring("ini/config.ini", "UPGRADE",
                                                                                  "Calculator", "calc.exe"));
    if (!program.empty())
        rt::startProgram(program, {});   // a missing calculator shows nothing
}

void w_main::about() { rt::messagebox("关于", "系统升级", rt::Icon::Information, rt::Buttons::OK); }

void w_main::closeEvent(QCloseEvent* e)
{
    if (popup_)
        popup_->done(0);
    if (running_) {
        // The check is inside a pause or a notice: it ends with them, and the
        // frame closes as soon as it has.
        closeAfterRun_ = true;
        if (update_)
            update_->ole_internet.stopRequested = true;
        e->ignore();
        hide();
        return;
    }
    if (systray_)
        systray_->wf_removefromtray();
    e->accept();
    if (quitOnClose)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace upgrade

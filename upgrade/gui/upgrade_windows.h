#pragma once
// The upgrade program's windows: the notice w_popup, the upgrade tip w_tips,
// the tray w_systray and the frame w_main with its menu m_popup.
#include "base/m_ancestor.h"
#include "upgrade/upgrade_check.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QPropertyAnimation;
class QSystemTrayIcon;

namespace upgrade {

// Slides up into the bottom-right corner of the screen's available area,
// stays on top for 6 seconds and slides down again (durations through the
// clock seam). exec() returns when it has gone.
class w_popup : public QDialog {
public:
    explicit w_popup(QWidget* parent = nullptr);
    // Where it stands while shown: flush with the available area's corner.
    QPoint restingPlace() const;
    void done(int r) override;

private:
    void showEvent(QShowEvent* e) override;
    bool closing_ = false;
};

// The upgrade tip: answers "1" for p_ok, "0" for p_cancel, "" otherwise.
class w_tips : public QDialog {
public:
    explicit w_tips(QWidget* parent = nullptr);
    const std::string& answer() const { return answer_; }
    QWidget* p_ok = nullptr;
    QWidget* p_cancel = nullptr;

private:
    std::string answer_;
};

// The tray icon with its tip text.
class w_systray {
public:
    w_systray();
    ~w_systray();
    // 1 when the icon was loaded (and put in the tray when the desktop has
    // one), -1 after "图标装载失败！" when the file gave no icon. The menu,
    // when given, pops up from the icon.
    int wf_addtotray(const std::string& as_icon, const std::string& as_tips, QMenu* menu = nullptr);
    // Whether the desktop has a tray (tests set their own answer; null puts
    // the desktop's back).
    static void setTrayAvailable(std::function<bool()> available);
    void wf_removefromtray();
    QSystemTrayIcon* tray() const { return tray_.get(); }
    // The tip as the tray holds it: at most 63 GBK bytes.
    static std::string cutTip(const std::string& tips);

private:
    std::unique_ptr<QSystemTrayIcon> tray_;
};

// The frame's menu bar: the one title "系统" over the program's commands.
// The menu, the title and every entry carry the same drawing settings, the
// menus' common ones (Tahoma 8 points, the desktop's menu colours, the title
// band and the silver picture band as gradients).
class m_popup : public m_ancestor {
public:
    m_popup();
    rt::MenuItem& m_item;
    rt::MenuItem& m_恢复r;
    rt::MenuItem& m_计算器c;
    rt::MenuItem& m_关于a;
    rt::MenuItem& m_separator;
    rt::MenuItem& m_退出x;
};

class w_main : public QMainWindow {
public:
    // icon and tips: gs_oldicon and gs_tips of the program's start.
    w_main(std::string icon, std::string tips);
    ~w_main() override;

    // Start-up: the tray, the undoing of an install a crash cut short, then the daily check.
    void ue_open();
    // The menu's entries.
    void restore();       // 恢复(&R)
    void calculator();    // 计算器(&C)
    void about();         // 关于(&A)

    m_popup* menu() const { return menu_.get(); }
    QAction* actionRestore = nullptr;
    QAction* actionCalculator = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionExit = nullptr;
    w_systray* systray() const { return systray_.get(); }
    // Whether the icon stands in the tray. When it does not, the frame is
    // shown in its place, so that the program's commands stay in reach.
    bool iconInTray() const { return systray_ && systray_->tray(); }
    w_update* update() const { return update_.get(); }
    // For tests: the check's transfer object is set up before it runs.
    std::function<void(w_update&)> prepareUpdate;
    // The program ends with its frame.
    bool quitOnClose = false;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::string icon_, tips_;
    std::unique_ptr<m_popup> menu_;
    std::unique_ptr<w_systray> systray_;
    std::unique_ptr<w_update> update_;
    QPointer<w_popup> popup_;
    bool running_ = false;
    bool closeAfterRun_ = false;
};

} // namespace upgrade

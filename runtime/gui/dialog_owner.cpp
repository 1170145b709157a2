#include "runtime/gui/dialog_owner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace rt {

namespace {

// Windows a dialog may stand in front of: shown top-level windows, not the
// pop-ups, tool tips and splash screens that come and go by themselves.
bool canOwn(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The program's windows in the order they were last active, the latest last.
std::vector<QPointer<QWidget>>& activated()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

class ActivationFollower : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
                auto& list = activated();
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [w](const QPointer<QWidget>& p) { return !p || p == w; }),
                           list.end());
                list.emplace_back(w);
            }
        }
        return false;
    }
};

bool anyShownOnTop(const QWidget& except)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &except && canOwn(w) && (w->windowFlags() & Qt::WindowStaysOnTopHint)) return true;
    return false;
}

} // namespace

void followActiveWindows()
{
    static QPointer<QObject> follower;
    if (follower || !qApp) return;
    follower = new ActivationFollower;
    follower->setParent(qApp);
    qApp->installEventFilter(follower);
}

QWidget* dialogOwner(QWidget* asking)
{
    if (asking) return asking->window();
    if (QWidget* modal = QApplication::activeModalWidget(); canOwn(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); canOwn(active)) return active;
    const auto& list = activated();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (canOwn(*it)) return *it;
    return nullptr;
}

void standInFrontOf(QWidget& dialog, QWidget* owner)
{
    QWidget* parent = owner ? owner->window() : nullptr;
    if (parent == &dialog) parent = nullptr;
    const bool onTop = (dialog.windowFlags() & Qt::WindowStaysOnTopHint) ||
                       (parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint)) || anyShownOnTop(dialog);
    Qt::WindowFlags flags = dialog.windowFlags();
    if (onTop) flags |= Qt::WindowStaysOnTopHint;
    // The flags go with the parent: a dialog given a parent alone would turn
    // into a child widget inside it.
    if (dialog.parentWidget() != parent || flags != dialog.windowFlags()) dialog.setParent(parent, flags);
}

} // namespace rt

#include "runtime/gui/window.h"

#include "runtime/text.h"

#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/menu.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/units.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QResizeEvent>

#include <cmath>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace rt {

// The top-level widget of a window; a close from the title bar goes through
// the window's closequery like any other close.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window& w) : QWidget(nullptr, Qt::Window), window_(w) {}
protected:
    // Enter and Esc that no control took press the window's default and
    // cancel buttons.
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const bool escape = e->key() == Qt::Key_Escape;
        if (enter || escape) {
            for (Control* c : window_.controls()) {
                auto* b = dynamic_cast<CommandButton*>(c);
                if (!b || !b->visible() || !b->enabled()) continue;
                if ((enter && b->isDefault()) || (escape && b->isCancel())) {
                    b->clicked();
                    return;
                }
            }
        }
        QWidget::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        const int w = static_cast<int>(std::lround(pixelsToUnitsX(e->size().width())));
        const int h = static_cast<int>(std::lround(pixelsToUnitsY(e->size().height() - window_.clientTop())));
        window_.placeBars();
        window_.trigger(window_.name(), "resize", [&] { window_.resize(w, h); });
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (window_.closing_ || !window_.open_) {
            e->accept();
            return;
        }
        e->ignore();
        window_.doClose(true);
    }
private:
    friend Window* windowOf(QWidget*);
    Window& window_;
};

Window* Object::enclosingWindow()
{
    for (Object* o = this; o; o = o->owner())
        if (o->isWindow()) return static_cast<Window*>(o);
    return nullptr;
}

Message& message()
{
    static Message m;
    return m;
}

std::string Message::stringParm() const
{
    if (auto* s = std::any_cast<std::string>(&parm)) return *s;
    if (auto* c = std::any_cast<const char*>(&parm)) return *c;
    return {};
}

double Message::doubleParm() const
{
    if (auto* d = std::any_cast<double>(&parm)) return *d;
    if (auto* i = std::any_cast<int>(&parm)) return *i;
    if (auto* l = std::any_cast<long>(&parm)) return static_cast<double>(*l);
    return 0;
}

Window::Window(std::string className) : Object(std::move(className), nullptr)
{
    ensureApplication();
    widget_ = std::make_unique<WindowWidget>(*this);
    widget_->setWindowTitle("Untitled");
    widget_->setObjectName(QString::fromStdString(name()));
    setSize(width_, height_);
}

Window::~Window()
{
    alive_.reset();
    // User objects and controls die with the window; detach them first so that
    // they do not unregister from a half-destroyed window.
    // One at a time, from the last: a destructor may close others.
    while (!userObjects_.empty()) {
        std::unique_ptr<UserObject> closing = std::move(userObjects_.back());
        userObjects_.pop_back();
        closing.reset();
    }
    controls_.clear();
    if (modalLoop_) modalLoop_->quit();
}

QWidget* Window::widget() const { return widget_.get(); }

void Window::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
    const QRect r = layoutToScreen(0, 0, width, height);
    const QSize size(r.width(), r.height() + clientTop());
    if (!resizable_) widget_->setFixedSize(size);
    else widget_->resize(size);
}

int Window::clientWidth() const { return static_cast<int>(std::lround(pixelsToUnitsX(widget_->width()))); }

int Window::clientHeight() const
{
    return static_cast<int>(std::lround(pixelsToUnitsY(widget_->height() - clientTop())));
}

int Window::clientTop() const
{
    return (menuBar_ ? std::max(1, menuBar_->sizeHint().height()) : 0) + (toolBar_ ? std::max(1, toolBar_->sizeHint().height()) : 0);
}

void Window::placeBars()
{
    const int menuHeight = menuBar_ ? std::max(1, menuBar_->sizeHint().height()) : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, widget_->width(), menuHeight);
    if (toolBar_) toolBar_->setGeometry(0, menuHeight, widget_->width(), std::max(1, toolBar_->sizeHint().height()));
}

int Window::changemenu(Menu* menu)
{
    if (menuBar_) {
        // The actions belong to the menu; the old bar only lets go of them.
        for (QAction* a : menuBar_->actions()) menuBar_->removeAction(a);
        delete menuBar_;
        menuBar_ = nullptr;
    }
    delete toolBar_;   // its buttons belong to the menu's items
    toolBar_ = nullptr;
    menu_ = menu;
    if (menu_) {
        menuBar_ = menu_->menuBar(widget_.get());
        menuBar_->show();
        toolBar_ = menu_->toolBar(widget_.get());
        if (toolBar_) toolBar_->show();
        placeBars();
    }
    // The client area moved: the window grows (or shrinks) by the bar and
    // every control directly on it follows.
    setSize(width_, height_);
    for (Control* c : controls_)
        if (c->owner() == this) c->applyGeometry();
    return 1;
}

void Window::move(int x, int y)
{
    moved_ = true;
    centered_ = false;
    const QRect r = layoutToScreen(x, y, 0, 0);
    widget_->move(r.topLeft());
}

void Window::setTitle(const std::string& title) { widget_->setWindowTitle(QString::fromStdString(title)); }
std::string Window::title() const { return widget_->windowTitle().toStdString(); }
void Window::setBare()
{
    setTitle("");
    setTitleBar(false);
    setControlMenu(false);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
}

void Window::setTitleBar(bool on) { titleBar_ = on; applyFlags(); }
void Window::setControlMenu(bool on) { controlMenu_ = on; applyFlags(); }
void makeFixedResponseWindow(Window& w, int width, int height)
{
    w.setWindowType(WindowType::Response);
    w.setSize(width, height);
    w.setMinBox(false);
    w.setMaxBox(false);
    w.setResizable(false);
}

void Window::setMinBox(bool on) { minBox_ = on; applyFlags(); }
void Window::setMaxBox(bool on) { maxBox_ = on; applyFlags(); }
void Window::setResizable(bool on) { resizable_ = on; applyFlags(); }

void Window::setBackColor(unsigned rgb)
{
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

void Window::setTopmost(bool on)
{
    topmost_ = on;
    applyFlags();
}

void Window::applyFlags()
{
    const bool wasVisible = widget_->isVisible();
    Qt::WindowFlags f = type_ == WindowType::Response ? Qt::Dialog : Qt::Window;
    if (!titleBar_) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlMenu_) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minBox_) f |= Qt::WindowMinimizeButtonHint;
        if (maxBox_) f |= Qt::WindowMaximizeButtonHint;
    }
    if (topmost_) f |= Qt::WindowStaysOnTopHint;
    widget_->setWindowFlags(f);
    if (!resizable_) {
        widget_->setFixedSize(widget_->size());
    } else {
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Changing flags hides a shown widget; keep it where it was.
    if (wasVisible) widget_->show();
}

bool Window::visible() const { return widget_->isVisible(); }

void Window::setWindowState(WindowState s)
{
    Qt::WindowStates q = widget_->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (s == WindowState::Maximized) q |= Qt::WindowMaximized;
    if (s == WindowState::Minimized) q |= Qt::WindowMinimized;
    widget_->setWindowState(q);
}

WindowState Window::windowState() const
{
    const Qt::WindowStates q = widget_->windowState();
    if (q & Qt::WindowMinimized) return WindowState::Minimized;
    if (q & Qt::WindowMaximized) return WindowState::Maximized;
    return WindowState::Normal;
}

void Window::show()
{
    hiddenByCode_ = false;
    if (open_) widget_->show();
}

void Window::hide()
{
    hiddenByCode_ = true;
    widget_->hide();
}

void Window::post(const std::string& event, std::function<void()> handler)
{
    rt::post(std::move(handler), name(), name(), event, alive_);
}

bool Window::trigger(const std::string& object, const std::string& event, const std::function<void()>& handler)
{
    return runGuarded(name(), object, event, handler);
}

void Window::registerControl(Control* c) { controls_.push_back(c); }

void Window::unregisterControl(Control* c)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

Control* Window::control(const std::string& n) const
{
    for (Control* c : controls_)
        if (c->name() == n) return c;
    return nullptr;
}

void Window::applyTabOrder()
{
    std::vector<Control*> seq;
    for (Control* c : controls_)
        if (c->tabOrder() > 0) seq.push_back(c);
    std::stable_sort(seq.begin(), seq.end(), [](Control* a, Control* b) { return a->tabOrder() < b->tabOrder(); });
    for (size_t i = 1; i < seq.size(); ++i) QWidget::setTabOrder(seq[i - 1]->widget(), seq[i]->widget());
}

int Window::doOpen(std::any parm, Window* parent)
{
    if (open_) {
        // Opening an open window brings it to the front, as the run time does.
        widget_->raise();
        return 1;
    }
    parent_ = parent;
    parm_ = parm;
    message().parm = std::move(parm);
    hiddenByCode_ = false;
    closing_ = false;
    open_ = true;
    applyFlags();
    if (type_ == WindowType::Response) widget_->setWindowModality(Qt::ApplicationModal);
    applyTabOrder();
    if (centered_ && !moved_) {
        QRect area;
        if (parent_ && parent_->widget()->isVisible()) area = parent_->widget()->frameGeometry();
        else if (auto* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
        if (area.isValid()) {
            QRect g = widget_->frameGeometry();
            g.moveCenter(area.center());
            widget_->move(g.topLeft());
        }
    }
    const bool ok = trigger(name(), "open", [this] { open(); });
    (void)ok;
    if (!open_) return 1;   // the open event closed the window again
    if (!hiddenByCode_) widget_->show();
    if (hidesOpener_ && parent_ && parent_->visible()) {
        parent_->hide();
        openerHidden_ = true;
    }
    if (type_ == WindowType::Response) {
        QEventLoop loop;
        modalLoop_ = &loop;
        std::weak_ptr<int> alive = alive_;
        loop.exec(QEventLoop::DialogExec);
        if (!alive.expired()) modalLoop_ = nullptr;
    }
    return 1;
}

void Window::wipeParm()
{
    for (std::any* a : {&parm_, &message().parm}) {
        if (auto* text = std::any_cast<std::string>(a))
            wipeText(*text);
        a->reset();
    }
}

int Window::doClose(bool /*fromUser*/)
{
    if (!open_ || closing_) return -1;
    long refuse = 0;
    trigger(name(), "closequery", [this, &refuse] { refuse = closequery(); });
    if (refuse == 1) return -1;
    closing_ = true;
    trigger(name(), "close", [this] { close(); });
    open_ = false;
    if (timer_) timer_->stop();
    widget_->hide();
    closing_ = false;
    if (openerHidden_ && parent_ && parent_->isOpen()) parent_->show();
    openerHidden_ = false;
    if (modalLoop_) modalLoop_->quit();
    return 1;
}

int Window::settimer(double seconds)
{
    if (seconds < 0) return -1;
    if (seconds == 0) {
        if (timer_) timer_->stop();
        return 1;
    }
    if (!timer_) {
        timer_ = new QTimer(widget_.get());
        QObject::connect(timer_, &QTimer::timeout, widget_.get(), [this] {
            if (open_) trigger(name(), "timer", [this] { timer(); });
        });
    }
    timer_->start(static_cast<int>(seconds * 1000));
    return 1;
}

void yield()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int open(Window& w, Window* parent) { return w.doOpen({}, parent); }
int openwithparm(Window& w, std::any parm, Window* parent) { return w.doOpen(std::move(parm), parent); }
int close(Window& w) { return w.doClose(false); }

int closewithreturn(Window& w, std::any value)
{
    if (!w.isOpen()) return -1;
    std::any previous = message().returnValue;
    message().returnValue = std::move(value);
    const int rc = w.doClose(false);
    if (rc != 1) message().returnValue = std::move(previous);
    return rc;
}

// --- windows by class name -------------------------------------------------------

namespace {
// Windows live on the GUI thread, and so does the table that makes them.
std::map<std::string, WindowFactory>& windowClasses()
{
    static std::map<std::string, WindowFactory> m;
    return m;
}
} // namespace

void registerWindowClass(const std::string& className, WindowFactory factory)
{
    windowClasses()[className] = std::move(factory);
}

void unregisterWindowClass(const std::string& className) { windowClasses().erase(className); }

bool windowClassExists(const std::string& className)
{
    return !className.empty() && windowClasses().count(className) != 0;
}

std::unique_ptr<Window> createWindow(const std::string& className)
{
    auto it = windowClasses().find(className);
    if (it == windowClasses().end()) return nullptr;
    // A copy: the window made may register or unregister others.
    WindowFactory f = it->second;
    return f ? f() : nullptr;
}

std::vector<std::string> windowClassNames()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : windowClasses()) names.push_back(name);
    return names;
}

Window* windowOf(QWidget* widget)
{
    auto* w = dynamic_cast<WindowWidget*>(widget);
    return w ? &w->window_ : nullptr;
}

// --- user objects by class name -------------------------------------------------

namespace {
std::map<std::string, UserObjectFactory>& userObjectClasses()
{
    static std::map<std::string, UserObjectFactory> m;
    return m;
}
} // namespace

void registerUserObjectClass(const std::string& className, UserObjectFactory factory)
{
    userObjectClasses()[className] = std::move(factory);
}

bool userObjectClassExists(const std::string& className)
{
    return !className.empty() && userObjectClasses().count(className) > 0;
}

UserObject* Window::openuserobject(const std::string& className, const std::string& parm)
{
    auto it = userObjectClasses().find(className);
    if (className.empty() || it == userObjectClasses().end()) return nullptr;
    std::unique_ptr<UserObject> uo = it->second(*this);
    if (!uo) return nullptr;
    uo->setClassName(className);
    uo->setParm(parm);
    uo->setPosition(0, 0);
    UserObject* raw = uo.get();
    userObjects_.push_back(std::move(uo));
    return raw;
}

int Window::closeuserobject(UserObject* uo)
{
    auto it = std::find_if(userObjects_.begin(), userObjects_.end(),
                           [uo](const std::unique_ptr<UserObject>& p) { return p.get() == uo; });
    if (it == userObjects_.end()) return -1;
    // A holder's destructor closes the objects it holds, which are user
    // objects of this window too: the list must be whole before it runs.
    std::unique_ptr<UserObject> closing = std::move(*it);
    userObjects_.erase(it);
    closing.reset();
    return 1;
}

// --- pointer ----------------------------------------------------------------------

Pointer setpointer(Pointer p)
{
    static Pointer current = Pointer::Arrow;
    const Pointer previous = current;
    if (p == current) return previous;
    if (QGuiApplication::instance()) {
        if (p == Pointer::HourGlass) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else QGuiApplication::restoreOverrideCursor();
    }
    current = p;
    return previous;
}

} // namespace rt

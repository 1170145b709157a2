#pragma once
// Windows of the run time over Qt Widgets.
//
// A window is a C++ class: its events (`open`, `ue_open`, `closequery`,
// `close`) and functions are ordinary virtual methods that tests call
// directly; the QWidget is bound to it and shows its controls. The run time's
// global window functions are the free functions `open`, `openwithparm`,
// `close` and `closewithreturn` below (inside a window's own methods call
// them qualified, `rt::close(*this)`, because the `close` event hides them).
#include "runtime/gui/fonts.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QEventLoop;
class QMenuBar;
class QToolBar;

namespace rt {

class Control;
class Menu;
class UserObject;
class WindowWidget;

// Any object of a window's tree: windows, controls, user objects.
class Object {
public:
    explicit Object(std::string name, Object* owner) : name_(std::move(name)), owner_(owner) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::string& name() const { return name_; }
    Object* owner() const { return owner_; }
    virtual bool isWindow() const { return false; }
    virtual QWidget* widget() const = 0;
    // The window this object lies in (itself for a window); nullptr when none.
    class Window* enclosingWindow();
protected:
    void setOwner(Object* o) { owner_ = o; }
private:
    std::string name_;
    Object* owner_;
};

enum class WindowType { Main, Child, Popup, Response };
enum class WindowState { Normal, Maximized, Minimized };

// The message object: the parameter of the last openwithparm and the value of
// the last closewithreturn.
struct Message {
    std::any parm;
    std::any returnValue;
    std::string stringParm() const;     // text parameter or "" when another kind
    double doubleParm() const;          // number parameter or 0
};
Message& message();

class Window : public Object {
public:
    explicit Window(std::string className);
    ~Window() override;

    bool isWindow() const override { return true; }
    QWidget* widget() const override;
    const std::string& className() const { return name(); }

    // --- definition (descendants set these in their constructors) ----------
    void setWindowType(WindowType t) { type_ = t; }
    WindowType windowType() const { return type_; }
    void setSize(int width, int height);        // layout units
    int width() const { return width_; }
    int height() const { return height_; }
    // The client area's size now (below any menu bar and toolbar), however it
    // came about: the user, the window manager or setSize.
    int clientWidth() const;
    int clientHeight() const;
    void move(int x, int y);                    // layout units; cancels centring
    void setTitle(const std::string& title);
    std::string title() const;
    void setTitleBar(bool on);
    void setControlMenu(bool on);
    void setMinBox(bool on);
    void setMaxBox(bool on);
    void setResizable(bool on);
    void setCentered(bool on) { centered_ = on; }
    // A window drawn as its own picture: empty title, no title bar, control
    // menu or min/max boxes, fixed size.
    void setBare();
    void setBackColor(unsigned rgb);            // 0xRRGGBB
    // Topmost band: stays above windows that are not topmost.
    void setTopmost(bool on);
    bool topmost() const { return topmost_; }
    // While this window is open its opener is hidden; it shows again when
    // this window closes.
    void setHidesOpener(bool on) { hidesOpener_ = on; }

    // --- menu bar -----------------------------------------------------------
    // Shows `menu` as the window's menu bar, replacing the one shown before;
    // nullptr takes the bar away. The bar sits above the client area: the
    // controls keep their layout positions below it and the window grows by
    // the bar's height. The menu must outlive the window or be changed first.
    // 1 always (the run time's changemenu).
    int changemenu(Menu* menu);
    Menu* menuid() const { return menu_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // The toolbar built from the menu's toolbar items, under the menu bar
    // (nullptr when the menu marks none).
    QToolBar* toolBar() const { return toolBar_; }
    // Pixels the menu bar and toolbar take above the client area.
    int clientTop() const;

    // --- state --------------------------------------------------------------
    bool isOpen() const { return open_; }
    bool visible() const;
    void show();
    void hide();
    Window* parentWindow() const { return parent_; }
    // Maximised over the screen's work area, minimised or normal; a hidden
    // window takes the state when it shows.
    void setWindowState(WindowState s);
    WindowState windowState() const;
    // Parameter of the openwithparm that opened this window.
    const std::any& parm() const { return parm_; }
    // For a parameter that carries a secret: overwrites its text, here and
    // in the message object, and lets both go.
    void wipeParm();

    // --- events -------------------------------------------------------------
    virtual long open() { return 0; }
    virtual void ue_open() {}
    virtual long closequery() { return 0; }    // 1 refuses to close
    virtual long close() { return 0; }
    // Raised when the window's size changes (by the user or the code), with
    // the new client size in layout units.
    virtual long resize(int /*newwidth*/, int /*newheight*/) { return 0; }
    // Raised every `interval` seconds after settimer (while the window is open).
    virtual void timer() {}
    // Starts (seconds > 0) or stops (0) the window's timer. 1 or -1.
    int settimer(double seconds);

    // Queues a handler of this window behind the current one (`post`); it is
    // dropped when the window is destroyed before it runs.
    void post(const std::string& event, std::function<void()> handler);
    void postUeOpen() { post("ue_open", [this] { ue_open(); }); }
    // Runs one handler of this window at once under the error guard.
    bool trigger(const std::string& object, const std::string& event, const std::function<void()>& handler);

    // --- controls and user objects ------------------------------------------
    void registerControl(Control* c);
    void unregisterControl(Control* c);
    const std::vector<Control*>& controls() const { return controls_; }
    Control* control(const std::string& name) const;
    // Opens a user object of a registered class inside this window, invisible
    // is up to the caller; nullptr when the class is unknown.
    UserObject* openuserobject(const std::string& className, const std::string& parm);
    int closeuserobject(UserObject* uo);        // 1 closed, -1 not one of ours
    const std::vector<std::unique_ptr<UserObject>>& userObjects() const { return userObjects_; }

private:
    friend int open(Window&, Window*);
    friend int openwithparm(Window&, std::any, Window*);
    friend int close(Window&);
    friend int closewithreturn(Window&, std::any);
    friend class WindowWidget;
    int doOpen(std::any parm, Window* parent);
    int doClose(bool fromUser);
    void applyTabOrder();
    void applyFlags();
    void placeBars();

    WindowType type_ = WindowType::Main;
    std::unique_ptr<WindowWidget> widget_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Control*> controls_;
    std::vector<std::unique_ptr<UserObject>> userObjects_;
    Window* parent_ = nullptr;
    std::any parm_;
    QEventLoop* modalLoop_ = nullptr;
    class QTimer* timer_ = nullptr;
    Menu* menu_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    int width_ = 837, height_ = 704;
    bool centered_ = true;
    bool moved_ = false;
    bool topmost_ = false;
    bool titleBar_ = true, controlMenu_ = true, minBox_ = true, maxBox_ = true, resizable_ = true;
    bool open_ = false;
    bool hiddenByCode_ = false;
    bool closing_ = false;
    bool hidesOpener_ = false;
    bool openerHidden_ = false;
};

// A modal window of fixed size (layout units) without minimise and maximise
// boxes: how the system's dialog windows are made.
void makeFixedResponseWindow(Window& w, int width, int height);

// The run time's window functions. 1 success, -1 failure.
// A response window blocks in `open` until it closes.
int open(Window& w, Window* parent = nullptr);
int openwithparm(Window& w, std::any parm, Window* parent = nullptr);
int close(Window& w);
int closewithreturn(Window& w, std::any value);

// Lets pending events run (the run time's yield).
void yield();

// The mouse pointer; setpointer answers the one shown before.
enum class Pointer { Arrow, HourGlass, Hand };
Pointer setpointer(Pointer p);

// Shows the hourglass for its lifetime and then what was shown before.
class HourGlass {
public:
    HourGlass() : previous_(setpointer(Pointer::HourGlass)) {}
    ~HourGlass() { setpointer(previous_); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
private:
    Pointer previous_;
};

// Classes of windows that can be created by name. A window's library
// registers its class; callers create windows only by a registered name, so a
// missing class is found before anything opens.
using WindowFactory = std::function<std::unique_ptr<Window>()>;
void registerWindowClass(const std::string& className, WindowFactory factory);
void unregisterWindowClass(const std::string& className);
bool windowClassExists(const std::string& className);
// A new window of the class; nullptr when none is registered.
std::unique_ptr<Window> createWindow(const std::string& className);
// The registered class names, in order.
std::vector<std::string> windowClassNames();
// The window whose top-level widget `widget` is; nullptr for any other widget.
Window* windowOf(QWidget* widget);

// Classes of user objects that can be opened by name.
using UserObjectFactory = std::function<std::unique_ptr<UserObject>(Window& owner)>;
void registerUserObjectClass(const std::string& className, UserObjectFactory factory);
bool userObjectClassExists(const std::string& className);

} // namespace rt

#pragma once
// The tooltip services of the frame's controls. One service owns at most one
// tip window, shared by every tool (control, id) it adds; resting the pointer
// on a tool's area shows its text in that window, with the window's title and
// title icon, colours and maximum width: a balloon (a rounded body with a
// stem pointing at the pointer) or a plain rectangle, as the window's look
// says. The tip goes when the pointer leaves the tool, on a press, or after a
// few seconds; a tracked tip stays where it is put until tracking ends.
//
// The two variants differ only in the settings below: who creates the window
// and with which look, whether a refused tool is reported in a message box,
// whether the caller's tool flags are kept, and whether the tip text is cut
// to a fixed number of bytes (always on a character boundary).
#include "base/nvo_ancestor.h"
#include "runtime/gui/drawn_control.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class nvo_x_tooltips : public nvo_ancestor {
public:
    struct Variant {
        bool errorBoxOnRefusal;     // "Error" box before answering -1
        bool keepsCallerFlags;      // else every tool has the flags 16
        long registerTextBytes;     // cut of a tip text when a tool is added; 0 none
        long updateTextBytes;       // cut of a tip text given to of_settiptext; 0 none
    };

    // The window's look (the tooltip styles the platform knows).
    static constexpr int tts_noprefix = 0x02;
    static constexpr int tts_balloon = 0x40;
    static constexpr int ttf_subclass = 16;
    static constexpr int wm_mousemove = 512;
    static constexpr int wm_lbuttondown = 513;

    struct Tool {
        QPointer<QWidget> widget;
        long uid = 0;
        int flags = 0;
        rt::WinRect rect;
        std::string text;
        bool tracking = false;
    };
    struct TipWindow {
        long handle = 0;
        int style = 0;
        int maxWidth = -1;          // pixels; -1 none
        QColor backColor, textColor;
        int titleIcon = 0;          // 0 none, 1 information, 2 warning, 3 error
        std::string title;
        long font = 0;
        QPoint trackPosition;
        std::vector<Tool> tools;
    };
    struct Relay {
        int message = 0;
        unsigned long wparam = 0;
        long lparam = 0;
    };

    explicit nvo_x_tooltips(Variant v);
    ~nvo_x_tooltips() override;

    long hwndtt = 0;
    long toolid = 1;

    // Adds a tool for the control's whole area (0, 0, width, height in
    // pixels); the new tool's id, or -1 when the window refuses it (no
    // window yet, or a control without a live widget).
    int of_addtool(rt::Control* object, const std::string& tiptext, int flags);
    int of_removetool(rt::Control* object, int toolid);
    // The mouse message being handled over the control, passed on so that
    // the window shows the tip under the pointer (move) or hides it (press).
    void of_relaymsg(rt::Control* object, unsigned long wparam = 0, long lparam = 0);
    void of_settiptext(rt::Control* object, long uid, const std::string& tiptext);
    void of_updatetiprect(rt::Control* object, long uid, long left, long top, long right, long bottom);
    void of_settrack(rt::Control* object, int uid, std::optional<bool> status);
    void of_settipposition(int x, int y);
    void of_setmaxwidth(long maxwidth);
    void of_settiptitle(int icon, const std::string& title);
    void of_settipbkcolor(unsigned long color);
    void of_setfont(long hfont);

    // The window's state, for its owner and for tests; nullptr while none exists.
    const TipWindow* tipWindow() const { return window_.get(); }
    const Relay& lastRelay() const { return relay_; }
    // What resting the pointer at `pos` (pixels) of `w` shows; "" when no tool covers it.
    std::string tipAt(const QWidget* w, const QPoint& pos) const;

    // The tip as it was last laid out, in the tip window's own pixels: the
    // body, the title icon and title row (empty without a title), the text
    // and, for a balloon, the point of its stem.
    struct TipLayout {
        bool balloon = false;
        QRect body, icon, title, text;
        QPoint stem;
    };
    // The window that shows the tips; nullptr until the first tip shows.
    QWidget* tipWidget() const;
    const TipLayout& tipLayout() const;

protected:
    void createWindow(int style);
    void setTextColor(unsigned long color);
    long getFont() const;
    void relay(rt::Control* object, int message, unsigned long wparam, long lparam);
    std::string cut(const std::string& text, long bytes) const;
    Tool* find(rt::Control* object, long uid);
    void setText(rt::Control* object, long uid, std::string text);
    bool tipVisible() const;

private:
    class Filter;
    class Popup;
    // Shows the text at `anchor` (screen pixels) in the window's look, for
    // the tool's widget (until the pointer leaves it) or tracked (until
    // tracking ends).
    void showTip(const std::string& text, const QPoint& anchor, QWidget* tool, bool tracked);
    void hideTip();
    Variant variant_;
    std::unique_ptr<TipWindow> window_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<Popup> popup_;
    Relay relay_;
};

// The first variant: the registration creates the window and applies the
// window-wide settings; a refused tool is reported in an "Error" box; tip
// texts are cut to their blocks (119 bytes when added, 254 when changed).
class nvo_x_tooltips1 : public nvo_x_tooltips {
public:
    nvo_x_tooltips1();
    // `tipstyle` 0 asks for a balloon, anything else (none included) a rectangular tip.
    int of_controlregister(rt::Control* controlobject, std::optional<int> tipstyle, const std::string& tip,
                           int title, const std::string& titlename, int maxwidth, unsigned long bkcolor,
                           unsigned long textcolor);
    // A further tool on the existing window; the flags argument is not read.
    int of_addtool(rt::Control* object, const std::string& tiptext, int flags);
    // The tip text as a zero-terminated text the caller keeps, taken as it is.
    void of_settiptext(rt::Control* object, long uid, const char* al_tiptext);
    using nvo_x_tooltips::of_settiptext;
    void of_settiptextcolor(unsigned long color) { setTextColor(color); }
    long of_getfont() const { return getFont(); }
};

// The second variant: the first of_addtool creates the window with the look
// of `tipstyle`; tools keep their caller's flags; tips can be hidden.
class nvo_x_tooltips2 : public nvo_x_tooltips {
public:
    static constexpr int style_normal = 0;
    static constexpr int style_balloontip = 1;
    nvo_x_tooltips2();
    std::optional<int> tipstyle = 0;
    int of_addtool(rt::Control* object, const std::string& tiptext, int flags);
    void of_hidetip(rt::Control* controlobject, unsigned long wparam = 0, long lparam = 0);
    bool of_tipvisible() const { return tipVisible(); }
};

#pragma once
// Standard controls of the run time, placed in layout units on a window or a
// user object. Each binds one Qt widget; properties are read and set in the
// run time's terms (text, x, y, width, height, visible, enabled, taborder,
// font) and events are handlers the owner sets (`onClicked`, ...), run
// under the error guard so that a failure ends in the system-error window.
#include "runtime/gui/fonts.h"
#include "runtime/gui/window.h"
#include "runtime/value.h"

#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QListWidget;
class QComboBox;

namespace rt {

enum class Alignment { Left, Center, Right };

class Control : public Object {
public:
    Control(Object& owner, std::string name, QWidget* widget);
    ~Control() override;

    QWidget* widget() const override { return widget_; }
    Window* window() { return enclosingWindow(); }

    // Position and size in layout units.
    void setPosition(int x, int y);
    void resize(int width, int height);
    void place(int x, int y, int width, int height) { setPosition(x, y); resize(width, height); }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void setVisible(bool on);
    bool visible() const { return visible_; }
    void setEnabled(bool on);
    bool enabled() const;
    // 0 keeps the control out of the Tab sequence.
    void setTabOrder(int order);
    int tabOrder() const { return tabOrder_; }
    int setFocus();
    bool hasFocus() const;
    // The mouse pointer shown over this control (the hand marks a picture
    // used as a button).
    void setPointer(Pointer p);
    Pointer pointer() const { return pointer_; }
    // Puts the control in front of its siblings.
    void bringToTop();

    void setFont(const FontSpec& f);
    const FontSpec& font() const { return font_; }
    void setTextColor(unsigned rgb);
    void setBackColor(unsigned rgb);

    virtual std::string text() const { return {}; }
    virtual void setText(const std::string&) {}

    // Events the owner handles.
    std::function<long()> onClicked;
    std::function<long()> onDoubleClicked;
    std::function<long()> onModified;      // edit text changed and committed (Enter or leaving)
    std::function<long()> onGetFocus;
    std::function<long()> onLoseFocus;
    std::function<long()> onSelectionChanged;
    // Raise `clicked` as a press of the user would (tests call it too).
    long clicked();
    long doubleclicked();

protected:
    long raise(const char* event, const std::function<long()>& h);
    // Puts the widget at the control's place and size (a kind of control
    // may show less of its layout box than the whole).
    virtual void applyGeometry();
    // Raises clicked and doubleclicked for mouse presses on `w` (a widget of
    // this control that has no such signals).
    void watchClicks(QWidget* w);
    friend class Window;   // re-places its controls when its menu bar comes or goes

private:
    QWidget* widget_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    int tabOrder_ = 0;
    Pointer pointer_ = Pointer::Arrow;
    FontSpec font_;
};

class StaticText : public Control {
public:
    StaticText(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    void setAlignment(Alignment a);
    void setBorder(bool sunken);
private:
    QLabel* label_;
};

class SingleLineEdit : public Control {
public:
    SingleLineEdit(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    void setLimit(int chars);             // 0 = no limit
    int limit() const;
    void setPassword(bool on);
    void setDisplayOnly(bool on);
    bool displayOnly() const;
    // Letters in capitals, whether typed, pasted or set (the text keeps its
    // length, so a limit still holds).
    void setUpperCase(bool on);
    // Selects `length` characters from `start` (1-based, as the run time counts).
    void selecttext(int start, int length);
    std::string selectedtext() const;
    QLineEdit* edit() const { return edit_; }
protected:
    SingleLineEdit(Object& owner, std::string name, QLineEdit* e);
private:
    QLineEdit* edit_;
    bool upperCase_ = false;
};

// A single-line edit with the run time's edit mask: '#' a digit, 'a' a letter
// or digit, 'x' any character, '!' any character shown in upper case, other
// characters stand as they are. A string mask keeps the text without the
// blanks of unfilled positions.
class EditMask : public SingleLineEdit {
public:
    // What the mask edits: a text ('#', 'a', 'x', '!'), a date or time
    // ("yyyy-mm-dd", "hh:mm:ss": the letters stand for digits and the
    // separators are filled in), or a number ("###,##0.00").
    enum class MaskType { String, Date, DateTime, Time, Number };
    EditMask(Object& owner, std::string name);
    void setMask(const std::string& mask, MaskType type = MaskType::String);
    const std::string& mask() const { return mask_; }
    MaskType maskType() const { return type_; }
    std::string text() const override;
    // The typed value in the mask's type (the run time's getdata); null when
    // it is incomplete or not a valid date or number.
    Value value() const;
    // A spin range for a date mask, given as "yyyy-mm" or "yyyy-mm-dd"
    // texts: the Up and Down keys then step the date by one month (a mask
    // without days) or one day, never leaving the range. An empty or
    // unreadable field starts from the first date of the range.
    void setSpin(const std::string& first, const std::string& last);
    // A spin range for a number in a digits mask ("####"): the Up and Down
    // keys step it by `step`, never leaving first..last; an empty or
    // unreadable field starts from `first`. Typing stays free within the mask.
    void setSpin(long first, long last, long step = 1);
    // Steps the shown date or number; false when there is no spin range.
    bool spin(int steps);
private:
    bool monthMask() const;
    void watchSpinKeys();
    std::string mask_;
    MaskType type_ = MaskType::String;
    std::optional<Date> spinFirst_, spinLast_;
    struct NumberSpin {
        long first, last, step;
    };
    std::optional<NumberSpin> numberSpin_;
    bool spinWatched_ = false;
};

// Sets a line edit up for a mask of `type`: fixed date and time positions,
// digits of a number, or the text mask's positions (every prefix accepted).
// EditMask and the edit field of a data-window column both use it.
void applyEditMask(QLineEdit* edit, const std::string& mask, EditMask::MaskType type);
// What a masked line edit holds: a date or time field without a digit is
// empty, not its separators; text and number fields are trimmed.
std::string maskedText(const QLineEdit* edit, EditMask::MaskType type);

class MultiLineEdit : public Control {
public:
    MultiLineEdit(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    void setLimit(int chars);
    void setDisplayOnly(bool on);
    // Selects `length` characters from `start` (1-based, as the run time counts).
    void selecttext(int start, int length);
    std::string selectedtext() const;
private:
    QPlainTextEdit* edit_;
    int limit_ = 0;
};

// Picture files are given as the definitions give them (".\image\x.jpg"):
// backslashes become slashes and relative names are taken from the
// installation folder.
std::string resolvePictureFile(const std::string& file);

// The command a picture of the installation stands for, read from its file
// name: what follows the last "_" (or "pb_"), without the state digit that
// ends the name and without the extension. ".\image\p_系统登录界面_确定1.jpg"
// gives "确定", "pb_开具发票2.jpg" "开具发票", "p_图标按钮_发票作废.jpg" "发票作废".
std::string pictureCommandText(const std::string& file);

class Picture : public Control {
public:
    Picture(Object& owner, std::string name);
    int setPicture(const std::string& file);   // 1, or -1 when it cannot be read
    const std::string& pictureName() const { return file_; }
    // Whether the picture named was read; false when none is named.
    bool pictureLoaded() const { return loaded_; }
    // Pixel size of the picture read (empty when none was).
    QSize pictureSize() const;
    void setOriginalSize(bool on);
    // The picture stands for a command with this text: the text is its
    // accessible name, and whenever its picture cannot be read it shows the
    // text on a raised face, so that the command never goes blank.
    void setCommandText(const std::string& text);
    const std::string& commandText() const { return command_; }
private:
    void showFace();
    QLabel* label_;
    std::string file_;
    std::string command_;
    bool originalSize_ = false;
    bool loaded_ = false;
};

class CommandButton : public Control {
public:
    CommandButton(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    // Enter anywhere in the window presses the default button (unless the
    // control with the focus takes Enter itself); Esc presses the cancel one.
    void setDefault(bool on);
    bool isDefault() const { return default_; }
    void setCancel(bool on) { cancel_ = on; }
    bool isCancel() const { return cancel_; }
protected:
    CommandButton(Object& owner, std::string name, QPushButton* b);
    QPushButton* button_;
private:
    bool default_ = false;
    bool cancel_ = false;
};

// A button with a normal and a disabled picture ("x1.jpg" and "x2.jpg").
// Its own text shows beside the picture; a picture that cannot be read gives
// way to the command's text, so the button never goes blank.
class PictureButton : public CommandButton {
public:
    PictureButton(Object& owner, std::string name);
    std::string text() const override { return text_; }
    void setText(const std::string& t) override;
    void setPictures(const std::string& normal, const std::string& disabled);
    // The two file names of a picture base name: "pb_打印.jpg" gives
    // "pb_打印1.jpg" and "pb_打印2.jpg".
    static std::pair<std::string, std::string> pictureVariants(const std::string& baseFile);
    const std::string& pictureName() const { return normal_; }
    const std::string& disabledName() const { return disabled_; }
    // Whether the picture shown now (normal or disabled) was read.
    bool pictureLoaded() const { return loaded_; }
    void setOriginalSize(bool on) { originalSize_ = on; }
    // What the button is called: its own text, else the text given here,
    // else the command its picture's name stands for (pictureCommandText).
    // It is the button's accessible name and what shows without a picture.
    void setCommandText(const std::string& text);
    std::string commandText() const;
private:
    void refreshIcon();
    std::string normal_, disabled_;
    std::string text_, command_;
    bool originalSize_ = true;
    bool loaded_ = false;
    friend class PictureButtonWatcher;
};

class CheckBox : public Control {
public:
    CheckBox(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    bool checked() const;
    void setChecked(bool on);
private:
    QCheckBox* box_;
};

class RadioButton : public Control {
public:
    RadioButton(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
    bool checked() const;
    void setChecked(bool on);
private:
    QRadioButton* button_;
};

class GroupBox : public Control {
public:
    GroupBox(Object& owner, std::string name);
    std::string text() const override;
    void setText(const std::string& t) override;
private:
    QGroupBox* box_;
};

// Items are numbered from 1 as in the run time; 0 means none.
class ListBox : public Control {
public:
    ListBox(Object& owner, std::string name);
    int additem(const std::string& item);      // the item's number
    int deleteitem(int index);                 // items left, or -1
    int reset();
    int totalitems() const;
    std::string item(int index) const;
    int selectitem(int index);                 // selected index or -1
    int selectedindex() const;
    std::string text() const override;         // the selected item
private:
    QListWidget* list_;
};

class DropDownListBox : public Control {
public:
    DropDownListBox(Object& owner, std::string name);
    int additem(const std::string& item);
    int reset();
    int totalitems() const;
    std::string item(int index) const;
    int selectitem(int index);
    int selectitem(const std::string& text, int startIndex = 0);   // index found or 0
    int finditem(const std::string& text, int startIndex = 0) const;
    int selectedindex() const;
    std::string text() const override;
    void setText(const std::string& t) override;
    void setAllowEdit(bool on);
    QComboBox* combo() const { return combo_; }
protected:
    // The height a definition gives a drop-down list box is the box with its
    // list let down: the box itself stands one line high at the top of it.
    void applyGeometry() override;
private:
    QComboBox* combo_;
};

// A line from (x1, y1) to (x2, y2) in its owner's layout units.
class Line : public Control {
public:
    Line(Object& owner, std::string name);
    void setEnds(int x1, int y1, int x2, int y2);
    void setPenWidth(int units) { penWidth_ = units; }
    int beginX() const { return x1_; }
    int beginY() const { return y1_; }
    int endX() const { return x2_; }
    int endY() const { return y2_; }
private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int penWidth_ = 1;
};

// A tree of items. Items are known by handles (> 0); 0 stands for the root.
class TreeView : public Control {
public:
    // An item as the tree keeps it. Picture numbers index the tree's picture
    // list from 1 (0: none); `children` shows the expand button even while
    // no item stands below.
    struct Item {
        std::string label;
        std::string data;
        int level = 0;
        int pictureIndex = 0;
        int selectedPictureIndex = 0;
        bool children = false;
    };

    TreeView(Object& owner, std::string name);
    ~TreeView() override;
    // Adds a picture file (relative to the installation folder) to the
    // picture list; its number, or -1 when the file cannot be read.
    int addpicture(const std::string& file);
    // The size pictures are drawn at, in pixels.
    void setPictureSize(int width, int height);
    long insertitemlast(long parent, const std::string& label, const std::string& data = {});
    long insertitemlast(long parent, const Item& item);
    // 1 with `item` filled, -1 for an unknown handle.
    int getitem(long handle, Item& item) const;
    int collapseitem(long handle);
    int deleteitem(long handle);
    int deleteallitems();
    std::string label(long handle) const;
    std::string data(long handle) const;
    int setlabel(long handle, const std::string& label);
    long parentof(long handle) const;          // 0 for a top item, -1 for an unknown handle
    std::vector<long> children(long handle) const;
    int selectitem(long handle);
    long selecteditem() const;                  // 0 when none
    int expanditem(long handle);
    bool isexpanded(long handle) const;
    // The item's state picture (a tick shown before its label); 0 none.
    int setstatepictureindex(long handle, int index);
    int statepictureindex(long handle) const;       // -1 for an unknown handle
    // A click on an item (after it is selected); the handle of the item.
    std::function<long(long handle)> onItemClicked;
    // An item closes its branch (by the user or collapseitem).
    std::function<long(long handle)> onItemCollapsing;
    // Clicks an item as the user does: selects it, then raises the click.
    long clickitem(long handle);
private:
    struct Items;
    std::unique_ptr<Items> items_;
};

// A visual user object: a panel that holds controls of its own.
class UserObject : public Control {
public:
    UserObject(Object& owner, std::string name);
    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    // Parameter the user object was opened with (openuserobjectwithparm).
    const std::string& parm() const { return parm_; }
    void setParm(std::string p) { parm_ = std::move(p); }
    // Moves the object's native widget under another object's widget; its
    // owner does not change.
    void setNativeParent(QWidget* parent);
    const std::string& className() const { return className_; }
    void setClassName(std::string c) { className_ = std::move(c); }
private:
    std::string text_;
    std::string parm_;
    std::string className_;
};

} // namespace rt

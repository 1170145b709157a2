#include "runtime/gui/controls.h"

#include "runtime/gui/runtime_error.h"
#include "runtime/gui/units.h"
#include "runtime/installation.h"

#include <algorithm>
#include <cctype>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTreeWidget>

#include <map>

namespace rt {

namespace {

QWidget* containerOf(Object& owner) { return owner.widget(); }

QColor toColor(unsigned rgb) { return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

Qt::Alignment toQt(Alignment a)
{
    switch (a) {
    case Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Paints a line between two points of the owner's layout.
class LineWidget : public QWidget {
public:
    explicit LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QPoint a, b;
    int pen = 1;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), std::max(1, pen)));
        p.drawLine(a, b);
    }
};

// Raises getfocus and losefocus of a control.
class FocusFilter : public QObject {
public:
    FocusFilter(Control& c, std::function<void(bool)> f) : QObject(c.widget()), notify_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) notify_(true);
        else if (e->type() == QEvent::FocusOut) notify_(false);
        return false;
    }
private:
    std::function<void(bool)> notify_;
};

// Emits the run time's clicked/doubleclicked for widgets without such signals.
class ClickFilter : public QObject {
public:
    explicit ClickFilter(Control& c) : QObject(c.widget()), control_(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) control_.clicked();
        else if (e->type() == QEvent::MouseButtonDblClick) control_.doubleclicked();
        return false;
    }
private:
    Control& control_;
};

} // namespace

// --- Control -------------------------------------------------------------------

Control::Control(Object& owner, std::string name, QWidget* widget)
    : Object(std::move(name), &owner), widget_(widget)
{
    widget_->setParent(containerOf(owner));
    widget_->setObjectName(QString::fromStdString(this->name()));
    widget_->show();
    if (Window* w = enclosingWindow()) w->registerControl(this);
    setFont(font_);
    widget_->installEventFilter(new FocusFilter(*this, [this](bool in) {
        if (in) raise("getfocus", onGetFocus);
        else raise("losefocus", onLoseFocus);
    }));
}

Control::~Control()
{
    if (Window* w = enclosingWindow()) w->unregisterControl(this);
    // Deleting a widget that holds the focus sends focus and editing signals;
    // nothing of this half-destroyed control may hear them.
    onClicked = onDoubleClicked = onModified = onSelectionChanged = onGetFocus = onLoseFocus = nullptr;
    QObject::disconnect(widget_, nullptr, nullptr, nullptr);
    for (QObject* o : widget_->findChildren<QObject*>()) {
        QObject::disconnect(o, nullptr, nullptr, nullptr);
        widget_->removeEventFilter(o);
    }
    delete widget_;
}

void Control::applyGeometry()
{
    QRect r = layoutToScreen(x_, y_, width_, height_);
    // Layout positions on a window count from below its menu bar.
    if (owner() && owner()->isWindow()) r.translate(0, static_cast<Window*>(owner())->clientTop());
    widget_->setGeometry(r);
}

void Control::setPosition(int x, int y)
{
    x_ = x;
    y_ = y;
    applyGeometry();
}

void Control::resize(int width, int height)
{
    width_ = width;
    height_ = height;
    applyGeometry();
}

void Control::setVisible(bool on)
{
    visible_ = on;
    widget_->setVisible(on);
}

void Control::setEnabled(bool on) { widget_->setEnabled(on); }
bool Control::enabled() const { return widget_->isEnabled(); }

void Control::setTabOrder(int order)
{
    tabOrder_ = order;
    if (widget_->focusPolicy() != Qt::NoFocus)
        widget_->setFocusPolicy(order > 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

int Control::setFocus()
{
    if (!widget_->isEnabled()) return -1;
    widget_->setFocus(Qt::OtherFocusReason);
    return 1;
}

bool Control::hasFocus() const { return widget_->hasFocus(); }

void Control::setPointer(Pointer p)
{
    pointer_ = p;
    switch (p) {
    case Pointer::Hand: widget_->setCursor(Qt::PointingHandCursor); break;
    case Pointer::HourGlass: widget_->setCursor(Qt::WaitCursor); break;
    case Pointer::Arrow: widget_->unsetCursor(); break;
    }
}

void Control::bringToTop() { widget_->raise(); }

void Control::setFont(const FontSpec& f)
{
    font_ = f;
    widget_->setFont(makeFont(f));
    // A control whose shown height follows its font takes the new height.
    applyGeometry();
}

void Control::setTextColor(unsigned rgb)
{
    QPalette p = widget_->palette();
    p.setColor(QPalette::WindowText, toColor(rgb));
    p.setColor(QPalette::Text, toColor(rgb));
    p.setColor(QPalette::ButtonText, toColor(rgb));
    widget_->setPalette(p);
}

void Control::setBackColor(unsigned rgb)
{
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, toColor(rgb));
    p.setColor(QPalette::Base, toColor(rgb));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

long Control::raise(const char* event, const std::function<long()>& h)
{
    if (!h) return 0;
    long rc = 0;
    Window* w = enclosingWindow();
    runGuarded(w ? w->name() : std::string(), name(), event, [&] { rc = h(); });
    return rc;
}

long Control::clicked() { return raise("clicked", onClicked); }
long Control::doubleclicked() { return raise("doubleclicked", onDoubleClicked); }

void Control::watchClicks(QWidget* w) { w->installEventFilter(new ClickFilter(*this)); }

// --- StaticText ----------------------------------------------------------------

StaticText::StaticText(Object& owner, std::string name)
    : Control(owner, std::move(name), new QLabel), label_(static_cast<QLabel*>(widget()))
{
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setWordWrap(true);
    watchClicks(label_);
}

std::string StaticText::text() const { return label_->text().toStdString(); }
void StaticText::setText(const std::string& t) { label_->setText(QString::fromStdString(t)); }
void StaticText::setAlignment(Alignment a) { label_->setAlignment(toQt(a)); }
void StaticText::setBorder(bool sunken) { label_->setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame); }

// --- SingleLineEdit ----------------------------------------------------------------

SingleLineEdit::SingleLineEdit(Object& owner, std::string name) : SingleLineEdit(owner, std::move(name), new QLineEdit) {}

SingleLineEdit::SingleLineEdit(Object& owner, std::string name, QLineEdit* e)
    : Control(owner, std::move(name), e), edit_(e)
{
    // The run time's modified: only when the text really changed.
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
        if (!edit_->isModified()) return;
        edit_->setModified(false);
        raise("modified", onModified);
    });
}

namespace {

// One character at a time, so that no letter becomes two ("ß").
QString capitals(QString t)
{
    for (QChar& c : t) c = c.toUpper();
    return t;
}

} // namespace

std::string SingleLineEdit::text() const { return edit_->text().toStdString(); }

void SingleLineEdit::setText(const std::string& t)
{
    const QString text = QString::fromStdString(t);
    edit_->setText(upperCase_ ? capitals(text) : text);
}

void SingleLineEdit::setLimit(int chars) { edit_->setMaxLength(chars > 0 ? chars : 32767); }
int SingleLineEdit::limit() const { return edit_->maxLength() == 32767 ? 0 : edit_->maxLength(); }
void SingleLineEdit::setPassword(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
void SingleLineEdit::setDisplayOnly(bool on) { edit_->setReadOnly(on); }
bool SingleLineEdit::displayOnly() const { return edit_->isReadOnly(); }

void SingleLineEdit::setUpperCase(bool on)
{
    if (on == upperCase_) return;
    upperCase_ = on;
    if (!on) {
        QObject::disconnect(edit_, &QLineEdit::textEdited, nullptr, nullptr);
        return;
    }
    edit_->setText(capitals(edit_->text()));
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [e = edit_](const QString& t) {
        const QString upper = capitals(t);
        if (upper == t) return;
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
        e->setModified(true);   // setText clears it, and the edit was the user's
    });
}

void SingleLineEdit::selecttext(int start, int length)
{
    edit_->setSelection(std::max(0, start - 1), length);
}

std::string SingleLineEdit::selectedtext() const { return edit_->selectedText().toStdString(); }

// --- EditMask ------------------------------------------------------------------------

EditMask::EditMask(Object& owner, std::string name) : SingleLineEdit(owner, std::move(name)) {}

void applyEditMask(QLineEdit* edit, const std::string& mask, EditMask::MaskType type)
{
    using MaskType = EditMask::MaskType;
    const QString m = QString::fromStdString(mask);
    edit->setValidator(nullptr);
    edit->setInputMask(QString());
    if (type == MaskType::Date || type == MaskType::DateTime || type == MaskType::Time) {
        // Fixed positions: the letters are digits, the separators stand.
        // Every digit is required, so a date typed only in part is no
        // acceptable input and reads as no value.
        QString qmask;
        for (QChar c : m) {
            if (QString("ymdhsYMDHS").contains(c)) qmask += '9';
            else if (QString("09AaNnXx<>!\\").contains(c)) qmask += QString("\\") + c;
            else qmask += c;
        }
        edit->setInputMask(qmask + ";_");
        return;
    }
    if (type == MaskType::Number) {
        // Digits, one sign and one point, as long as the mask's digits allow.
        int digits = 0, decimals = -1;
        for (QChar c : m) {
            if (c == '.') decimals = 0;
            else if (c == '#' || c == '0') (decimals >= 0 ? ++decimals : ++digits);
        }
        const QString re = QString("^-?[0-9]{0,%1}").arg(digits) + (decimals > 0 ? QString("(\\.[0-9]{0,%1})?$").arg(decimals) : QString("$"));
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(re), edit));
        return;
    }
    // Every prefix of the mask is acceptable input, so a clerk can type the
    // positions one at a time.
    QString pattern;
    QStringList parts;
    for (QChar c : m) {
        switch (c.unicode()) {
        case '#': parts << "[0-9]"; break;
        case 'a': parts << "[A-Za-z0-9]"; break;
        case 'x': parts << "."; break;
        case '!': parts << "."; break;
        default: parts << QRegularExpression::escape(QString(c)); break;
        }
    }
    for (int i = parts.size() - 1; i >= 0; --i) pattern = parts[i] + (pattern.isEmpty() ? "" : "(?:" + pattern + ")?");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("^(?:" + pattern + ")?$"), edit));
    edit->setMaxLength(static_cast<int>(m.size()));
}

std::string maskedText(const QLineEdit* edit, EditMask::MaskType type)
{
    using MaskType = EditMask::MaskType;
    if (type == MaskType::String || type == MaskType::Number) return edit->text().trimmed().toStdString();
    // An empty date field reads as empty, not as its separators.
    const QString t = edit->text();
    bool anyDigit = false;
    for (QChar c : t)
        if (c.isDigit()) anyDigit = true;
    return anyDigit ? t.toStdString() : std::string();
}

void EditMask::setMask(const std::string& mask, MaskType type)
{
    mask_ = mask;
    type_ = type;
    applyEditMask(edit(), mask, type);
    if (type == MaskType::String && mask.find('!') != std::string::npos) setUpperCase(true);
}

std::string EditMask::text() const { return maskedText(edit(), type_); }

namespace {

// Up and Down step a spinning edit mask.
class SpinFilter : public QObject {
public:
    explicit SpinFilter(EditMask& m) : QObject(m.edit()), mask_(m) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up) return mask_.spin(1);
        if (key == Qt::Key_Down) return mask_.spin(-1);
        return false;
    }
private:
    EditMask& mask_;
};

} // namespace

bool EditMask::monthMask() const
{
    std::string lower = mask_;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("dd") == std::string::npos;
}

void EditMask::setSpin(const std::string& first, const std::string& last)
{
    const bool months = monthMask();
    auto read = [months](const std::string& t) { return Date::parse(months ? t + "-01" : t); };
    spinFirst_ = read(first);
    spinLast_ = read(last);
    if (!spinFirst_ || !spinLast_ || *spinLast_ < *spinFirst_) {
        spinFirst_.reset();
        spinLast_.reset();
        return;
    }
    numberSpin_.reset();
    watchSpinKeys();
}

void EditMask::setSpin(long first, long last, long step)
{
    spinFirst_.reset();
    spinLast_.reset();
    if (last < first || step <= 0) {
        numberSpin_.reset();
        return;
    }
    numberSpin_ = NumberSpin{first, last, step};
    watchSpinKeys();
}

void EditMask::watchSpinKeys()
{
    if (!spinWatched_) edit()->installEventFilter(new SpinFilter(*this));
    spinWatched_ = true;
}

bool EditMask::spin(int steps)
{
    if (numberSpin_) {
        const std::string shown = text();
        bool digits = !shown.empty() && shown.size() <= 18;
        for (char c : shown)
            if (c < '0' || c > '9') digits = false;
        long long next = digits ? std::stoll(shown) + static_cast<long long>(steps) * numberSpin_->step
                                : numberSpin_->first;
        if (next < numberSpin_->first) next = numberSpin_->first;
        if (next > numberSpin_->last) next = numberSpin_->last;
        setText(std::to_string(next));
        return true;
    }
    if (!spinFirst_) return false;
    const bool months = monthMask();
    const std::string shown = text();
    std::optional<Date> d = Date::parse(months ? shown + "-01" : shown);
    Date next = d ? (months ? d->addMonths(steps) : d->addDays(steps)) : *spinFirst_;
    if (next < *spinFirst_) next = *spinFirst_;
    if (*spinLast_ < next) next = *spinLast_;
    setText(next.format(months ? "YYYY-MM" : "YYYY-MM-DD"));
    return true;
}

Value EditMask::value() const
{
    const std::string t = text();
    switch (type_) {
    case MaskType::Date: {
        if (!edit()->hasAcceptableInput()) return {};
        auto d = Date::parse(t);
        return d ? Value(*d) : Value();
    }
    case MaskType::DateTime: {
        if (!edit()->hasAcceptableInput()) return {};
        auto d = DateTime::parse(t);
        return d ? Value(*d) : Value();
    }
    case MaskType::Time: {
        if (!edit()->hasAcceptableInput()) return {};
        auto d = Time::parse(t);
        return d ? Value(*d) : Value();
    }
    case MaskType::Number: {
        auto d = Decimal::parse(t);
        return d ? Value(*d) : Value();
    }
    default: return Value(t);
    }
}

// --- MultiLineEdit ----------------------------------------------------------------------

MultiLineEdit::MultiLineEdit(Object& owner, std::string name)
    : Control(owner, std::move(name), new QPlainTextEdit), edit_(static_cast<QPlainTextEdit*>(widget()))
{
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
        if (limit_ <= 0) return;
        const QString t = edit_->toPlainText();
        if (t.size() <= limit_) return;
        QSignalBlocker block(edit_);
        edit_->setPlainText(t.left(limit_));
        QTextCursor c = edit_->textCursor();
        c.movePosition(QTextCursor::End);
        edit_->setTextCursor(c);
    });
}

std::string MultiLineEdit::text() const
{
    // The run time's multi-line text separates lines with CR LF.
    return edit_->toPlainText().replace("\n", "\r\n").toStdString();
}

void MultiLineEdit::setText(const std::string& t)
{
    QString q = QString::fromStdString(t);
    q.replace("\r\n", "\n");
    edit_->setPlainText(q);
}

void MultiLineEdit::setLimit(int chars) { limit_ = chars; }
void MultiLineEdit::setDisplayOnly(bool on) { edit_->setReadOnly(on); }

void MultiLineEdit::selecttext(int start, int length)
{
    QTextCursor c = edit_->textCursor();
    const int end = static_cast<int>(edit_->toPlainText().size());
    const int from = std::clamp(start - 1, 0, end);
    c.setPosition(from);
    c.setPosition(std::clamp(from + std::max(length, 0), 0, end), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

std::string MultiLineEdit::selectedtext() const
{
    return edit_->textCursor().selectedText().replace(QChar(0x2029), "\r\n").toStdString();
}

// --- Picture -------------------------------------------------------------------------

std::string resolvePictureFile(const std::string& file)
{
    if (file.empty()) return {};
    std::string f = file;
    for (char& c : f)
        if (c == '\\') c = '/';
    if (!f.empty() && f[0] == '/') return f;
    // Relative names are files of the installation; one that climbs out of it
    // names no picture.
    return installPath(f).value_or(std::string());
}

std::string pictureCommandText(const std::string& file)
{
    std::string name = file;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    // The state digit: "1" normal, "2" disabled or done.
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    const auto underscore = name.rfind('_');
    if (underscore != std::string::npos) name.erase(0, underscore + 1);
    return name;
}

Picture::Picture(Object& owner, std::string name)
    : Control(owner, std::move(name), new QLabel), label_(static_cast<QLabel*>(widget()))
{
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setAlignment(Qt::AlignCenter);
    watchClicks(label_);
}

int Picture::setPicture(const std::string& file)
{
    file_ = file;
    QPixmap pm(QString::fromStdString(resolvePictureFile(file)));
    loaded_ = !pm.isNull();
    if (!loaded_) {
        label_->clear();
        showFace();
        return -1;
    }
    label_->setFrameStyle(QFrame::NoFrame);
    if (originalSize_) {
        label_->setPixmap(pm);
        label_->resize(pm.size());
    } else {
        label_->setScaledContents(true);
        label_->setPixmap(pm);
    }
    return 1;
}

QSize Picture::pictureSize() const
{
    const QPixmap pm = label_->pixmap();
    return loaded_ && !pm.isNull() ? pm.size() : QSize();
}

void Picture::setOriginalSize(bool on)
{
    originalSize_ = on;
    // Switched once a picture shows: the picture takes the new way at once,
    // its own size or the control's.
    if (!loaded_) return;
    label_->setScaledContents(!on);
    if (on)
        label_->resize(label_->pixmap().size());
    else
        applyGeometry();
}

void Picture::setCommandText(const std::string& text)
{
    command_ = text;
    label_->setAccessibleName(QString::fromStdString(text));
    if (!loaded_) showFace();
}

void Picture::showFace()
{
    // Only a command gets a face of its own; a missing background stays empty.
    if (command_.empty()) return;
    label_->setScaledContents(false);
    label_->setText(QString::fromStdString(command_));
    label_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label_->setLineWidth(2);
}

// --- buttons ---------------------------------------------------------------------------

CommandButton::CommandButton(Object& owner, std::string name) : CommandButton(owner, std::move(name), new QPushButton) {}

CommandButton::CommandButton(Object& owner, std::string name, QPushButton* b)
    : Control(owner, std::move(name), b), button_(b)
{
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { clicked(); });
}

std::string CommandButton::text() const { return button_->text().toStdString(); }
void CommandButton::setText(const std::string& t) { button_->setText(QString::fromStdString(t)); }
void CommandButton::setDefault(bool on)
{
    default_ = on;
    button_->setDefault(on);
}

// Watches enable changes so the disabled picture shows when the button is off.
class PictureButtonWatcher : public QObject {
public:
    explicit PictureButtonWatcher(PictureButton& b) : QObject(b.widget()), button_(b) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) button_.refreshIcon();
        return false;
    }
private:
    PictureButton& button_;
};

PictureButton::PictureButton(Object& owner, std::string name) : CommandButton(owner, std::move(name))
{
    widget()->installEventFilter(new PictureButtonWatcher(*this));
}

std::pair<std::string, std::string> PictureButton::pictureVariants(const std::string& baseFile)
{
    const auto slash = baseFile.find_last_of("/\\");
    const auto dot = baseFile.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {baseFile + "1", baseFile + "2"};
    return {baseFile.substr(0, dot) + "1" + baseFile.substr(dot), baseFile.substr(0, dot) + "2" + baseFile.substr(dot)};
}

void PictureButton::setText(const std::string& t)
{
    text_ = t;
    refreshIcon();
}

void PictureButton::setPictures(const std::string& normal, const std::string& disabled)
{
    normal_ = normal;
    disabled_ = disabled;
    refreshIcon();
}

void PictureButton::setCommandText(const std::string& text)
{
    command_ = text;
    refreshIcon();
}

std::string PictureButton::commandText() const
{
    if (!text_.empty()) return text_;
    if (!command_.empty()) return command_;
    return pictureCommandText(normal_);
}

void PictureButton::refreshIcon()
{
    const std::string& file = (!enabled() && !disabled_.empty()) ? disabled_ : normal_;
    QPixmap pm(QString::fromStdString(resolvePictureFile(file)));
    loaded_ = !pm.isNull();
    button_->setIcon(loaded_ ? QIcon(pm) : QIcon());
    // A picture not shown at its own size fills the button inside its frame.
    if (loaded_) button_->setIconSize(originalSize_ ? pm.size() : button_->size().shrunkBy(QMargins(3, 3, 3, 3)));
    const std::string command = commandText();
    button_->setText(QString::fromStdString(loaded_ ? text_ : command));
    button_->setAccessibleName(QString::fromStdString(command));
}

CheckBox::CheckBox(Object& owner, std::string name)
    : Control(owner, std::move(name), new QCheckBox), box_(static_cast<QCheckBox*>(widget()))
{
    QObject::connect(box_, &QCheckBox::clicked, box_, [this] { clicked(); });
}
std::string CheckBox::text() const { return box_->text().toStdString(); }
void CheckBox::setText(const std::string& t) { box_->setText(QString::fromStdString(t)); }
bool CheckBox::checked() const { return box_->isChecked(); }
void CheckBox::setChecked(bool on) { box_->setChecked(on); }

RadioButton::RadioButton(Object& owner, std::string name)
    : Control(owner, std::move(name), new QRadioButton), button_(static_cast<QRadioButton*>(widget()))
{
    QObject::connect(button_, &QRadioButton::clicked, button_, [this] { clicked(); });
}
std::string RadioButton::text() const { return button_->text().toStdString(); }
void RadioButton::setText(const std::string& t) { button_->setText(QString::fromStdString(t)); }
bool RadioButton::checked() const { return button_->isChecked(); }
void RadioButton::setChecked(bool on)
{
    // Qt keeps the checked button of a group checked; the run time lets the
    // code clear it, so that a group can show no choice at all.
    if (!on && button_->isChecked() && button_->autoExclusive()) {
        button_->setAutoExclusive(false);
        button_->setChecked(false);
        button_->setAutoExclusive(true);
        return;
    }
    button_->setChecked(on);
}

GroupBox::GroupBox(Object& owner, std::string name)
    : Control(owner, std::move(name), new QGroupBox), box_(static_cast<QGroupBox*>(widget()))
{
    box_->setFocusPolicy(Qt::NoFocus);
    box_->lower();
}
std::string GroupBox::text() const { return box_->title().toStdString(); }
void GroupBox::setText(const std::string& t) { box_->setTitle(QString::fromStdString(t)); }

// --- lists -------------------------------------------------------------------------------

ListBox::ListBox(Object& owner, std::string name)
    : Control(owner, std::move(name), new QListWidget), list_(static_cast<QListWidget*>(widget()))
{
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int) { raise("selectionchanged", onSelectionChanged); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) { doubleclicked(); });
}
int ListBox::additem(const std::string& item)
{
    list_->addItem(QString::fromStdString(item));
    return list_->count();
}
int ListBox::deleteitem(int index)
{
    if (index < 1 || index > list_->count()) return -1;
    delete list_->takeItem(index - 1);
    return list_->count();
}
int ListBox::reset() { list_->clear(); return 1; }
int ListBox::totalitems() const { return list_->count(); }
std::string ListBox::item(int index) const
{
    if (index < 1 || index > list_->count()) return {};
    return list_->item(index - 1)->text().toStdString();
}
int ListBox::selectitem(int index)
{
    if (index < 0 || index > list_->count()) return -1;
    list_->setCurrentRow(index - 1);
    return index;
}
int ListBox::selectedindex() const { return list_->currentRow() + 1; }
std::string ListBox::text() const { return item(selectedindex()); }

DropDownListBox::DropDownListBox(Object& owner, std::string name)
    : Control(owner, std::move(name), new QComboBox), combo_(static_cast<QComboBox*>(widget()))
{
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int) { raise("selectionchanged", onSelectionChanged); });
}
void DropDownListBox::applyGeometry()
{
    Control::applyGeometry();
    const int line = combo_->sizeHint().height();
    if (combo_->height() > line) combo_->resize(combo_->width(), line);
}

int DropDownListBox::additem(const std::string& item)
{
    combo_->addItem(QString::fromStdString(item));
    return combo_->count();
}
int DropDownListBox::reset() { combo_->clear(); return 1; }
int DropDownListBox::totalitems() const { return combo_->count(); }
std::string DropDownListBox::item(int index) const
{
    if (index < 1 || index > combo_->count()) return {};
    return combo_->itemText(index - 1).toStdString();
}
int DropDownListBox::selectitem(int index)
{
    if (index < 0 || index > combo_->count()) return -1;
    combo_->setCurrentIndex(index - 1);
    return index;
}
int DropDownListBox::finditem(const std::string& text, int startIndex) const
{
    const QString t = QString::fromStdString(text);
    for (int i = std::max(0, startIndex); i < combo_->count(); ++i)
        if (combo_->itemText(i).startsWith(t)) return i + 1;
    return -1;
}
int DropDownListBox::selectitem(const std::string& text, int startIndex)
{
    const int i = finditem(text, startIndex);
    if (i < 1) return 0;
    combo_->setCurrentIndex(i - 1);
    return i;
}
int DropDownListBox::selectedindex() const { return combo_->currentIndex() + 1; }
std::string DropDownListBox::text() const { return combo_->currentText().toStdString(); }
void DropDownListBox::setText(const std::string& t)
{
    if (combo_->isEditable()) combo_->setEditText(QString::fromStdString(t));
    else if (t.empty()) combo_->setCurrentIndex(-1);   // a pick-only list then shows no choice
    else selectitem(t);
}
void DropDownListBox::setAllowEdit(bool on)
{
    combo_->setEditable(on);
    applyGeometry();
}

// --- Line ------------------------------------------------------------------------------------

Line::Line(Object& owner, std::string name) : Control(owner, std::move(name), new LineWidget(nullptr))
{
    widget()->setFocusPolicy(Qt::NoFocus);
}

void Line::setEnds(int x1, int y1, int x2, int y2)
{
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int pad = 8;
    place(left - pad, top - pad, std::abs(x2 - x1) + 2 * pad, std::abs(y2 - y1) + 2 * pad);
    auto* lw = static_cast<LineWidget*>(widget());
    const QRect origin = layoutToScreen(left - pad, top - pad, 0, 0);
    lw->a = layoutToScreen(x1, y1, 0, 0).topLeft() - origin.topLeft();
    lw->b = layoutToScreen(x2, y2, 0, 0).topLeft() - origin.topLeft();
    lw->pen = std::max(1, static_cast<int>(unitsToPixelsX(penWidth_)));
    lw->update();
}

// --- TreeView -------------------------------------------------------------------

struct TreeView::Items {
    std::map<long, QTreeWidgetItem*> byHandle;
    std::map<QTreeWidgetItem*, Item> kept;   // level and picture numbers of each item
    std::vector<QIcon> pictures;
    long next = 1;
    long handleOf(QTreeWidgetItem* it) const
    {
        for (const auto& [h, i] : byHandle)
            if (i == it) return h;
        return 0;
    }
};

TreeView::TreeView(Object& owner, std::string name)
    : Control(owner, std::move(name), new QTreeWidget), items_(std::make_unique<Items>())
{
    auto* t = static_cast<QTreeWidget*>(widget());
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [this] { raise("selectionchanged", onSelectionChanged); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this](QTreeWidgetItem*, int) { doubleclicked(); });
    QObject::connect(t, &QTreeWidget::itemClicked, t, [this](QTreeWidgetItem* it, int) {
        const long h = items_->handleOf(it);
        if (h > 0) raise("clicked", [this, h] { return onItemClicked ? onItemClicked(h) : 0L; });
    });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [this](QTreeWidgetItem* it) {
        const long h = items_->handleOf(it);
        if (h > 0) raise("itemcollapsing", [this, h] { return onItemCollapsing ? onItemCollapsing(h) : 0L; });
    });
    // The selected item shows its own picture.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        auto icon = [this](QTreeWidgetItem* it, bool selected) {
            const auto k = items_->kept.find(it);
            if (k == items_->kept.end()) return;
            const int n = selected ? k->second.selectedPictureIndex : k->second.pictureIndex;
            it->setIcon(0, n >= 1 && n <= int(items_->pictures.size()) ? items_->pictures[n - 1] : QIcon());
        };
        if (before) icon(before, false);
        if (now) icon(now, true);
    });
}

int TreeView::addpicture(const std::string& file)
{
    const auto path = installPath(file);
    QPixmap pixmap;
    if (!path || !pixmap.load(QString::fromStdString(*path))) return -1;
    items_->pictures.emplace_back(pixmap);
    return int(items_->pictures.size());
}

void TreeView::setPictureSize(int width, int height)
{
    static_cast<QTreeWidget*>(widget())->setIconSize(QSize(width, height));
}

long TreeView::insertitemlast(long parent, const Item& item)
{
    const long h = insertitemlast(parent, item.label, item.data);
    if (h < 0) return h;
    QTreeWidgetItem* it = items_->byHandle[h];
    items_->kept[it] = item;
    const int n = item.pictureIndex;
    if (n >= 1 && n <= int(items_->pictures.size())) it->setIcon(0, items_->pictures[n - 1]);
    it->setChildIndicatorPolicy(item.children ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return h;
}

int TreeView::getitem(long handle, Item& item) const
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    const auto k = items_->kept.find(p->second);
    item = k == items_->kept.end() ? Item{} : k->second;
    item.label = p->second->text(0).toStdString();
    item.data = p->second->data(0, Qt::UserRole).toString().toStdString();
    if (k == items_->kept.end()) item.children = p->second->childCount() > 0;
    return 1;
}

int TreeView::collapseitem(long handle)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    p->second->setExpanded(false);
    return 1;
}

TreeView::~TreeView() = default;

long TreeView::insertitemlast(long parent, const std::string& label, const std::string& data)
{
    auto* t = static_cast<QTreeWidget*>(widget());
    QTreeWidgetItem* it = nullptr;
    if (parent == 0) {
        it = new QTreeWidgetItem(t);
    } else {
        auto p = items_->byHandle.find(parent);
        if (p == items_->byHandle.end()) return -1;
        it = new QTreeWidgetItem(p->second);
    }
    it->setText(0, QString::fromStdString(label));
    it->setData(0, Qt::UserRole, QString::fromStdString(data));
    const long h = items_->next++;
    items_->byHandle[h] = it;
    return h;
}

int TreeView::deleteitem(long handle)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    // Forget the item and everything under it before Qt deletes them.
    std::vector<QTreeWidgetItem*> gone{p->second};
    for (size_t i = 0; i < gone.size(); ++i)
        for (int c = 0; c < gone[i]->childCount(); ++c) gone.push_back(gone[i]->child(c));
    for (auto* it : gone) {
        items_->byHandle.erase(items_->handleOf(it));
        items_->kept.erase(it);
    }
    delete gone.front();
    return 1;
}

int TreeView::deleteallitems()
{
    static_cast<QTreeWidget*>(widget())->clear();
    items_->byHandle.clear();
    items_->kept.clear();
    return 1;
}

std::string TreeView::label(long handle) const
{
    auto p = items_->byHandle.find(handle);
    return p == items_->byHandle.end() ? std::string() : p->second->text(0).toStdString();
}

std::string TreeView::data(long handle) const
{
    auto p = items_->byHandle.find(handle);
    return p == items_->byHandle.end() ? std::string() : p->second->data(0, Qt::UserRole).toString().toStdString();
}

int TreeView::setlabel(long handle, const std::string& label)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    p->second->setText(0, QString::fromStdString(label));
    return 1;
}

long TreeView::parentof(long handle) const
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    return p->second->parent() ? items_->handleOf(p->second->parent()) : 0;
}

std::vector<long> TreeView::children(long handle) const
{
    std::vector<long> out;
    if (handle == 0) {
        auto* t = static_cast<QTreeWidget*>(widget());
        for (int i = 0; i < t->topLevelItemCount(); ++i) out.push_back(items_->handleOf(t->topLevelItem(i)));
        return out;
    }
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return out;
    for (int i = 0; i < p->second->childCount(); ++i) out.push_back(items_->handleOf(p->second->child(i)));
    return out;
}

int TreeView::selectitem(long handle)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    static_cast<QTreeWidget*>(widget())->setCurrentItem(p->second);
    return 1;
}

long TreeView::selecteditem() const
{
    auto* cur = static_cast<QTreeWidget*>(widget())->currentItem();
    return cur ? items_->handleOf(cur) : 0;
}

int TreeView::expanditem(long handle)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    p->second->setExpanded(true);
    return 1;
}

bool TreeView::isexpanded(long handle) const
{
    auto p = items_->byHandle.find(handle);
    return p != items_->byHandle.end() && p->second->isExpanded();
}

int TreeView::setstatepictureindex(long handle, int index)
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    p->second->setData(0, Qt::UserRole + 1, index);
    // The tick is drawn as the item's check box; any other state shows none.
    if (index == 2)
        p->second->setCheckState(0, Qt::Checked);
    else if (index == 1)
        p->second->setCheckState(0, Qt::Unchecked);
    else
        p->second->setData(0, Qt::CheckStateRole, QVariant());
    return 1;
}

int TreeView::statepictureindex(long handle) const
{
    auto p = items_->byHandle.find(handle);
    if (p == items_->byHandle.end()) return -1;
    return p->second->data(0, Qt::UserRole + 1).toInt();
}

long TreeView::clickitem(long handle)
{
    if (selectitem(handle) != 1) return -1;
    return raise("clicked", [this, handle] { return onItemClicked ? onItemClicked(handle) : 0L; });
}

// --- UserObject ---------------------------------------------------------------------------------

UserObject::UserObject(Object& owner, std::string name) : Control(owner, std::move(name), new QWidget) {}

void UserObject::setNativeParent(QWidget* parent)
{
    const bool shown = widget()->isVisible();
    widget()->setParent(parent);
    if (shown) widget()->show();
}

} // namespace rt

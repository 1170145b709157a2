#include "tools/calendar/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QVariantAnimation>

#include "runtime/gui/fonts.h"
#include "tools/calendar/lunar_calendar.h"

namespace calendar {
namespace {

const QColor kPanelColour(180, 209, 233);

QFont PixelFont(const char* face, int pixels)
{
    QFont f(rt::resolveFontFamily(face));
    f.setPixelSize(pixels);
    return f;
}

QFont SongFont(int points)
{
    rt::FontSpec spec;
    spec.points = points;
    return rt::makeFont(spec);
}

QFrame* Panel(QWidget* parent, QRect place, QFrame::Shadow shadow)
{
    auto* panel = new QFrame(parent);
    panel->setGeometry(place);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(p);
    return panel;
}

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// Digits only after leading blanks, as the dialog's numbers are read; a
// trailing blank makes the text no number.
bool ReadNumber(const QString& text, int& value)
{
    QString t = text;
    while (t.startsWith(' ')) t.remove(0, 1);
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9') return false;
    value = t.toInt();
    return true;
}

QString DateText(const rt::Date& d) { return QString("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()); }

} // namespace

QString WeekDayText(const rt::Date& date)
{
    static const QString names = QStringLiteral("日一二三四五六");
    return QStringLiteral("星期") + names[date.dayOfWeek() - 1];
}

QString LunarLine(const rt::Date& date)
{
    const QString month = QString::fromStdString(LunarMonthText(date));
    return QStringLiteral("农历") + QString::fromStdString(LunarYearText(date)) + month +
           (month.startsWith(QStringLiteral("闰")) ? QStringLiteral("月") : QString()) +
           QString::fromStdString(LunarDayText(date));
}

YearMonthDialog::YearMonthDialog(int year, int month, QWidget* parent)
    : QDialog(parent)
{
    setFont(SongFont(9));
    setWindowTitle(QStringLiteral("指定年度及月份"));
    setFixedSize(150, 75);
    auto* label = new QLabel(QStringLiteral("输入年月"), this);
    SetTextColour(label, Qt::blue);
    label->move(20, 15);
    label->adjustSize();
    edit_ = new QLineEdit(this);
    edit_->setGeometry(70, 10, 66, edit_->sizeHint().height());
    edit_->setInputMask(QStringLiteral("9999年99月; "));
    edit_->setText(QString("%1年%2月").arg(year, 4, 10, QChar('0')).arg(month, 2, 10, QChar('0')));
    edit_->setCursorPosition(0);
    ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    ok_->setGeometry(15, 40, 55, 24);
    ok_->setDefault(true); // Enter; Esc rejects any dialog
    cancel_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    cancel_->setGeometry(85, 40, 55, 24);
    QObject::connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TMainform::TMainform(Clock today, QWidget* parent)
    : QWidget(parent, Qt::Window),
      today_(std::move(today))
{
    setWindowTitle(QStringLiteral("Sorvek Ver 2.0"));
    setFixedSize(320, 258);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    setPalette(p);
    setFont(PixelFont("MS Sans Serif", 11));

    panel2_ = Panel(this, QRect(2, 1, 317, 26), QFrame::Raised);
    todayDate_ = new TTextFader(panel2_);
    todayDate_->setGeometry(5, 7, 307, 11);
    todayDate_->setFont(PixelFont("宋体", 12));
    SetTextColour(todayDate_, Qt::red);
    todayDate_->setTransparent(true);

    panel1_ = Panel(this, QRect(2, 28, 317, 29), QFrame::Sunken);
    panel1_->setLineWidth(1);
    panel1_->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    static const std::array<const char*, 5> hints = {"上一年", "上一月", "下一月", "下一年", "指定年度及月份"};
    static const std::array<QStyle::StandardPixmap, 5> pictures = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward, QStyle::SP_FileDialogDetailedView};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new QToolButton(panel1_);
        b->setGeometry(3 + 26 * static_cast<int>(i), 4, 25, 22);
        b->setAutoRaise(true);
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setIcon(style()->standardIcon(pictures[i]));
        buttons_[i] = b;
    }
    QObject::connect(buttons_[0], &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    QObject::connect(buttons_[1], &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    QObject::connect(buttons_[2], &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    QObject::connect(buttons_[3], &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    QObject::connect(buttons_[4], &QToolButton::clicked, this, [this] { SpeedButton5Click(); });

    curDate_ = new TTextFader(panel1_);
    curDate_->setGeometry(137, 7, 174, 15);
    curDate_->setFont(PixelFont("宋体", 12));
    SetTextColour(curDate_, Qt::black);

    sorvek1_ = new TSorvek(this);
    sorvek1_->setGeometry(1, 58, 318, 199);
    sorvek1_->setFont(PixelFont("宋体", 12));
    sorvek1_->setStartOfWeek(1);
    sorvek1_->setDate(today_());
    sorvek1_->onChange = [this] { UpdateCurDate(); };

    FormCreate();
}

void TMainform::FormCreate()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    // Qt breaks a hint's lines at line feeds only.
    panel2_->setToolTip(QStringLiteral("  万年历 Sorvek\n  作者：货运发票客户端开发组\n  运输发票开具系统\n"
                                       "  E-Mail: calendar@example.com"));
    const rt::Date today = today_();
    todayDate_->clearLines();
    QString line1 = QStringLiteral("今天日期：") + DateText(today) + QStringLiteral("  ") + WeekDayText(today);
    QString line2 = QStringLiteral("对不起，没有农历信息！");
    if (HasLunarData(today)) {
        if (const std::string term = SolarTermText(today); !term.empty())
            line1 += QStringLiteral("  今日【") + QString::fromStdString(term) + QStringLiteral("】");
        line2 = LunarLine(today);
    }
    todayDate_->addLine(line1);
    todayDate_->addLine(line2);
    todayDate_->setActive(true);
    SetTextColour(todayDate_, Qt::red);
    UpdateCurDate();
}

void TMainform::UpdateCurDate()
{
    curDate_->setActive(false);
    curDate_->clearLines();
    const rt::Date& d = sorvek1_->date();
    curDate_->addLine(QStringLiteral("当前日期：") + DateText(d));
    curDate_->addLine(HasLunarData(d) ? LunarLine(d) : QStringLiteral("对不起，没有农历信息！"));
    curDate_->setActive(true);
}

void TMainform::SpeedButton1Click()
{
    sorvek1_->previousYear();
    UpdateCurDate();
}
void TMainform::SpeedButton2Click()
{
    sorvek1_->previousMonth();
    UpdateCurDate();
}
void TMainform::SpeedButton3Click()
{
    sorvek1_->nextMonth();
    UpdateCurDate();
}
void TMainform::SpeedButton4Click()
{
    sorvek1_->nextYear();
    UpdateCurDate();
}

void TMainform::SpeedButton5Click()
{
    YearMonthDialog dialog(sorvek1_->Year(), sorvek1_->Month(), this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        dialog.move(s.left() + (s.width() - dialog.width()) / 2, s.top() + (s.height() - dialog.height()) / 2);
    }
    if (dialog.exec() == QDialog::Accepted) ApplyYearMonthText(dialog.edit()->displayText());
}

void TMainform::ApplyYearMonthText(const QString& text)
{
    int year = 0;
    if (!ReadNumber(text.left(4), year)) return;
    sorvek1_->setYear(year);
    QString month = text.mid(5, 2);
    month.remove(' ');
    int m = 0;
    if (!ReadNumber(month, m)) return;
    sorvek1_->setMonth(m);
}

void TMainform::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TMainform::FormShow()
{
    auto finish = [this] {
        clearMask();
        panel1_->update();
        panel2_->update();
        sorvek1_->update();
        activateWindow();
        setFocus();
    };
    if (animationMs_ <= 0) {
        finish();
        return;
    }
    // Grows from the centre: a centred mask widening to the whole window.
    auto* grow = new QVariantAnimation(this);
    grow->setDuration(animationMs_);
    grow->setStartValue(0.0);
    grow->setEndValue(1.0);
    QObject::connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double f = v.toDouble();
        const int w = std::max(1, static_cast<int>(width() * f));
        const int h = std::max(1, static_cast<int>(height() * f));
        setMask(QRegion((width() - w) / 2, (height() - h) / 2, w, h));
    });
    QObject::connect(grow, &QVariantAnimation::finished, this, finish);
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void TMainform::closeEvent(QCloseEvent* event)
{
    if (closing_ || animationMs_ <= 0) {
        event->accept();
        return;
    }
    // Fades out first; closing is always allowed once the fade is over.
    event->ignore();
    closing_ = true;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(animationMs_);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, this, [this] { close(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace calendar

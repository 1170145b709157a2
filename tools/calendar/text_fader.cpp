#include "tools/calendar/text_fader.h"

#include <QPainter>

namespace calendar {

TTextFader::TTextFader(QWidget* parent)
    : QWidget(parent)
{
    timer_.setInterval(fadeDelay_);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void TTextFader::clearLines()
{
    lines_.clear();
    current_ = 0;
    held_ = 0;
    fading_ = false;
    update();
}

void TTextFader::addLine(const QString& line)
{
    lines_.append(line);
    update();
}

void TTextFader::setActive(bool on)
{
    active_ = on;
    current_ = 0;
    held_ = 0;
    fading_ = false;
    percent_ = 0;
    if (on)
        timer_.start();
    else
        timer_.stop();
    update();
}

void TTextFader::tick()
{
    if (lines_.size() < 2) return;
    if (!fading_) {
        held_ += fadeDelay_;
        if (held_ >= lineDelay_) {
            fading_ = true;
            percent_ = 0;
        }
    } else {
        percent_ += fadeStep_;
        if (percent_ >= 100) {
            current_ = (current_ + 1) % static_cast<int>(lines_.size());
            fading_ = false;
            held_ = 0;
            percent_ = 0;
        }
    }
    update();
}

void TTextFader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_) painter.fillRect(rect(), palette().color(QPalette::Window));
    if (lines_.isEmpty()) return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const int index = current_ % static_cast<int>(lines_.size());
    if (!fading_) {
        painter.drawText(rect(), flags, lines_[index]);
        return;
    }
    painter.setOpacity((100 - percent_) / 100.0);
    painter.drawText(rect(), flags, lines_[index]);
    painter.setOpacity(percent_ / 100.0);
    painter.drawText(rect(), flags, lines_[(index + 1) % static_cast<int>(lines_.size())]);
}

} // namespace calendar

#include "runtime/gui/scrollbar.h"

#include <QScrollBar>

namespace rt {

VScrollBar::VScrollBar(Object& owner, std::string name)
    : Control(owner, std::move(name), new QScrollBar(Qt::Vertical)), bar_(static_cast<QScrollBar*>(widget()))
{
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setRange(0, 100);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    // The slider has already stepped when the action arrives; it is put back
    // so that only the handlers move the thumb, as the run time's bar does.
    QObject::connect(bar_, &QAbstractSlider::actionTriggered, bar_, [this](int action) {
        const int before = bar_->value();
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            bar_->setSliderPosition(before);
            lineup();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            bar_->setSliderPosition(before);
            linedown();
            break;
        case QAbstractSlider::SliderMove:
            break;
        default:
            bar_->setSliderPosition(before);
            break;
        }
    });
    QObject::connect(bar_, &QAbstractSlider::sliderReleased, bar_, [this] { moved(bar_->sliderPosition()); });
}

void VScrollBar::setMinPosition(int v) { bar_->setMinimum(v); }
void VScrollBar::setMaxPosition(int v) { bar_->setMaximum(v); }
int VScrollBar::minPosition() const { return bar_->minimum(); }
int VScrollBar::maxPosition() const { return bar_->maximum(); }
void VScrollBar::setScrollPosition(int v)
{
    const QSignalBlocker quiet(bar_);
    bar_->setValue(v);
}
int VScrollBar::scrollPosition() const { return bar_->value(); }

long VScrollBar::lineup() { return raise("lineup", onLineUp); }
long VScrollBar::linedown() { return raise("linedown", onLineDown); }
long VScrollBar::moved(int scrollpos)
{
    setScrollPosition(scrollpos);
    return raise("moved", onMoved ? std::function<long()>([&] { return onMoved(scrollpos); }) : std::function<long()>());
}

} // namespace rt

/*
 * Wraps Qt's timer, scroll bar and check box. Timer and scroll bar signals pass through lambdas to
 * RunHandler, which calls whichever std::function is set at that moment, so handlers can be
 * assigned or swapped after construction and an empty one is skipped.
 */
#include "toolkit/controls.h"

#include "runtime/run_time_error.h"
#include "toolkit/fatal_error.h"

namespace toolkit {

Timer::Timer(QObject* parent, int intervalMs) : timer_(new QTimer(parent)) {
    timer_->setInterval(intervalMs);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, &receiver_, [this] {
        if (OnTimer) RunHandler(OnTimer);
    });
    timer_->start();
}

// The direct call means OnTimer has finished when this returns; the running countdown is not
// restarted.
void Timer::Fire() { QMetaObject::invokeMethod(timer_, "timeout", Qt::DirectConnection); }

HScrollBar::HScrollBar(QWidget* parent, int min, int max, int largeChange, int value)
    : bar_(new QScrollBar(Qt::Horizontal, parent)) {
    bar_->setRange(min, max);
    bar_->setPageStep(largeChange);
    // Set before the connections below exist, so the starting value raises no Change.
    bar_->setValue(value);
    bar_->hide();
    // Direct connections: the handler runs inside the write that caused it.
    QObject::connect(
        bar_, &QScrollBar::valueChanged, &receiver_,
        [this](int) {
            if (Change) RunHandler(Change);
        },
        Qt::DirectConnection);
    QObject::connect(
        bar_, &QScrollBar::sliderMoved, &receiver_,
        [this](int) {
            if (Scroll) RunHandler(Scroll);
        },
        Qt::DirectConnection);
}

void HScrollBar::SetValue(int value) {
    // Checked first because QScrollBar clamps silently: with a range of 0 to 255, writing 256
    // would store 255.
    if (value < bar_->minimum() || value > bar_->maximum()) runtime::RaiseInvalidPropertyValue();
    bar_->setValue(value);
}

CheckBox::CheckBox(QWidget* parent, const QString& caption, int value)
    : box_(new QCheckBox(caption, parent)) {
    box_->setTristate(value == 2);
    // Any value other than 0 or 1 shows as greyed and reads back as 2.
    box_->setCheckState(value == 0   ? Qt::Unchecked
                        : value == 1 ? Qt::Checked
                                     : Qt::PartiallyChecked);
    box_->hide();
}

std::int16_t CheckBox::Value() const {
    switch (box_->checkState()) {
        case Qt::Unchecked: return 0;
        case Qt::Checked: return 1;
        default: return 2;
    }
}

}  // namespace toolkit

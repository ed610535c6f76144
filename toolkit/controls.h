#pragma once
// The small controls: a timer, a horizontal scroll bar and a check box, each
// calling its handler through RunHandler so an error ends the program.

#include <cstdint>
#include <functional>

#include <QCheckBox>
#include <QObject>
#include <QScrollBar>
#include <QTimer>

namespace toolkit {

// Raises OnTimer every `intervalMs` from creation on, hidden container or
// not. A tick never interrupts a running handler; ticks missed during a long
// handler arrive once afterwards.
class Timer {
public:
    Timer(QObject* parent, int intervalMs);
    Timer(const Timer&) = delete;  // the Qt connection's handler holds `this`
    Timer& operator=(const Timer&) = delete;
    int Interval() const { return timer_->interval(); }
    // Raises the event now, through the same signal a tick emits.
    void Fire();
    std::function<void()> OnTimer;

private:
    QTimer* timer_;  // owned by the parent, so it may outlive this object
    // The context of the connection to timer_: it ends with this object,
    // so a QTimer that outlives it calls nothing.
    QObject receiver_;
};

// A horizontal scroll bar. Writing a new Value raises Change before the
// write returns; writing the value it holds raises nothing; a value outside
// Min..Max is refused with "Invalid property value" (380).
class HScrollBar {
public:
    HScrollBar(QWidget* parent, int min, int max, int largeChange, int value);
    HScrollBar(const HScrollBar&) = delete;  // the Qt connections' handlers hold `this`
    HScrollBar& operator=(const HScrollBar&) = delete;
    std::int16_t Value() const { return static_cast<std::int16_t>(bar_->value()); }
    void SetValue(int value);
    std::function<void()> Change;
    std::function<void()> Scroll;  // while the thumb is dragged

private:
    QScrollBar* bar_;   // owned by the parent, so it may outlive this object
    QObject receiver_;  // the connections' context, as Timer's
};

// A check box; Value is 0 clear, 1 ticked, 2 greyed.
class CheckBox {
public:
    CheckBox(QWidget* parent, const QString& caption, int value);
    std::int16_t Value() const;

private:
    QCheckBox* box_;
};

}  // namespace toolkit

// The controls' Qt objects belong to their parents and may outlive the
// controls that made them: the connections end with the control, so a
// later tick or value change reaches no handler of a control that is gone.
#include "toolkit/controls.h"

#include <gtest/gtest.h>

#include <memory>

#include <QObject>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace {

TEST(TimerTest, ItsQtTimerKeepsNoConnectionOnceTheTimerIsGone) {
    QObject parent;
    int raised = 0;
    auto timer = std::make_unique<toolkit::Timer>(&parent, 1000);
    timer->OnTimer = [&] { ++raised; };
    timer->Fire();
    EXPECT_EQ(raised, 1);

    timer.reset();
    QTimer* const qtTimer = parent.findChild<QTimer*>();
    ASSERT_NE(qtTimer, nullptr) << "the parent still owns the Qt timer";
    EXPECT_FALSE(QObject::disconnect(qtTimer, &QTimer::timeout, nullptr, nullptr))
        << "a tick would still call into the timer that is gone";
}

TEST(HScrollBarTest, ItsQtScrollBarKeepsNoConnectionOnceTheBarIsGone) {
    QWidget parent;
    int changes = 0;
    auto bar = std::make_unique<toolkit::HScrollBar>(&parent, 0, 255, 16, 128);
    bar->Change = [&] { ++changes; };
    bar->SetValue(5);
    EXPECT_EQ(changes, 1);

    bar.reset();
    QScrollBar* const qtBar = parent.findChild<QScrollBar*>();
    ASSERT_NE(qtBar, nullptr) << "the parent still owns the Qt scroll bar";
    EXPECT_FALSE(QObject::disconnect(qtBar, &QScrollBar::valueChanged, nullptr, nullptr))
        << "a value change would still call into the bar that is gone";
    EXPECT_FALSE(QObject::disconnect(qtBar, &QScrollBar::sliderMoved, nullptr, nullptr))
        << "a drag would still call into the bar that is gone";
}

}  // namespace

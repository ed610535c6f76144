// The demo window on a fixed clock, driven line by line from stdin, for the
// tests that watch it on a real display. With the argument "frozen" the
// four timers never run, so nothing changes unless asked. Commands:
//   dump PATH    write the canvas's persistent image to PATH, then report
//                the canvas's place on the screen, the case centre and the
//                lit markers, ending with "end"
//   tick1, tick4 raise Timer1's or Timer4's event now
//   fail         the next reading of the clock or the tick count raises
//                an overflow error
// Every reading after the error is reported on stdout as "late call", every
// timer, queued call or input event that reaches the window or the canvas
// as "late event".
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include "runtime/run_time_error.h"
#include "tests/support/demo_controls.h"
#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

void Say(const std::string& line) {
    // Unbuffered: the process may end with _Exit at any moment.
    const std::string data = line + "\n";
    if (write(1, data.data(), data.size()) < 0) std::_Exit(4);
}

struct FailingWorld {
    bool armed = false;
    bool raised = false;
    std::int32_t tick = 1000;

    void Reading() {
        if (raised) Say("late call");
        if (!armed) return;
        raised = true;
        Say("raise");
        runtime::RaiseOverflow();
    }

    window::Services Services() {
        window::Services s;
        s.now = [this] {
            Reading();
            return window::LocalTime{10, 20, 30};
        };
        s.tickCount = [this] {
            Reading();
            return tick += 3;
        };
        s.randomize = [] {};
        s.rnd = [] { return 0.05f; };  // direction 1
        return s;
    }
};

// Reports the events that reach an object once the error has been raised.
class LateEvents : public QObject {
public:
    explicit LateEvents(const FailingWorld& world) : world_(world) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
            case QEvent::UpdateRequest:
            case QEvent::Expose:
            case QEvent::WindowBlocked:
            case QEvent::WindowUnblocked:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ActivationChange:
            case QEvent::FocusOut:
            case QEvent::PlatformSurface: return false;  // drawing and window-system bookkeeping
            default:
                if (world_.raised) Say("late event " + std::to_string(event->type()));
                return false;
        }
    }

private:
    const FailingWorld& world_;
};

void Dump(window::frmDemo& demo, const QString& path) {
    test_support::frmDemoControls(demo).picBlend.PersistentImage().save(path, "PNG");
    const QPoint origin = test_support::frmDemoControls(demo).picBlend.mapToGlobal(
        QPoint(toolkit::PictureBox::kBorder, toolkit::PictureBox::kBorder));
    Say("canvas " + std::to_string(origin.x()) + " " + std::to_string(origin.y()));
    const window::SceneState& state = test_support::frmDemoControls(demo).state;
    Say("case " + std::to_string(state.CaseX) + " " + std::to_string(state.CaseY));
    auto ring = [](const auto& shapes) {
        for (const auto& s : shapes) {
            if (!s->Visible()) continue;
            char line[160];
            std::snprintf(line, sizeof line, "marker %.3f %.3f %.3f %.3f %u", s->Left(), s->Top(),
                          s->Width(), s->Height(), s->style().fillColor);
            Say(line);
        }
    };
    ring(test_support::frmDemoControls(demo).markers.S);
    ring(test_support::frmDemoControls(demo).markers.M);
    ring(test_support::frmDemoControls(demo).markers.H);
    Say("end");
}

}  // namespace

int main(int argc, char** argv) {
    toolkit::Application app(argc, argv);
    FailingWorld world;
    std::unique_ptr<window::frmDemo> demo;
    toolkit::RunHandler([&] { demo = std::make_unique<window::frmDemo>(world.Services()); });
    // The controls' timers repeat; the form's own look at what the window
    // manager did is a single shot and must still run.
    if (argc > 1 && std::string(argv[1]) == "frozen")
        for (QTimer* t : demo->findChildren<QTimer*>())
            if (!t->isSingleShot()) t->stop();
    LateEvents late(world);
    demo->installEventFilter(&late);
    test_support::frmDemoControls(*demo).picBlend.installEventFilter(&late);
    demo->Start();

    QSocketNotifier input(0, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            const QString command = QString::fromStdString(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            if (command.startsWith("dump ")) {
                Dump(*demo, command.mid(5));
            } else if (command == "tick1") {
                test_support::frmDemoControls(*demo).Timer1.Fire();
                Say("ok");
            } else if (command == "tick4") {
                test_support::frmDemoControls(*demo).Timer4.Fire();
                Say("ok");
            } else if (command == "fail") {
                world.armed = true;
                Say("ok");
            }
        }
    });
    return app.exec();
}

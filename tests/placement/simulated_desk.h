#pragma once
// An X desk in a test: one monitor, panels, a window manager with the
// habits of a real one (or none), Qt's side of the window, and a clock of
// its own. The placement machine reads it as its DeskView, hears the events
// Qt and the desk watch would give it, and has its requests carried out as
// Qt, the X server and the manager would. Everything happens at simulated
// milliseconds, in an order fixed by the seed: a run can be played again.

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QSize>

#include "placement/desk_view.h"
#include "placement/placement.h"

namespace placement_test {

// kDeaf maximises a window as it maps it, and by its own buttons and keys,
// but lets every request from a program pass: the form's asks go unseen.
// kFluxbox and kIcewm reserve their own bar only in _NET_WORKAREA; icewm
// puts a maximised frame's borders past the screen's edges; kAwesome's
// bar is a strut on a window no client list names, and it ends a full
// screen at any resize; kTiler maximises nothing and tiles every window.
enum class ManagerKind {
    kOpenbox,
    kMetacity,
    kMutter,
    kKwin,
    kXfwm4,
    kIdle,
    kDeaf,
    kFluxbox,
    kIcewm,
    kAwesome,
    kTiler,
};
inline constexpr ManagerKind kManagerKinds[] = {
    ManagerKind::kOpenbox, ManagerKind::kMetacity, ManagerKind::kMutter, ManagerKind::kKwin,
    ManagerKind::kXfwm4,   ManagerKind::kIdle,     ManagerKind::kDeaf};
// The managers that came later, each in the place of one above: a random
// day may swap them in.
inline constexpr ManagerKind kMoreManagerKinds[] = {ManagerKind::kFluxbox, ManagerKind::kIcewm,
                                                    ManagerKind::kAwesome, ManagerKind::kTiler};

// How one manager treats a window, as measured on the real ones.
struct ManagerHabits {
    ManagerKind kind;
    const char* name;
    QMargins extents;                  // left, top, right, bottom, in the screen's pixels
    int titleSpread;                   // the title bar may be up to this much taller (themes)
    bool maximises;                    // false: owns the screen, answers nothing, sizes nothing
    bool hearsPrograms;                // the maximised state asked or dropped by a client message
    bool fullScreenReplacesMaximised;  // the maximised atoms give way to full screen
    bool refitsAfterFullScreen;        // else back at the maximised size of before
    bool dropsMaximisedWhenFixed;      // min = max takes the maximised state off
    bool refusesWhenLeastSizeFills;    // will not maximise a window that cannot shrink
    int ownBar = 0;                    // rows at the bottom its own bar takes, in screen pixels
    bool barIsStrut = false;       // the bar reserves them by a strut, else in _NET_WORKAREA only
    bool bordersPastEdge = false;  // a maximised frame's borders lie off the screen
    bool endsFullScreenAtResize = false;
    bool tiles = false;  // every window fills the work area, asked or not; no maximised state
};
const ManagerHabits& HabitsOf(ManagerKind kind);

struct DeskSetup {
    std::optional<ManagerKind> manager;  // running before the window shows; none: bare X
    int scale = 1;                       // screen pixels per device-independent pixel
    QSize screen{1280, 1024};            // the screen's pixels
    QRect restored{100, 80, 800, 600};   // the form's own placement, device-independent
    bool bottomPanel = false;
    bool leftPanel = false;
    std::uint64_t seed = 0;  // the delays of answers and notifications
    bool keepLog = false;    // a run is played again with its log when it fails
};

struct UserAction {
    enum class Kind {
        kRestore,       // the title bar's restore (a remove-maximised request)
        kFullScreenOn,  // the manager's key, or another program's request
        kFullScreenOff,
        kResize,       // dragging the frame's edge to `size`
        kInput,        // a click or key on the window
        kBottomPanel,  // comes if absent, goes if there
        kLeftPanel,
        kManagerStart,    // `manager` takes the screen (only when none runs)
        kManagerReplace,  // `manager` replaces the one that runs
        kManagerLeave,
        kFloat,  // a tiler's window taken out of its tile
    };
    Kind kind;
    ManagerKind manager = ManagerKind::kOpenbox;
    QSize size{};
    // A full screen asked by another program's request, which the form
    // hears too, rather than by the manager's own key.
    bool byProgram = false;
};
std::string Describe(const UserAction& action);

class SimulatedDesk final : public placement::DeskView {
public:
    explicit SimulatedDesk(const DeskSetup& setup);

    // The form shown maximised, now.
    void Show();
    void Act(const UserAction& action);
    // Runs every event due up to `ms` later.
    void RunFor(qint64 ms);

    // placement::DeskView, as the form answers it.
    placement::Platform Kind() const override { return placement::Platform::kX; }
    unsigned long ManagerIdentity() const override { return manager_ ? manager_->identity : 0; }
    bool Shown() const override { return qtVisible_; }
    bool Exposed() const override { return exposed_; }
    bool ToolkitFullScreen() const override { return qtState_.fullScreen; }
    placement::WindowState State() const override {
        return {atoms_.maximised, atoms_.fullScreen, false};
    }
    QRect Frame() const override { return client_.marginsAdded(extents_); }
    QMargins FrameExtents() const override { return extents_; }
    QRect WorkArea() const override;
    QRect WorkAreaAtMost() const override;
    bool ManagerMaximises() const override { return !manager_ || !manager_->habits->tiles; }
    placement::Monitor MonitorOf(const QRect&) const override { return monitor_; }
    QRect ScreenGeometry() const override;
    qint64 NowMs() const override { return now_; }

    // What a test checks at the end.
    std::optional<ManagerKind> Manager() const;
    const placement::Monitor& Screen() const { return monitor_; }
    QRect Client() const { return client_; }
    bool SizeFixed() const { return fixed_ && *fixed_ == client_.size(); }
    // The last full screen the user asked for and a manager carried out.
    bool UserWantsFullScreen() const { return userFullScreen_; }
    bool Floating() const { return manager_ && manager_->floating; }
    // When the form last asked the manager or the server for anything that
    // changes the window: an ask, a drop, a hold or a maximise Qt acted on.
    qint64 LastChangingRequestMs() const { return lastChangingRequest_; }
    const placement::Placement& Machine() const { return machine_; }
    // Everything that happened, one line each.
    std::string Log() const;

private:
    struct Atoms {
        bool maximised = false;
        bool fullScreen = false;
        friend bool operator==(const Atoms&, const Atoms&) = default;
    };
    // A manager's own record of the window.
    struct Running {
        const ManagerHabits* habits = nullptr;
        unsigned long identity = 0;
        QMargins extents;  // its decoration's, the title bar as its theme has it
        bool adopted = false;
        bool maximised = false;
        bool fullScreen = false;
        QRect restored;         // the client before it was maximised
        QRect beforeFull;       // the frame before full screen
        bool floating = false;  // a tiler's window out of its tile
        qint64 busyUntil = 0;   // its messages are handled in order
    };
    struct Timed {
        qint64 at;
        std::uint64_t order;
        std::function<void()> run;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : order > o.order; }
    };

    void At(qint64 delay, std::function<void()> run);
    int Delay(int from, int to);
    // Lines are made only when the log is kept: thousands of runs are played.
    template <typename Line>
    void Note(Line&& line) {
        if (keepLog_) log_.push_back(std::to_string(now_) + " ms  " + line());
    }

    // The machine's side.
    void Deliver(placement::Event event);
    void Carry(const placement::Request& r);
    void QtShowMaximised(bool& changed);
    void QtHold(const QRect& place);
    void QtUnfix();
    void QtLearnState();
    void QtLearnGeometry();
    void SetClient(const QRect& native);
    void SetAtoms(Atoms atoms);

    // The manager's side: each message reaches it after a delay, in order.
    void ToManager(std::function<void(Running&)> handle);
    void StartManager(ManagerKind kind);
    void StopManager();
    void Adopt(Running& m);
    void MaximiseBy(Running& m);
    void UnmaximiseBy(Running& m);
    void FullScreenBy(Running& m, bool on);
    void ConfigureBy(Running& m, const QRect& client, bool user);
    void FitBy(Running& m);
    void AtomsBy(Running& m);
    QMargins ExtentsOf(const Running& m) const;
    QSize Clamped(QSize size) const;
    void PanelsChanged();

    placement::Placement machine_;
    std::mt19937_64 random_;
    qint64 now_ = 0;
    std::uint64_t order_ = 0;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> due_;

    placement::Monitor monitor_;
    bool bottomPanel_, leftPanel_;
    int xfwmTitle_;
    unsigned long identities_ = 0;
    std::optional<Running> manager_;

    // The X server's window.
    QRect client_;  // the screen's pixels, on the root
    QMargins extents_;
    Atoms atoms_;
    std::optional<QSize> fixed_;  // min = max, the screen's pixels
    bool mapRequested_ = false;
    bool exposed_ = false;

    // Qt's side.
    bool qtVisible_ = false;
    Atoms qtState_;
    // The state Qt last reported to the form: Qt reports a change of the
    // property against it, not against its own belief, so a maximise it
    // asked for after a drop is reported too.
    std::optional<Atoms> qtReported_;
    QRect qtGeometry_;    // device-independent
    QRect qtToldNative_;  // the last geometry Qt reported to the form
    QSize qtFixed_;       // device-independent; empty: free
    std::uint64_t recheck_ = 0, rechoose_ = 0, answer_ = 0;  // the single-shot timers' generations

    bool userFullScreen_ = false;
    qint64 lastChangingRequest_ = -1;
    bool keepLog_;
    std::vector<std::string> log_;
};

}  // namespace placement_test

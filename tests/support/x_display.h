#pragma once
// A private X server with, optionally, a real window manager (and the
// session bus the desktops' managers want), and what a test does through
// it: reads of window properties and of where windows lie and were first
// mapped, screenshots, pointer and key input synthesised with XTest, the
// requests a user's actions send to the manager, and changes of the desk
// itself: panels, monitors, screen size, managers that come late or are
// replaced.
//
// The server is Xvfb (one 1280 x 1024 screen) unless the test needs real
// RandR outputs: then the X server's dummy video driver, whose outputs
// every manager sees and whose size xrandr can change.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <QImage>
#include <QMargins>
#include <QRect>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

typedef struct _XDisplay Display;

namespace test_support {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The managers of the common desktops: openbox, metacity, GNOME's mutter,
// KDE's kwin and Xfce's xfwm4; and of more: fluxbox, icewm, awesome (in its
// floating layout and in its tiling one), the tilers i3, bspwm and
// herbstluftwm, MATE's marco, Cinnamon's muffin, openbox under the picom
// compositor, and kwin as a Wayland compositor with its own X server
// (Xwayland), which the session then uses instead of Xvfb.
enum class Manager {
    kNone,
    kOpenbox,
    kMetacity,
    kMutter,
    kKwin,
    kXfwm4,
    kFluxbox,
    kIcewm,
    kAwesome,
    kAwesomeTiling,
    kI3,
    kBspwm,
    kHerbstluftwm,
    kMarco,
    kMuffin,
    kOpenboxPicom,
    kKwinWayland,
};
const char* ManagerName(Manager manager);
inline void PrintTo(Manager manager, std::ostream* os) { *os << ManagerName(manager); }

using XWindow = unsigned long;

struct SizeHints {
    std::optional<QSize> min, max;
};

struct DeskOptions {
    Manager manager = Manager::kNone;
    // Qt's scale for the program (QT_SCALE_FACTOR) and the screen such a
    // desk has (ScreenFor); 1 is a plain desk.
    double scale = 1.0;
    // A scale per monitor, in RandR's order (QT_SCREEN_SCALE_FACTORS), on
    // two monitors.
    std::vector<double> monitorScales{};
    // The dummy driver's server, one 1280 x 1024 output (or two side by
    // side), instead of Xvfb.
    bool realOutputs = false;
    bool twoMonitors = false;  // implies realOutputs
    // Start the manager only when StartManager() is called.
    bool managerLater = false;
};

// A scale as Qt's variables take it: "2", "1.5".
std::string ScaleText(double scale);

// The screen of a desk at `scale`: 1280 x 1024, or the laptops' screens
// that run scaled, 2560 x 1600 at 2 and 1920 x 1200 at 1.5 (1280 x 800 in
// Qt's pixels either way).
QSize ScreenFor(double scale);

enum class Edge { kBottom, kLeft };

class XSession;

// While it lives, the server serves this session's connection alone, so
// that reads made meanwhile describe one moment. A manager changes a
// window in several requests (a new frame, the client put into it, the
// frame extents, the client's new size), and a check whose reads fell
// between them would mix two placements: a client of the full-screen
// height at the maximised position under the new title bar reads as a
// frame 37 px taller than the screen.
class ServerGrab {
public:
    explicit ServerGrab(XSession& session);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    Display* display_;
};

class XSession {
public:
    // Starts the server and the manager, and waits until the manager has
    // taken the screen. Started() is false, with Error() saying why, when
    // that failed; Error() starts with "no X server" when the server itself
    // could not start.
    explicit XSession(Manager manager) : XSession(DeskOptions{manager}) {}
    explicit XSession(const DeskOptions& options);
    ~XSession();

    bool Started() const { return display_ != nullptr; }
    const std::string& Error() const { return error_; }
    std::string DisplayName() const { return ":" + std::to_string(number_); }
    const std::filesystem::path& Folder() const { return dir_.path(); }
    Manager CurrentManager() const { return manager_; }

    // Environment for a Qt program on this display (the managers'), and
    // for the program under test: the same with the desk's scale.
    std::vector<std::pair<std::string, std::optional<std::string>>> QtEnvironment() const;
    std::vector<std::pair<std::string, std::optional<std::string>>> ProgramEnvironment() const;
    // The program's scale on the monitor holding `frame`'s centre.
    double ScaleOf(const QRect& frame);
    QRect Screen();  // the root window
    // A viewable window whose title matches `title`, or nothing.
    std::optional<XWindow> FindWindow(const std::regex& title);

    std::string Title(XWindow w);
    XWindow Parent(XWindow w);  // a manager's frame, or Root()
    XWindow Root();
    std::vector<std::string> States(XWindow w);  // _NET_WM_STATE, by name
    bool HasState(XWindow w, const char* state);
    QRect ClientRect(XWindow w);       // on the root window
    QMargins FrameExtents(XWindow w);  // zero with no manager
    QRect FrameRect(XWindow w) { return ClientRect(w).marginsAdded(FrameExtents(w)); }
    SizeHints NormalHints(XWindow w);
    // What a reader needs when a placement check fails: the client's
    // geometry, its manager's frame window as the server has it (which
    // may disagree with _NET_FRAME_EXTENTS), and the placement properties.
    std::string Describe(XWindow w);
    std::vector<QImage> Icons(XWindow w);  // _NET_WM_ICON, ARGB32

    // The monitors as the server has them now (RandR), and the area a
    // maximised frame on the monitor holding `frame`'s centre may take: the
    // monitor less the edges this session's panels reserve on it. The
    // test's own account of the desk, not the manager's.
    std::vector<QRect> Monitors();
    QRect MonitorOf(const QRect& frame);
    QRect WorkAreaOf(const QRect& frame);

    // Where a top-level window was when it was first mapped, once
    // WatchMaps() has been called before the window was made.
    void WatchMaps();
    std::optional<QRect> FirstMappedRect(XWindow w);
    // The _NET_WM_STATE requests about `w` that any client (the program,
    // this test) has sent the manager since WatchMaps() was called.
    int StateRequestsAbout(XWindow w);

    QImage Screenshot(const QRect& area);  // Format_RGB32
    void MovePointer(int x, int y);
    void PressKey(const char* keysymName);
    void Click(int x, int y);  // the first button
    void DoubleClick(int x, int y);

    // What a title bar's restore button sends (the _NET_WM_STATE client
    // message), a user's full-screen key, and a program's request for
    // another size.
    void RequestUnmaximise(XWindow w);
    void RequestFullScreen(XWindow w, bool on);
    void RequestResize(XWindow w, QSize size);
    // The restore and the move together, as one user action: the manager
    // has both before anyone can see the window restored.
    void RequestUnmaximiseAndMove(XWindow w, QPoint frameTopLeft);
    // An un-maximise and a full screen, as a script or a hotkey daemon
    // sends them back to back: in one write, or the second as soon as the
    // manager has carried out the first.
    void RequestUnmaximiseAndFullScreen(XWindow w, bool oneWrite);
    // Returns once the manager has carried out every input and request
    // sent before (it takes them in order): it has set and cleared the
    // keep-above state of `w` at the test's request (another state, or a
    // round trip through its own tool, where it keeps none). A busy machine's
    // manager may lag seconds behind the user; one that has just started
    // may not have taken `w` in yet. False when it did not within 10 s.
    bool SyncWithManager(XWindow w);
    void MoveWindow(XWindow w, QPoint topLeft);  // as a program would, straight to the server

    // A panel: a dock window along the bottom (or left) edge of `monitor`,
    // `thickness` pixels across, reserving that edge
    // (_NET_WM_STRUT_PARTIAL). Gone with RemovePanel or the session.
    XWindow AddPanel(const QRect& monitor, int thickness, Edge edge = Edge::kBottom);
    void RemovePanel(XWindow panel);

    // Starts `manager` (replacing the one running, if any) and waits until
    // it owns the screen. False, with Error() saying why, when it did not.
    bool StartManager(Manager manager);
    // The environment the manager runs in, for its own command-line tools
    // (i3-msg, bspc, herbstclient, awesome-client).
    std::vector<std::pair<std::string, std::optional<std::string>>> ManagerEnvironment() const;
    // The panel the running manager draws itself (fluxbox's toolbar,
    // icewm's taskbar, awesome's bar, i3's bar), as measured here: WorkAreaOf
    // leaves it out too.
    std::optional<QRect> ManagersOwnPanel() const;
    // The manager's frame of `w` as the server has it, its border included
    // (`w` itself, with its border, where the manager gives it no frame):
    // what covers the screen, whatever _NET_FRAME_EXTENTS says.
    QRect OuterFrameRect(XWindow w);
    // Claims the screen as a manager that never maximises: owns WM_S0 and
    // names a check window, lists this session's panels as its clients
    // (_NET_CLIENT_LIST), and never moves or resizes a window.
    bool ClaimScreenAsIdleManager();
    void ReleaseIdleManager();
    // What that manager says of a window it decorates (_NET_FRAME_EXTENTS;
    // the frame is its own business), and the work area a shell that draws
    // its own panels publishes for each monitor (_GTK_WORKAREAS_D0), which
    // WorkAreaOf then takes too.
    void SetFrameExtents(XWindow w, const QMargins& extents);
    void SetShellWorkAreas(const std::vector<QRect>& areas);

    // Sets the one output's mode (dummy server only); false when xrandr
    // refused.
    bool SetScreenSize(QSize size);

    // A diagnostic for a wait that ran out, appended to `file` in the
    // session's folder: `why`, then every process of the session and of
    // `programs` (the test's own) with the state of each thread and, where
    // gdb is installed, its stacks; then the windows as the server has
    // them (desk_trace --snapshot), or that it did not answer.
    void NoteStateAt(const std::string& file, const std::string& why,
                     const std::vector<std::pair<std::string, pid_t>>& programs);
    // Whether the diagnostics are asked for (BLEND_DESK_TRACE, or
    // BLEND_KEEP_FAILED, which keeps them when a test fails).
    static bool Diagnosing();

private:
    friend class ServerGrab;
    unsigned long Intern(const char* name);
    void SendToManager(XWindow w, const char* type, std::array<long, 5> data);
    void QueueToManager(XWindow w, const char* type, std::array<long, 5> data);
    std::array<long, 5> UnmaximiseMessage();
    std::array<long, 5> MoveMessage(QPoint frameTopLeft);
    void ReadEvents();
    bool StartServer(const DeskOptions& options);
    bool StartBus();
    std::vector<std::pair<std::string, std::optional<std::string>>> EnvironmentOf(
        Manager manager) const;
    bool StartKwinWayland();
    bool ShowsWindowAt(const QRect& rect);  // a viewable window there, border included
    bool RunXrandr(const std::vector<std::string>& args);
    XWindow ManagerSelectionOwner();
    bool AnswersRequests(ChildProcess& manager);

    TempDir dir_;
    std::unique_ptr<ChildProcess> server_, bus_, trace_;
    std::vector<std::unique_ptr<ChildProcess>> managers_;  // the last one runs
    std::unique_ptr<ChildProcess> compositor_;             // beside the manager (picom)
    Manager manager_ = Manager::kNone;
    std::string busAddress_;
    void ListIdleClients();

    std::map<XWindow, QRect> current_, firstMapped_, panels_;
    std::map<XWindow, int> stateRequests_;
    std::vector<QRect> shellAreas_;
    DeskOptions options_;
    XWindow idleCheck_ = 0;
    Display* display_ = nullptr;
    int number_ = -1;
    std::string error_;
};

}  // namespace test_support

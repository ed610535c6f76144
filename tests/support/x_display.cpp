#include "tests/support/x_display.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "tests/support/x_property.h"

namespace test_support {
namespace {

std::string testing_text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

std::vector<unsigned long> Longs(Display* d, XWindow w, unsigned long property,
                                 unsigned long type) {
    return PropertyLongs(d, w, property, type);
}

std::optional<XWindow> Search(Display* d, XWindow w, const std::regex& title,
                              const std::function<std::string(XWindow)>& name) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
        std::regex_match(name(w), title))
        return w;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return std::nullopt;
    std::optional<XWindow> found;
    for (unsigned int i = n; i-- > 0 && !found;) found = Search(d, children[i], title, name);
    if (children) XFree(children);
    return found;
}

// Managers make and destroy windows of their own while a test walks the
// tree; a request about one that has just gone fails with BadWindow, and
// Xlib's default handler would end the whole test program for it. The
// calls that can meet such a window check their own result instead.
int NoteXError(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error (request %d): %s\n", e->request_code, text);
    return 0;
}

}  // namespace

namespace {

struct ManagerCommand {
    Manager manager;
    const char* name;
    std::vector<std::string> argv;  // "{dir}" stands for the session's folder
    // A session bus: GNOME's, KDE's, Xfce's, MATE's and Cinnamon's managers
    // want one, and awesome's tool talks to awesome through it.
    bool wantsBus;
    // Once it manages the screen it owns WM_S0; fluxbox, awesome and bspwm
    // only name a check window (_NET_SUPPORTING_WM_CHECK).
    bool ownsSelection = true;
    // What it reads at start in the session's folder (its home), by path
    // there: its configuration, where it would otherwise ask the user
    // (i3's wizard) or start helpers this machine has not (herbstluftwm's
    // panel wants dzen2). Text starting with "#!" is made executable.
    std::vector<std::pair<std::string, std::string>> files = {};
    std::vector<std::pair<std::string, std::string>> env = {};
    // A compositor started once the manager runs, ready when it owns
    // _NET_WM_CM_S0.
    std::vector<std::string> compositor = {};
    // The panel it draws itself on a 1280 x 1024 screen, as measured here
    // (fonts decide its height).
    std::optional<QRect> panel = std::nullopt;
    // How SyncWithManager knows the manager has carried out what came
    // before: a state it sets and clears at a request (i3 keeps no
    // keep-above state), or, for a manager that keeps none of them
    // (herbstluftwm), a command of its own tool, which reaches the manager
    // through the X server after them.
    const char* syncState = "_NET_WM_STATE_ABOVE";
    std::vector<std::string> syncTool = {};
};

// i3's own bar (i3bar, a dock along the bottom) and nothing else; without
// a configuration i3 runs its first-start wizard, and one without the
// version line is taken for an old one and answered with a warning bar.
constexpr const char* kI3Config = R"(# i3 config file (v4)
font pango:monospace 8
bar {
    status_command i3status
}
)";

// The packaged configuration with every tag in the tiling layout.
constexpr const char* kAwesomeTiling = R"(dofile("/etc/xdg/awesome/rc.lua")
local awful = require("awful")
for s in screen do
    for _, t in ipairs(s.tags) do t.layout = awful.layout.suit.tile end
end
)";

const ManagerCommand kManagerCommands[] = {
    {Manager::kNone, "none", {}, false},
    {Manager::kOpenbox, "openbox", {"openbox", "--replace"}, false},
    {Manager::kMetacity, "metacity", {"metacity", "--replace"}, false},
    {Manager::kMutter, "mutter", {"mutter", "--x11", "--replace"}, true},
    {Manager::kKwin, "kwin", {"kwin_x11", "--replace"}, true},
    {Manager::kXfwm4, "xfwm4", {"xfwm4", "--replace"}, true},
    {.manager = Manager::kFluxbox,
     .name = "fluxbox",
     .argv = {"fluxbox"},
     .wantsBus = false,
     .ownsSelection = false,
     .panel = QRect(0, 1004, 1280, 20)},  // its toolbar
    {.manager = Manager::kIcewm,
     .name = "icewm",
     .argv = {"icewm"},
     .wantsBus = false,
     .panel = QRect(0, 998, 1280, 26)},  // its taskbar
    {.manager = Manager::kAwesome,
     .name = "awesome",
     .argv = {"awesome"},
     .wantsBus = true,
     .ownsSelection = false,
     .panel = QRect(0, 0, 1280, 21)},  // its bar
    {.manager = Manager::kAwesomeTiling,
     .name = "awesome_tiling",
     .argv = {"awesome", "-c", "{dir}/rc.lua"},
     .wantsBus = true,
     .ownsSelection = false,
     .files = {{"rc.lua", kAwesomeTiling}},
     .panel = QRect(0, 0, 1280, 21)},
    {.manager = Manager::kI3,
     .name = "i3",
     .argv = {"i3", "-c", "{dir}/i3.config"},
     .wantsBus = false,
     .files = {{"i3.config", kI3Config}},
     .panel = QRect(0, 1004, 1280, 20),  // i3bar
     .syncState = "_NET_WM_STATE_STICKY"},
    {.manager = Manager::kBspwm,
     .name = "bspwm",
     .argv = {"bspwm"},
     .wantsBus = false,
     .ownsSelection = false,
     .files = {{"config/bspwm/bspwmrc", "#!/bin/sh\nbspc monitor -d I II\n"}},
     .env = {{"BSPWM_SOCKET", "{dir}/bspwm.socket"}}},
    {.manager = Manager::kHerbstluftwm,
     .name = "herbstluftwm",
     .argv = {"herbstluftwm", "--autostart", "{dir}/herbstluftwm.autostart"},
     .wantsBus = false,
     .files = {{"herbstluftwm.autostart", "#!/bin/sh\n"}},
     .syncTool = {"herbstclient", "true"}},
    {Manager::kMarco, "marco", {"marco", "--replace"}, true},
    {Manager::kMuffin, "muffin", {"muffin", "--replace"}, true},
    {.manager = Manager::kOpenboxPicom,
     .name = "openbox_picom",
     .argv = {"openbox", "--replace"},
     .wantsBus = false,
     .compositor = {"picom", "--backend", "xrender"}},  // Xvfb has no GL
    // Started by StartKwinWayland, with its X server.
    {Manager::kKwinWayland, "kwin_wayland", {}, true},
};

// `text` with "{dir}" replaced by `dir`.
std::string InFolder(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

const ManagerCommand& CommandOf(Manager manager) {
    for (const ManagerCommand& c : kManagerCommands)
        if (c.manager == manager) return c;
    return kManagerCommands[0];
}

}  // namespace

const char* ManagerName(Manager manager) { return CommandOf(manager).name; }

namespace {

// The dummy driver's screen: room for two 1280 x 1024 monitors side by
// side, one output lit at first.
constexpr const char* kDummyConfig = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual 2560 1024
  EndSubSection
EndSection
)";

void Pause(long ms) {
    struct timespec pause {
        ms / 1000, (ms % 1000) * 1'000'000
    };
    nanosleep(&pause, nullptr);
}

}  // namespace

bool XSession::StartServer(const DeskOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no X server: no pipe";
        return false;
    }
    // -displayfd: the server picks a free display number and reports it, so
    // runs side by side never collide. -audit: its log names each client
    // that connects (its pid) and when it leaves.
    std::vector<std::string> argv;
    const bool dummy = options.realOutputs || options.twoMonitors;
    if (dummy) {
        std::ofstream(dir_ / "xorg.conf") << kDummyConfig;
        argv = {"Xorg",      "-displayfd",
                "3",         "-noreset",
                "-nolisten", "tcp",
                "-config",   (dir_ / "xorg.conf").string(),
                "-logfile",  (dir_ / "xorg.log").string(),
                "-audit",    "2"};
    } else {
        const QSize size = ScreenFor(options.scale);
        argv = {
            "Xvfb",      "-displayfd",
            "3",         "-screen",
            "0",         std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24",
            "-nolisten", "tcp",
            "-noreset",  "-audit",
            "2"};
    }
    server_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{argv, {}, (dir_ / "server.log").string(), {}, fds[1]});
    close(fds[1]);
    std::string number;
    WaitUntil(
        [&] {
            char c;
            while (read(fds[0], &c, 1) == 1) {
                if (c == '\n') return true;
                number += c;
            }
            return !server_->Running();
        },
        Ms(20000));
    close(fds[0]);
    if (number.empty() || !server_->Running()) {
        error_ = "no X server: " + argv[0] + " could not start: " + server_->Log();
        return false;
    }
    number_ = std::stoi(number);
    if (!dummy) return true;
    if (options.twoMonitors)
        return RunXrandr({"--addmode", "DUMMY1", "1280x1024"}) &&
               RunXrandr({"--output", "DUMMY0", "--mode", "1280x1024", "--pos", "0x0", "--output",
                          "DUMMY1", "--mode", "1280x1024", "--pos", "1280x0"});
    return RunXrandr(
        {"--output", "DUMMY0", "--mode", "1280x1024", "--pos", "0x0", "--fb", "1280x1024"});
}

bool XSession::RunXrandr(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xrandr", "-d", DisplayName()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess xrandr({argv, {}, (dir_ / "xrandr.log").string(), {}, -1});
    if (xrandr.WaitExit(Ms(20000)) == 0) return true;
    error_ = "xrandr failed: " + xrandr.Log();
    return false;
}

std::string ScaleText(double scale) {
    std::string text = std::to_string(scale);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

QSize ScreenFor(double scale) {
    if (scale == 2.0) return {2560, 1600};
    if (scale == 1.5) return {1920, 1200};
    return {kScreenWidth, kScreenHeight};
}

XSession::XSession(const DeskOptions& options) : options_(options) {
    const bool ownServer = options.manager == Manager::kKwinWayland;
    if (!(ownServer ? StartKwinWayland() : StartServer(options))) return;
    XSetErrorHandler(NoteXError);
    // A diagnostic, on request: the requests and answers that pass on this
    // display, with a clock, in the session's folder (kept with the rest
    // when a test fails, under BLEND_KEEP_FAILED).
    if (Diagnosing())
        trace_ = std::make_unique<ChildProcess>(
            ChildProcess::Options{{DESK_TRACE_PROGRAM, (dir_ / "trace.log").string()},
                                  {{"DISPLAY", DisplayName()}},
                                  (dir_ / "trace.err").string(),
                                  {},
                                  -1});
    display_ = XOpenDisplay(DisplayName().c_str());
    if (!display_) {
        error_ = "cannot open display " + DisplayName();
        return;
    }
    if (ownServer) {
        // Up once its X side manages the screen.
        const bool up = WaitUntil(
            [&] {
                return (ManagerSelectionOwner() != None &&
                        !Longs(display_, DefaultRootWindow(display_),
                               Intern("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW)
                             .empty()) ||
                       !managers_.back()->Running();
            },
            Ms(30000));
        if (up && managers_.back()->Running()) {
            manager_ = options.manager;
            return;
        }
        error_ = "kwin_wayland did not manage its X server: " + managers_.back()->Log();
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    if (options.manager != Manager::kNone && !options.managerLater &&
        !StartManager(options.manager)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

ServerGrab::ServerGrab(XSession& session) : display_(session.display_) { XGrabServer(display_); }

ServerGrab::~ServerGrab() {
    XUngrabServer(display_);
    XFlush(display_);
}

XWindow XSession::ManagerSelectionOwner() { return XGetSelectionOwner(display_, Intern("WM_S0")); }

bool XSession::StartBus() {
    if (bus_) return true;
    // A bus of the test's own, ended with it (dbus-run-session would
    // leave its daemon behind when killed).
    busAddress_ = "unix:path=" + (dir_ / "bus").string();
    bus_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + busAddress_},
        QtEnvironment(),
        (dir_ / "bus.log").string(),
        dir_.path().string(),
        -1});
    if (!WaitUntil([&] { return std::filesystem::exists(dir_ / "bus") || !bus_->Running(); },
                   Ms(10000)) ||
        !bus_->Running()) {
        error_ = "the session bus did not start: " + bus_->Log();
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::optional<std::string>>> XSession::ManagerEnvironment()
    const {
    return EnvironmentOf(manager_);
}

// The environment `manager` starts in.
std::vector<std::pair<std::string, std::optional<std::string>>> XSession::EnvironmentOf(
    Manager manager) const {
    auto env = QtEnvironment();
    for (const auto& [name, value] : CommandOf(manager).env)
        env.push_back({name, InFolder(value, dir_.path().string())});
    return env;
}

std::optional<QRect> XSession::ManagersOwnPanel() const { return CommandOf(manager_).panel; }

bool XSession::StartManager(Manager manager) {
    const ManagerCommand& command = CommandOf(manager);
    if (command.wantsBus && !StartBus()) return false;
    const std::string dir = dir_.path().string();
    for (const auto& [path, text] : command.files) {
        const std::filesystem::path file = dir_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << InFolder(text, dir);
        if (text.rfind("#!", 0) == 0)
            std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
    }
    std::vector<std::string> argv;
    for (const std::string& arg : command.argv) argv.push_back(InFolder(arg, dir));
    const XWindow before = ManagerSelectionOwner();
    const ::Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    const XWindow root = DefaultRootWindow(display_);
    const auto checkBefore = Longs(display_, root, check, XA_WINDOW);
    const std::string log =
        (dir_ / ("manager" + std::to_string(managers_.size()) + ".log")).string();
    managers_.push_back(std::make_unique<ChildProcess>(
        ChildProcess::Options{argv, EnvironmentOf(manager), log, dir, -1}));
    ChildProcess& started = *managers_.back();
    // A manager owns WM_S0 and announces itself on the root window; a new
    // one takes the selection from the old, and names a check window of its
    // own (one that owns no selection names it alone). Then it must also be
    // at work (AnswersRequests).
    const bool up = WaitUntil(
        [&] {
            if (!started.Running()) return true;
            const auto named = Longs(display_, root, check, XA_WINDOW);
            if (named.empty()) return false;
            if (!command.ownsSelection) return named != checkBefore;
            const XWindow owner = ManagerSelectionOwner();
            return owner != None && owner != before && named != checkBefore;
        },
        Ms(30000));
    if (!up || !started.Running()) {
        error_ = std::string(ManagerName(manager)) + " did not start: " + started.Log();
        return false;
    }
    if (!AnswersRequests(started)) {
        error_ = std::string(ManagerName(manager)) +
                 " took the screen but answers nothing: " + started.Log();
        return false;
    }
    // Its own panel comes a moment after it takes the screen (icewm's
    // 25 ms later), and a window it maximises before then stays over the
    // panel's place: a desk is ready once the panel shows.
    if (command.panel &&
        !WaitUntil([&] { return ShowsWindowAt(*command.panel) || !started.Running(); },
                   Ms(30000))) {
        error_ = std::string(ManagerName(manager)) + " showed no panel at " +
                 testing_text(*command.panel);
        return false;
    }
    manager_ = manager;
    if (command.compositor.empty()) return true;
    compositor_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        command.compositor, QtEnvironment(), (dir_ / "compositor.log").string(), dir, -1});
    const ::Atom composite = Intern("_NET_WM_CM_S0");
    if (!WaitUntil(
            [&] {
                return XGetSelectionOwner(display_, composite) != None || !compositor_->Running();
            },
            Ms(30000)) ||
        !compositor_->Running()) {
        error_ = command.compositor[0] + " did not start: " + compositor_->Log();
        return false;
    }
    return true;
}

bool XSession::ShowsWindowAt(const QRect& rect) {
    std::function<bool(XWindow)> under = [&](XWindow w) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return false;
        bool found = false;
        for (unsigned int i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable)
                continue;
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates(display_, children[i], root, -a.border_width, -a.border_width, &x,
                                  &y, &child);
            found =
                QRect(x, y, a.width + 2 * a.border_width, a.height + 2 * a.border_width) == rect ||
                under(children[i]);
        }
        if (children) XFree(children);
        return found;
    };
    return under(Root());
}

// kwin as a Wayland compositor brings its own X server (Xwayland) and
// picks its display number itself; it hands it to the program it is told
// to start, here a script that writes it down. The installed binary
// carries a file capability that exec refuses in a sandbox without it
// (EPERM); a copy has none and runs the same.
bool XSession::StartKwinWayland() {
    if (!StartBus()) return false;
    const std::filesystem::path copy = dir_ / "kwin" / "kwin_wayland";
    std::error_code failed;
    std::filesystem::create_directories(copy.parent_path(), failed);
    std::filesystem::copy_file("/usr/bin/kwin_wayland", copy, failed);
    if (failed) {
        error_ = "kwin_wayland is not installed: " + failed.message();
        return false;
    }
    const std::filesystem::path script = dir_ / "kwin-display.sh", written = dir_ / "kwin-display";
    std::ofstream(script) << "#!/bin/sh\necho \"$DISPLAY\" > "
                          << (dir_ / "kwin-display.tmp").string() << " && mv "
                          << (dir_ / "kwin-display.tmp").string() << " " << written.string()
                          << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    auto env = QtEnvironment();
    for (auto& [name, value] : env)
        if (name == "DISPLAY" || name == "QT_QPA_PLATFORM") value = std::nullopt;
    managers_.push_back(std::make_unique<ChildProcess>(ChildProcess::Options{
        {copy.string(), "--virtual", "--xwayland", "--width", std::to_string(kScreenWidth),
         "--height", std::to_string(kScreenHeight), "--socket", "wayland-kwin", "--no-lockscreen",
         "--no-global-shortcuts", "--no-kactivities", script.string()},
        env,
        (dir_ / "manager0.log").string(),
        dir_.path().string(),
        -1}));
    ChildProcess& kwin = *managers_.back();
    if (!WaitUntil([&] { return std::filesystem::exists(written) || !kwin.Running(); },
                   Ms(30000)) ||
        !kwin.Running()) {
        error_ = "kwin_wayland did not start its X server: " + kwin.Log();
        return false;
    }
    std::string name;
    std::ifstream(written) >> name;
    if (name.size() < 2 || name[0] != ':') {
        error_ = "kwin_wayland gave no X display: \"" + name + "\"";
        return false;
    }
    number_ = std::stoi(name.substr(1));
    return true;
}

// A manager owns the screen a while before it manages it: openbox 3.6
// loses what reaches it before the end of its start (a window mapped then
// is never taken in, and never shown). It is at work once it has carried
// out a request that only a manager receives: the resize of a window that
// nobody has mapped. Asked again each half second: a request that came
// too early is lost.
bool XSession::AnswersRequests(ChildProcess& manager) {
    const XWindow probe = XCreateSimpleWindow(display_, Root(), -10, -10, 1, 1, 0, 0, 0);
    bool answered = false;
    for (int width = 2; width < 62 && !answered && manager.Running(); ++width) {
        XResizeWindow(display_, probe, unsigned(width), 1);
        XSync(display_, False);
        answered = WaitUntil(
            [&] {
                XWindowAttributes a;
                return XGetWindowAttributes(display_, probe, &a) && a.width == width;
            },
            Ms(500));
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return answered;
}

bool XSession::ClaimScreenAsIdleManager() {
    const XWindow root = DefaultRootWindow(display_);
    idleCheck_ = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    const ::Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    XChangeProperty(display_, idleCheck_, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&idleCheck_), 1);
    XChangeProperty(display_, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&idleCheck_), 1);
    XSetSelectionOwner(display_, Intern("WM_S0"), idleCheck_, CurrentTime);
    ListIdleClients();
    return ManagerSelectionOwner() == idleCheck_;
}

void XSession::ListIdleClients() {
    if (!idleCheck_) return;
    std::vector<long> clients;
    for (const auto& [panel, rect] : panels_) clients.push_back(long(panel));
    XChangeProperty(display_, DefaultRootWindow(display_), Intern("_NET_CLIENT_LIST"), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(clients.data()),
                    int(clients.size()));
    XSync(display_, False);
}

void XSession::SetFrameExtents(XWindow w, const QMargins& e) {
    const long extents[4] = {e.left(), e.right(), e.top(), e.bottom()};
    XChangeProperty(display_, w, Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(display_, False);
}

void XSession::SetShellWorkAreas(const std::vector<QRect>& areas) {
    shellAreas_ = areas;
    std::vector<long> items;
    for (const QRect& a : areas) items.insert(items.end(), {a.x(), a.y(), a.width(), a.height()});
    XChangeProperty(display_, DefaultRootWindow(display_), Intern("_GTK_WORKAREAS_D0"), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                    int(items.size()));
    XSync(display_, False);
}

XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
    compositor_.reset();
    while (!managers_.empty()) managers_.pop_back();  // the running one first
    bus_.reset();
    trace_.reset();
    server_.reset();
}

std::vector<std::pair<std::string, std::optional<std::string>>> XSession::QtEnvironment() const {
    return {{"DISPLAY", DisplayName()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_RUNTIME_DIR", dir_.path().string()},
            {"HOME", dir_.path().string()},
            {"XDG_CONFIG_HOME", (dir_ / "config").string()},
            {"XDG_CACHE_HOME", (dir_ / "cache").string()},
            {"DBUS_SESSION_BUS_ADDRESS",
             busAddress_.empty() ? std::nullopt : std::optional<std::string>(busAddress_)}};
}

std::vector<std::pair<std::string, std::optional<std::string>>> XSession::ProgramEnvironment()
    const {
    auto env = QtEnvironment();
    if (options_.scale != 1.0) env.push_back({"QT_SCALE_FACTOR", ScaleText(options_.scale)});
    if (!options_.monitorScales.empty()) {
        std::string factors;
        for (std::size_t i = 0; i < options_.monitorScales.size(); ++i)
            factors += (i ? ";DUMMY" : "DUMMY") + std::to_string(i) + "=" +
                       ScaleText(options_.monitorScales[i]);
        env.push_back({"QT_SCREEN_SCALE_FACTORS", factors});
    }
    return env;
}

double XSession::ScaleOf(const QRect& frame) {
    const auto monitors = Monitors();
    const QRect monitor = MonitorOf(frame);
    for (std::size_t i = 0; i < monitors.size() && i < options_.monitorScales.size(); ++i)
        if (monitors[i] == monitor) return options_.monitorScales[i] * options_.scale;
    return options_.scale;
}

QRect XSession::Screen() {
    XWindowAttributes a;
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &a);
    return {0, 0, a.width, a.height};
}

unsigned long XSession::Intern(const char* name) { return XInternAtom(display_, name, False); }

std::optional<XWindow> XSession::FindWindow(const std::regex& title) {
    return Search(display_, DefaultRootWindow(display_), title,
                  [this](XWindow w) { return Title(w); });
}

std::string XSession::Title(XWindow w) {
    std::string title;
    ::Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, Intern("_NET_WM_NAME"), 0, 1024, False,
                           Intern("UTF8_STRING"), &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

std::vector<std::string> XSession::States(XWindow w) {
    std::vector<std::string> names;
    for (unsigned long a : Longs(display_, w, Intern("_NET_WM_STATE"), XA_ATOM)) {
        char* name = XGetAtomName(display_, a);
        names.emplace_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

QRect XSession::ClientRect(XWindow w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a)) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

QMargins XSession::FrameExtents(XWindow w) {
    const auto e = Longs(display_, w, Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (e.size() != 4) return {};
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

QRect XSession::OuterFrameRect(XWindow w) {
    XWindow top = w;
    for (XWindow parent; (parent = Parent(top)) && parent != Root();) top = parent;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, top, &root, &x, &y, &width, &height, &border, &depth)) return {};
    return QRect(x, y, int(width + 2 * border), int(height + 2 * border));
}

XWindow XSession::Parent(XWindow w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
}

XWindow XSession::Root() { return DefaultRootWindow(display_); }

bool XSession::HasState(XWindow w, const char* state) {
    const auto states = States(w);
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::vector<QRect> XSession::Monitors() {
    std::vector<QRect> out;
    int count = 0;
    XRRMonitorInfo* m = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    for (int i = 0; i < count; ++i) out.emplace_back(m[i].x, m[i].y, m[i].width, m[i].height);
    if (m) XRRFreeMonitors(m);
    if (out.empty()) out.push_back(Screen());
    return out;
}

QRect XSession::MonitorOf(const QRect& frame) {
    const auto monitors = Monitors();
    for (const QRect& m : monitors)
        if (m.contains(frame.center())) return m;
    return monitors.front();
}

QRect XSession::WorkAreaOf(const QRect& frame) {
    const QRect monitor = MonitorOf(frame);
    QRect area = monitor;
    std::vector<QRect> reserved;
    for (const auto& [panel, rect] : panels_) reserved.push_back(rect);
    if (const auto own = ManagersOwnPanel()) reserved.push_back(*own);
    for (const QRect& rect : reserved) {
        if (!monitor.intersects(rect)) continue;
        if (rect.bottom() == monitor.bottom() && rect.width() == monitor.width())
            area.setBottom(std::min(area.bottom(), rect.top() - 1));
        else if (rect.top() == monitor.top() && rect.width() == monitor.width())
            area.setTop(std::max(area.top(), rect.bottom() + 1));
        else if (rect.left() == monitor.left() && rect.height() == monitor.height())
            area.setLeft(std::max(area.left(), rect.right() + 1));
    }
    for (const QRect& shell : shellAreas_)
        if (shell.intersects(area)) area &= shell;
    return area;
}

SizeHints XSession::NormalHints(XWindow w) {
    SizeHints out;
    XSizeHints h{};
    long supplied = 0;
    if (!XGetWMNormalHints(display_, w, &h, &supplied)) return out;
    if (h.flags & PMinSize) out.min = QSize(h.min_width, h.min_height);
    if (h.flags & PMaxSize) out.max = QSize(h.max_width, h.max_height);
    return out;
}

std::string XSession::Describe(XWindow w) {
    auto rect = [](int x, int y, unsigned width, unsigned height) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
               std::to_string(height);
    };
    std::string out = "client " + testing_text(ClientRect(w));
    const XWindow parent = Parent(w);
    if (parent && parent != Root()) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry(display_, parent, &root, &x, &y, &width, &height, &border, &depth))
            out += ", manager's frame window " + rect(x, y, width, height);
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, w, &a))
            out += " (client inside it at " + std::to_string(a.x) + "," + std::to_string(a.y) + ")";
    } else {
        out += ", no frame window";
    }
    const QMargins e = FrameExtents(w);
    out += ", _NET_FRAME_EXTENTS " + std::to_string(e.left()) + " " + std::to_string(e.right()) +
           " " + std::to_string(e.top()) + " " + std::to_string(e.bottom());
    const SizeHints h = NormalHints(w);
    if (h.min)
        out += ", min " + std::to_string(h.min->width()) + "x" + std::to_string(h.min->height());
    if (h.max)
        out += ", max " + std::to_string(h.max->width()) + "x" + std::to_string(h.max->height());
    return out;
}

std::vector<QImage> XSession::Icons(XWindow w) {
    std::vector<QImage> icons;
    const auto data = Longs(display_, w, Intern("_NET_WM_ICON"), XA_CARDINAL);
    for (std::size_t i = 0; i + 2 <= data.size();) {
        const int width = static_cast<int>(data[i]), height = static_cast<int>(data[i + 1]);
        i += 2;
        if (width <= 0 || height <= 0 || i + std::size_t(width) * height > data.size()) break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, static_cast<QRgb>(data[i++] & 0xFFFFFFFFu));
        icons.push_back(image);
    }
    return icons;
}

QImage XSession::Screenshot(const QRect& area) {
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), area.x(), area.y(),
                             static_cast<unsigned>(area.width()),
                             static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            image.setPixel(x, y,
                           0xFF000000u | static_cast<QRgb>(XGetPixel(shot, x, y) & 0xFFFFFFu));
    XDestroyImage(shot);
    return image;
}

void XSession::WatchMaps() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

void XSession::ReadEvents() {
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == CreateNotify) {
            const XCreateWindowEvent& c = e.xcreatewindow;
            current_[c.window] = QRect(c.x, c.y, c.width, c.height);
        } else if (e.type == ConfigureNotify) {
            const XConfigureEvent& c = e.xconfigure;
            current_[c.window] = QRect(c.x, c.y, c.width, c.height);
        } else if (e.type == MapNotify && !firstMapped_.count(e.xmap.window) &&
                   current_.count(e.xmap.window)) {
            firstMapped_[e.xmap.window] = current_[e.xmap.window];
        } else if (e.type == ClientMessage && e.xclient.message_type == Intern("_NET_WM_STATE")) {
            // Sent to the root for the manager: every client that listens
            // to the root's substructure hears it too.
            ++stateRequests_[e.xclient.window];
        }
    }
}

int XSession::StateRequestsAbout(XWindow w) {
    XSync(display_, False);
    ReadEvents();
    return stateRequests_[w];
}

std::optional<QRect> XSession::FirstMappedRect(XWindow w) {
    ReadEvents();
    const auto found = firstMapped_.find(w);
    if (found == firstMapped_.end()) return std::nullopt;
    return found->second;
}

// A client message about `w` to the root window, as a pager or a user's
// tool sends one for the manager to carry out.
void XSession::SendToManager(XWindow w, const char* type, std::array<long, 5> data) {
    QueueToManager(w, type, data);
    XSync(display_, False);
}

// Written out with the next flush.
void XSession::QueueToManager(XWindow w, const char* type, std::array<long, 5> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern(type);
    e.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

std::array<long, 5> XSession::UnmaximiseMessage() {
    // remove, both axes, from a pager or a user's tool (as wmctrl sends it)
    return {0, static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
            static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2, 0};
}

std::array<long, 5> XSession::MoveMessage(QPoint frameTopLeft) {
    // NorthWest gravity (the frame's corner), x and y given, from a pager.
    return {NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12), frameTopLeft.x(),
            frameTopLeft.y(), 0, 0};
}

void XSession::RequestUnmaximise(XWindow w) {
    SendToManager(w, "_NET_WM_STATE", UnmaximiseMessage());
}

// Sent apart, a busy manager may restore the window before the move
// reaches it; the program answers the restore at once by asking to be
// maximised, and the manager, taking the move and that answer together,
// maximises where the window was. Here both go out in one write while the
// server serves no one else: the manager holds the move before any of its
// restore is carried out, so before the program can see it and answer.
void XSession::RequestUnmaximiseAndMove(XWindow w, QPoint frameTopLeft) {
    {
        const ServerGrab alone(*this);
        QueueToManager(w, "_NET_WM_STATE", UnmaximiseMessage());
        QueueToManager(w, "_NET_MOVERESIZE_WINDOW", MoveMessage(frameTopLeft));
    }
    XSync(display_, False);
}

void XSession::RequestUnmaximiseAndFullScreen(XWindow w, bool oneWrite) {
    QueueToManager(w, "_NET_WM_STATE", UnmaximiseMessage());
    if (!oneWrite) {
        // As two tools run one after the other: the second starts once the
        // manager has carried out the first.
        XSync(display_, False);
        WaitUntil([&] { return !HasState(w, "_NET_WM_STATE_MAXIMIZED_VERT"); }, Ms(2000));
    }
    QueueToManager(w, "_NET_WM_STATE",
                   {1, static_cast<long>(Intern("_NET_WM_STATE_FULLSCREEN")), 0, 2, 0});
    XSync(display_, False);
}

bool XSession::SyncWithManager(XWindow w) {
    const ManagerCommand& command = CommandOf(manager_);
    if (!command.syncTool.empty()) {
        ChildProcess tool(
            {command.syncTool, ManagerEnvironment(), (dir_ / "sync.log").string(), {}, -1});
        return tool.WaitExit(Ms(10000)) == 0;
    }
    const char* const name = command.syncState;
    const ::Atom state = Intern(name);
    // Sent again each second unanswered: a manager that has just started
    // drops a request about a window it has not taken in yet.
    for (const bool on : {true, false}) {
        bool answered = false;
        for (int tries = 0; tries < 10 && !answered; ++tries) {
            SendToManager(w, "_NET_WM_STATE", {on ? 1 : 0, static_cast<long>(state), 0, 2, 0});
            answered = WaitUntil([&] { return HasState(w, name) == on; }, Ms(1000));
        }
        if (!answered) {
            if (Diagnosing())
                NoteStateAt("deadline.log", "the manager did not answer within 10 s", {});
            return false;
        }
    }
    return true;
}

void XSession::RequestFullScreen(XWindow w, bool on) {
    // add or remove, from a user's tool
    SendToManager(w, "_NET_WM_STATE",
                  {on ? 1 : 0, static_cast<long>(Intern("_NET_WM_STATE_FULLSCREEN")), 0, 2, 0});
}

XWindow XSession::AddPanel(const QRect& monitor, int thickness, Edge edge) {
    const QRect rect =
        edge == Edge::kBottom
            ? QRect(monitor.left(), monitor.bottom() + 1 - thickness, monitor.width(), thickness)
            : QRect(monitor.topLeft(), QSize(thickness, monitor.height()));
    const XWindow root = DefaultRootWindow(display_);
    const XWindow panel =
        XCreateSimpleWindow(display_, root, rect.x(), rect.y(), unsigned(rect.width()),
                            unsigned(rect.height()), 0, 0, 0x336699);
    const ::Atom dock = Intern("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(display_, panel, Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom, then each edge's start and end; the bottom
    // edge is counted from the root window's bottom.
    XWindowAttributes a;
    XGetWindowAttributes(display_, root, &a);
    long strut[12] = {};
    if (edge == Edge::kBottom) {
        strut[3] = a.height - rect.top();
        strut[10] = rect.left();
        strut[11] = rect.right();
    } else {
        strut[0] = rect.right() + 1;
        strut[4] = rect.top();
        strut[5] = rect.bottom();
    }
    XChangeProperty(display_, panel, Intern("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(display_, panel, Intern("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XSizeHints hints{};
    hints.flags = PPosition | PSize | USPosition;
    hints.x = rect.x();
    hints.y = rect.y();
    hints.width = rect.width();
    hints.height = rect.height();
    XSetWMNormalHints(display_, panel, &hints);
    XMapWindow(display_, panel);
    XSync(display_, False);
    panels_[panel] = rect;
    ListIdleClients();
    return panel;
}

void XSession::RemovePanel(XWindow panel) {
    XDestroyWindow(display_, panel);
    XSync(display_, False);
    panels_.erase(panel);
    ListIdleClients();
}

void XSession::ReleaseIdleManager() {
    if (!idleCheck_) return;
    for (const char* property :
         {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_GTK_WORKAREAS_D0"})
        XDeleteProperty(display_, DefaultRootWindow(display_), Intern(property));
    shellAreas_.clear();
    XDestroyWindow(display_, idleCheck_);  // and with it the selection
    idleCheck_ = 0;
    XSync(display_, False);
}

bool XSession::SetScreenSize(QSize size) {
    const std::string mode = std::to_string(size.width()) + "x" + std::to_string(size.height());
    return RunXrandr({"--output", "DUMMY0", "--mode", mode, "--fb", mode});
}

void XSession::Click(int x, int y) {
    MovePointer(x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    Pause(30);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XSession::DoubleClick(int x, int y) {
    Click(x, y);
    Pause(60);  // well inside every manager's double-click time
    Click(x, y);
}

void XSession::MoveWindow(XWindow w, QPoint topLeft) {
    XMoveWindow(display_, w, topLeft.x(), topLeft.y());
    XSync(display_, False);
}

void XSession::RequestResize(XWindow w, QSize size) {
    XResizeWindow(display_, w, static_cast<unsigned>(size.width()),
                  static_cast<unsigned>(size.height()));
    XSync(display_, False);
}

void XSession::MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XSession::PressKey(const char* keysymName) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

bool XSession::Diagnosing() {
    return std::getenv("BLEND_DESK_TRACE") || std::getenv("BLEND_KEEP_FAILED");
}

namespace {

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

// What the kernel says of each thread of `pid`: its state, where it
// sleeps, the call it is in (number and arguments).
void NoteThreads(std::ostream& out, pid_t pid) {
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", gone)) {
        const std::string stat = FileText(task.path() / "stat");
        const auto close = stat.rfind(')');
        const char state =
            close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
        out << "  thread " << task.path().filename().string() << " "
            << FileText(task.path() / "comm") << ": state " << state << ", in "
            << FileText(task.path() / "wchan") << ", call " << FileText(task.path() / "syscall")
            << "\n";
    }
    if (gone) out << "  (gone)\n";
}

// The program's output, or what it wrote before `limit` passed.
std::string OutputOf(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
                     Ms limit, bool* finished) {
    ChildProcess tool({argv, env, "/dev/null", {}, -1});
    std::string text = tool.ReadToEnd(limit);
    *finished = tool.WaitExit(Ms(500)).has_value();
    return text;
}

}  // namespace

void XSession::NoteStateAt(const std::string& file, const std::string& why,
                           const std::vector<std::pair<std::string, pid_t>>& programs) {
    std::ofstream out(dir_ / file, std::ios::app);
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    out << std::fixed;
    out.precision(1);
    out << double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6 << " " << why << "\n";
    out << "load " << FileText("/proc/loadavg") << "\n";
    out << "the test, pid " << getpid();
    if (trace_) out << ", and its trace, pid " << trace_->Pid();
    out << ", are clients too\n";
    std::vector<std::pair<std::string, pid_t>> all = programs;
    if (server_) all.insert(all.begin(), {"X server " + DisplayName(), server_->Pid()});
    for (std::size_t i = 0; i < managers_.size(); ++i)
        all.push_back({"manager" + std::to_string(i), managers_[i]->Pid()});
    if (bus_) all.push_back({"session bus", bus_->Pid()});
    const bool gdb = std::filesystem::exists("/usr/bin/gdb");
    for (const auto& [name, pid] : all) {
        out << name << ", pid " << pid << ":\n";
        NoteThreads(out, pid);
        if (!gdb) continue;
        bool finished = false;
        std::istringstream stacks(OutputOf(
            {"gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt 30"},
            {}, Ms(20000), &finished));
        for (std::string line; std::getline(stacks, line);)
            if (line.rfind("Thread ", 0) == 0 || line.rfind("#", 0) == 0)
                out << "  " << line << "\n";
        out.flush();
    }
    if (!gdb) out << "(no gdb: no stacks)\n";
    // Another program, so that a server that serves no one (a client's
    // grab) cannot stop the test here.
    bool finished = false;
    const std::string snapshot = OutputOf({DESK_TRACE_PROGRAM, "--snapshot"},
                                          {{"DISPLAY", DisplayName()}}, Ms(5000), &finished);
    out << snapshot;
    if (!finished) out << "the X server did not answer within 5 s\n";
}

}  // namespace test_support

/*
 * Brings up a throwaway X display for a test by starting child processes in dependency order: the
 * X server, a session bus if the chosen manager wants one, then the manager. The constructor waits
 * for each to show it is ready before going on, and publishes the connection in display_ only at
 * the end, so the other methods need a session that reports Started(). Reads go through Xlib
 * property and geometry calls and yield empty values when there is nothing to read. Requests and
 * synthetic input end in XSync, which waits for the server but not for a manager or program to
 * react.
 */
#include "tests/desktop/x_display.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace desktop_test {
namespace {

// Reads a property as 32-bit items (longs, as Xlib hands them out) or bytes.
std::vector<unsigned long> Longs(Display* d, XWindow w, unsigned long property, unsigned long type) {
    std::vector<unsigned long> out;
    ::Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 MiB is read in one call, enough for large icon
    // lists. A missing property or one of another type leaves the result empty.
    if (XGetWindowProperty(d, w, property, 0, 1 << 24, False, type, &actual, &format, &count, &after,
                           &data) == Success && data) {
        // Xlib stores format 32 items as C longs, 8 bytes each on 64-bit Linux, so the array is
        // walked as unsigned long and not as a 32-bit type.
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}

// Depth-first search that tests a window before its children. The whole title has to match, not
// just a part of it, and a window that is unmapped or has an unmapped ancestor is passed over,
// though its children are still visited.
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
    // XQueryTree lists children from bottom to top, so counting down tries the topmost first: with
    // n = 3 the order is 2, 1, 0. The loop stops at the first hit.
    for (unsigned int i = n; i-- > 0 && !found;) found = Search(d, children[i], title, name);
    if (children) XFree(children);
    return found;
}

// Managers make and destroy windows of their own while a test walks the
// tree; a request about one that has just gone fails with BadWindow, and
// Xlib's default handler would end the whole test program for it. The
// calls that can meet such a window check their own result instead.
int NoteXError(Display* d, XErrorEvent* e) {
    // Xlib ignores the return value; returning at all is what lets the program go on. Other errors
    // are printed and survived as well.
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
    std::vector<std::string> argv;
    bool wantsBus;  // a session bus (GNOME's, KDE's and Xfce's managers)
};

// An empty argv means no manager process is started. The kNone row has to stay first, because
// CommandOf falls back to row 0.
const ManagerCommand kManagerCommands[] = {
    {Manager::kNone, "none", {}, false},
    {Manager::kOpenbox, "openbox", {"openbox"}, false},
    {Manager::kMetacity, "metacity", {"metacity", "--replace"}, false},
    {Manager::kMutter, "mutter", {"mutter", "--x11", "--replace"}, true},
    {Manager::kKwin, "kwin", {"kwin_x11", "--replace"}, true},
    {Manager::kXfwm4, "xfwm4", {"xfwm4", "--replace"}, true},
};

const ManagerCommand& CommandOf(Manager manager) {
    for (const ManagerCommand& c : kManagerCommands)
        if (c.manager == manager) return c;
    return kManagerCommands[0];
}

}  // namespace

const char* ManagerName(Manager manager) { return CommandOf(manager).name; }

XSession::XSession(Manager manager) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return;
    }
    // -displayfd: the server picks a free display number and reports it, so
    // runs side by side never collide.
    server_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        {},
        (dir_ / "xvfb.log").string(),
        {},
        fds[1]});
    // The parent has to drop its own write end: while it stayed open, read() below would never see
    // end of file if the server died without reporting a number.
    close(fds[1]);
    std::string number;
    WaitUntil(
        [&] {
            char c;
            // Collects digits up to the newline, so "99\n" gives "99" and later the display name
            // ":99". End of file without a newline ends the wait only once the server has exited.
            while (read(fds[0], &c, 1) == 1) {
                if (c == '\n') return true;
                number += c;
            }
            return !server_->Running();
        },
        Ms(10000));
    close(fds[0]);
    if (number.empty() || !server_->Running()) {
        error_ = "Xvfb could not start: " + server_->Log();
        return;
    }
    number_ = std::stoi(number);
    // The handler is process-wide and is set before the first connection, so it covers every Xlib
    // call made here.
    XSetErrorHandler(NoteXError);
    // Kept in a local until everything is up. Each failure path below has to close it itself,
    // since the destructor sees only display_, which is still null then.
    Display* display = XOpenDisplay(DisplayName().c_str());
    if (!display) {
        error_ = "cannot open display " + DisplayName();
        return;
    }
    const ManagerCommand& command = CommandOf(manager);
    if (command.wantsBus) {
        // A bus of the test's own, ended with it (dbus-run-session would
        // leave its daemon behind when killed).
        busAddress_ = "unix:path=" + (dir_ / "bus").string();
        bus_ = std::make_unique<ChildProcess>(ChildProcess::Options{
            {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + busAddress_},
            QtEnvironment(), (dir_ / "bus.log").string(), dir_.path().string(), -1});
        // The wait also ends early if the daemon exits, so Running() is asked once more to tell
        // that case from a socket that has appeared.
        if (!WaitUntil([&] { return std::filesystem::exists(dir_ / "bus") || !bus_->Running(); },
                       Ms(10000)) || !bus_->Running()) {
            error_ = "the session bus did not start: " + bus_->Log();
            XCloseDisplay(display);
            return;
        }
    }
    if (!command.argv.empty()) {
        manager_ = std::make_unique<ChildProcess>(ChildProcess::Options{
            command.argv, QtEnvironment(), (dir_ / "manager.log").string(), dir_.path().string(), -1});
        // A manager owns WM_S0 and announces itself on the root window.
        const ::Atom wmS0 = XInternAtom(display, "WM_S0", False);
        const ::Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        // Both signs are required: the selection has an owner and the root property is filled in.
        // Tests that send requests to the manager can then count on one being there.
        const bool up = WaitUntil(
            [&] {
                return XGetSelectionOwner(display, wmS0) != None &&
                       !Longs(display, DefaultRootWindow(display), check, XA_WINDOW).empty();
            },
            Ms(30000));
        if (!up) {
            error_ = std::string(ManagerName(manager)) + " did not start: " + manager_->Log();
            XCloseDisplay(display);
            return;
        }
    }
    // From here on Started() is true and the destructor owns the connection.
    display_ = display;
}

// Clients go before what they depend on: our connection, the manager, the bus, and the server
// last. dir_ is declared first and so destroyed after all of them, which keeps the logs and the
// bus socket in place until then.
XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
    manager_.reset();
    bus_.reset();
    server_.reset();
}

// Home, config, cache and runtime folders all point into the session's own folder, so a program's
// settings stay apart from the user's. The result depends on number_ and busAddress_, so it is
// only useful once the constructor has set them.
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

unsigned long XSession::Intern(const char* name) { return XInternAtom(display_, name, False); }

std::optional<XWindow> XSession::FindWindow(const std::regex& title) {
    return Search(display_, DefaultRootWindow(display_), title, [this](XWindow w) { return Title(w); });
}

std::string XSession::Title(XWindow w) {
    std::string title;
    ::Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // 1024 units of 32 bits cap the title at 4096 bytes. Only _NET_WM_NAME is consulted, so a
    // window without it has an empty title.
    if (XGetWindowProperty(display_, w, Intern("_NET_WM_NAME"), 0, 1024, False, Intern("UTF8_STRING"),
                           &actual, &format, &count, &after, &data) == Success && data) {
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

// The attributes give a position relative to the parent, which is the frame once a manager has
// reparented the window. Translating the window's own (0, 0) to the root gives the screen position
// in either case.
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
    // The property is ordered left, right, top, bottom, while QMargins takes left, top, right,
    // bottom, hence the swapped indices: {5, 6, 24, 7} becomes QMargins(5, 24, 6, 7).
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

QRect XSession::WorkArea() {
    const auto a = Longs(display_, DefaultRootWindow(display_), Intern("_NET_WORKAREA"), XA_CARDINAL);
    // The property holds four numbers per virtual desktop. Those of the first desktop are used, so
    // more than four is fine.
    if (a.size() < 4) return {0, 0, kScreenWidth, kScreenHeight};
    return {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
            static_cast<int>(a[3])};
}

SizeHints XSession::NormalHints(XWindow w) {
    SizeHints out;
    XSizeHints h{};
    long supplied = 0;
    if (!XGetWMNormalHints(display_, w, &h, &supplied)) return out;
    // The flags say which fields the program really set; a limit without its flag stays nullopt
    // instead of reading as 0 x 0.
    if (h.flags & PMinSize) out.min = QSize(h.min_width, h.min_height);
    if (h.flags & PMaxSize) out.max = QSize(h.max_width, h.max_height);
    return out;
}

std::vector<QImage> XSession::Icons(XWindow w) {
    std::vector<QImage> icons;
    const auto data = Longs(display_, w, Intern("_NET_WM_ICON"), XA_CARDINAL);
    // Icons lie end to end, each as width, height, then width * height pixels row by row. A 16 x
    // 16 icon takes 2 + 256 entries, so the next one starts at index 258.
    for (std::size_t i = 0; i + 2 <= data.size();) {
        const int width = static_cast<int>(data[i]), height = static_cast<int>(data[i + 1]);
        i += 2;
        // A size that is not positive or runs past the data ends the reading; icons already
        // decoded are kept.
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
                             static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                             AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    // The top byte is forced to 0xFF because Format_RGB32 expects it, and only the low 24 bits of
    // the X pixel carry colour.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(XGetPixel(shot, x, y) & 0xFFFFFFu));
    XDestroyImage(shot);
    return image;
}

// Selecting on the root reports its direct children only. The XSync makes sure the server has the
// selection before another client creates the window to be watched.
void XSession::WatchMaps() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

// Drains what has arrived without blocking. current_ follows each window's latest geometry and
// firstMapped_ freezes it at the first map: created at (0, 0), configured to (50, 60), then mapped
// records (50, 60), and later moves leave that alone. A window with no geometry seen yet is not
// recorded.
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
        }
    }
}

// Nothing is also the answer while the map event is still on its way, so a caller may ask
// repeatedly.
std::optional<QRect> XSession::FirstMappedRect(XWindow w) {
    ReadEvents();
    const auto found = firstMapped_.find(w);
    if (found == firstMapped_.end()) return std::nullopt;
    return found->second;
}

void XSession::RequestUnmaximise(XWindow w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;  // remove
    e.xclient.data.l[1] = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 2;  // from a pager or a user's tool, as wmctrl sends it
    // Sent to the root with the substructure masks, since that is where a manager listens. It
    // changes the state itself; the property is not written here.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

void XSession::RequestResize(XWindow w, QSize size) {
    // A manager that redirects the window's configuration receives this as a request and may
    // choose another size; without one the server applies it directly. Width and height have to be
    // above zero.
    XResizeWindow(display_, w, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    XSync(display_, False);
}

void XSession::MovePointer(int x, int y) {
    // Screen -1 means the one the pointer is on; x and y are absolute root coordinates.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XSession::PressKey(const char* keysymName) {
    // A keycode names a physical key and no modifier is pressed with it, so "A" and "a" press the
    // same key.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

}  // namespace desktop_test

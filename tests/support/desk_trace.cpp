// A diagnostic for the desktop tests: logs, with a millisecond clock, what
// passes between programs and the window manager on one display, so that a
// placement fault can be read after the fact. Logs every client message
// sent to the root window (the state and move requests programs, users'
// tools and the tests send), every window created, reparented, mapped,
// configured or destroyed at the top of the tree and inside managers'
// frames, and every change of the window properties that say where a
// window lies (_NET_WM_STATE, _NET_FRAME_EXTENTS, WM_NORMAL_HINTS), with
// their values. Reads DISPLAY; one line per event.
//
// Windows with a title (_NET_WM_NAME) and their frames are followed
// closely; the rest are logged at the top level only.
//
// desk_trace [FILE]: writes to FILE instead of stdout.
// desk_trace --snapshot: prints how the desk stands now and exits: the
// root's manager properties, then every window at the top of the tree,
// bottom to top, and the titled windows inside them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/x_property.h"

namespace {

Display* d;
std::set<Window> followed;

double Now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

std::string AtomName(Atom a) {
    if (a == None) return "None";
    char* n = XGetAtomName(d, a);
    std::string s = n ? n : "?";
    if (n) XFree(n);
    return s;
}

int Quiet(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> Longs(Window w, Atom property, Atom type) {
    return test_support::PropertyLongs(d, w, property, type);
}

std::string Describe(Window w, Atom property) {
    const std::string name = AtomName(property);
    std::string out;
    if (name == "_NET_WM_STATE") {
        for (unsigned long a : Longs(w, property, XA_ATOM)) {
            std::string s = AtomName(a);
            if (s.rfind("_NET_WM_STATE_", 0) == 0) s = s.substr(14);
            out += " " + s;
        }
        return "[" + out + " ]";
    }
    if (name == "_NET_FRAME_EXTENTS" || name == "_NET_WORKAREA" ||
        name == "_NET_WM_STRUT_PARTIAL") {
        for (unsigned long v : Longs(w, property, XA_CARDINAL)) out += " " + std::to_string(v);
        return "[" + out + " ]";
    }
    if (name == "WM_NORMAL_HINTS") {
        XSizeHints h{};
        long supplied = 0;
        if (!XGetWMNormalHints(d, w, &h, &supplied)) return "(none)";
        char text[200];
        std::snprintf(text, sizeof text, "flags 0x%lx min %dx%d max %dx%d", h.flags, h.min_width,
                      h.min_height, h.max_width, h.max_height);
        return text;
    }
    return "";
}

std::string Title(Window w) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string t;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        t.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return t;
}

// Follows a window: its structure (configure, reparent, map) and its
// properties; its children too, for a manager's frame.
void Follow(Window w) {
    if (followed.count(w)) return;
    followed.insert(w);
    XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask | SubstructureNotifyMask);
}

void Line(const char* what, const std::string& text);
std::string Hex(Window w);

// Follows `w` and its manager's frame once it has a title.
void FollowIfTitled(Window w, Window root) {
    if (followed.count(w)) return;
    const std::string t = Title(w);
    if (t.empty()) return;
    Line("title", Hex(w) + " " + t);
    Follow(w);
    Window r = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &r, &parent, &children, &n)) {
        if (children) XFree(children);
        if (parent != root) Follow(parent);
    }
}

void Line(const char* what, const std::string& text) {
    std::printf("%.1f %s %s\n", Now(), what, text.c_str());
    std::fflush(stdout);
}

std::string Hex(Window w) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", w);
    return b;
}

std::string Windows(Window w, Atom property) {
    std::string out;
    for (unsigned long v : Longs(w, property, XA_WINDOW)) out += " " + Hex(v);
    return "[" + out + " ]";
}

// One line: the window, its place, whether mapped, and what a manager reads.
void Print(Window w, int depth) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    static const char* maps[] = {"unmapped", "unviewable", "viewable"};
    std::printf("%*s%s %d,%d %dx%d %s%s", depth * 2, "", Hex(w).c_str(), a.x, a.y, a.width,
                a.height, maps[a.map_state], a.override_redirect ? " override" : "");
    const std::string t = Title(w);
    if (!t.empty()) {
        std::printf(" \"%s\"", t.c_str());
        for (const char* p : {"_NET_WM_STATE", "_NET_FRAME_EXTENTS"}) {
            const Atom atom = XInternAtom(d, p, False);
            std::printf(" %s %s", p, Describe(w, atom).c_str());
        }
        std::printf(" WM_NORMAL_HINTS %s", Describe(w, XA_WM_NORMAL_HINTS).c_str());
    }
    std::printf("\n");
}

// The titled windows inside `w` (a manager's frame), a few levels down.
void PrintTitledInside(Window w, int depth) {
    Window r = 0, parent = 0, *inside = nullptr;
    unsigned m = 0;
    if (depth > 3 || !XQueryTree(d, w, &r, &parent, &inside, &m)) return;
    for (unsigned j = 0; j < m; ++j) {
        if (!Title(inside[j]).empty()) Print(inside[j], depth);
        PrintTitledInside(inside[j], depth + 1);
    }
    if (inside) XFree(inside);
}

void Snapshot() {
    const Window root = DefaultRootWindow(d);
    std::printf("%.1f snapshot\n", Now());
    const Window owner = XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False));
    std::printf("WM_S0 owner %s\n", Hex(owner).c_str());
    for (const char* p : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"})
        std::printf("root %s %s\n", p, Windows(root, XInternAtom(d, p, False)).c_str());
    const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
    std::printf("root _NET_WORKAREA %s\n", Describe(root, workArea).c_str());
    Window r = 0, parent = 0, *top = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &r, &parent, &top, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
        Print(top[i], 0);
        PrintTitledInside(top[i], 1);
    }
    if (top) XFree(top);
}

}  // namespace

int main(int argc, char** argv) {
    const bool snapshot = argc > 1 && std::strcmp(argv[1], "--snapshot") == 0;
    if (argc > 1 && !snapshot && !std::freopen(argv[1], "w", stdout)) return 1;
    d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XSetErrorHandler(Quiet);
    if (snapshot) {
        Snapshot();
        return 0;
    }
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask | PropertyChangeMask);
    const Atom wmState = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    const Atom hints = XA_WM_NORMAL_HINTS;
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
    XSync(d, False);
    Line("start", "");
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
            case ClientMessage: {
                const XClientMessageEvent& m = e.xclient;
                std::string text = Hex(m.window) + " " + AtomName(m.message_type);
                if (m.message_type == wmState) {
                    static const char* actions[] = {"remove", "add", "toggle"};
                    const long a = m.data.l[0];
                    text += std::string(" ") + (a >= 0 && a <= 2 ? actions[a] : "?");
                    for (int i = 1; i <= 2; ++i)
                        if (m.data.l[i]) text += " " + AtomName(Atom(m.data.l[i])).substr(14);
                    text += " source " + std::to_string(m.data.l[3]);
                } else {
                    for (int i = 0; i < 5; ++i) text += " " + std::to_string(m.data.l[i]);
                }
                Line("message", text);
                break;
            }
            case CreateNotify:
                Line("create", Hex(e.xcreatewindow.window) + " in " + Hex(e.xcreatewindow.parent));
                if (e.xcreatewindow.parent == root) {
                    XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
                    FollowIfTitled(e.xcreatewindow.window, root);
                }
                break;
            case ReparentNotify: {
                const XReparentEvent& r = e.xreparent;
                Line("reparent", Hex(r.window) + " to " + Hex(r.parent) + " at " +
                                     std::to_string(r.x) + "," + std::to_string(r.y));
                FollowIfTitled(r.window, root);
                if (followed.count(r.window) && r.parent != root) Follow(r.parent);
                break;
            }
            case MapNotify:
                if (followed.count(e.xmap.window) || e.xmap.event == root)
                    Line("map", Hex(e.xmap.window));
                break;
            case UnmapNotify:
                if (followed.count(e.xunmap.window) || e.xunmap.event == root)
                    Line("unmap", Hex(e.xunmap.window));
                break;
            case DestroyNotify:
                if (e.xdestroywindow.event == root || followed.count(e.xdestroywindow.window))
                    Line("destroy", Hex(e.xdestroywindow.window));
                followed.erase(e.xdestroywindow.window);
                break;
            case ConfigureNotify: {
                const XConfigureEvent& c = e.xconfigure;
                // Once per window: the event reaches both its own and its
                // parent's listeners.
                if (c.event != c.window && followed.count(c.window)) break;
                Line("configure", Hex(c.window) + " " + std::to_string(c.x) + "," +
                                      std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                                      std::to_string(c.height) +
                                      (c.send_event ? " (synthetic)" : ""));
                break;
            }
            case PropertyNotify: {
                const XPropertyEvent& p = e.xproperty;
                if (p.atom == name && !followed.count(p.window)) {
                    FollowIfTitled(p.window, root);
                    break;
                }
                if (p.window == root && p.atom == workArea) {
                    Line("property", "root _NET_WORKAREA " + Describe(root, workArea));
                    break;
                }
                if (!followed.count(p.window)) break;
                if (p.atom == wmState || p.atom == extents || p.atom == hints)
                    Line("property", Hex(p.window) + " " + AtomName(p.atom) + " " +
                                         (p.state == PropertyDelete ? "(deleted)"
                                                                    : Describe(p.window, p.atom)));
                break;
            }
            default: break;
        }
    }
}

#include "desk/x_desktop.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QWindow>

#include "desk/x_monitors.h"
#include "desk/xcb_connection.h"

namespace desk {
namespace {

// A property of 32-bit items (CARDINAL, ATOM, WINDOW), empty when absent
// (also when `w` is gone).
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                     xcb_atom_t type) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), &error));
    std::free(error);
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

// One WINDOW-typed property of `w`, or XCB_WINDOW_NONE (also when `w` is
// gone: a manager that died may leave its check window named on the root).
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    const auto items = Cardinals(c, w, property, XCB_ATOM_WINDOW);
    return items.empty() ? xcb_window_t{XCB_WINDOW_NONE} : items[0];
}

xcb_window_t WindowOf(QWindow* window) { return static_cast<xcb_window_t>(window->winId()); }

// The EWMH manager's check window, verified to name itself, or none.
xcb_window_t CheckWindow(xcb_connection_t* c) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t w = WindowProperty(c, Root(c), check);
    return w != XCB_WINDOW_NONE && WindowProperty(c, w, check) == w ? w
                                                                    : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

void PrepareAtoms() {
    xcb_connection_t* c = Connection();
    if (!c) return;
    RequestAtoms(
        c, {"_MOTIF_WM_HINTS", "WM_S0", "MANAGER", "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA",
            "_NET_CURRENT_DESKTOP", "_GTK_WORKAREAS_D0", "_NET_CLIENT_LIST",
            "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT", "_NET_SUPPORTED", "_NET_WM_STATE",
            "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
            "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS"});
}

unsigned long ManagerIdentity() {
    xcb_connection_t* c = Connection();
    if (!c) return 0;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "WM_S0")), nullptr));
    if (owner && owner->owner != XCB_WINDOW_NONE) return owner->owner;
    return CheckWindow(c);
}

void AllowMaximiseWithoutButtons(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    // The Motif hints: flags, functions, decorations, input mode, status.
    enum : std::uint32_t {
        kHasFunctions = 1,
        kHasDecorations = 2,
        kResize = 2,
        kMove = 4,
        kMaximise = 16,
        kClose = 32,
        kBorder = 2,
        kTitle = 8,
        kMenu = 16,
    };
    const std::uint32_t hints[5] = {kHasFunctions | kHasDecorations,
                                    kResize | kMove | kMaximise | kClose, kBorder | kTitle | kMenu,
                                    0, 0};
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, WindowOf(window), motif, motif, 32, 5, hints);
    xcb_flush(c);
}

placement::WindowState ReadState(QWindow* window) {
    placement::WindowState state;
    xcb_connection_t* c = Connection();
    if (!c || !window) return state;
    const auto atoms = Cardinals(c, WindowOf(window), Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t vert = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horz = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t full = Atom(c, "_NET_WM_STATE_FULLSCREEN");
    const xcb_atom_t hidden = Atom(c, "_NET_WM_STATE_HIDDEN");
    bool v = false, h = false;
    for (const xcb_atom_t a : atoms) {
        v |= a == vert;
        h |= a == horz;
        state.fullScreen |= a == full;
        state.hidden |= a == hidden;
    }
    state.maximised = v && h;
    return state;
}

namespace {

// The _NET_WM_STATE client message for both maximised atoms, as a
// title-bar button sends it.
void RequestMaximisedState(QWindow* window, bool on) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = WindowOf(window);
    m.type = Atom(c, "_NET_WM_STATE");
    constexpr std::uint32_t kRemove = 0, kAdd = 1, kFromApplication = 1;
    m.data.data32[0] = on ? kAdd : kRemove;
    m.data.data32[1] = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    m.data.data32[2] = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    m.data.data32[3] = kFromApplication;
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

}  // namespace

void RequestMaximised(QWindow* window) { RequestMaximisedState(window, true); }
void RequestDropMaximised(QWindow* window) { RequestMaximisedState(window, false); }

QMargins FrameExtents(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return {};
    const auto e = Cardinals(c, WindowOf(window), Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() != 4) return {};
    // left, right, top, bottom
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

QRect FrameRect(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return {};
    const Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, WindowOf(window)), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, WindowOf(window), Root(c), 0, 0), nullptr));
    if (!size || !at) return {};
    return QRect(at->dst_x, at->dst_y, size->width, size->height)
        .marginsAdded(FrameExtents(window));
}

namespace {

// Takes from `area` (a monitor) the edges that a window's strut reserves
// on it. Struts are counted from the root window's edges; a partial strut
// covers only its span along the edge, a plain one the whole edge.
void CutStrut(const std::vector<std::uint32_t>& s, QSize root, QRect& area) {
    if (s.size() < 4) return;
    const int all = std::max(root.width(), root.height());
    auto span = [&](int i) {
        return s.size() >= 12 ? std::pair<int, int>(int(s[i]), int(s[i + 1]))
                              : std::pair<int, int>(0, all);
    };
    auto across = [](std::pair<int, int> r, int from, int to) {
        return r.first <= to && r.second >= from;
    };
    const int left = int(s[0]), right = int(s[1]), top = int(s[2]), bottom = int(s[3]);
    if (left > area.left() && across(span(4), area.top(), area.bottom()))
        area.setLeft(std::max(area.left(), left));
    if (right > 0 && root.width() - right <= area.right() &&
        across(span(6), area.top(), area.bottom()))
        area.setRight(root.width() - right - 1);
    if (top > area.top() && across(span(8), area.left(), area.right()))
        area.setTop(std::max(area.top(), top));
    if (bottom > 0 && root.height() - bottom <= area.bottom() &&
        across(span(10), area.left(), area.right()))
        area.setBottom(root.height() - bottom - 1);
}

}  // namespace

namespace {

// The strut of each of `windows` (the partial one where it has one), asked
// all at once: one round trip however many windows a desk has.
std::vector<std::vector<std::uint32_t>> Struts(xcb_connection_t* c,
                                               const std::vector<xcb_window_t>& windows) {
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL"), plain = Atom(c, "_NET_WM_STRUT");
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    for (const xcb_window_t w : windows)
        asked.emplace_back(xcb_get_property(c, 0, w, partial, XCB_ATOM_CARDINAL, 0, 12),
                           xcb_get_property(c, 0, w, plain, XCB_ATOM_CARDINAL, 0, 4));
    auto take = [c](xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t* error = nullptr;  // the window may be gone
        const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, cookie, &error));
        std::free(error);
        if (!r || r->format != 32) return std::vector<std::uint32_t>{};
        const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
        return std::vector<std::uint32_t>(items,
                                          items + xcb_get_property_value_length(r.get()) / 4);
    };
    std::vector<std::vector<std::uint32_t>> out;
    for (const auto& [p, q] : asked) {
        auto s = take(p);
        auto t = take(q);
        out.push_back(s.empty() ? std::move(t) : std::move(s));
    }
    return out;
}

// The windows whose struts count: the manager's clients (docks it frames
// sit below a frame) and every mapped child of the root (a manager's own
// bar is no client).
std::vector<xcb_window_t> StrutHolders(xcb_connection_t* c, xcb_window_t root) {
    std::vector<xcb_window_t> out =
        Cardinals(c, root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (int i = 0; i < n; ++i) asked.push_back(xcb_get_window_attributes(c, children[i]));
    for (int i = 0; i < n; ++i) {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, asked[std::size_t(i)], &error));
        std::free(error);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE &&
            std::find(out.begin(), out.end(), children[i]) == out.end())
            out.push_back(children[i]);
    }
    return out;
}

// The manager's _NET_WORKAREA for the current desktop, or an empty one.
QRect ManagersWorkArea(xcb_connection_t* c, xcb_window_t root) {
    const auto areas = Cardinals(c, root, Atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    const auto current = Cardinals(c, root, Atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    std::size_t i = current.empty() ? 0 : 4 * std::size_t(current[0]);
    if (i + 4 > areas.size()) i = 0;
    if (areas.size() < 4) return {};
    return QRect(int(areas[i]), int(areas[i + 1]), int(areas[i + 2]), int(areas[i + 3]));
}

}  // namespace

WorkAreas ReadWorkAreas(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return {};
    const xcb_window_t root = Root(c);
    const QRect frame = FrameRect(window);
    if (frame.isEmpty()) return {};
    const QRect monitor = MonitorOf(frame).native;

    // The manager's own rectangles, one per monitor (x, y, width, height):
    // a shell that draws its panels itself reserves no edge by a strut.
    const auto gtk = Cardinals(c, root, Atom(c, "_GTK_WORKAREAS_D0"), XCB_ATOM_CARDINAL);
    QRect best;
    for (std::size_t i = 0; i + 4 <= gtk.size(); i += 4) {
        const QRect r =
            QRect(int(gtk[i]), int(gtk[i + 1]), int(gtk[i + 2]), int(gtk[i + 3])) & monitor;
        if (r.width() * r.height() > best.width() * best.height()) best = r;
    }
    if (!best.isEmpty()) return {best, best};

    const QSize rootSize = RootSize(c);
    QRect most = monitor;
    for (const auto& strut : Struts(c, StrutHolders(c, root))) CutStrut(strut, rootSize, most);
    // A bar the manager draws itself may be reserved only in its word.
    const QRect least = most & ManagersWorkArea(c, root);
    return {least.isEmpty() ? most : least, most};
}

bool ManagerMaximises() {
    xcb_connection_t* c = Connection();
    if (!c) return true;
    const auto supported = Cardinals(c, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (supported.empty()) return true;  // no word either way
    auto has = [&](const char* name) {
        return std::find(supported.begin(), supported.end(), Atom(c, name)) != supported.end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

}  // namespace desk

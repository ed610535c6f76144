/*
 * Asks the X server about the window manager and a window's state, and sends hints and requests,
 * over the connection Qt already holds. The public functions fetch that connection first and do
 * nothing, or return a default answer, when it is null. Reads wait for the server's reply; writes
 * are only queued by xcb, so they end with a flush.
 */
#include "toolkit/x_desktop.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QWindow>

namespace toolkit::x_desktop {
namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection, or null off X.
xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The 0 lets the server create a name it does not know yet. Each call waits for a round trip;
    // nothing is cached here.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first screen's root: Qt opens the default screen, and a display with
// several X screens is not one this program meets.
xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// One WINDOW-typed property of `w`, or XCB_WINDOW_NONE (also when `w` is
// gone: a manager that died may leave its check window named on the root).
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    // Asks for one 32-bit unit, enough for a window id. A property that is not set still yields a
    // reply, with format 0 and no value, hence the checks before the value is read.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), &error));
    std::free(error);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The EWMH manager's check window, verified to name itself, or none.
xcb_window_t CheckWindow(xcb_connection_t* c) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t w = WindowProperty(c, Root(c), check);
    // The id on the root may be stale or reused, so it counts only when that window's own property
    // holds the same id.
    return w != XCB_WINDOW_NONE && WindowProperty(c, w, check) == w ? w : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

bool ManagerRunning() {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    // A manager that follows ICCCM owns WM_S0, the selection for screen 0; the check window
    // catches one that has not claimed it.
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "WM_S0")), nullptr));
    if (owner && owner->owner != XCB_WINDOW_NONE) return true;
    return CheckWindow(c) != XCB_WINDOW_NONE;
}

void AllowMaximiseWithoutButtons(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    // The Motif hints: flags, functions, decorations, input mode, status.
    enum : std::uint32_t {
        kHasFunctions = 1, kHasDecorations = 2,
        kResize = 2, kMove = 4, kMaximise = 16, kClose = 32,
        kBorder = 2, kTitle = 8, kMenu = 16,
    };
    // Comes to flags 3, functions 54, decorations 26: maximising stays permitted though no
    // maximise button is requested, and minimising is in neither set.
    const std::uint32_t hints[5] = {kHasFunctions | kHasDecorations, kResize | kMove | kMaximise | kClose,
                                    kBorder | kTitle | kMenu, 0, 0};
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), motif,
                        motif, 32, 5, hints);
    xcb_flush(c);
}

WindowState ReadState(QWindow* window) {
    WindowState state;
    xcb_connection_t* c = Connection();
    if (!c || !window) return state;
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), Atom(c, "_NET_WM_STATE"),
                         XCB_ATOM_ATOM, 0, 64),
        &error));
    std::free(error);
    if (!reply || reply->format != 32) return state;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 12 means three atoms; the request above fetches at most 64.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const xcb_atom_t vert = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horz = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t hidden = Atom(c, "_NET_WM_STATE_HIDDEN");
    bool v = false, h = false;
    for (int i = 0; i < count; ++i) {
        v |= atoms[i] == vert;
        h |= atoms[i] == horz;
        state.hidden |= atoms[i] == hidden;
    }
    // One axis alone does not count: a list of the vertical and hidden atoms gives maximised
    // false, hidden true.
    state.maximised = v && h;
    return state;
}

void RequestMaximised(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(window->winId());
    m.type = Atom(c, "_NET_WM_STATE");
    constexpr std::uint32_t kAdd = 1, kFromApplication = 1;
    // Both axes travel in one message, so the manager can change them together instead of passing
    // through a half-maximised state.
    m.data.data32[0] = kAdd;
    m.data.data32[1] = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    m.data.data32[2] = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    m.data.data32[3] = kFromApplication;
    // Goes to the root with these masks because a manager listens there; m.window says which
    // window is meant. The manager may refuse, and the outcome shows only in the property
    // ReadState reads.
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

}  // namespace toolkit::x_desktop

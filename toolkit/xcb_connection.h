#pragma once
// Qt's own xcb connection and the small helpers both X files of the
// toolkit use on it (x_desktop.cpp, x_desk_watch.cpp). Internal to the
// toolkit: the form's headers stay free of xcb.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QSize>

namespace toolkit::x_desktop {

// An xcb reply, freed with the C allocator that made it.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection, or null off X.
inline xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first screen's root: Qt opens the default screen, and a display with
// several X screens is not one this program meets.
inline xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The root window's size now, in the screen's pixels (RandR changes it
// under a running program; the connection's setup keeps the first one).
inline QSize RootSize(xcb_connection_t* c) {
    const Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, Root(c)), nullptr));
    return g ? QSize(g->width, g->height) : QSize();
}

}  // namespace toolkit::x_desktop

#pragma once
// Qt's own xcb connection and the small helpers the desk's X files use on
// it (x_desktop.cpp, x_desk_watch.cpp, x_pixels.cpp). Internal to this
// folder: no other folder's code sees xcb.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <QGuiApplication>
#include <QSize>

namespace desk {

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

// The atom named `name`, asked of the server once per application: an
// atom lasts as long as the server, and each asking is a round trip.
// XCB_ATOM_NONE when the server does not answer (not remembered).
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

// Asks for every atom of `names` not yet known, without waiting: Atom()
// takes the answers, all of them come back in one round trip.
void RequestAtoms(xcb_connection_t* c, std::initializer_list<const char*> names);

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

}  // namespace desk

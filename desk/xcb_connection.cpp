#include "desk/xcb_connection.h"

#include <map>
#include <string>

#include <QCoreApplication>

namespace desk {
namespace {

// Known atoms, and the sequence numbers of those asked for and not yet
// taken, of the one connection an application has. Used on its thread.
struct AtomCache {
    xcb_connection_t* connection = nullptr;
    std::map<std::string, xcb_atom_t, std::less<>> known;
    std::map<std::string, unsigned int, std::less<>> asked;
};

AtomCache cache;
bool forgetArmed = false;

// The application's end closes its connection: its answers go with it,
// never read (the connection is gone by then), and a later application on
// another server asks afresh.
void Forget() {
    cache = AtomCache();
    forgetArmed = false;
}

AtomCache& CacheOf(xcb_connection_t* c) {
    if (!forgetArmed && QCoreApplication::instance()) {
        qAddPostRoutine(Forget);
        forgetArmed = true;
    }
    if (cache.connection != c) {
        cache = AtomCache();
        cache.connection = c;
    }
    return cache;
}

xcb_intern_atom_cookie_t Ask(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

}  // namespace

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    AtomCache& atoms = CacheOf(c);
    if (const auto known = atoms.known.find(name); known != atoms.known.end()) return known->second;
    xcb_intern_atom_cookie_t cookie;
    if (const auto asked = atoms.asked.find(name); asked != atoms.asked.end()) {
        cookie.sequence = asked->second;
        atoms.asked.erase(asked);
    } else {
        cookie = Ask(c, name);
    }
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    if (!reply) return XCB_ATOM_NONE;
    atoms.known.emplace(name, reply->atom);
    return reply->atom;
}

void RequestAtoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
    AtomCache& atoms = CacheOf(c);
    for (const char* name : names)
        if (!atoms.known.contains(name) && !atoms.asked.contains(name))
            atoms.asked.emplace(name, Ask(c, name).sequence);
    xcb_flush(c);
}

}  // namespace desk

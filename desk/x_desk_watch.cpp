#include "desk/x_desk_watch.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QWindow>

#include "desk/xcb_connection.h"

namespace desk {
namespace {

// Adds `mask` to the events this connection already takes from `w` (a
// client has one mask per window: setting it alone would drop Qt's), given
// the answer to xcb_get_window_attributes(w).
void AddEvents(xcb_connection_t* c, xcb_window_t w, xcb_get_window_attributes_cookie_t attributes,
               std::uint32_t mask) {
    // Checked: the window of another client may be gone by now.
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, attributes, &error));
    std::free(error);
    if (!a) return;
    const std::uint32_t events = a->your_event_mask | mask;
    // Its error, if the window went meanwhile, is dropped unseen; the
    // server takes the change before any later request, so nothing waits.
    xcb_discard_reply(
        c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &events).sequence);
}

}  // namespace

class DeskWatch::Filter : public QAbstractNativeEventFilter {
public:
    Filter(xcb_connection_t* c, xcb_window_t window, std::function<void(DeskChange)> changed)
        : c_(c), window_(window), changed_(std::move(changed)) {
        root_ = Root(c);
        wmS0_ = Atom(c, "WM_S0");
        manager_ = Atom(c, "MANAGER");
        check_ = Atom(c, "_NET_SUPPORTING_WM_CHECK");
        workArea_ = Atom(c, "_NET_WORKAREA");
        gtkWorkAreas_ = Atom(c, "_GTK_WORKAREAS_D0");
        wmState_ = Atom(c, "_NET_WM_STATE");
        fullScreen_ = Atom(c, "_NET_WM_STATE_FULLSCREEN");
        // A new manager announces itself to the root's structure listeners
        // (the MANAGER message); the root's properties carry the areas; the
        // requests to the manager go to the root's substructure listeners.
        // Both questions go out together: one round trip.
        const auto rootAttributes = xcb_get_window_attributes(c, root_);
        const auto owner = xcb_get_selection_owner(c, wmS0_);
        AddEvents(c, root_, rootAttributes,
                  XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                      XCB_EVENT_MASK_PROPERTY_CHANGE);
        WatchOwner(owner);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7F) {
            case XCB_CLIENT_MESSAGE: {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->window == root_ && m->type == manager_ && m->data.data32[1] == wmS0_)
                    Manager();
                // _NET_WM_STATE: the action (0 remove, 1 add, 2 toggle), two atoms.
                if (m->window == window_ && m->type == wmState_ && m->format == 32 &&
                    m->data.data32[0] != 0 &&
                    (m->data.data32[1] == fullScreen_ || m->data.data32[2] == fullScreen_))
                    changed_(DeskChange::kFullScreenAsked);
                break;
            }
            case XCB_DESTROY_NOTIFY:
                // The old manager's selection window: it ended or gave way.
                if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == owner_ &&
                    owner_ != XCB_WINDOW_NONE)
                    Manager();
                break;
            case XCB_REPARENT_NOTIFY:
                if (reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window == window_)
                    Manager();
                break;
            case XCB_PROPERTY_NOTIFY: {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                if (p->window == window_ && p->atom == wmState_)
                    changed_(DeskChange::kStateWritten);
                if (p->window != root_) break;
                if (p->atom == check_) Manager();
                if (p->atom == workArea_ || p->atom == gtkWorkAreas_)
                    changed_(DeskChange::kWorkArea);
                break;
            }
            case XCB_CONFIGURE_NOTIFY:
                if (reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window == root_)
                    changed_(DeskChange::kWorkArea);
                break;
        }
        return false;
    }

private:
    void Manager() {
        WatchOwner(xcb_get_selection_owner(c_, wmS0_));
        changed_(DeskChange::kManager);
    }

    // Hears of the end of the present WM_S0 owner's window, given the
    // question who owns it.
    void WatchOwner(xcb_get_selection_owner_cookie_t question) {
        const Reply<xcb_get_selection_owner_reply_t> o(
            xcb_get_selection_owner_reply(c_, question, nullptr));
        const xcb_window_t owner = o ? o->owner : xcb_window_t{XCB_WINDOW_NONE};
        if (owner == owner_) return;
        owner_ = owner;
        if (owner != XCB_WINDOW_NONE)
            AddEvents(c_, owner, xcb_get_window_attributes(c_, owner),
                      XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t window_, root_ = XCB_WINDOW_NONE, owner_ = XCB_WINDOW_NONE;
    xcb_atom_t wmS0_, manager_, check_, workArea_, gtkWorkAreas_, wmState_, fullScreen_;
    std::function<void(DeskChange)> changed_;
};

DeskWatch::DeskWatch(QWindow* window, std::function<void(DeskChange)> changed) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    filter_ =
        std::make_unique<Filter>(c, static_cast<xcb_window_t>(window->winId()), std::move(changed));
    qGuiApp->installNativeEventFilter(filter_.get());
}

DeskWatch::~DeskWatch() {
    if (filter_ && qGuiApp) qGuiApp->removeNativeEventFilter(filter_.get());
}

}  // namespace desk

/*
 * Opens a desktop session and its own X connection to it, and turns that connection's events into
 * waits with a deadline. The constructor ends with Drain, so callers start with start-up events
 * discarded. Next and IdleUntil empty the queue through Poll before they sleep on the socket,
 * since events xcb has already read no longer wake poll().
 */
#include "bench/startup/desk.h"

#include <poll.h>
#include <xcb/damage.h>

namespace bench::startup {

Desk::Desk(double scale)
    : session_(test_support::DeskOptions{test_support::Manager::kOpenbox, scale}), scale_(scale) {
    if (!session_.Started())
        Fail("no desk: " + session_.Error() + " (make bench installs Xvfb and openbox)");
    conn_ = xcb_connect(session_.DisplayName().c_str(), nullptr);
    if (xcb_connection_has_error(conn_)) Fail("cannot connect to " + session_.DisplayName());
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
    if (!damage || !damage->present) Fail("the X server has no Damage extension");
    // The server assigns the extension's event base at run time, so the code is computed for each
    // connection.
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // Damage expects the client to negotiate a version before its other requests; the reply itself
    // is not needed.
    free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
    Drain();
}

Desk::~Desk() { xcb_disconnect(conn_); }

std::unique_ptr<xcb_generic_event_t, decltype(&free)> Desk::Next(Clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* e = Poll()) return {e, &free};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return {nullptr, &free};
        pollfd p{Fd(), POLLIN, 0};
        // The cast drops fractions: with 2.7 ms left, count() is 2 and the wait is 3, not short.
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
}

xcb_generic_event_t* Desk::Poll() {
    // Requests still buffered here would otherwise never reach the server while the caller sleeps.
    xcb_flush(conn_);
    xcb_generic_event_t* e = xcb_poll_for_event(conn_);
    if (!e && xcb_connection_has_error(conn_)) Fail("lost the X server");
    return e;
}

void Desk::Drain() {
    // A round trip: events the server sent before this reply are queued once it arrives, so the
    // loop below finds them.
    free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    while (xcb_generic_event_t* e = Poll()) free(e);
}

void IdleUntil(const std::vector<Desk*>& desks, Clock::time_point deadline) {
    for (;;) {
        for (Desk* d : desks)
            while (xcb_generic_event_t* e = d->Poll()) free(e);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        std::vector<pollfd> fds;
        for (Desk* d : desks) fds.push_back({d->Fd(), POLLIN, 0});
        poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1);
    }
}

}  // namespace bench::startup

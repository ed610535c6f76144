#pragma once
// A desk of the benchmark's: an X server and a window manager (the desktop
// tests' own), and a connection of the benchmark's that hears the root's
// children being reparented and mapped and, once asked, a window's
// contents changing (Damage events).

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/startup/harness.h"
#include "tests/support/x_display.h"

namespace bench::startup {

class Desk {
public:
    // Under openbox, at Qt scale `scale` on the screen such a desk has.
    // Fails when the server, the manager or the Damage extension is missing.
    explicit Desk(double scale = 1.0);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    test_support::XSession& Session() { return session_; }
    double Scale() const { return scale_; }
    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return root_; }
    uint8_t DamageEvent() const { return damageEvent_; }
    int Fd() const { return xcb_get_file_descriptor(conn_); }

    // The next event, or nullptr once `deadline` has passed.
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> Next(Clock::time_point deadline);
    // The next event already here, or nullptr; fails once the server is lost.
    xcb_generic_event_t* Poll();
    // Forgets every event so far: what an ended program's window leaves.
    void Drain();

private:
    test_support::XSession session_;
    double scale_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageEvent_ = 0;
};

// Lets `desks` hear what they hear until `deadline`, keeping none of it.
void IdleUntil(const std::vector<Desk*>& desks, Clock::time_point deadline);

}  // namespace bench::startup

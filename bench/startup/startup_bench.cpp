// What the demo costs the machine beside a bare Qt window, on an X server
// of the benchmark's own (Xvfb) under a window manager (openbox):
//   - the time from exec to the first map of the top-level window (the
//     manager's frame appearing on the root), interleaved run by run;
//   - the time from exec to the first frame on the screen: the background's
//     pixels read back from the server, looked at each time the window's
//     contents change (Damage events), never on a timer;
//   - processor share over a minute with the pointer moved over the window
//     every 2 s, and the resident memory at the start and end of it; both
//     programs run at once, each on a display of its own, pointer moves on
//     both at the same moments. With --yardstick, a third program (one
//     making the demo's screen updates with Qt alone) runs beside them on a
//     third display, measured the same way.
//
//   startup_bench PROGRAM BARE_PROGRAM OUT.json [--starts N] [--runs N] [--seconds S]
//                 [--yardstick PROGRAM]
//
// Writes every sample to OUT.json; bench/startup_report.py prints medians,
// ratios and the goals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>

#include "assets/pictures.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::ChildProcess;
using test_support::TempDir;
using ChildEnvironment = decltype(ChildProcess::Options::env);

// Built field by field: the options' other fields keep their defaults.
ChildProcess::Options Program(std::vector<std::string> argv, ChildEnvironment env = {},
                              int passFd = -1) {
    ChildProcess::Options o;
    o.argv = std::move(argv);
    o.env = std::move(env);
    o.passFd = passFd;
    return o;
}

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// One Xvfb with openbox on it, and a connection that hears the root's
// children being reparented and mapped.
class Desk {
public:
    Desk() {
        int fds[2];
        if (pipe(fds) != 0) Fail("pipe");
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // -displayfd: the server picks a free display and names it once it
        // accepts connections.
        server_ = std::make_unique<ChildProcess>(
            Program({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"},
                    {}, fds[1]));
        close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) Fail("Xvfb did not start (is xvfb installed? make bench installs it)");
        display_ = ":" + number;
        conn_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) Fail("cannot connect to " + display_);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!damage || !damage->present) Fail("the X server has no Damage extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));

        manager_ = std::make_unique<ChildProcess>(
            Program({"/usr/bin/openbox", "--sm-disable"}, Environment()));
        WaitForManager();
    }

    ~Desk() {
        if (conn_) xcb_disconnect(conn_);
        manager_.reset();
        server_.reset();
    }

    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // What a program on this desk gets: the display, a private runtime
    // folder, and no other platform to choose.
    ChildEnvironment Environment() const {
        return {{"DISPLAY", display_},
                {"XDG_RUNTIME_DIR", runtimeDir_.path().string()},
                {"QT_QPA_PLATFORM", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}};
    }

    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return root_; }

    // Events up to `deadline`; nullptr when it passes.
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> Next(Clock::time_point deadline) {
        for (;;) {
            xcb_flush(conn_);
            if (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) return {e, &free};
            if (xcb_connection_has_error(conn_)) Fail("lost the X server");
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return {nullptr, &free};
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()) + 1);
        }
    }

    // Forgets every event so far: what an ended program's window leaves.
    void Drain() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
    }

    uint8_t DamageEvent() const { return damageEvent_; }

    void MovePointer(int x, int y) {
        xcb_warp_pointer(conn_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        xcb_flush(conn_);
    }

private:
    void WaitForManager() {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t check = atom ? atom->atom : XCB_NONE;
        free(atom);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        auto present = [&] {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                conn_, xcb_get_property(conn_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool found = r && xcb_get_property_value_length(r) > 0;
            free(r);
            return found;
        };
        while (!present()) {
            auto e = Next(deadline);
            if (!e) Fail("openbox did not start (make bench installs it)");
        }
        Drain();
    }

    std::unique_ptr<ChildProcess> server_, manager_;
    std::string display_;
    TempDir runtimeDir_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageEvent_ = 0;
};

// A strip of the canvas that nothing of the first frame covers but the
// background (the case and its markers lie left of x 368), in canvas pixels.
struct Probe {
    int x = 400, y = 600, width = 600, height = 8;
    std::vector<uint32_t> want;  // 0x00RRGGBB, row by row
};

Probe BackgroundProbe() {
    Probe p;
    const QImage back = QImage(QString(assets::kBack1)).convertToFormat(QImage::Format_RGB32);
    if (back.isNull()) Fail("cannot decode the first background");
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.want.push_back(back.pixel(p.x + x, p.y + y) & 0xFFFFFF);
    return p;
}

// The canvas's inner area starts inside its 2-pixel border at the window's
// top-left corner.
constexpr int kCanvasInset = 2;

bool ShowsProbe(Desk& desk, xcb_window_t window, const Probe& p) {
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        desk.Conn(),
        xcb_get_image(desk.Conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                      static_cast<int16_t>(p.x + kCanvasInset),
                      static_cast<int16_t>(p.y + kCanvasInset), static_cast<uint16_t>(p.width),
                      static_cast<uint16_t>(p.height), ~0u),
        nullptr);
    if (!r) return false;  // not viewable yet, or not that large yet
    bool same = xcb_get_image_data_length(r) == static_cast<int>(p.want.size() * 4);
    const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    for (std::size_t i = 0; same && i < p.want.size(); ++i)
        same = (words[i] & 0xFFFFFF) == p.want[i];
    free(r);
    return same;
}

struct Start {
    double mapMs = -1;
    double frameMs = -1;  // only when a probe was given
};

// Starts `program` and waits for its window: the first top-level mapped
// on the root (a manager's frame), then, with a probe, the first time the
// client window shows the probe's pixels. Leaves the program running.
Start StartAndWatch(Desk& desk, const std::string& program, const Probe* probe,
                    std::unique_ptr<ChildProcess>* child) {
    desk.Drain();
    Start s;
    const auto t0 = Clock::now();
    *child = std::make_unique<ChildProcess>(Program({program}, desk.Environment()));
    const auto deadline = t0 + std::chrono::seconds(20);
    xcb_window_t client = XCB_NONE, frame = XCB_NONE;
    uint32_t damage = 0;
    auto watch = [&](xcb_window_t w) {
        if (!probe || damage) return;
        damage = xcb_generate_id(desk.Conn());
        xcb_damage_create(desk.Conn(), damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    };
    while (s.mapMs < 0 || (probe && s.frameMs < 0)) {
        auto e = desk.Next(deadline);
        if (!e) Fail(program + ": no window within 20 s");
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_REPARENT_NOTIFY) {
            const auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e.get());
            if (r->event == desk.Root() && client == XCB_NONE) {
                client = r->window;
                frame = r->parent;
                watch(client);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
            if (m->event != desk.Root() || m->override_redirect || s.mapMs >= 0) continue;
            if (frame == XCB_NONE || m->window == frame) {
                s.mapMs = MsSince(t0);
                if (client == XCB_NONE) client = m->window;  // no frame: no manager took it
                watch(client);
            }
        } else if (type == desk.DamageEvent()) {
            // Contents changed: looked at below.
        } else {
            continue;
        }
        if (probe && s.mapMs >= 0 && s.frameMs < 0 && client != XCB_NONE &&
            ShowsProbe(desk, client, *probe))
            s.frameMs = MsSince(t0);
    }
    if (damage) xcb_damage_destroy(desk.Conn(), damage);
    return s;
}

// Processor time of the whole process (every thread, ended ones too) in
// seconds, to the nanosecond: /proc's user and system times count in
// hundredths, too coarse for a window that sleeps most of a minute.
double CpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        Fail("cannot read the processor time of " + std::to_string(pid));
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident memory in MB.
double RssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; f >> key;) {
        if (key == "VmRSS:") {
            double kb = 0;
            f >> kb;
            return kb / 1024.0;
        }
        f.ignore(1 << 16, '\n');
    }
    return 0;
}

struct Run {
    double cpuPercent = 0, rssStartMb = 0, rssEndMb = 0;
};

struct Runs {
    Run ours, bare;
    std::optional<Run> yardstick;
};

// Both programs at once (and the yardstick with a desk `c`), each on its
// own desk, the pointer moved over every window every 2 s for `seconds`.
Runs RunBoth(Desk& a, Desk& b, Desk* c, const std::string& program, const std::string& bare,
             const std::string& yardstick, const Probe& probe, int seconds) {
    std::unique_ptr<ChildProcess> ours, theirs, third;
    StartAndWatch(a, program, &probe, &ours);
    StartAndWatch(b, bare, nullptr, &theirs);
    if (c) StartAndWatch(*c, yardstick, nullptr, &third);
    const pid_t pa = ours->Pid(), pb = theirs->Pid(), pc = third ? third->Pid() : 0;
    // A second for what every start leaves behind (the manager's answers).
    const auto settle = Clock::now() + std::chrono::seconds(1);
    while (a.Next(settle)) {
    }
    Run ra, rb, rc;
    ra.rssStartMb = RssMb(pa);
    rb.rssStartMb = RssMb(pb);
    if (c) rc.rssStartMb = RssMb(pc);
    const double cpuA = CpuSeconds(pa), cpuB = CpuSeconds(pb), cpuC = c ? CpuSeconds(pc) : 0;
    const auto t0 = Clock::now();
    // Over the canvas, never where the pointer already is.
    const int points[][2] = {{300, 300}, {520, 410}, {760, 330}, {430, 620}};
    for (int i = 0; i < seconds / 2; ++i) {
        const auto at = t0 + std::chrono::seconds(2 * i + 1);
        while (a.Next(at)) {
        }
        a.MovePointer(points[i % 4][0], points[i % 4][1]);
        b.MovePointer(points[i % 4][0], points[i % 4][1]);
        if (c) c->MovePointer(points[i % 4][0], points[i % 4][1]);
    }
    while (a.Next(t0 + std::chrono::seconds(seconds))) {
    }
    const double elapsed = MsSince(t0) / 1000.0;
    ra.cpuPercent = 100.0 * (CpuSeconds(pa) - cpuA) / elapsed;
    rb.cpuPercent = 100.0 * (CpuSeconds(pb) - cpuB) / elapsed;
    ra.rssEndMb = RssMb(pa);
    rb.rssEndMb = RssMb(pb);
    if (!c) return {ra, rb, std::nullopt};
    rc.cpuPercent = 100.0 * (CpuSeconds(pc) - cpuC) / elapsed;
    rc.rssEndMb = RssMb(pc);
    return {ra, rb, rc};
}

std::string List(const std::vector<double>& v) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
    out << "]";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: startup_bench PROGRAM BARE_PROGRAM OUT.json [--starts N] [--runs N] "
                     "[--seconds S] [--yardstick PROGRAM]\n");
        return 2;
    }
    const std::string program = argv[1], bare = argv[2], out = argv[3];
    std::string yardstick;
    int starts = 15, runs = 3, seconds = 60;
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (opt == "--starts") starts = value;
        if (opt == "--runs") runs = value;
        if (opt == "--seconds") seconds = value;
        if (opt == "--yardstick") yardstick = argv[i + 1];
    }
    signal(SIGPIPE, SIG_IGN);
    try {
        const Probe probe = BackgroundProbe();
        Desk a, b;
        const std::unique_ptr<Desk> c = yardstick.empty() ? nullptr : std::make_unique<Desk>();
        std::vector<double> map, frame, bareMap;
        for (int i = 0; i < starts; ++i) {
            // Interleaved, and each first half of the time.
            for (int k = 0; k < 2; ++k) {
                const bool ours = (k == 0) == (i % 2 == 0);
                std::unique_ptr<ChildProcess> child;
                const Start s =
                    StartAndWatch(a, ours ? program : bare, ours ? &probe : nullptr, &child);
                child.reset();
                if (ours) {
                    map.push_back(s.mapMs);
                    frame.push_back(s.frameMs);
                } else {
                    bareMap.push_back(s.mapMs);
                }
            }
            std::fprintf(stderr,
                         "start %d/%d: program map %.1f ms, frame %.1f ms; bare map %.1f ms\n",
                         i + 1, starts, map.back(), frame.back(), bareMap.back());
        }
        std::vector<double> cpu, rss0, rss1, bareCpu, bareRss0, bareRss1, yCpu, yRss0, yRss1;
        for (int i = 0; i < runs; ++i) {
            const auto [ours, theirs, third] =
                RunBoth(a, b, c.get(), program, bare, yardstick, probe, seconds);
            cpu.push_back(ours.cpuPercent);
            rss0.push_back(ours.rssStartMb);
            rss1.push_back(ours.rssEndMb);
            bareCpu.push_back(theirs.cpuPercent);
            bareRss0.push_back(theirs.rssStartMb);
            bareRss1.push_back(theirs.rssEndMb);
            std::fprintf(stderr,
                         "run %d/%d (%d s): program %.3f %% of a core, RSS %.1f -> %.1f MB; "
                         "bare %.3f %%, RSS %.1f -> %.1f MB\n",
                         i + 1, runs, seconds, ours.cpuPercent, ours.rssStartMb, ours.rssEndMb,
                         theirs.cpuPercent, theirs.rssStartMb, theirs.rssEndMb);
            if (third) {
                yCpu.push_back(third->cpuPercent);
                yRss0.push_back(third->rssStartMb);
                yRss1.push_back(third->rssEndMb);
                std::fprintf(stderr, "  yardstick %.3f %%, RSS %.1f -> %.1f MB\n",
                             third->cpuPercent, third->rssStartMb, third->rssEndMb);
            }
        }
        std::ofstream json(out);
        json << "{\n  \"seconds\": " << seconds << ",\n"
             << "  \"program\": {\"map_ms\": " << List(map) << ", \"frame_ms\": " << List(frame)
             << ", \"cpu_percent\": " << List(cpu) << ", \"rss_start_mb\": " << List(rss0)
             << ", \"rss_end_mb\": " << List(rss1) << "},\n"
             << "  \"bare\": {\"map_ms\": " << List(bareMap)
             << ", \"cpu_percent\": " << List(bareCpu) << ", \"rss_start_mb\": " << List(bareRss0)
             << ", \"rss_end_mb\": " << List(bareRss1) << "}";
        if (c)
            json << ",\n  \"yardstick\": {\"cpu_percent\": " << List(yCpu)
                 << ", \"rss_start_mb\": " << List(yRss0) << ", \"rss_end_mb\": " << List(yRss1)
                 << "}";
        json << "\n}\n";
        if (!json) Fail("cannot write " + out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

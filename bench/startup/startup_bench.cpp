// What the demo costs the machine beside Qt windows that do less, each on
// an X server of its own (Xvfb) under a window manager (openbox), started
// as the desktop tests start theirs (tests/desktop/x_display.h):
//   - starts: the time from exec to the first map of the top-level window
//     (the manager's frame appearing on the root), the demo's and a bare
//     window's interleaved; and, for the demo, to its first frame on the
//     screen: the background's pixels read back from the server, looked at
//     each time the window's contents change (Damage events), never on a
//     timer;
//   - running: processor share over a minute with the pointer moved over
//     the window every 2 s, and the resident memory at the start and end
//     of it, for the demo, the bare window and the yardstick (Qt alone
//     making the demo's screen updates), all three at once, each on its
//     own display, the pointer moved on each at the same moments;
//   - pointer: the demo and the yardstick side by side while the pointer
//     sweeps over the canvas at 125 Hz, as a mouse moves, at scale 1 and
//     at scale 2 (QT_SCALE_FACTOR=2 on a 2560 x 1600 screen).
//
// Every sample goes to OUT.json; bench/startup/startup_report.py prints the
// medians, the ratios and the goals.
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "assets/pictures.h"
#include "bench/startup/json_writer.h"
#include "layout/picture_sizes.h"
#include "tests/desktop/x_display.h"
#include "tests/support/child_process.h"

namespace bench::startup {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::ChildProcess;
using test_support::XSession;

constexpr char kUsage[] =
    "usage: startup_bench PROGRAM BARE_PROGRAM YARDSTICK_PROGRAM OUT.json\n"
    "                     [--starts N] [--runs N] [--seconds S]\n"
    "                     [--pointer-runs N] [--pointer-seconds S] [--phases LIST]\n"
    "  LIST: a comma-separated choice of starts, running, pointer (all three by default)\n";

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// ---- Options -----------------------------------------------------------------

struct Options {
    std::string program, bare, yardstick, out;
    // Enough that one run's medians hold still: with 15 starts and 3
    // pointer runs the ratios moved by a tenth from run to run.
    int starts = 40;
    int runs = 3;
    int seconds = 60;
    int pointerRuns = 5;
    int pointerSeconds = 10;
    bool doStarts = true, doRunning = true, doPointer = true;
};

// A whole decimal number from 1 to 100000, or nothing: "10s", "", "-1"
// and "1e3" are refused rather than read as something else.
std::optional<int> Count(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100000)
        return std::nullopt;
    return value;
}

bool Phases(std::string_view list, Options& o) {
    o.doStarts = o.doRunning = o.doPointer = false;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "starts")
            o.doStarts = true;
        else if (name == "running")
            o.doRunning = true;
        else if (name == "pointer")
            o.doPointer = true;
        else
            return false;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
        if (list.empty()) return false;  // a trailing comma
    }
    return o.doStarts || o.doRunning || o.doPointer;
}

// The options, or nothing after saying on stderr what was wrong.
std::optional<Options> Parse(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "startup_bench: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    Options o;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (!a.starts_with("--")) {
            positional.push_back(a);
            continue;
        }
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= args.size()) return refuse(std::string(a) + " needs a value");
        const std::string_view value = args[++i];
        int* count = a == "--starts"            ? &o.starts
                     : a == "--runs"            ? &o.runs
                     : a == "--seconds"         ? &o.seconds
                     : a == "--pointer-runs"    ? &o.pointerRuns
                     : a == "--pointer-seconds" ? &o.pointerSeconds
                                                : nullptr;
        if (count) {
            const std::optional<int> n = Count(value);
            if (!n)
                return refuse(std::string(a) + " takes a whole number from 1 up, not \"" +
                              std::string(value) + "\"");
            *count = *n;
        } else if (a == "--phases") {
            if (!Phases(value, o)) return refuse("unknown phases \"" + std::string(value) + "\"");
        } else {
            return refuse("unknown option " + std::string(a));
        }
    }
    if (positional.size() != 4) return refuse("four programs and files are needed");
    o.program = positional[0];
    o.bare = positional[1];
    o.yardstick = positional[2];
    o.out = positional[3];
    return o;
}

// ---- The desks ---------------------------------------------------------------

// A desk (server and manager, the desktop tests' own) and a connection of
// the benchmark's that hears the root's children being reparented and
// mapped and, once asked, a window's contents changing.
class Desk {
public:
    explicit Desk(double scale = 1.0)
        : session_(test_support::DeskOptions{test_support::Manager::kOpenbox, scale}),
          scale_(scale) {
        if (!session_.Started())
            Fail("no desk: " + session_.Error() + " (make bench installs Xvfb and openbox)");
        conn_ = xcb_connect(session_.DisplayName().c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) Fail("cannot connect to " + session_.DisplayName());
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!damage || !damage->present) Fail("the X server has no Damage extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        Drain();
    }

    ~Desk() { xcb_disconnect(conn_); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    XSession& Session() { return session_; }
    double Scale() const { return scale_; }
    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return root_; }
    uint8_t DamageEvent() const { return damageEvent_; }
    int Fd() const { return xcb_get_file_descriptor(conn_); }

    // The next event, or nullptr once `deadline` has passed.
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> Next(Clock::time_point deadline) {
        for (;;) {
            if (xcb_generic_event_t* e = Poll()) return {e, &free};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return {nullptr, &free};
            pollfd p{Fd(), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()) + 1);
        }
    }

    xcb_generic_event_t* Poll() {
        xcb_flush(conn_);
        xcb_generic_event_t* e = xcb_poll_for_event(conn_);
        if (!e && xcb_connection_has_error(conn_)) Fail("lost the X server");
        return e;
    }

    // Forgets every event so far: what an ended program's window leaves.
    void Drain() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* e = Poll()) free(e);
    }

private:
    XSession session_;
    double scale_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageEvent_ = 0;
};

// Lets `desks` hear what they hear until `deadline`, keeping none of it.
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

// ---- Starts --------------------------------------------------------------------

// A strip of the canvas that nothing of the first frame covers but the
// background (the case and its markers lie within the case's width from
// the left), in canvas pixels.
struct Probe {
    int x = layout::kWatchCaseSize.width + 32, y = 600, width = 600, height = 8;
    std::vector<uint32_t> want;  // 0x00RRGGBB, row by row
};
static_assert(Probe{}.x + Probe{}.width <= layout::kBackgroundSize.width);

Probe BackgroundProbe() {
    Probe p;
    const QImage back = QImage(QString(assets::kBack1)).convertToFormat(QImage::Format_RGB32);
    if (back.isNull()) Fail("cannot decode the first background");
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.want.push_back(back.pixel(p.x + x, p.y + y) & 0xFFFFFF);
    return p;
}

bool ShowsProbe(Desk& desk, xcb_window_t window, const Probe& p) {
    constexpr int kInset = layout::kPictureBoxBorder;  // the canvas's frame
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        desk.Conn(),
        xcb_get_image(desk.Conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                      static_cast<int16_t>(p.x + kInset), static_cast<int16_t>(p.y + kInset),
                      static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), ~0u),
        nullptr);
    if (!r) return false;  // not viewable yet, or not that large yet
    bool same = xcb_get_image_data_length(r) == static_cast<int>(p.want.size() * 4);
    const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    for (std::size_t i = 0; same && i < p.want.size(); ++i)
        same = (words[i] & 0xFFFFFF) == p.want[i];
    free(r);
    return same;
}

// A program started on a desk, with its top-level window once it is mapped.
struct Started {
    std::unique_ptr<ChildProcess> child;
    xcb_window_t client = XCB_NONE;
    double mapMs = NAN;
    double frameMs = NAN;  // only when a probe was given
};

// Starts `program` and waits for its window: the first top-level mapped
// on the root (a manager's frame), then, with a probe, the first time the
// client window shows the probe's pixels. Leaves the program running.
Started StartAndWatch(Desk& desk, const std::string& program, const Probe* probe) {
    desk.Drain();
    Started s;
    const auto t0 = Clock::now();
    ChildProcess::Options options;
    options.argv = {program};
    options.env = desk.Session().ProgramEnvironment();
    s.child = std::make_unique<ChildProcess>(options);
    const auto deadline = t0 + std::chrono::seconds(20);
    xcb_window_t frame = XCB_NONE;
    uint32_t damage = 0;
    auto watch = [&](xcb_window_t w) {
        if (!probe || damage) return;
        damage = xcb_generate_id(desk.Conn());
        xcb_damage_create(desk.Conn(), damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    };
    while (std::isnan(s.mapMs) || (probe && std::isnan(s.frameMs))) {
        auto e = desk.Next(deadline);
        if (!e) Fail(program + ": no window within 20 s");
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_REPARENT_NOTIFY) {
            const auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e.get());
            if (r->event == desk.Root() && s.client == XCB_NONE) {
                s.client = r->window;
                frame = r->parent;
                watch(s.client);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
            if (m->event != desk.Root() || m->override_redirect || !std::isnan(s.mapMs)) continue;
            if (frame == XCB_NONE || m->window == frame) {
                s.mapMs = MsSince(t0);
                if (s.client == XCB_NONE) s.client = m->window;  // no frame: no manager took it
                watch(s.client);
            }
        } else if (type != desk.DamageEvent()) {
            continue;  // a change of contents is looked at below; nothing else is
        }
        if (probe && !std::isnan(s.mapMs) && std::isnan(s.frameMs) && s.client != XCB_NONE &&
            ShowsProbe(desk, s.client, *probe))
            s.frameMs = MsSince(t0);
    }
    if (damage) xcb_damage_destroy(desk.Conn(), damage);
    return s;
}

// One start of each, interleaved on the same desk.
struct StartSample {
    double mapMs = NAN, frameMs = NAN, bareMapMs = NAN;
};

// ---- Processor and memory ------------------------------------------------------

// The process's user and system time (every thread, ended ones too), the
// sum /proc/PID/stat gives, in seconds to the nanosecond: /proc counts in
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
    return NAN;
}

// What one program cost over one measured stretch.
struct Usage {
    double cpuPercent = NAN, rssStartMb = NAN, rssEndMb = NAN;
};

// Measures every running program in `started` from now until `done`
// returns: the processor share and the resident memory at both ends.
template <class During>
std::vector<Usage> Measure(const std::vector<Started*>& started, During during) {
    std::vector<Usage> usage(started.size());
    std::vector<double> cpu0;
    for (std::size_t i = 0; i < started.size(); ++i) {
        usage[i].rssStartMb = RssMb(started[i]->child->Pid());
        cpu0.push_back(CpuSeconds(started[i]->child->Pid()));
    }
    const auto t0 = Clock::now();
    during(t0);
    const double elapsed = MsSince(t0) / 1000.0;
    for (std::size_t i = 0; i < started.size(); ++i) {
        const pid_t pid = started[i]->child->Pid();
        usage[i].cpuPercent = 100.0 * (CpuSeconds(pid) - cpu0[i]) / elapsed;
        usage[i].rssEndMb = RssMb(pid);
    }
    return usage;
}

// The demo, the bare window and the yardstick at once.
struct RunningSample {
    Usage program, bare, yardstick;
};

// Each program on its own desk, the pointer moved over every window every
// 2 s for `seconds`.
RunningSample Running(Desk& a, Desk& b, Desk& c, const Options& o, const Probe& probe) {
    Started ours = StartAndWatch(a, o.program, &probe);
    Started bare = StartAndWatch(b, o.bare, nullptr);
    Started third = StartAndWatch(c, o.yardstick, nullptr);
    // A second for what every start leaves behind (the manager's answers).
    const std::vector<Desk*> desks = {&a, &b, &c};
    IdleUntil(desks, Clock::now() + std::chrono::seconds(1));
    const auto usage = Measure({&ours, &bare, &third}, [&](Clock::time_point t0) {
        // Over the canvas, never where the pointer already is.
        const int points[][2] = {{300, 300}, {520, 410}, {760, 330}, {430, 620}};
        for (int i = 0; i < o.seconds / 2; ++i) {
            IdleUntil(desks, t0 + std::chrono::seconds(2 * i + 1));
            for (Desk* d : desks) d->Session().MovePointer(points[i % 4][0], points[i % 4][1]);
        }
        IdleUntil(desks, t0 + std::chrono::seconds(o.seconds));
    });
    return {usage[0], usage[1], usage[2]};
}

// ---- The pointer at 125 Hz -----------------------------------------------------

constexpr int kPointerHz = 125;
constexpr double kSweepSeconds = 3.0;  // once round the canvas, a steady hand's pace

// The demo and the yardstick at once, at one scale.
struct PointerSample {
    double scale = 1;
    Usage program, yardstick;
};

// Where the pointer is `t` seconds into the sweep, on the screen: an
// ellipse over the canvas of the window whose client starts at `client`
// (screen pixels), in Qt's pixels scaled to the screen's.
std::pair<int, int> SweepAt(double t, QPoint client, double scale) {
    constexpr double kPi = 3.14159265358979323846;
    const double w = layout::kBackgroundSize.width, h = layout::kBackgroundSize.height;
    const double angle = 2 * kPi * t / kSweepSeconds;
    const double x = layout::kPictureBoxBorder + w / 2 + 0.35 * w * std::cos(angle);
    const double y = layout::kPictureBoxBorder + h / 2 + 0.30 * h * std::sin(angle);
    return {client.x() + static_cast<int>(std::lround(x * scale)),
            client.y() + static_cast<int>(std::lround(y * scale))};
}

PointerSample Pointer(Desk& a, Desk& c, const Options& o) {
    Started ours = StartAndWatch(a, o.program, nullptr);
    Started third = StartAndWatch(c, o.yardstick, nullptr);
    const std::vector<Desk*> desks = {&a, &c};
    IdleUntil(desks, Clock::now() + std::chrono::seconds(1));
    // The clients' places once the manager has framed them.
    const QPoint at[] = {a.Session().ClientRect(ours.client).topLeft(),
                         c.Session().ClientRect(third.client).topLeft()};
    const auto usage = Measure({&ours, &third}, [&](Clock::time_point) {
        // Each move at its own moment on a fixed clock, whatever the last
        // one cost, as a mouse reports.
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        const long periodNs = 1'000'000'000L / kPointerHz;
        for (int i = 0; i < o.pointerSeconds * kPointerHz; ++i) {
            const double t = static_cast<double>(i) / kPointerHz;
            for (std::size_t k = 0; k < desks.size(); ++k) {
                const auto [x, y] = SweepAt(t, at[k], desks[k]->Scale());
                desks[k]->Session().MovePointer(x, y);
                while (xcb_generic_event_t* e = desks[k]->Poll()) free(e);
            }
            next.tv_nsec += periodNs;
            if (next.tv_nsec >= 1'000'000'000L) {
                next.tv_nsec -= 1'000'000'000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    });
    return {a.Scale(), usage[0], usage[1]};
}

// ---- Results ---------------------------------------------------------------------

struct Results {
    std::vector<StartSample> starts;
    std::vector<RunningSample> running;
    std::vector<PointerSample> pointer;
};

void Write(JsonWriter& json, std::string_view name, const Usage& u) {
    json.Key(name);
    json.BeginObject();
    json.Field("cpu_percent", u.cpuPercent);
    json.Field("rss_start_mb", u.rssStartMb);
    json.Field("rss_end_mb", u.rssEndMb);
    json.EndObject();
}

void WriteResults(const Options& o, const Results& r) {
    std::ofstream file(o.out);
    JsonWriter json(file);
    json.BeginObject();
    json.Field("running_seconds", o.seconds);
    json.Field("pointer_seconds", o.pointerSeconds);
    json.Field("pointer_hz", kPointerHz);
    json.Key("starts");
    json.BeginArray();
    for (const StartSample& s : r.starts) {
        json.BeginObject();
        json.Field("map_ms", s.mapMs);
        json.Field("frame_ms", s.frameMs);
        json.Field("bare_map_ms", s.bareMapMs);
        json.EndObject();
    }
    json.EndArray();
    json.Key("running");
    json.BeginArray();
    for (const RunningSample& s : r.running) {
        json.BeginObject();
        Write(json, "program", s.program);
        Write(json, "bare", s.bare);
        Write(json, "yardstick", s.yardstick);
        json.EndObject();
    }
    json.EndArray();
    json.Key("pointer");
    json.BeginArray();
    for (const PointerSample& s : r.pointer) {
        json.BeginObject();
        json.Field("scale", s.scale);
        Write(json, "program", s.program);
        Write(json, "yardstick", s.yardstick);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    if (!file.flush()) Fail("cannot write " + o.out);
}

void Run(const Options& o) {
    Results r;
    const Probe probe = BackgroundProbe();
    Desk a, b, c;
    for (int i = 0; o.doStarts && i < o.starts; ++i) {
        // Interleaved, and each first half of the time.
        StartSample s;
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == (i % 2 == 0);
            const Started started =
                StartAndWatch(a, ours ? o.program : o.bare, ours ? &probe : nullptr);
            if (ours) {
                s.mapMs = started.mapMs;
                s.frameMs = started.frameMs;
            } else {
                s.bareMapMs = started.mapMs;
            }
        }
        r.starts.push_back(s);
        std::fprintf(stderr, "start %d/%d: program map %.1f ms, frame %.1f ms; bare map %.1f ms\n",
                     i + 1, o.starts, s.mapMs, s.frameMs, s.bareMapMs);
    }
    for (int i = 0; o.doRunning && i < o.runs; ++i) {
        const RunningSample s = Running(a, b, c, o, probe);
        r.running.push_back(s);
        std::fprintf(stderr,
                     "run %d/%d (%d s): program %.3f %% of a core, RSS %.1f -> %.1f MB; "
                     "bare %.3f %%, RSS %.1f -> %.1f MB; yardstick %.3f %%, RSS %.1f -> %.1f MB\n",
                     i + 1, o.runs, o.seconds, s.program.cpuPercent, s.program.rssStartMb,
                     s.program.rssEndMb, s.bare.cpuPercent, s.bare.rssStartMb, s.bare.rssEndMb,
                     s.yardstick.cpuPercent, s.yardstick.rssStartMb, s.yardstick.rssEndMb);
    }
    if (o.doPointer) {
        // Scale 2 on desks of its own, with the screen such a laptop has.
        Desk a2(2.0), c2(2.0);
        for (int i = 0; i < o.pointerRuns; ++i)
            for (auto [x, y] : {std::pair<Desk*, Desk*>{&a, &c}, {&a2, &c2}}) {
                const PointerSample s = Pointer(*x, *y, o);
                r.pointer.push_back(s);
                std::fprintf(stderr,
                             "pointer %d/%d at scale %g (%d s at %d Hz): program %.2f %% of a "
                             "core, yardstick %.2f %% (%.2f x)\n",
                             i + 1, o.pointerRuns, s.scale, o.pointerSeconds, kPointerHz,
                             s.program.cpuPercent, s.yardstick.cpuPercent,
                             s.program.cpuPercent / s.yardstick.cpuPercent);
            }
    }
    WriteResults(o, r);
}

}  // namespace
}  // namespace bench::startup

int main(int argc, char** argv) {
    const std::optional<bench::startup::Options> options = bench::startup::Parse(argc, argv);
    if (!options) return 2;
    signal(SIGPIPE, SIG_IGN);
    try {
        bench::startup::Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

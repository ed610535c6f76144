/*
 * Times a start by waiting for X events. StartAndWatch launches the child, follows the root's
 * reparent and map events to its window and, when given a probe, compares a strip of that window
 * with the expected pixels at the map and after damage events. BackgroundProbe prepares those
 * pixels ahead, outside the timed stretch, and StartPair runs the demo and the bare window one
 * after the other.
 */
#include "bench/startup/start_phase.h"

#include <xcb/damage.h>

#include <QImage>
#include <QString>

#include "assets/pictures.h"
#include "layout/picture_sizes.h"

namespace bench::startup {
namespace {

using test_support::ChildProcess;

// Right of the case and its markers, which lie within the case's width
// from the left.
constexpr int kProbeX = layout::kWatchCaseSize.width + 32, kProbeY = 600, kProbeWidth = 600,
              kProbeHeight = 8;
static_assert(kProbeX + kProbeWidth <= layout::kBackgroundSize.width);

bool ShowsProbe(Desk& desk, xcb_window_t window, const Probe& p) {
    constexpr int kInset = layout::kPictureBoxBorder;  // the canvas's frame
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        desk.Conn(),
        xcb_get_image(desk.Conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                      static_cast<int16_t>(p.x + kInset), static_cast<int16_t>(p.y + kInset),
                      static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), ~0u),
        nullptr);
    if (!r) return false;  // not viewable yet, or not that large yet
    // Four bytes a pixel: 600 by 8 pixels are 4800 values, or 19200 bytes. Another length counts
    // as no match, which also keeps the loop inside the reply.
    bool same = xcb_get_image_data_length(r) == static_cast<int>(p.want.size() * 4);
    const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    // The top byte carries no colour, so it is masked off here as it is in the probe.
    for (std::size_t i = 0; same && i < p.want.size(); ++i)
        same = (words[i] & 0xFFFFFF) == p.want[i];
    free(r);
    return same;
}

}  // namespace

Probe BackgroundProbe() {
    Probe p{kProbeX, kProbeY, kProbeWidth, kProbeHeight, {}};
    const QImage back = QImage(QString(assets::kBack1)).convertToFormat(QImage::Format_RGB32);
    if (back.isNull()) Fail("cannot decode the first background");
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.want.push_back(back.pixel(p.x + x, p.y + y) & 0xFFFFFF);
    return p;
}

Started StartAndWatch(Desk& desk, const std::string& program, const Probe* probe) {
    // Done before the clock is read, so that its cost stays out of the times.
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
        // Called at the reparent and again at the map; a nonzero id makes the second call do
        // nothing.
        if (!probe || damage) return;
        damage = xcb_generate_id(desk.Conn());
        xcb_damage_create(desk.Conn(), damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    };
    // Without a probe the map ends the wait; with one, the frame must be seen too, under the same
    // 20 s deadline.
    while (std::isnan(s.mapMs) || (probe && std::isnan(s.frameMs))) {
        auto e = desk.Next(deadline);
        if (!e) Fail(program + ": no window within 20 s");
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_REPARENT_NOTIFY) {
            const auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e.get());
            if (r->event == desk.Root() && s.client == XCB_NONE) {
                s.client = r->window;
                frame = r->parent;
                // Watching starts before the frame is mapped, so that early drawing is reported as
                // well.
                watch(s.client);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
            if (m->event != desk.Root() || m->override_redirect || !std::isnan(s.mapMs)) continue;
            // Once a reparent has named the frame, only that frame's map counts; until then the
            // first ordinary map on the root does.
            if (frame == XCB_NONE || m->window == frame) {
                s.mapMs = MsSince(t0);
                if (s.client == XCB_NONE) s.client = m->window;  // no frame: no manager took it
                watch(s.client);
            }
        } else if (type != desk.DamageEvent()) {
            continue;  // a change of contents is looked at below; nothing else is
        }
        // Also reached from the map event itself, as the pixels may already be there by then.
        if (probe && !std::isnan(s.mapMs) && std::isnan(s.frameMs) && s.client != XCB_NONE &&
            ShowsProbe(desk, s.client, *probe))
            s.frameMs = MsSince(t0);
    }
    if (damage) xcb_damage_destroy(desk.Conn(), damage);
    return s;
}

StartSample StartPair(Desk& desk, const Options& o, const Probe& probe, int index) {
    StartSample s;
    for (int k = 0; k < 2; ++k) {
        // Index 0 starts the demo at k = 0 and the bare window at k = 1; index 1 turns them round,
        // so neither always goes first.
        const bool ours = (k == 0) == (index % 2 == 0);
        const Started started =
            StartAndWatch(desk, ours ? o.program : o.bare, ours ? &probe : nullptr);
        if (ours) {
            s.mapMs = started.mapMs;
            s.frameMs = started.frameMs;
        } else {
            s.bareMapMs = started.mapMs;
        }
    }
    return s;
}

}  // namespace bench::startup

#include "window/services.h"

#include <time.h>

#include <memory>
#include <random>

#include "platform/tick_count.h"

namespace window {

LocalTime SystemLocalTime() {
    // One local-time conversion per second: the per-row caller must not pay
    // for time-zone work 450 times a blend.
    thread_local time_t cachedSecond = -1;
    thread_local LocalTime cached;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    if (ts.tv_sec != cachedSecond) {
        tm parts{};
        localtime_r(&ts.tv_sec, &parts);
        // A leap second (60) shows as 59: the second ring has 60 places.
        cached = {parts.tm_hour, parts.tm_min, parts.tm_sec > 59 ? 59 : parts.tm_sec};
        cachedSecond = ts.tv_sec;
    }
    return cached;
}

Services Services::System() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    Services s;
    s.now = &SystemLocalTime;
    s.tickCount = &platform::GetTickCount;
    s.randomize = [engine] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        engine->seed(static_cast<std::uint32_t>(ts.tv_sec * 1000003 + ts.tv_nsec));
    };
    s.rnd = [engine] {
        // 24 random bits: every value a float holds exactly, never 1.0.
        return static_cast<float>((*engine)() >> 8) / 16777216.0f;
    };
    return s;
}

}  // namespace window

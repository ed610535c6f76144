#pragma once
// What the window asks of the world outside: the local time of day, the
// millisecond tick count and a clock-seeded random generator. Tests replace
// them with deterministic ones.

#include <cstdint>
#include <functional>

namespace window {

struct LocalTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

struct Services {
    std::function<LocalTime()> now;           // read afresh on each call
    std::function<std::int32_t()> tickCount;  // ms since start, wraps as int32
    std::function<void()> randomize;          // re-seed from the system timer
    std::function<float()> rnd;               // uniform in [0, 1)

    // The real clock, tick count and generator.
    static Services System();
};

// The local time of day. Cheap enough to call once per blended row (it
// converts to local time only when the second changes).
LocalTime SystemLocalTime();

}  // namespace window

#include "platform/tick_count.h"

#include <time.h>

namespace platform {

std::int32_t GetTickCount() {
    timespec ts{};
    // CLOCK_BOOTTIME keeps counting through suspend, as a time since start should.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

}  // namespace platform

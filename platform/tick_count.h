#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the system started, as a 32-bit count read as signed:
// it turns negative after about 24.9 days and wraps after 49.7.
std::int32_t GetTickCount();

}  // namespace platform

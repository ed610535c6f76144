#pragma once
// The device-context layer's seam for tests and fuzzers: dead handles made
// up from any bits, and counts of the objects alive and created, which
// prove that a call leaked or made nothing. The program needs none of it
// (gdi.h is its interface).

#include <cstdint>

#include "platform/gdi.h"

namespace platform {

// A value that no call ever takes for a live DC, now or later: `seed` when
// it cannot be a DC handle, otherwise `seed` with its slot part cleared.
// Lets tests and fuzzers make up dead handles from any bits without
// knowing the layout. May be kNullDC, which CreateCompatibleDC accepts.
HDC NeverLiveDC(std::uint32_t seed);

// Objects alive now; tests use it to prove that a call leaks nothing.
struct LiveObjects {
    int memoryDCs = 0;
    int surfaceDCs = 0;
    int bitmaps = 0;  // stock bitmaps not included
    friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};
LiveObjects CountLiveObjects();

// DCs and bitmaps created since the program started, stock bitmaps not
// included; shows that a call created nothing at all.
std::uint64_t CountCreatedObjects();

}  // namespace platform

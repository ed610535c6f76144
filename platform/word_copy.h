#pragma once
// The one inner loop of every device-context transfer: rows of pixel words
// copied, some colour bits kept and some set on the way.

#include <cstddef>
#include <cstdint>

namespace platform {

// For each of `rows` rows, the next `toStride` / `fromStride` words on (either
// may be negative): to[i] = (from[i] & keep) | set for i < count; a plain
// memcpy when no bit changes. Source and destination must not overlap.
void CopyWordRows(std::uint32_t* to, std::ptrdiff_t toStride, const std::uint32_t* from,
                  std::ptrdiff_t fromStride, std::size_t rows, std::size_t count,
                  std::uint32_t keep, std::uint32_t set);

}  // namespace platform

#pragma once
// The one inner loop of every device-context transfer: a row of pixel
// words copied, some colour bits kept and some set on the way.

#include <cstddef>
#include <cstdint>

namespace platform {

// to[i] = (from[i] & keep) | set for i < count; a plain memcpy when no bit
// changes. The two rows must not overlap.
void CopyWords(std::uint32_t* to, const std::uint32_t* from, std::size_t count,
               std::uint32_t keep, std::uint32_t set);

}  // namespace platform

#pragma once
// Bytes the program holds on the heap right now. Unlike resident memory it
// moves by the byte, so a small leak per composite shows within minutes.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; g++ ships no header declaring it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace soak_test {

inline long long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator stands in for malloc's.
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);  // small chunks + mmapped blocks
#endif
}

}  // namespace soak_test

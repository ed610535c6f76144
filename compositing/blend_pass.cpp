#include "compositing/blend_pass.h"

#include <initializer_list>

#include "compositing/blend_pass_paths.h"

namespace compositing {
namespace {

bool CpuHas(BlendPath path) {
    switch (path) {
        case BlendPath::kScalar:
            return true;
#if defined(__x86_64__)
        case BlendPath::kSse2:
            return true;  // part of the x86-64 baseline
        case BlendPath::kAvx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#else
        case BlendPath::kSse2:
        case BlendPath::kAvx2:
            return false;
#endif
    }
    return false;
}

BlendRowFn Lookup(BlendPath path) {
    if (!CpuHas(path)) return nullptr;
    switch (path) {
        case BlendPath::kScalar:
            return &BlendRowScalar;
#if defined(__x86_64__)
        case BlendPath::kSse2:
            return &BlendRowSse2;
        case BlendPath::kAvx2:
            return &BlendRowAvx2;
#else
        default:
            return nullptr;
#endif
    }
    return nullptr;
}

BlendPath Best() {
    for (BlendPath p : {BlendPath::kAvx2, BlendPath::kSse2})
        if (CpuHas(p)) return p;
    return BlendPath::kScalar;
}

BlendRowFn ActiveFn() {
    static const BlendRowFn fn = Lookup(Best());
    return fn;
}

}  // namespace

void BlendRow(PixelWord* dst, const PixelWord* src, std::size_t count, std::uint8_t alpha,
              std::uint32_t maskKey) {
    if (alpha == 0) return;  // BlendPixel leaves d whole; masked pixels too
    ActiveFn()(dst, src, count, alpha, maskKey);
}

bool PathAvailable(BlendPath path) { return CpuHas(path); }
BlendRowFn BlendRowFor(BlendPath path) { return Lookup(path); }
BlendPath ActiveBlendPath() { return Best(); }

const char* BlendPathName(BlendPath path) {
    switch (path) {
        case BlendPath::kScalar: return "scalar";
        case BlendPath::kSse2: return "sse2";
        case BlendPath::kAvx2: return "avx2";
    }
    return "?";
}

}  // namespace compositing

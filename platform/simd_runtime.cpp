// The few run-time entry points that Highway's dispatch macros call, here
// instead of in Highway's shared library: loading that library runs a
// timer calibration for its benchmarking helpers (about 6 ms here, before
// main), which a program that only dispatches never uses. The kernels and
// their per-target code still come from Highway's headers; only which
// target this processor runs is decided here, with the same rules as the
// library's own detection. Those rules are Highway 1.0.3's: the build
// refuses any other release (cmake/highway_version.cmake).

#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64 && HWY_OS_LINUX
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

namespace hwy {
namespace {

std::int64_t targetsForTest = 0;  // 0: the processor's own
std::int64_t enabledMask = ~std::int64_t{0};

#if HWY_ARCH_X86
constexpr bool Bit(std::uint32_t reg, int index) { return (reg >> index) & 1u; }

// What each target needs of the processor and of the system (the register
// state it saves), as Highway's library asks.
std::int64_t Detect() {
    std::int64_t targets = HWY_SCALAR | HWY_EMU128;
    unsigned a, b, c, d;
    __cpuid_count(0, 0, a, b, c, d);
    const unsigned maxLevel = a;
    __cpuid_count(1, 0, a, b, c, d);
    const bool ssse3 = Bit(d, 25) && Bit(d, 26) && Bit(c, 0) && Bit(c, 9);
    const bool sse4 = ssse3 && Bit(c, 19) && Bit(c, 20) && Bit(c, 1) && Bit(c, 25);  // +CLMUL, AES
    const bool fma = Bit(c, 12), avx = Bit(c, 28), f16c = Bit(c, 29), osxsave = Bit(c, 27);
    __cpuid_count(0x80000001u, 0, a, b, c, d);
    const bool lzcnt = Bit(c, 5);
    bool avx2 = false, avx3 = false, avx3dl = false;
    if (maxLevel >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        avx2 = sse4 && avx && Bit(b, 5) && lzcnt && Bit(b, 3) && Bit(b, 8) && fma && f16c;
        avx3 = avx2 && Bit(b, 16) && Bit(b, 17) && Bit(b, 30) && Bit(b, 31);  // F, DQ, BW, VL
        // VBMI, VBMI2, VAES, VPCLMULQDQ, VNNI, BITALG, VPOPCNTDQ
        avx3dl = avx3 && Bit(c, 1) && Bit(c, 6) && Bit(c, 9) && Bit(c, 10) && Bit(c, 11) &&
                 Bit(c, 12) && Bit(c, 14);
    }
    if (ssse3) targets |= HWY_SSSE3;
    if (sse4) targets |= HWY_SSE4;
    if (avx2) targets |= HWY_AVX2;
    if (avx3) targets |= HWY_AVX3;
    if (avx3dl) targets |= HWY_AVX3_DL;
    if (osxsave) {
        unsigned xcr0, high;
        __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
        (void)high;
        const std::int64_t wide3 = HWY_AVX3 | HWY_AVX3_DL, wide2 = HWY_AVX2 | wide3;
        if (!Bit(xcr0, 1)) targets &= ~(HWY_SSSE3 | HWY_SSE4 | wide2);           // XMM state
        if (!Bit(xcr0, 2)) targets &= ~wide2;                                    // YMM state
        if (!Bit(xcr0, 5) || !Bit(xcr0, 6) || !Bit(xcr0, 7)) targets &= ~wide3;  // ZMM state
    }
    return targets;
}
#elif HWY_ARCH_ARM_A64 && HWY_OS_LINUX
std::int64_t Detect() {
    std::int64_t targets = HWY_SCALAR | HWY_EMU128;
    const unsigned long hw = getauxval(AT_HWCAP), hw2 = getauxval(AT_HWCAP2);
    if (hw & HWCAP_AES) targets |= HWY_NEON;
    if (hw & HWCAP_SVE) targets |= HWY_SVE;
    if ((hw2 & HWCAP2_SVE2) && (hw2 & HWCAP2_SVEAES)) targets |= HWY_SVE2;
    // The fixed-width targets, for processors whose vectors are that wide.
    const int vl = (targets & HWY_SVE) ? prctl(PR_SVE_GET_VL) : -1;
    const int bytes = vl < 0 ? 0 : (vl & PR_SVE_VL_LEN_MASK);
    if ((targets & HWY_SVE) && bytes == 32) targets |= HWY_SVE_256;
    if ((targets & HWY_SVE2) && bytes == 16) targets |= HWY_SVE2_128;
    return targets;
}
#else
std::int64_t Detect() { return HWY_SCALAR | HWY_EMU128 | HWY_ENABLED_BASELINE; }
#endif

}  // namespace

std::int64_t SupportedTargets() {
    std::int64_t targets = targetsForTest;
    if (targets == 0) {
        targets = Detect();
        GetChosenTarget().Update(targets);
    }
    targets &= enabledMask;
    return targets == 0 ? HWY_STATIC_TARGET : targets;
}

void SetSupportedTargetsForTest(std::int64_t targets) {
    targetsForTest = targets;
    GetChosenTarget().DeInit();  // the next dispatch chooses again
}

void DisableTargets(std::int64_t disabled) {
    enabledMask = ~disabled;
    GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
    static ChosenTarget chosen;
    return chosen;
}

// What Highway's assertions call: its debug checks and a few ops. No
// kernel of today's optimised build reaches it, but a debug build or a new
// kernel would otherwise fail to link.
void Abort(const char* file, int line, const char* format, ...) {
    char text[2000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "Abort at %s:%d: %s\n", file, line, text);
    std::fflush(stderr);
    std::abort();
}

}  // namespace hwy

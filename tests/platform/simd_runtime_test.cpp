// The kernels dispatch through our own copy of Highway's run-time choice of
// target (platform/simd_runtime.cpp). Whatever processor runs the tests,
// it must choose exactly what Highway's own library would: a target the
// processor lacks would crash, a missing one would run slower.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>

namespace {

std::string Names(std::int64_t targets) {
    std::string out;
    for (std::int64_t t = targets; t != 0; t &= t - 1)
        out += std::string(out.empty() ? "" : " ") + hwy::TargetName(t & -t);
    return out;
}

TEST(SimdRuntime, ChoosesTheTargetsHighwaysOwnLibraryChooses) {
    // Loaded here only, as its one user: the programs never load it.
    void* library = dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << "libhwy.so.1 (package libhwy1): " << dlerror();
    using Supported = std::int64_t (*)();
    const auto theirs = reinterpret_cast<Supported>(dlsym(library, "_ZN3hwy16SupportedTargetsEv"));
    ASSERT_NE(theirs, nullptr) << dlerror();

    const std::int64_t want = theirs();
    const std::int64_t got = hwy::SupportedTargets();
    EXPECT_EQ(got, want) << "ours: " << Names(got) << "\nHighway's: " << Names(want);
    // The scalar fallback and at least one vector target on every machine we build for.
    EXPECT_NE(got & HWY_TARGETS & ~(HWY_SCALAR | HWY_EMU128), 0) << Names(got);
}

// A pinned target holds until it is released, and DisableTargets takes
// targets away from whatever is detected.
TEST(SimdRuntime, PinningAndDisablingChangeWhatIsSupported) {
    const std::int64_t detected = hwy::SupportedTargets();
    const std::int64_t best = detected & -detected;

    hwy::SetSupportedTargetsForTest(HWY_EMU128);
    EXPECT_EQ(hwy::SupportedTargets(), HWY_EMU128);
    hwy::SetSupportedTargetsForTest(0);
    EXPECT_EQ(hwy::SupportedTargets(), detected);

    hwy::DisableTargets(best);
    EXPECT_EQ(hwy::SupportedTargets(), detected & ~best);
    hwy::DisableTargets(0);
    EXPECT_EQ(hwy::SupportedTargets(), detected);
}

}  // namespace

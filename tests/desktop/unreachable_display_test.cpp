// A display that cannot be reached: the program says so in its own words,
// naming the display and the platform it tried, and exits with code 2, as
// when no display is set at all; never Qt's plugin advice, never an abort.
// A platform plugin that is not installed is named with those that are.
// --help and --version need no display. Every wait is on the program's
// exit, bounded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;

constexpr int kNoDisplayExitCode = 2;

// An X display number with no server behind it.
std::string FreeXDisplay() {
    for (int n = 77;; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

struct Case {
    const char* name;
    const char* platform;           // QT_QPA_PLATFORM; null: unset
    bool xDisplay;                  // DISPLAY names a display with no server
    bool waylandDisplay;            // WAYLAND_DISPLAY names a socket with no compositor
    std::vector<const char*> said;  // in the message, besides the display's name
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UnreachableDisplay : public ::testing::TestWithParam<Case> {};

TEST_P(UnreachableDisplay, EndsWithTheProgramsOwnMessageAndCode2) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string x = FreeXDisplay();
    const std::string wayland = "nowhere-" + std::to_string(getpid());
    std::vector<std::pair<std::string, std::optional<std::string>>> env = {
        {"QT_QPA_PLATFORM", c.platform ? std::optional<std::string>(c.platform) : std::nullopt},
        {"DISPLAY", c.xDisplay ? std::optional<std::string>(x) : std::nullopt},
        {"WAYLAND_DISPLAY", c.waylandDisplay ? std::optional<std::string>(wayland) : std::nullopt},
        {"XDG_SESSION_TYPE", std::nullopt},
        {"XDG_RUNTIME_DIR", dir.path().string()}};
    ChildProcess demo(
        {{BLENDDEMO_PROGRAM}, env, (dir / "demo.log").string(), dir.path().string(), -1});
    EXPECT_EQ(demo.WaitExit(kStartTimeout), kNoDisplayExitCode) << demo.Log();

    const std::string log = demo.Log();
    EXPECT_EQ(log.rfind("blenddemo: ", 0), 0u) << log;
    EXPECT_EQ(log.find("einstall"), std::string::npos) << log;
    EXPECT_EQ(log.find("plugin"), std::string::npos) << log;
    for (const char* text : c.said)
        EXPECT_NE(log.find(text), std::string::npos) << text << " in\n" << log;
    if (c.xDisplay || c.waylandDisplay) {
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line:\n" << log;
        const std::string& display = c.waylandDisplay ? wayland : x;
        EXPECT_NE(log.find("display " + display + " "), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnreachableDisplay,
    ::testing::Values(Case{"NoneSet", nullptr, false, false, {"DISPLAY is not set"}},
                      Case{"XServerAbsent", nullptr, true, false, {"platform xcb"}},
                      Case{"XServerAbsentXcbNamed", "xcb", true, false, {"platform xcb"}},
                      Case{
                          "WaylandCompositorAbsent", "wayland", false, true, {"platform wayland"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The environment of a machine with no display at all.
std::vector<std::pair<std::string, std::optional<std::string>>> NoDisplay(const TempDir& dir) {
    return {{"QT_QPA_PLATFORM", std::nullopt},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_SESSION_TYPE", std::nullopt},
            {"XDG_RUNTIME_DIR", dir.path().string()}};
}

TEST(StartUp, HelpAndVersionNeedNoDisplay) {
    const struct {
        const char* option;
        const char* starts;
    } cases[] = {
        {"--help", "usage: blenddemo"}, {"-h", "usage: blenddemo"}, {"--version", "blenddemo 1."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        TempDir dir;
        ChildProcess demo({{BLENDDEMO_PROGRAM, c.option},
                           NoDisplay(dir),
                           (dir / "demo.log").string(),
                           dir.path().string(),
                           -1});
        const std::string out = demo.ReadToEnd(kStartTimeout);
        EXPECT_EQ(demo.WaitExit(kStartTimeout), 0) << demo.Log();
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
        EXPECT_EQ(demo.Log(), "");
    }
}

// The advice names the command as it was run, so it can be pasted.
TEST(StartUp, NoDisplayAdviceNamesTheCommandAsRun) {
    TempDir dir;
    const std::filesystem::path link = dir / "demo-as-run";
    std::filesystem::create_symlink(BLENDDEMO_PROGRAM, link);
    ChildProcess demo(
        {{link.string()}, NoDisplay(dir), (dir / "demo.log").string(), dir.path().string(), -1});
    EXPECT_EQ(demo.WaitExit(kStartTimeout), kNoDisplayExitCode) << demo.Log();
    EXPECT_NE(demo.Log().find("DISPLAY=:99 " + link.string() + ")"), std::string::npos)
        << demo.Log();
}

// A platform plugin that does not exist, asked for by the environment or
// by -platform on the command line (which Qt, not the program, reads):
// the program names it and the installed ones, in one line, exit 2.
TEST(StartUp, MissingPlatformPluginIsNamedWithTheAvailableOnes) {
    const struct {
        const char* name;
        std::optional<std::string> variable;
        std::vector<std::string> args;
    } cases[] = {{"QT_QPA_PLATFORM", "nosuch", {}},
                 {"-platform", std::nullopt, {"-platform", "nosuch"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto env = NoDisplay(dir);
        env[0].second = c.variable;
        std::vector<std::string> argv = {BLENDDEMO_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess demo({argv, env, (dir / "demo.log").string(), dir.path().string(), -1});
        EXPECT_EQ(demo.WaitExit(kStartTimeout), kNoDisplayExitCode) << demo.Log();
        const std::string log = demo.Log();
        EXPECT_EQ(log.rfind("blenddemo: no Qt platform plugin \"nosuch\"", 0), 0u) << log;
        EXPECT_NE(log.find("(available: "), std::string::npos) << log;
        EXPECT_NE(log.find("offscreen"), std::string::npos) << log;
        EXPECT_EQ(log.find("einstall"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line:\n" << log;
    }
}

}  // namespace

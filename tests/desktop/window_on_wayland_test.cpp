// The shipped program under Wayland compositors (headless weston with its
// desktop shell, and GNOME's mutter): it starts, takes the maximised size
// the compositor configures, draws the scene at that size, shows the
// caption as its title, and stays up; so also on an output of scale 2,
// where it draws at twice that size and tells the compositor so. What
// passed between them is read from the client's own protocol log; weston
// also shows its screen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>

#include <QImage>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;

constexpr Ms kTimeout{30000};

enum class Compositor { kWeston, kMutter };

struct CompositorCase {
    Compositor compositor;
    const char* name;
    bool wantsBus;     // a session bus of its own
    bool screenshots;  // weston-screenshooter works with it
    int scale = 1;     // the output's (weston only)
};

void PrintTo(const CompositorCase& c, std::ostream* os) { *os << c.name; }

// The output is 1280 x 1024 in the compositor's logical pixels (weston
// gives each of them `scale` x `scale` screen pixels).
std::vector<std::string> Command(const CompositorCase& c, const std::string& socket) {
    switch (c.compositor) {
        case Compositor::kWeston:
            return {"weston",
                    "--backend=headless-backend.so",
                    "--use-pixman",
                    "--debug",
                    "--no-config",
                    "--width=1280",
                    "--height=1024",
                    "--scale=" + std::to_string(c.scale),
                    "--socket=" + socket};
        case Compositor::kMutter:
            return {"mutter",    "--headless",        "--wayland", "--no-x11", "--virtual-monitor",
                    "1280x1024", "--wayland-display", socket};
    }
    return {};
}

class WindowOnWayland : public ::testing::TestWithParam<CompositorCase> {
protected:
    void SetUp() override {
        socket = "blenddemo-" + std::to_string(getpid());
        if (GetParam().wantsBus) {
            busAddress = "unix:path=" + (dir / "bus").string();
            bus = std::make_unique<ChildProcess>(ChildProcess::Options{
                {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + busAddress},
                Environment(),
                (dir / "bus.log").string(),
                dir.path().string(),
                -1});
            ASSERT_TRUE(WaitUntil(
                [&] { return std::filesystem::exists(dir / "bus") || !bus->Running(); }, kTimeout));
            ASSERT_TRUE(bus->Running()) << bus->Log();
        }
        compositor = std::make_unique<ChildProcess>(
            ChildProcess::Options{Command(GetParam(), socket), Environment(),
                                  (dir / "compositor.log").string(), dir.path().string(), -1});
        ASSERT_TRUE(WaitUntil(
            [&] { return std::filesystem::exists(dir / socket) || !compositor->Running(); },
            kTimeout));
        ASSERT_TRUE(compositor->Running()) << compositor->Log();
    }

    void TearDown() override {
        compositor.reset();
        bus.reset();
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> Environment() const {
        return {{"XDG_RUNTIME_DIR", dir.path().string()},
                {"HOME", dir.path().string()},
                {"WAYLAND_DISPLAY", socket},
                {"DISPLAY", std::nullopt},
                {"QT_QPA_PLATFORM", "wayland"},
                {"DBUS_SESSION_BUS_ADDRESS",
                 busAddress.empty() ? std::nullopt : std::optional<std::string>(busAddress)}};
    }

    TempDir dir;
    std::string socket, busAddress;
    std::unique_ptr<ChildProcess> bus, compositor;
};

TEST_P(WindowOnWayland, StartsMaximisedAtTheConfiguredSizeAndShowsTheScene) {
    auto env = Environment();
    env.push_back({"WAYLAND_DEBUG", "client"});
    ChildProcess demo(
        {{BLENDDEMO_PROGRAM}, env, (dir / "demo.log").string(), dir.path().string(), -1});
    const auto launched = std::chrono::steady_clock::now();

    // The compositor's configure carries the maximised size; the program
    // must then declare exactly that geometry.
    const std::regex configure(R"(xdg_toplevel@\d+\.configure\((\d+), (\d+), array)");
    const std::regex geometry(
        R"(xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\))");
    const std::regex title(R"(xdg_toplevel@\d+\.set_title\("[0-9]+ ms"\))");
    const std::regex limit(R"(xdg_toplevel@\d+\.set_(min|max)_size\((\d+), (\d+)\))");
    const std::regex buffer(
        R"(wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),)");
    const std::regex bufferScale(R"(wl_surface@\d+\.set_buffer_scale\((\d+)\))");
    std::smatch m;
    QSize configured, declared, minimum, maximum, drawn;
    int drawnScale = 1;
    bool titled = false;
    // The geometry declared counts once it answers the last configure: weston
    // configures again when its panel is placed, and a busy program may not
    // have answered that yet.
    auto read = [&] {
        std::istringstream log(demo.Log());
        for (std::string line; std::getline(log, line);) {
            if (std::regex_search(line, m, configure) && m[1] != "0") {
                configured = QSize(std::stoi(m[1]), std::stoi(m[2]));
                declared = QSize();
            }
            if (std::regex_search(line, m, geometry) && configured.isValid())
                declared = QSize(std::stoi(m[1]), std::stoi(m[2]));
            titled |= std::regex_search(line, title);
            if (std::regex_search(line, m, limit))
                (m[1] == "min" ? minimum : maximum) = QSize(std::stoi(m[2]), std::stoi(m[3]));
            if (std::regex_search(line, m, buffer)) drawn = QSize(std::stoi(m[1]), std::stoi(m[2]));
            if (std::regex_search(line, m, bufferScale)) drawnScale = std::stoi(m[1]);
        }
        return (declared.isValid() && titled) || !demo.Running();
    };
    ASSERT_TRUE(WaitUntil(read, kTimeout)) << demo.Log();
    ASSERT_TRUE(demo.Running()) << demo.Log();
    // The output, less a desktop shell's panel.
    EXPECT_EQ(configured.width(), 1280);
    EXPECT_GT(configured.height(), 900);
    EXPECT_LE(configured.height(), 1024);
    EXPECT_EQ(declared, configured);
    EXPECT_TRUE(titled);

    // It keeps running: the scene animates and nothing breaks the protocol.
    // weston may configure the size again once its panel is placed; the
    // program must follow, so no size limit may pin the first one. A fixed
    // wait on purpose: nothing may go wrong all through it.
    usleep(2'000'000);
    ASSERT_TRUE(demo.Running()) << demo.Log();
    EXPECT_EQ(demo.Log().find("rotocol error"), std::string::npos);
    EXPECT_TRUE(WaitUntil(read, kTimeout)) << "no answer to the last configure: " << demo.Log();
    EXPECT_EQ(declared, configured) << demo.Log();
    EXPECT_FALSE(!minimum.isEmpty() && minimum == maximum)
        << "a fixed size would refuse the compositor's next configure";
    // The scene is drawn at the configured size in the output's pixels (the
    // window's buffers hold Qt's own frame around the configured geometry,
    // or only the geometry).
    const int k = GetParam().scale;
    EXPECT_EQ(drawnScale, k) << demo.Log();
    EXPECT_GE(drawn.width(), configured.width() * k) << demo.Log();
    EXPECT_GE(drawn.height(), configured.height() * k) << demo.Log();
    if (!GetParam().screenshots) return;

    // The screen shows the first background photograph over most of the
    // canvas (the case and the sprite cover the rest), each of its pixels
    // a block of k x k screen pixels. weston zooms and fades a window in
    // once its first frame is up, which a busy machine may not have
    // finished by now: shot after shot until the screen shows it, while the
    // first photograph must still be up (the background schedule's first
    // turn comes 20 s after the start at the earliest; a shot may take a
    // few seconds to arrive).
    const QImage back = QImage(BACKGROUND_FILE).convertToFormat(QImage::Format_RGB32);
    const int samples = (back.width() / 16) * (back.height() / 16);
    int best = 0;
    QSize shotSize;
    std::string shooterLog;
    auto shown = [&] {
        ChildProcess shooter({{"weston-screenshooter"},
                              Environment(),
                              (dir / "shooter.log").string(),
                              dir.path().string(),
                              -1});
        if (shooter.WaitExit(kTimeout) != 0) {
            shooterLog = shooter.Log();
            return true;
        }
        QImage shot;
        std::vector<std::filesystem::path> shots;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("wayland-screenshot", 0) == 0)
                shots.push_back(entry.path());
        for (const auto& path : shots) {
            shot.load(QString::fromStdString(path.string()));
            std::filesystem::remove(path);
        }
        shotSize = shot.size();
        if (shot.width() < 1280 * k) return false;
        // Find the canvas: the window lies below the panel, inside Qt's frame.
        best = 0;
        for (int oy = 0; oy < 120 * k; ++oy)
            for (int ox = 0; ox < 16 * k; ++ox) {
                int same = 0;
                for (int y = 0; y < back.height(); y += 16)
                    for (int x = 0; x < back.width(); x += 16) {
                        bool block = true;
                        for (int dy = 0; dy < k; ++dy)
                            for (int dx = 0; dx < k; ++dx)
                                block &= shot.pixel(k * x + dx + ox, k * y + dy + oy) ==
                                         back.pixel(x, y);
                        same += block;
                    }
                best = std::max(best, same);
            }
        return best > samples * 6 / 10;
    };
    const auto firstPhotograph =
        std::chrono::duration_cast<Ms>(launched + Ms(15000) - std::chrono::steady_clock::now());
    EXPECT_TRUE(WaitUntil(shown, std::max(firstPhotograph, Ms(0))) && shooterLog.empty())
        << "the background is not on the screen: " << best << " of " << samples
        << " samples, in a screenshot of " << ::testing::PrintToString(shotSize) << "; "
        << shooterLog;
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, WindowOnWayland,
    ::testing::Values(CompositorCase{Compositor::kWeston, "weston", false, true},
                      CompositorCase{Compositor::kWeston, "weston_scale2", false, true, 2},
                      CompositorCase{Compositor::kMutter, "mutter", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

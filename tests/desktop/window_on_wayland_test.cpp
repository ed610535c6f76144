// The shipped program under a Wayland compositor (headless weston with its
// desktop shell): it starts, takes the maximised size the compositor
// configures, shows the caption as its title and the scene, and stays up.
// What passed between them is read from the client's own protocol log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include <QImage>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

constexpr Ms kTimeout{30000};

class WindowOnWayland : public ::testing::Test {
protected:
    void SetUp() override {
        socket = "blenddemo-" + std::to_string(getpid());
        weston = std::make_unique<ChildProcess>(ChildProcess::Options{
            {"weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--no-config",
             "--width=1280", "--height=1024", "--socket=" + socket},
            Environment(),
            (dir / "weston.log").string(),
            dir.path().string(),
            -1});
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir / socket) ||
                                           !weston->Running(); },
                              kTimeout));
        ASSERT_TRUE(weston->Running()) << weston->Log();
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> Environment() const {
        return {{"XDG_RUNTIME_DIR", dir.path().string()},
                {"HOME", dir.path().string()},
                {"WAYLAND_DISPLAY", socket},
                {"DISPLAY", std::nullopt},
                {"QT_QPA_PLATFORM", "wayland"}};
    }

    TempDir dir;
    std::string socket;
    std::unique_ptr<ChildProcess> weston;
};

TEST_F(WindowOnWayland, StartsMaximisedAtTheConfiguredSizeAndShowsTheScene) {
    auto env = Environment();
    env.push_back({"WAYLAND_DEBUG", "client"});
    ChildProcess demo(
        {{BLENDDEMO_PROGRAM}, env, (dir / "demo.log").string(), dir.path().string(), -1});

    // The compositor's configure carries the maximised size; the program
    // must then declare exactly that geometry.
    const std::regex configure(R"(xdg_toplevel@\d+\.configure\((\d+), (\d+), array)");
    const std::regex geometry(R"(xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\))");
    const std::regex title(R"(xdg_toplevel@\d+\.set_title\("[0-9]+ ms"\))");
    const std::regex limit(R"(xdg_toplevel@\d+\.set_(min|max)_size\((\d+), (\d+)\))");
    std::smatch m;
    QSize configured, declared, minimum, maximum;
    bool titled = false;
    auto read = [&] {
        std::istringstream log(demo.Log());
        for (std::string line; std::getline(log, line);) {
            if (std::regex_search(line, m, configure) && m[1] != "0")
                configured = QSize(std::stoi(m[1]), std::stoi(m[2]));
            if (std::regex_search(line, m, geometry) && configured.isValid())
                declared = QSize(std::stoi(m[1]), std::stoi(m[2]));
            titled |= std::regex_search(line, title);
            if (std::regex_search(line, m, limit))
                (m[1] == "min" ? minimum : maximum) = QSize(std::stoi(m[2]), std::stoi(m[3]));
        }
        return (declared.isValid() && titled) || !demo.Running();
    };
    ASSERT_TRUE(WaitUntil(read, kTimeout)) << demo.Log();
    ASSERT_TRUE(demo.Running()) << demo.Log();
    // The output less the desktop shell's panel.
    EXPECT_EQ(configured.width(), 1280);
    EXPECT_GT(configured.height(), 900);
    EXPECT_EQ(declared, configured);
    EXPECT_TRUE(titled);

    // It keeps running: the scene animates and nothing breaks the protocol.
    // weston may configure the size again once its panel is placed; the
    // program must follow, so no size limit may pin the first one.
    usleep(2'000'000);
    ASSERT_TRUE(demo.Running()) << demo.Log();
    EXPECT_EQ(demo.Log().find("rotocol error"), std::string::npos);
    read();
    EXPECT_EQ(declared, configured) << demo.Log();
    EXPECT_FALSE(!minimum.isEmpty() && minimum == maximum)
        << "a fixed size would refuse the compositor's next configure";

    // The screen shows the first background photograph over most of the
    // canvas (the case and the sprite cover the rest).
    ChildProcess shooter({{"weston-screenshooter"}, Environment(), (dir / "shooter.log").string(),
                          dir.path().string(), -1});
    ASSERT_EQ(shooter.WaitExit(kTimeout), 0) << shooter.Log();
    QImage shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("wayland-screenshot", 0) == 0)
            shot.load(QString::fromStdString(entry.path().string()));
    ASSERT_FALSE(shot.isNull());
    const QImage back = QImage(BACKGROUND_FILE).convertToFormat(QImage::Format_RGB32);
    // Find the canvas: the window lies below the panel, inside Qt's frame.
    int best = 0;
    for (int oy = 0; oy < 120; ++oy)
        for (int ox = 0; ox < 16; ++ox) {
            int same = 0;
            for (int y = 0; y < back.height(); y += 16)
                for (int x = 0; x < back.width(); x += 16)
                    same += shot.pixel(x + ox, y + oy) == back.pixel(x, y);
            best = std::max(best, same);
        }
    const int samples = (back.width() / 16) * (back.height() / 16);
    EXPECT_GT(best, samples * 6 / 10) << "the background is not on the screen";
}

}  // namespace
}  // namespace desktop_test

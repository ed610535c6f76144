// The shipped program under sway, a tiling Wayland compositor, as a user
// has it: the user makes the window full screen with sway's own command
// and it stays so; when full screen ends, the window fills its tile again.
// So also on an output of scale 2 (`output * scale 2`), where the program
// draws at twice the size. sway refuses to run as root, so under root the
// compositor and the program run as nobody. What sway did is read from its
// own tree (in its logical pixels).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

constexpr Ms kTimeout{30000};
constexpr uid_t kNobody = 65534;
constexpr char kAppId[] = "org.example.blenddemo";
constexpr QSize kOutput{1280, 1024};

// The window as sway's tree shows it.
struct SwayView {
    bool found = false;
    bool fullScreen = false;
    QRect rect;
};

SwayView FindApp(const QJsonObject& node) {
    if (node.value("app_id").toString() == kAppId) {
        const QJsonObject r = node.value("rect").toObject();
        return {true, node.value("fullscreen_mode").toInt() != 0,
                QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                      r.value("height").toInt())};
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray()) {
            const SwayView view = FindApp(child.toObject());
            if (view.found) return view;
        }
    return {};
}

class WindowUnderSway : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (::geteuid() == 0) user = kNobody;
        // The folder is the user's home and runtime folder; the program is
        // copied there, where that user may run it.
        if (user) {
            ASSERT_EQ(::chown(dir.path().c_str(), *user, *user), 0);
        }
        fs::copy_file(BLENDDEMO_PROGRAM, dir / "blenddemo");
        fs::permissions(dir / "blenddemo", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
        std::ofstream(dir / "config")
            << "output HEADLESS-1 resolution " << kOutput.width() * GetParam() << "x"
            << kOutput.height() * GetParam() << " scale " << GetParam() << "\n";
        auto env = Environment();
        env.push_back({"WLR_BACKENDS", "headless"});
        env.push_back({"WLR_RENDERER", "pixman"});
        env.push_back({"WLR_LIBINPUT_NO_DEVICES", "1"});
        sway = Start({"sway", "-c", (dir / "config").string()}, env, "sway.log");
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const auto& entry : fs::directory_iterator(dir.path())) {
                    const std::string name = entry.path().filename().string();
                    if (name.rfind("sway-ipc.", 0) == 0) ipcSocket = entry.path().string();
                    if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
                        socket = name;
                }
                return (!ipcSocket.empty() && !socket.empty()) || !sway->Running();
            },
            kTimeout));
        ASSERT_TRUE(sway->Running()) << sway->Log();
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> Environment() const {
        return {
            {"XDG_RUNTIME_DIR", dir.path().string()},
            {"HOME", dir.path().string()},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", socket.empty() ? std::nullopt : std::optional<std::string>(socket)},
            {"SWAYSOCK", ipcSocket.empty() ? std::nullopt : std::optional<std::string>(ipcSocket)},
            {"QT_QPA_PLATFORM", "wayland"}};
    }

    std::unique_ptr<ChildProcess> Start(
        std::vector<std::string> argv,
        std::vector<std::pair<std::string, std::optional<std::string>>> env,
        const std::string& log) {
        ChildProcess::Options options;
        options.argv = std::move(argv);
        options.env = std::move(env);
        options.logFile = (dir / log).string();
        options.workDir = dir.path().string();
        options.user = user;
        return std::make_unique<ChildProcess>(options);
    }

    // Runs one sway command, as the user would type it after swaymsg.
    void Command(const std::string& command) {
        auto msg = Start({"swaymsg", command}, Environment(), "swaymsg.log");
        ASSERT_EQ(msg->WaitExit(kTimeout), 0) << msg->Log();
    }

    SwayView View() {
        auto msg = Start({"swaymsg", "-r", "-t", "get_tree"}, Environment(), "swaymsg.log");
        const std::string tree = msg->ReadToEnd(kTimeout);
        return FindApp(QJsonDocument::fromJson(QByteArray::fromStdString(tree)).object());
    }

    TempDir dir;
    std::optional<uid_t> user;
    std::string socket, ipcSocket;
    std::unique_ptr<ChildProcess> sway;
};

TEST_P(WindowUnderSway, KeepsTheUsersFullScreenAndFillsItsTileAfterIt) {
    auto env = Environment();
    env.push_back({"WAYLAND_DEBUG", "client"});
    auto demo = Start({(dir / "blenddemo").string()}, env, "demo.log");
    SwayView view;
    ASSERT_TRUE(WaitUntil([&] { return (view = View()).found || !demo->Running(); }, kTimeout));
    ASSERT_TRUE(view.found) << demo->Log();
    EXPECT_FALSE(view.fullScreen);

    const std::string window = std::string("[app_id=\"") + kAppId + "\"] ";
    Command(window + "fullscreen enable");
    EXPECT_TRUE(WaitUntil([&] { return (view = View()).fullScreen; }, kTimeout));
    EXPECT_EQ(view.rect, QRect(QPoint(0, 0), kOutput));
    // A fixed wait on purpose: the window must not take full screen away
    // at any moment of it.
    EXPECT_FALSE(WaitUntil([&] { return !View().fullScreen; }, Ms(2000)))
        << "full screen undone by the program";

    Command(window + "fullscreen disable");
    EXPECT_TRUE(WaitUntil([&] { return !(view = View()).fullScreen; }, kTimeout));
    // Alone on its workspace it fills the output, less sway's title bar.
    EXPECT_EQ(view.rect.width(), kOutput.width());
    EXPECT_GT(view.rect.height(), kOutput.height() - 60);
    EXPECT_TRUE(demo->Running()) << demo->Log();
    const std::string scale = "set_buffer_scale(" + std::to_string(GetParam()) + ")";
    EXPECT_TRUE(GetParam() == 1 || demo->Log().find(scale) != std::string::npos)
        << "not drawn at the output's scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowUnderSway, ::testing::Values(1, 2),
                         [](const auto& info) { return "scale" + std::to_string(info.param); });

}  // namespace

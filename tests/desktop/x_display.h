#pragma once
// A private X server (Xvfb on a free display number), optionally with a
// real window manager (and the session bus the desktops' managers want),
// and what a test does through it: reads of window properties and of where
// windows lie and were first mapped, screenshots, pointer and key input
// synthesised with XTest, and the requests a user's actions send to the
// manager.

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

typedef struct _XDisplay Display;

namespace desktop_test {

using test_support::ChildProcess;
using test_support::Ms;
using test_support::TempDir;
using test_support::WaitUntil;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The managers of the common desktops: openbox, metacity, GNOME's mutter,
// KDE's kwin and Xfce's xfwm4.
enum class Manager { kNone, kOpenbox, kMetacity, kMutter, kKwin, kXfwm4 };
const char* ManagerName(Manager manager);
inline void PrintTo(Manager manager, std::ostream* os) { *os << ManagerName(manager); }

using XWindow = unsigned long;

struct SizeHints {
    std::optional<QSize> min, max;
};

class XSession {
public:
    // Starts Xvfb (1280 x 1024, 24 bits) and the manager, and waits until
    // the manager has taken the screen. Started() is false, with Error()
    // saying why, when that failed.
    explicit XSession(Manager manager);
    ~XSession();

    bool Started() const { return display_ != nullptr; }
    const std::string& Error() const { return error_; }
    std::string DisplayName() const { return ":" + std::to_string(number_); }
    const std::filesystem::path& Folder() const { return dir_.path(); }

    // Environment for a Qt program on this display.
    std::vector<std::pair<std::string, std::optional<std::string>>> QtEnvironment() const;

    // A viewable window whose title matches `title`, or nothing.
    std::optional<XWindow> FindWindow(const std::regex& title);

    std::string Title(XWindow w);
    std::vector<std::string> States(XWindow w);      // _NET_WM_STATE, by name
    QRect ClientRect(XWindow w);                     // on the root window
    QMargins FrameExtents(XWindow w);                // zero with no manager
    QRect FrameRect(XWindow w) { return ClientRect(w).marginsAdded(FrameExtents(w)); }
    QRect WorkArea();                                // the whole screen with no manager
    SizeHints NormalHints(XWindow w);
    std::vector<QImage> Icons(XWindow w);            // _NET_WM_ICON, ARGB32

    // Where a top-level window was when it was first mapped, once
    // WatchMaps() has been called before the window was made.
    void WatchMaps();
    std::optional<QRect> FirstMappedRect(XWindow w);

    QImage Screenshot(const QRect& area);            // Format_RGB32
    void MovePointer(int x, int y);
    void PressKey(const char* keysymName);

    // What a title bar's restore button sends (the _NET_WM_STATE client
    // message), and a program's request for another size.
    void RequestUnmaximise(XWindow w);
    void RequestResize(XWindow w, QSize size);

private:
    unsigned long Intern(const char* name);
    void ReadEvents();

    TempDir dir_;
    std::unique_ptr<ChildProcess> server_, bus_, manager_;
    std::string busAddress_;
    std::map<XWindow, QRect> current_, firstMapped_;
    Display* display_ = nullptr;
    int number_ = -1;
    std::string error_;
};

}  // namespace desktop_test

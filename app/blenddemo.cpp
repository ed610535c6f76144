// The demo program: one window, no command line, no files.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

bool HasDisplay() {
    for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "blenddemo: no display to open the window on (DISPLAY is not set).\n"
                     "Run it on a desktop, under a virtual X server\n"
                     "  (Xvfb :99 & DISPLAY=:99 build/bin/blenddemo),\n"
                     "or headless with QT_QPA_PLATFORM=offscreen.\n");
        return 2;
    }
    toolkit::Application app(argc, argv);
    // Building the window decodes every picture; a failure there ends the
    // program like an error in any handler.
    std::unique_ptr<window::frmDemo> demo;
    toolkit::RunHandler([&] { demo = std::make_unique<window::frmDemo>(); });
    demo->Start();
    return app.exec();
}

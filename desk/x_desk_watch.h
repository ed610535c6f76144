#pragma once
// Tells the form when the X desk under its window changes: a window
// manager appears, is replaced or goes away, or the area a maximised
// window may take changes (a panel comes or goes, the screen changes
// size), and of what happens to the window's state meanwhile. Event-driven,
// from the X events Qt's connection receives.

#include <functional>
#include <memory>

class QWindow;

namespace desk {

enum class DeskChange {
    kManager,   // the WM_S0 selection changed hands, or the window's parent
                // changed (a manager took it in or let it go)
    kWorkArea,  // _NET_WORKAREA, _GTK_WORKAREAS_D0 or the root's size
    // Another program asked the manager for a full screen of the window
    // (the _NET_WM_STATE message, which every listener on the root hears
    // as the manager does, before the manager has carried it out).
    kFullScreenAsked,
    // Someone wrote the window's _NET_WM_STATE: every write, however fast
    // they follow each other (Qt reads the property only when it comes to
    // the notice, and misses a maximise undone at once).
    kStateWritten,
};

class DeskWatch {
public:
    // Watches while it lives; `changed` runs on the event loop's thread.
    // Does nothing off X.
    DeskWatch(QWindow* window, std::function<void(DeskChange)> changed);
    ~DeskWatch();
    DeskWatch(const DeskWatch&) = delete;
    DeskWatch& operator=(const DeskWatch&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace desk

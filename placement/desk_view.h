#pragma once
// What the placement machine may ask of the desk under its window, at the
// moment it decides. The form answers from Qt and the X server; the tests
// answer from a desk of their own. Rectangles and margins are in the
// screen's pixels unless a name says otherwise.

#include <QMargins>
#include <QRect>

#include "placement/pixels.h"

namespace placement {

enum class Platform { kX, kWayland, kOther };

// What the manager says of the window now (_NET_WM_STATE under X).
struct WindowState {
    bool maximised = false;  // both axes
    bool fullScreen = false;
    bool hidden = false;  // minimised, by the manager's word or Qt's
};

class DeskView {
public:
    virtual ~DeskView() = default;

    virtual Platform Kind() const = 0;
    // Which manager runs: a new value for every manager that takes the
    // screen; 0 when none runs (and off X).
    virtual unsigned long ManagerIdentity() const = 0;
    // The form has been shown, and its window is on the screen now.
    virtual bool Shown() const = 0;
    virtual bool Exposed() const = 0;
    virtual WindowState State() const = 0;
    // Qt's own belief that the window is full screen, which lags the
    // manager's word: Qt's maximise would then also ask to leave the full
    // screen, and reach the manager after the user has taken another.
    virtual bool ToolkitFullScreen() const { return false; }
    // The frame as the server has it now, the manager's borders around the
    // client, and where a maximised frame of the window lies (its monitor
    // less the edges panels reserve). Empty when unknown.
    virtual QRect Frame() const = 0;
    virtual QMargins FrameExtents() const = 0;
    // Where a maximised frame lies: the least the manager keeps free on the
    // window's monitor (its own word, _NET_WORKAREA, and the windows' struts
    // together), and the most it may take (the monitor less the struts
    // alone: one _NET_WORKAREA spans every monitor, so it may cut a monitor
    // no panel touches). The form fits itself into the least.
    // The least lies inside the most.
    virtual QRect WorkArea() const = 0;
    virtual QRect WorkAreaAtMost() const { return WorkArea(); }
    // The manager maximises windows at all (it lists the maximised states
    // among those it supports); a tiler does not.
    virtual bool ManagerMaximises() const { return true; }
    // The monitor holding `native`'s centre, with its scale.
    virtual Monitor MonitorOf(const QRect& native) const = 0;
    // The screen the form is on, in Qt's device-independent pixels.
    virtual QRect ScreenGeometry() const = 0;
    // Milliseconds on any monotonic clock.
    virtual qint64 NowMs() const = 0;
};

}  // namespace placement

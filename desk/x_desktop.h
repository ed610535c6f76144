#pragma once
// What the form needs to know from an X server, and the hint and the
// requests it gives the window manager that Qt cannot. With the watch on
// the desk (x_desk_watch.h) and the connection helpers both use
// (xcb_connection.h), the program's only X code. Every rectangle and margin here is in the
// screen's pixels, as the server has them; x_pixels.h turns them into Qt's.

#include <QMargins>
#include <QRect>

#include "placement/desk_view.h"

class QWindow;

namespace desk {

// Asks the server, without waiting, for every atom the form's X code uses:
// the answers come while Qt creates the window, in one round trip rather
// than one per atom. Does nothing off X.
void PrepareAtoms();

// Which window manager runs on the application's X display: the window
// that holds the screen's WM_S0 selection, or the check window an EWMH
// manager names on the root (_NET_SUPPORTING_WM_CHECK) that names itself;
// a new one for every manager that takes the screen. 0 when none runs,
// and off X.
unsigned long ManagerIdentity();

// Tells the manager (through _MOTIF_WM_HINTS) that the window may be moved,
// resized (openbox maximises no window it may not resize), maximised and
// closed but not minimised, and that its frame shows a title bar, a border
// and the system menu but no minimise or maximise button. Qt ties the
// maximise function to the maximise button; without the function metacity
// and mutter will not maximise a window again once it was restored, and
// xfwm4 not at all. metacity and mutter then draw the close button alone;
// openbox, kwin and xfwm4 draw a maximise (restore) button by their own
// policy. Set on every X window, managed or not: a manager that comes
// later reads it when it takes the window in.
void AllowMaximiseWithoutButtons(QWindow* window);

// What the manager says of the window now (_NET_WM_STATE, read afresh:
// Qt's own idea lags, and misses a drop that follows a maximise at once).
placement::WindowState ReadState(QWindow* window);

// Asks the manager to maximise the mapped window (the _NET_WM_STATE client
// message a title-bar button sends). Qt does not send it again once it
// believes the window maximised, which it still does after a manager took
// the window in and dropped the state (openbox, coming after the program,
// with the window's size fixed).
void RequestMaximised(QWindow* window);
// The same message taking the state off: a manager that keeps the state on
// a frame that no longer fits fits it anew when asked again.
void RequestDropMaximised(QWindow* window);

// The window's frame on the root window as the server has it now: the
// client's place and size with the manager's _NET_FRAME_EXTENTS around it
// (Qt's frame geometry can be stale). Empty when the window is unknown.
QRect FrameRect(QWindow* window);
QMargins FrameExtents(QWindow* window);

// Where a maximised frame of the window lies on the monitor its frame is
// on (DeskView's WorkArea and WorkAreaAtMost). Where the manager publishes
// one rectangle per monitor (_GTK_WORKAREAS_D0) both are that rectangle.
// Otherwise the most is the monitor less the edges that windows reserve on
// it (_NET_WM_STRUT_PARTIAL): the manager's clients, and every mapped
// top-level window, since a manager's own bar is no client (awesome); the
// least is that less the manager's _NET_WORKAREA too, where a manager
// reserves the bar it draws itself (fluxbox, icewm). _NET_WORKAREA is one
// rectangle across all monitors, and Qt's available geometry ignores all
// of it with two monitors. Empty when the window's frame is unknown.
struct WorkAreas {
    QRect least, most;
};
WorkAreas ReadWorkAreas(QWindow* window);

// The manager lists both maximised states among those it supports
// (_NET_SUPPORTED), or says nothing of them; a tiler lists neither.
bool ManagerMaximises();

}  // namespace desk

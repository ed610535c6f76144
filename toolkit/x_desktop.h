#pragma once
// What the form needs to know from an X server, and the one hint it gives
// the window manager that Qt cannot. The toolkit's only X code.

class QWindow;

namespace toolkit::x_desktop {

// Whether a window manager runs on the application's X display: a manager
// owns the screen's WM_S<n> selection, and an EWMH manager names a check
// window on the root (_NET_SUPPORTING_WM_CHECK) that names itself. False
// when the application does not run on X.
bool ManagerRunning();

// Tells the manager (through _MOTIF_WM_HINTS) that the window may be moved,
// resized (openbox maximises no window it may not resize), maximised and
// closed but not minimised, and that its frame shows a title bar, a border
// and the system menu but no minimise or maximise button. Qt ties the
// maximise function to the maximise button; without the function metacity
// and mutter will not maximise a window again once it was restored, and
// xfwm4 not at all. metacity and mutter
// then draw the close button alone; openbox, kwin and xfwm4 draw a
// maximise (restore) button by their own policy.
void AllowMaximiseWithoutButtons(QWindow* window);

// What the manager says of the window now (_NET_WM_STATE, read afresh:
// Qt's own idea lags, and misses a drop that follows a maximise at once).
struct WindowState {
    bool maximised = false;
    bool hidden = false;  // minimised
};
WindowState ReadState(QWindow* window);

// Asks the manager to maximise the mapped window (the _NET_WM_STATE client
// message a title-bar button sends). Qt does not send it again once it
// believes the window maximised, which it still does after the manager has
// un-maximised it.
void RequestMaximised(QWindow* window);

}  // namespace toolkit::x_desktop

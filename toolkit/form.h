#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.
//
// Where the form lies is one policy, one row per desktop, chosen when the
// form is shown and again whenever an X window manager appears, is
// replaced or goes away:
//
// | desktop              | what the form does                                | why                                   |
// |----------------------|---------------------------------------------------|---------------------------------------|
// | X, no window manager | fills its monitor, its size fixed; fills it again | nothing else will maximise it and     |
// |                      | when the screen changes                           | nothing answers a request: no wait    |
// | X, a window manager  | asks the manager to maximise it, and asks again   | the manager owns the frame and knows  |
// |                      | after every un-maximise, by whatever route (a     | the work area (panels); a size of our |
// |                      | button, the keyboard, a resize, a double-click)   | own would hang off the screen         |
// | Wayland compositor   | asks to be maximised; takes every size configured;| a maximised surface must take exactly |
// |                      | asks again after every un-maximise                | the configured size                   |
// | anything else        | fills the screen, its size fixed (offscreen)      | as on bare X                          |
//
// Everywhere a full-screen state (the user's, the manager's) is left alone;
// when it ends the form is maximised again.
//
// Under an X manager the manager's word is trusted: the form is placed
// when _NET_WM_STATE says maximised and the frame lies inside the work area
// of its monitor (x_desktop::WorkArea), both in the screen's pixels
// whatever Qt's scale (x_pixels.h). The form looks itself (kRecheckMs
// after asking, after each move or resize, and when the work area changes)
// and asks again if not: Qt misses a drop that follows a maximise at once,
// and a manager may ignore a request. Only a manager that has never kept
// the window maximised and whole (as seen at a recheck, or at any move,
// resize or state change of the window), yet drops it kFightDrops times in
// a row (each within kFightGapMs of the one before), is not asked any more: the
// form then fits its frame into the work area, its size fixed, and asks
// again at the next user action on it or change of manager or work area.
// A manager that has kept it once works, and every later un-maximise is a
// user's, answered however many and however fast.

#include <memory>

#include <QElapsedTimer>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace toolkit {

namespace x_desktop {
class DeskWatch;
enum class DeskChange;
}  // namespace x_desktop

class Form : public QWidget {
public:
    Form();
    ~Form() override;

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetIcon(const QIcon& icon) { setWindowIcon(icon); }

    // Where the form lies when it is not maximised: the outer frame's
    // top-left corner and the size of the area inside it.
    void SetRestoredPlacement(const QRect& placement);

    // Shows the form maximised, as the table above says.
    void ShowMaximized();

    static constexpr int kFightDrops = 10;
    static constexpr int kFightGapMs = 1000;
    // Under an X manager, how long after asking the form looks again
    // whether the manager did maximise it.
    static constexpr int kRecheckMs = 500;
    // How long after a sign that the manager changed the form chooses its
    // row again: an old manager's windows take a moment to go.
    static constexpr int kRechooseMs = 300;

    // Tells a manager that never keeps the window maximised from one that
    // works: counts the drops that follow each other closely, until the
    // manager has once kept the window maximised.
    class FightGuard {
    public:
        // The manager has the window maximised and whole: it works, and no
        // drop from now on is its fight.
        void Kept() { works_ = true; }
        bool Works() const { return works_; }
        // A drop at `ms` (any monotonic clock); true once a manager that
        // never kept the window has dropped it kFightDrops times in a row.
        bool Drop(qint64 ms);

    private:
        bool works_ = false;
        int inRow_ = 0;
        qint64 last_ = 0;
    };

protected:
    bool event(QEvent* event) override;

private:
    enum class Desktop { kBareX, kXManager, kWayland, kOther };
    static Desktop DetectDesktop(unsigned long manager);

    void Choose();
    void FillScreen();
    void AskToBeMaximised();
    void AnswerUnmaximise();
    void Recheck();
    void NoteKept();
    bool PlacedByManager();
    void GiveUp();
    void AskAgain();
    void FitWorkArea();
    void Hold(const QRect& place);
    void Unfix();
    void DeskChanged(x_desktop::DeskChange change);

    Desktop desktop_ = Desktop::kOther;
    unsigned long manager_ = 0;  // x_desktop::ManagerIdentity() when chosen
    bool asked_ = false;         // the maximised state was requested
    bool gaveUp_ = false;        // the manager fights: no more requests
    FightGuard guard_;
    QElapsedTimer clock_;
    QTimer recheck_{this};
    QTimer rechoose_{this};
    std::unique_ptr<x_desktop::DeskWatch> watch_;
};

}  // namespace toolkit

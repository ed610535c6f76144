#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.
//
// Where the form lies is one policy, chosen once by the desktop it opens on:
//
// | desktop              | what the form does                                | why                                   |
// |----------------------|---------------------------------------------------|---------------------------------------|
// | X, no window manager | maps at the whole screen, its size fixed           | nothing else will maximise it and     |
// |                      |                                                    | nothing answers a request: no wait    |
// | X, a window manager  | asks the manager to maximise it, and asks again    | the manager owns the frame and knows  |
// |                      | after every un-maximise, by whatever route (a      | the work area (panels); a size of our |
// |                      | button, the keyboard, a resize)                    | own would hang off the screen         |
// | Wayland compositor   | asks to be maximised; takes every size configured; | a maximised surface must take exactly |
// |                      | asks again after every un-maximise                 | the configured size                   |
// | anything else        | fills the screen, its size fixed (offscreen)       | as on bare X                          |
//
// Under an X manager the form also looks itself (kRecheckMs after asking,
// and after each move or resize) whether the manager's state says
// maximised and the frame fills the work area, and asks again if not: Qt
// misses a drop that follows a maximise at once, and a manager may ignore
// a request. A manager that drops the state again and again on its own, or
// never maximises (kFightDrops drops in a row, each within kFightGapMs of
// the one before), is not asked any more: on X the form then fits its frame
// into the work area, its size fixed, so that it stays whole on the screen.

#include <QElapsedTimer>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace toolkit {

class Form : public QWidget {
public:
    Form();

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

    // Counts the drops of the maximised state that follow each other
    // closely; says when they amount to a manager fighting back.
    class FightGuard {
    public:
        // A drop at `ms` (any monotonic clock); true once the manager fights.
        bool Drop(qint64 ms);

    private:
        int inRow_ = 0;
        qint64 last_ = 0;
    };

protected:
    bool event(QEvent* event) override;

private:
    enum class Desktop { kBareX, kXManager, kWayland, kOther };
    static Desktop DetectDesktop();

    void FillScreen();
    void AskToBeMaximised();
    void AnswerUnmaximise();
    void Recheck();
    void FitWorkArea();

    Desktop desktop_ = Desktop::kOther;
    bool asked_ = false;       // the maximised state was requested
    bool gaveUp_ = false;      // the manager fights: no more requests
    FightGuard guard_;
    QElapsedTimer clock_;
    QTimer recheck_{this};
};

}  // namespace toolkit

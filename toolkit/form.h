#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.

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
    // top-left corner and the size of the area inside it. It is also the
    // geometry the form has before the window manager maximises it.
    void SetRestoredPlacement(const QRect& placement);

    // Asks the window manager to maximise the form and fixes its size once
    // the manager has answered with the maximised size. Where nothing
    // answers within kManagerAnswerMs (a bare X server, the offscreen
    // platform) the form fills the screen's available area itself.
    void ShowMaximized();
    static constexpr int kManagerAnswerMs = 2000;

protected:
    bool event(QEvent* event) override;

private:
    void Settle();
    void FillAvailableArea();

    QRect restored_;
    QTimer answerWait_{this};
    bool waiting_ = false;
    bool settled_ = false;
    int reasks_ = 0;
};

}  // namespace toolkit

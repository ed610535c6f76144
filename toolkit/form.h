#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.
//
// Where the form lies is desk::Placement's to decide (its header holds the
// policy, one row per desktop); the form tells it what the window system
// says and carries out what it asks.

#include <memory>

#include <QIcon>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "desk/placement.h"

namespace desk {
class DeskWatch;
}  // namespace desk

namespace toolkit {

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

    // Shows the form maximised, as the placement policy says.
    void ShowMaximized();

protected:
    bool event(QEvent* event) override;

private:
    class Desk;

    void Handle(desk::Event event);
    void Carry(const desk::Request& request);
    void Hold(const QRect& place);
    void Unfix();

    desk::Placement placement_;
    std::unique_ptr<Desk> desk_;
    QTimer recheck_{this};
    QTimer rechoose_{this};
    std::unique_ptr<desk::DeskWatch> watch_;
};

}  // namespace toolkit

#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.
//
// Where the form lies is the placement machine's to decide
// (placement/placement.h holds the policy, one row per desktop); the form
// tells it what the window system says and carries out what it asks, all
// out of sight of this interface.

#include <memory>

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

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
    class Placing;

    void Hold(const QRect& place);
    void Unfix();

    std::unique_ptr<Placing> placing_;
};

}  // namespace toolkit

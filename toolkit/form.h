#pragma once
// A top-level form: caption, icon, a fixed border with the close button but
// no minimise or maximise button, opened maximised.

#include <QIcon>
#include <QString>
#include <QWidget>

namespace toolkit {

class Form : public QWidget {
public:
    Form();

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetIcon(const QIcon& icon) { setWindowIcon(icon); }

    // Shows the form maximised. Where no window manager maximises it (a bare
    // X server, the offscreen platform) it takes the screen's available
    // area itself. Either way the user cannot resize it afterwards.
    void ShowMaximized();
};

}  // namespace toolkit

#include "toolkit/form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace toolkit {

Form::Form() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void Form::ShowMaximized() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // Fix the size once the window manager (if any) has had its say.
    QTimer::singleShot(0, this, [this] {
        if (QScreen* screen = this->screen()) {
            const QRect avail = screen->availableGeometry();
            if (!isMaximized() && frameGeometry().size() != avail.size()) setGeometry(avail);
        }
        setFixedSize(size());
    });
}

}  // namespace toolkit

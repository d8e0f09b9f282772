#include "FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

const char* const kOpener = "norelOpener";

// The windows a user works in; pop-ups, tool tips and the like give nothing back.
bool isWorkWindow(const QWidget* widget) {
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QWidget* openerOf(const QWidget* window) {
    return window->property(kOpener).value<QPointer<QWidget>>().data();
}

class FocusReturn : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
            return false;
        if (!watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isWorkWindow(window)) return false;
        if (type == QEvent::Show) {
            if (event->spontaneous()) return false;
            // Sent before the window is mapped: the active window is still the one it opens
            // from.
            QWidget* opener = window->parentWidget() ? window->parentWidget()->window()
                                                     : QApplication::activeWindow();
            if (opener == window) opener = nullptr;
            window->setProperty(kOpener, QVariant::fromValue(QPointer<QWidget>(opener)));
        } else if (type == QEvent::Hide ? !event->spontaneous() : !window->isVisible()) {
            // Hidden, or activated late after it was hidden: the window has no use for the
            // keyboard any more.
            giveBack(openerOf(window));
        }
        return false;
    }

private:
    // Whether anybody took the activation is known once the desktop had its say.
    void giveBack(QPointer<QWidget> opener) {
        QTimer::singleShot(0, this, [opener] {
            const QWidget* active = QApplication::activeWindow();
            if ((active && active->isVisible()) || QApplication::activePopupWidget()) return;
            QWidget* next = opener;
            while (next && (!next->isVisible() || next->isMinimized()))
                next = openerOf(next);
            if (next) next->activateWindow();
        });
    }
};

} // namespace

void returnFocusOnClose(QApplication& app) {
    app.installEventFilter(new FocusReturn(&app));
}

} // namespace ui

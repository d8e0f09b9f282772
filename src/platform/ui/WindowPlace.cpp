#include "WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame is known only once the desktop has framed the window; until then the owner's (or
// the active window's) frame is the best guess, the desktop framing its windows alike.
QMargins expectedFrame(const QWidget* window, const QWidget* owner) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    for (const QWidget* framed :
         {window, owner, static_cast<const QWidget*>(QApplication::activeWindow())}) {
        if (!framed) continue;
        const QMargins frame = frameOf(framed);
        if (!frame.isNull()) return frame;
    }
    return {};
}

// A window placed before the desktop framed it was fitted with a guessed frame; once the real
// frame is known the window is placed again if its frame leaves the screen's free area (a
// maximised owner's frame, say, lacks the edges the desktop gives other windows). Not when
// something gave the window another size since it was placed: that size is meant.
class PlaceWhenFramed : public QObject {
public:
    static constexpr const char* kName = "PlaceWhenFramed";

    static void watch(QWidget* window, const QWidget* owner) {
        // Found by its name: the class has no meta-object of its own.
        QObject* found =
            window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
        auto* watcher = found ? static_cast<PlaceWhenFramed*>(found) : new PlaceWhenFramed(window);
        watcher->owner_ = owner;
        watcher->placed_ = window->size();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            break;
        default:
            return false;
        }
        const QMargins frame = frameOf(window_);
        if (frame.isNull() || !window_->isVisible()) return false;
        // A maximised window's place is the desktop's. The size it is restored to is the
        // desktop's too, and is fitted once the desktop has given the restored window its frame.
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            wasMaximised_ = true;
            maximisedFrame_ = frame;
            return false;
        }
        if (wasMaximised_ && frame == maximisedFrame_) return false;
        window_->removeEventFilter(this);
        deleteLater();
        // Not inside the window's own event: the desktop is still telling it where it is.
        QTimer::singleShot(
            0, window_,
            [window = window_, owner = owner_, placed = wasMaximised_ ? window_->size() : placed_] {
                const QScreen* screen = window->screen();
                if (!screen || !window->isVisible() || window->size() != placed) return;
                if (!screen->availableGeometry().contains(window->frameGeometry()))
                    placeWindow(window, owner);
            });
        return false;
    }

private:
    explicit PlaceWhenFramed(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

    QWidget* window_;
    QPointer<const QWidget> owner_;
    QSize placed_;
    bool wasMaximised_ = false;
    QMargins maximisedFrame_;
};

class PlaceOnShow : public QObject {
public:
    explicit PlaceOnShow(QWidget* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window's own show, not the desktop's restoring it from the task bar; it comes
        // before the window is mapped, so the window appears in its place at once.
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous())
            placeOverOwner(window_);
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

QRect fittedGeometry(QSize size, QSize minimum, const QMargins& frame, const QRect& available,
                     const QRect& owner) {
    const QSize room = available.size().shrunkBy(frame);
    size = size.boundedTo(room).expandedTo(minimum);
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(owner.isValid() ? owner.center() : available.center());
    // Right and bottom first, so that a window larger than the area shows its top left corner
    // (the title bar and the first controls).
    if (outer.right() > available.right()) outer.moveRight(available.right());
    if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
    if (outer.left() < available.left()) outer.moveLeft(available.left());
    if (outer.top() < available.top()) outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

void placeWindow(QWidget* window, const QWidget* owner) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    if (owner) owner = owner->window();
    if (owner == window || (owner && !owner->isVisible())) owner = nullptr;
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    window->setGeometry(fittedGeometry(window->size(), window->minimumSize(),
                                       expectedFrame(window, owner), screen->availableGeometry(),
                                       owner ? owner->frameGeometry() : QRect()));
    if (frameOf(window).isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        PlaceWhenFramed::watch(window, owner);
}

void placeOverOwner(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    placeWindow(window, parent ? parent->window() : QApplication::activeWindow());
}

void placeOnShow(QWidget* window) {
    // The watcher is there before the first show: installed from inside the show's own filter,
    // it would make the show pass through that filter a second time.
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
        PlaceWhenFramed::watch(window, nullptr);
    window->installEventFilter(new PlaceOnShow(window));
}

} // namespace ui

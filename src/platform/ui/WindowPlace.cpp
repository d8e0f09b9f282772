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
// the active window's) frame is the best guess, the desktop framing its windows alike. Not a
// maximised or full-screen one's: the desktop may leave out their edges.
QMargins expectedFrame(const QWidget* window, const QWidget* owner) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    for (const QWidget* framed :
         {window, owner, static_cast<const QWidget*>(QApplication::activeWindow())}) {
        if (!framed) continue;
        if (framed != window &&
            (framed->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            continue;
        const QMargins frame = frameOf(framed);
        if (!frame.isNull()) return frame;
    }
    return {};
}

// A window placed before the desktop framed it is placed again once its frame is known, when
// the frame does not lie inside the screen's free area (the guess was wrong).
class PlaceWhenFramed : public QObject {
public:
    static constexpr const char* kName = "PlaceWhenFramed";
    PlaceWhenFramed(QWidget* window, const QWidget* owner)
        : QObject(window), window_(window), owner_(owner) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            break;
        case QEvent::Hide:
            deleteLater();
            return false;
        default:
            return false;
        }
        if (frameOf(window_).isNull() || done_) return false;
        done_ = true;
        deleteLater();
        // Not inside the window's own event.
        QTimer::singleShot(0, window_, [window = window_, owner = owner_] {
            const QScreen* screen = window->screen();
            if (screen && window->isVisible() &&
                !screen->availableGeometry().contains(window->frameGeometry()))
                placeWindow(window, owner);
        });
        return false;
    }

private:
    QWidget* window_;
    QPointer<const QWidget> owner_;
    bool done_ = false;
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
    if (frameOf(window).isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        !window->findChild<QObject*>(QLatin1String(PlaceWhenFramed::kName),
                                     Qt::FindDirectChildrenOnly))
        new PlaceWhenFramed(window, owner);
}

void placeOverOwner(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    placeWindow(window, parent ? parent->window() : QApplication::activeWindow());
}

void placeOnShow(QWidget* window) {
    window->installEventFilter(new PlaceOnShow(window));
}

} // namespace ui

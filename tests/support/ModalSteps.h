#pragma once
// Drives the modal windows a command opens: each showing of a modal window takes the next step,
// which names the window it expects (its object name) and acts on it inside the window's own
// message loop. A window shown with no step left, or not the one expected, is closed and noted,
// so that a test never hangs on a window nobody answers.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class ModalSteps : public QObject {
public:
    using Act = std::function<void(QWidget&)>;

    ModalSteps() { qApp->installEventFilter(this); }
    ~ModalSteps() override { qApp->removeEventFilter(this); }

    // The next modal window shown must be `name`; `act` runs once it is up. With `active`, the
    // step first waits until the window is the active one, as a user's window is, so that focus
    // moves inside it are heard (the offscreen platform activates windows late).
    ModalSteps& then(const QString& name, Act act, bool active = false) {
        steps_.push_back({name, std::move(act), active});
        return *this;
    }

    // Every step taken and no window unexpected.
    bool finished() const { return steps_.empty() && unexpected_.isEmpty(); }
    const QStringList& unexpected() const { return unexpected_; }
    // The object names of the modal windows in the order they were shown.
    const QStringList& shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal()) return false;
        shown_ << window->objectName();
        QPointer<QWidget> guard(window);
        if (steps_.empty() || steps_.front().name != window->objectName()) {
            unexpected_ << window->objectName();
            QTimer::singleShot(0, window, [guard] {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data())) dialog->reject();
            });
            return false;
        }
        Act act = std::move(steps_.front().act);
        const bool active = steps_.front().active;
        steps_.pop_front();
        QTimer::singleShot(0, window, [guard, act, active] {
            if (active && guard && !guard->isActiveWindow()) {
                guard->activateWindow();
                (void)QTest::qWaitForWindowActive(guard, 1000); // a late window acts anyway
            }
            if (guard) act(*guard);
        });
        return false;
    }

private:
    struct Step {
        QString name;
        Act act;
        bool active;
    };
    std::deque<Step> steps_;
    QStringList unexpected_;
    QStringList shown_;
};

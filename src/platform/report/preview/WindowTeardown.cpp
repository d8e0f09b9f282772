#include "platform/report/preview/WindowTeardown.h"

#include <QObject>

namespace report {

void detachChildSignals(QObject& window) {
    // Connections made with the window as the context of a lambda count as the window's too.
    for (QObject* child : window.findChildren<QObject*>())
        QObject::disconnect(child, nullptr, &window, nullptr);
}

} // namespace report

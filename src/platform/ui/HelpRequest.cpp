/*
 * Routes help requests by topic or by context to one handler kept in a function-local static; when
 * no handler is set, a plain message box answers instead.
 */
#include "HelpRequest.h"

#include "MessageBox.h"

namespace ui {

namespace {

HelpHandler& handler() {
    static HelpHandler h;
    return h;
}

void request(const HelpRequest& r) {
    if (handler())
        handler()(r);
    else
        ShowMessage(QStringLiteral("Довідка програми недоступна."));
}

} // namespace

HelpHandler setHelpHandler(HelpHandler h) {
    HelpHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void ShowHelpTopic(const QString& topic) {
    request({topic, 0});
}

void ShowHelpContext(int context) {
    request({QString(), context});
}

} // namespace ui

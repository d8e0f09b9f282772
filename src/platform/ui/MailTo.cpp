#include "MailTo.h"

#include "MessageBox.h"

#include "platform/sys/Links.h"

namespace ui {

void SendMailTo(const QString& address, const QString& subject, const QString& name) {
    if (!sys::OpenMailLetter(address, subject, name))
        ShowMessage(QStringLiteral("Auto method failed."));
}

} // namespace ui

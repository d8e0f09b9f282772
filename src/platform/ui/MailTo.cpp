#include "MailTo.h"

#include "MessageBox.h"

#include "platform/sys/Links.h"

namespace ui {

void SendMailTo(const QString& address, const QString& subject, const QString& name) {
    // The address in the box lets the user write the letter by hand.
    if (!sys::OpenMailLetter(address, subject, name))
        ShowMessage(QStringLiteral("Не вдалося відкрити поштову програму. Напишіть, будь ласка, "
                                   "листа на адресу %1.")
                        .arg(address));
}

} // namespace ui

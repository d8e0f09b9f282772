#pragma once
// The support letter handed to the user's mail program, with a word to the user when it cannot.

#include <QString>

namespace ui {

// Opens the user's mail program on a letter to the address with the subject, greeting the
// addressee; a plain box says "Auto method failed." when the desktop cannot.
void SendMailTo(const QString& address, const QString& subject, const QString& name);

} // namespace ui

#pragma once
// The support letter handed to the user's mail program, with a word to the user when it cannot.

#include <QString>

namespace ui {

// Opens the user's mail program on a letter to the address with the subject, greeting the
// addressee; when the desktop cannot, a plain box says so in Ukrainian and names the address.
void SendMailTo(const QString& address, const QString& subject, const QString& name);

} // namespace ui

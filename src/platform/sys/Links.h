#pragma once
// Mail and web links handed to the desktop.

#include <QString>
#include <QUrl>

#include <functional>

namespace sys {

// The "mailto:" address of a support letter: the subject in double quotes and a greeting to the
// addressee as the body, every piece percent-encoded.
QUrl mailToUrl(const QString& address, const QString& subject, const QString& name);

// Opens the user's mail program on that letter; false when the desktop cannot. The window's
// command goes through ui::SendMailTo, which tells the user.
bool OpenMailLetter(const QString& address, const QString& subject, const QString& name);

// Opens the page in the user's browser; false when the desktop cannot.
bool OpenInExplorer(const QString& url);

// What hands URLs to the desktop; tests replace it, an empty one brings back the desktop.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpener(UrlOpener opener);

} // namespace sys

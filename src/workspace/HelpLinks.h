#pragma once
// The addresses and the letter of the "?" menu, from the site, forum and support mailbox of the
// settings file.

#include <QString>

namespace helplinks {

// "Re: ЛІНВО 2.0.0.0 LT".
QString mailSubject(const QString& version, const QString& edition);
// The site's home page.
QString homePage(const QString& site);
// The program's board on the forum.
QString forumPage(const QString& forum);
// The page of program changes and updates on the site.
QString changesPage(const QString& site);

} // namespace helplinks

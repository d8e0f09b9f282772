// The main window's "?" menu: the help, the maker's pages, the letter to support and the
// information window.

#include "HelpLinks.h"
#include "TInfo.h"
#include "TMain.h"

#include "platform/sys/Links.h"
#include "platform/ui/HelpRequest.h"
#include "platform/ui/MailTo.h"
#include "platform/ui/MessageBox.h"

namespace helplinks {

namespace {

// The address without the slashes it may end in, so that a path can follow it.
QString base(const QString& address) {
    // Whitespace goes first, then every trailing slash, so a setting ending in one slash, several
    // or none gives the same base.
    QString text = address.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

// The subject is "Re: ЛІНВО ", the version, a space and the edition; an empty edition still leaves
// the space.
QString mailSubject(const QString& version, const QString& edition) {
    return QStringLiteral("Re: ЛІНВО ") + version + QLatin1Char(' ') + edition;
}

QString homePage(const QString& site) {
    // Exactly one slash ends the home page, however many the setting had.
    return base(site) + QLatin1Char('/');
}

QString forumPage(const QString& forum) {
    // The forum path follows the trimmed base, so no slash is doubled.
    return base(forum) + QStringLiteral("/forum/viewforum.php?f=6");
}

QString changesPage(const QString& site) {
    return base(site) + QStringLiteral("/norel_changes.htm");
}

} // namespace helplinks

namespace {

// When the system cannot open the address, the user is told and pointed to the [Ссылки] section of
// norel.ini; nothing else happens.
void openPage(const QString& address) {
    if (!sys::OpenInExplorer(address))
        ui::ShowMessage(QStringLiteral("Не вдалося відкрити сторінку ") + address +
                        QStringLiteral(".\nПеревірте адресу в розділі [Ссылки] файлу norel.ini."));
}

} // namespace

// Each of the six help actions gets one handler; a second call would connect them again, and each
// handler would run twice.
void TMain::connectHelpCommands() {
    connect(N23, &QAction::triggered, this, &TMain::N23Click);
    connect(N41, &QAction::triggered, this, &TMain::N41Click);
    connect(N42, &QAction::triggered, this, &TMain::N42Click);
    connect(N43, &QAction::triggered, this, &TMain::N43Click);
    connect(N45, &QAction::triggered, this, &TMain::N45Click);
    connect(N40, &QAction::triggered, this, &TMain::N40Click);
}

void TMain::N23Click() {
    ui::ShowHelpTopic(QStringLiteral("ЛІНВО"));
}

void TMain::N41Click() {
    openPage(helplinks::homePage(settings::SettingsFile(StartPath).read(settings::SiteAddress)));
}

void TMain::N42Click() {
    openPage(helplinks::forumPage(settings::SettingsFile(StartPath).read(settings::ForumAddress)));
}

void TMain::N43Click() {
    // The changes page hangs under the same site address as the home page.
    openPage(helplinks::changesPage(settings::SettingsFile(StartPath).read(settings::SiteAddress)));
}

void TMain::N45Click() {
    // The recipient comes from the support-mail setting, and the subject names this run's version
    // and edition.
    ui::SendMailTo(settings::SettingsFile(StartPath).read(settings::SupportMail),
                   helplinks::mailSubject(Version, Edition), QStringLiteral("Admin"));
}

TInfo* TMain::infoWindow() {
    // The window is made on first use only: info_ owns it and Info points to it, so later calls
    // show the same window.
    if (!Info) {
        info_ = std::make_unique<TInfo>(Version, this); // centred on this window
        Info = info_.get();
    }
    return Info;
}

void TMain::N40Click() {
    infoWindow()->ShowModal();
}

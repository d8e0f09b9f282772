#include "Links.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace sys {

namespace {

bool openOnDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

UrlOpener& opener() {
    static UrlOpener o = openOnDesktop;
    return o;
}

// Encodes everything but the unreserved characters, so that '&', '=', '#', '+', '?' and quotes
// in a subject or a name cannot cut the letter short or add fields to it.
QString encode(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

void setUrlOpener(UrlOpener o) {
    opener() = o ? std::move(o) : UrlOpener(openOnDesktop);
}

QUrl mailToUrl(const QString& address, const QString& subject, const QString& name) {
    const QString body = QStringLiteral("   Добрый день, ") + name + QStringLiteral(" !\r");
    const QString text = QStringLiteral("mailto:") +
                         QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@")) +
                         QStringLiteral("?subject=") +
                         encode(QLatin1Char('"') + subject + QLatin1Char('"')) +
                         QStringLiteral("&body=") + encode(body);
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

bool OpenMailLetter(const QString& address, const QString& subject, const QString& name) {
    return opener()(mailToUrl(address, subject, name));
}

bool OpenInExplorer(const QString& url) {
    return opener()(QUrl(url, QUrl::StrictMode));
}

} // namespace sys

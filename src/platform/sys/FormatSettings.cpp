#include "platform/sys/FormatSettings.h"

#include <QRegularExpression>

namespace sys {

namespace {

std::optional<FormatSettings>& pinned() {
    static std::optional<FormatSettings> settings;
    return settings;
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings settings;
    const QString decimal = locale.decimalPoint();
    // Every number routine reads "." or ","; a locale with another mark falls back to the comma
    // so that typed numbers still read.
    if (decimal == QLatin1String(".")) settings.decimalSeparator = u'.';
    const QString group = locale.groupSeparator();
    if (group.size() == 1) settings.thousandSeparator = group.front();
    // The locale tables give a two-digit year in the short format, the desktop settings the
    // program's users know write four: estimate numbers and printed dates carry the full year.
    QString date = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    date.replace(twoDigitYear, QStringLiteral("yyyy"));
    // A format with month names (the C locale's "d MMM yyyy") would write them in English and
    // cannot be typed back as digits: such a locale keeps the numeric default.
    if (!date.isEmpty() && !date.contains(QLatin1String("MMM"))) settings.shortDateFormat = date;
    return settings;
}

const FormatSettings& formatSettings() {
    if (pinned()) return *pinned();
    static const FormatSettings user = FormatSettings::fromLocale(QLocale::system());
    return user;
}

PinnedFormatSettings::PinnedFormatSettings(const FormatSettings& settings) : previous_(pinned()) {
    pinned() = settings;
}

PinnedFormatSettings::~PinnedFormatSettings() {
    pinned() = previous_;
}

} // namespace sys

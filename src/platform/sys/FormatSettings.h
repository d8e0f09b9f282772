#pragma once
// The user's regional number and date formats, read once from the locale; tests pin their own.

#include <QChar>
#include <QLocale>
#include <QString>

#include <optional>

namespace sys {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = QChar(0x00A0);
    // A QDate format string ("dd.MM.yyyy").
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");

    static FormatSettings fromLocale(const QLocale& locale);
};

// The settings in force: the pinned ones while a PinnedFormatSettings lives, else the user's.
const FormatSettings& formatSettings();

// Pins the settings for its lifetime, so that results do not depend on the machine's locale.
class PinnedFormatSettings {
public:
    explicit PinnedFormatSettings(const FormatSettings& settings);
    ~PinnedFormatSettings();
    PinnedFormatSettings(const PinnedFormatSettings&) = delete;
    PinnedFormatSettings& operator=(const PinnedFormatSettings&) = delete;

private:
    std::optional<FormatSettings> previous_;
};

} // namespace sys

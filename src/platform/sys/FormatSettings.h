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

// The program is Ukrainian: under a locale of another language (a fresh machine's C.UTF-8 among
// them) Qt's system locale becomes Ukrainian, so that numbers, dates, month names and the
// standard dialogs read as under uk_UA. Only what Qt reads changes: the C library's locale and the
// environment handed to other programs stay the system's. Call before the application object,
// ahead of the first use of the system locale, which Qt reads once.
void useUkrainianLocale();
// Whether the environment's locale, for texts, numbers and dates alike, is a Ukrainian one.
bool environmentIsUkrainian();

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

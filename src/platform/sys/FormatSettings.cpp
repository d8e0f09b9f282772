#include "platform/sys/FormatSettings.h"

#include <QRegularExpression>

namespace sys {

namespace {

std::optional<FormatSettings>& pinned() {
    static std::optional<FormatSettings> settings;
    return settings;
}

// The locale the environment gives a category: the first of LC_ALL, the category's own variable
// and LANG that is set, as the C library and Qt read them.
QString categoryLocale(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return QStringLiteral("C");
}

// An environment variable put back as it was found, set or not.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : name_(name), set_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~SavedVariable() {
        if (set_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name_;
    bool set_;
    QByteArray value_;
};

} // namespace

bool environmentIsUkrainian() {
    for (const char* category : {"LC_MESSAGES", "LC_NUMERIC", "LC_TIME"})
        if (QLocale(categoryLocale(category)).language() != QLocale::Ukrainian) return false;
    return true;
}

void useUkrainianLocale() {
    if (!environmentIsUkrainian()) {
        const SavedVariable all("LC_ALL");
        const SavedVariable language("LANGUAGE");
        qputenv("LC_ALL", "uk_UA.UTF-8");
        qputenv("LANGUAGE", "uk");
        // Qt takes the system locale from the environment here, once for the run.
        (void)QLocale::system();
    }
    QLocale::setDefault(QLocale::system());
}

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

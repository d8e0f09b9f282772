/*
 * Formats date-times by a mask and parses dates typed by users. formatDateTime walks the mask left
 * to right. Quoted text is copied literally, and am/pm markers and runs of the letters d, m, y, n,
 * h and s are replaced by their fields. textToDate splits the text into digit groups and places
 * them by the order of the user's short date format, expanding two-digit years. textToDateTime
 * also accepts a trailing time. All failures raise ConversionError::notADate with the original
 * text.
 */
#include "DateText.h"

#include "ConversionError.h"
#include "FormatSettings.h"

#include <QRegularExpression>

namespace sys {

namespace {

bool startsWithAt(const QString& s, qsizetype i, const char* what) {
    // Compares case-insensitively at position i.
    return s.mid(i).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

bool hasAmPm(const QString& mask) {
    return mask.contains(QLatin1String("ampm"), Qt::CaseInsensitive) ||
           mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatDateTime(const QString& mask, const QDateTime& value) {
    // An invalid value formats as empty text.
    if (!value.isValid()) return {};
    // With no mask, the short date format is used, and the time is appended only when it is not
    // midnight.
    if (mask.isEmpty()) {
        QString text = value.date().toString(formatSettings().shortDateFormat);
        if (value.time() != QTime(0, 0))
            text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    const QDate d = value.date();
    const QTime t = value.time();
    // An am/pm marker anywhere in the mask switches every hour field to the 12-hour clock, even
    // fields before the marker.
    const bool twelve = hasAmPm(mask);
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i].toLower();
        // Consumes a run of the same letter, ignoring case, and returns its length: "dd" gives 2
        // and leaves i after the run.
        auto run = [&] {
            qsizetype j = i;
            while (j < mask.size() && mask[j].toLower() == c)
                ++j;
            const qsizetype n = j - i;
            i = j;
            return n;
        };
        if (mask[i] == QLatin1Char('"') || mask[i] == QLatin1Char('\'')) {
            const QChar q = mask[i];
            const qsizetype end = mask.indexOf(q, i + 1);
            // An unterminated quote makes the rest of the mask literal.
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
        } else if (startsWithAt(mask, i, "ampm")) {
            // The marker of the user's language: before and after noon.
            out += t.hour() < 12 ? QStringLiteral("дп") : QStringLiteral("пп");
            i += 4;
        } else if (startsWithAt(mask, i, "am/pm")) {
            const bool upper = mask[i].isUpper();
            const QString m = t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += upper ? m.toUpper() : m;
            i += 5;
        } else if (c == QLatin1Char('d')) {
            const qsizetype n = run();
            out += n >= 2 ? twoDigits(d.day()) : QString::number(d.day());
        } else if (c == QLatin1Char('y')) {
            const qsizetype n = run();
            // One or two letters give the last two digits (2024 gives "24"); three or more give
            // the full year.
            out += n >= 3 ? QString::number(d.year()) : twoDigits(d.year() % 100);
        } else if (c == QLatin1Char('m')) {
            const qsizetype n = run();
            // Only an m run clears afterHour, and literal characters leave it set, so in "hh:mm"
            // the mm prints minutes while a later mm prints the month.
            const int v = afterHour ? t.minute() : d.month();
            out += n >= 2 ? twoDigits(v) : QString::number(v);
            afterHour = false;
        } else if (c == QLatin1Char('n')) {
            const qsizetype n = run();
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
        } else if (c == QLatin1Char('h')) {
            const qsizetype n = run();
            int h = t.hour();
            if (twelve) {
                // On the 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
                h %= 12;
                if (h == 0) h = 12;
            }
            out += n >= 2 ? twoDigits(h) : QString::number(h);
            afterHour = true;
            continue;
        } else if (c == QLatin1Char('s')) {
            const qsizetype n = run();
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
        } else {
            out += mask[i++];
            continue;
        }
    }
    return out;
}

namespace {

// The order of day, month and year in the user's short date format, as 'd', 'M', 'y'.
QString dateOrder() {
    QString order;
    for (QChar c : formatSettings().shortDateFormat) {
        const QChar part = c == u'd' || c == u'D'   ? u'd'
                           : c == u'M'              ? u'M'
                           : c == u'y' || c == u'Y' ? u'y'
                                                    : QChar();
        if (!part.isNull() && !order.contains(part)) order += part;
    }
    // A format that lacks any of the three parts falls back to day, month, year.
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

int fullYear(const QString& digits) {
    const int year = digits.toInt();
    if (digits.size() > 2) return year;
    // Within fifty years of this one.
    const int now = QDate::currentDate().year();
    // The year is placed in this century, then moved by a century to stay within fifty years of
    // now. In 2024, "30" gives 2030, while "80" gives 2080, which is over 2074, so it becomes
    // 1980.
    int full = now / 100 * 100 + year;
    if (full > now + 50)
        full -= 100;
    else if (full <= now - 50)
        full += 100;
    return full;
}

} // namespace

QDate textToDate(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d+(\\D\\d+){1,2}\\s*$"));
    // The text must be two or three digit groups separated by single non-digit characters, with
    // optional surrounding blanks.
    if (!shape.match(text).hasMatch()) throw ConversionError::notADate(text);
    QStringList parts;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        parts << it.next().captured();
    QString order = dateOrder();
    int day = 0, month = 0, year = QDate::currentDate().year();
    // With two groups, the year keeps its default of the current year, and the groups are read as
    // day and month in format order.
    if (parts.size() == 2) order.remove(u'y');
    for (int i = 0; i < parts.size(); ++i) {
        if (order[i] == u'd')
            day = parts[i].toInt();
        else if (order[i] == u'M')
            month = parts[i].toInt();
        else
            year = fullYear(parts[i]);
    }
    // Impossible dates such as 31.02 make QDate invalid and are refused.
    const QDate date(year, month, day);
    if (!date.isValid()) throw ConversionError::notADate(text);
    return date;
}

QDateTime textToDateTime(const QString& text) {
    static const QRegularExpression withTime(
        QStringLiteral("^\\s*(\\S+)\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = withTime.match(text);
    if (!m.hasMatch()) return QDateTime(textToDate(text), QTime(0, 0));
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // An hour such as 25 or a minute such as 60 makes the time invalid.
    if (!time.isValid()) throw ConversionError::notADate(text);
    return QDateTime(textToDate(m.captured(1)), time);
}

} // namespace sys

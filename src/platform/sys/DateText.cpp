#include "DateText.h"

#include "FormatSettings.h"

namespace sys {

namespace {

bool startsWithAt(const QString& s, qsizetype i, const char* what) {
    return s.mid(i).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

bool hasAmPm(const QString& mask) {
    return mask.contains(QLatin1String("ampm"), Qt::CaseInsensitive) ||
           mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString formatDateTime(const QString& mask, const QDateTime& value) {
    if (!value.isValid())
        return {};
    if (mask.isEmpty()) {
        QString text = value.date().toString(formatSettings().shortDateFormat);
        if (value.time() != QTime(0, 0))
            text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    const QDate d = value.date();
    const QTime t = value.time();
    const bool twelve = hasAmPm(mask);
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i].toLower();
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
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
        } else if (startsWithAt(mask, i, "ampm")) {
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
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
            out += n >= 3 ? QString::number(d.year()) : twoDigits(d.year() % 100);
        } else if (c == QLatin1Char('m')) {
            const qsizetype n = run();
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
                h %= 12;
                if (h == 0)
                    h = 12;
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

} // namespace sys

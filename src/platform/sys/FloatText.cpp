#include "platform/sys/FloatText.h"

#include "platform/sys/ConversionError.h"
#include "platform/sys/FormatSettings.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>

namespace sys {

namespace {

// A finite value as decimal digits: value = 0.digits × 10^exponent, no trailing zeros; zero has
// no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

void dropTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The value with 18 significant digits, as the display conversions start from.
Decimal decimalOf(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 17);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    dropTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void roundAt(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    dropTrailingZeros(d);
}

QString integerDigits(const Decimal& d) {
    if (d.exponent <= 0 || d.isZero()) return {};
    std::string whole = d.digits.substr(0, d.exponent);
    whole.resize(d.exponent, '0');
    return QString::fromLatin1(whole);
}

QString fractionDigits(const Decimal& d, int count) {
    std::string fraction;
    if (!d.isZero()) {
        if (d.exponent >= 0)
            fraction = d.exponent < static_cast<int>(d.digits.size()) ? d.digits.substr(d.exponent)
                                                                      : std::string();
        else
            fraction = std::string(-d.exponent, '0') + d.digits;
    }
    fraction.resize(count, '0');
    return QString::fromLatin1(fraction);
}

QString nonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// The sections of a mask, cut at ";" outside quotes.
QStringList maskSections(const QString& mask) {
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

struct MaskLayout {
    int integerPlaces = 0;
    int minIntegerDigits = 0;
    int fractionPlaces = 0;
    int minFractionDigits = 0;
    bool grouping = false;
};

MaskLayout layoutOf(const QString& section) {
    MaskLayout layout;
    QChar quote;
    bool afterPoint = false;
    int firstZero = -1;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.fractionPlaces;
                if (c == u'0') layout.minFractionDigits = layout.fractionPlaces;
            } else {
                if (c == u'0' && firstZero < 0) firstZero = layout.integerPlaces;
                ++layout.integerPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.grouping = true;
        }
    }
    layout.minIntegerDigits = firstZero < 0 ? 0 : layout.integerPlaces - firstZero;
    return layout;
}

QString applySection(const QString& section, const MaskLayout& layout, const Decimal& value,
                     bool minus) {
    const FormatSettings& settings = formatSettings();
    QString whole = integerDigits(value);
    if (whole.size() < layout.minIntegerDigits)
        whole = QString(layout.minIntegerDigits - whole.size(), u'0') + whole;
    QString fraction = fractionDigits(value, layout.fractionPlaces);
    while (fraction.size() > layout.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    if (minus) out += u'-';
    const int length = whole.size();
    auto putWhole = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += whole[i];
            const int left = length - i - 1;
            if (layout.grouping && left > 0 && left % 3 == 0) out += settings.thousandSeparator;
        }
    };
    int integerSeen = 0;
    int fractionSeen = 0;
    bool pointSeen = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (pointSeen) {
                if (fractionSeen < fraction.size()) out += fraction[fractionSeen];
                ++fractionSeen;
            } else {
                // The first placeholder also writes the digits the mask has no room for.
                if (integerSeen == 0 && length > layout.integerPlaces)
                    putWhole(0, length - layout.integerPlaces);
                const int index = length - layout.integerPlaces + integerSeen;
                if (index >= 0) putWhole(index, index + 1);
                ++integerSeen;
            }
        } else if (c == u'.') {
            if (pointSeen) continue;
            pointSeen = true;
            if (layout.integerPlaces == 0) putWhole(0, length);
            if (!fraction.isEmpty()) out += settings.decimalSeparator;
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString floatToText(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = decimalOf(value);
    roundAt(d, 15);
    if (d.isZero()) return QStringLiteral("0");
    const QChar separator = formatSettings().decimalSeparator;
    const QString digits = QString::fromLatin1(d.digits);
    QString out = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > 15 || d.exponent < -3) {
        out += digits.front();
        if (digits.size() > 1) out += separator + digits.mid(1);
        out += u'E' + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += u'0' + QString(separator) + QString(-d.exponent, u'0') + digits;
    } else {
        out += integerDigits(d);
        if (digits.size() > d.exponent) out += separator + digits.mid(d.exponent);
    }
    return out;
}

QString formatFloat(const QString& mask, double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const QStringList sections = maskSections(mask);
    int index = value < 0 && sections.size() > 1 && !sections[1].isEmpty() ? 1 : 0;
    MaskLayout layout = layoutOf(sections[index]);
    Decimal d = decimalOf(value);
    // Beyond 18 digits before the point the mask cannot show the value exactly.
    if (sections[index].isEmpty() || d.exponent > 18) return floatToText(value);
    roundAt(d, d.exponent + layout.fractionPlaces);
    if (d.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        index = 2;
        layout = layoutOf(sections[index]);
    }
    return applySection(sections[index], layout, d, index == 0 && d.negative && !d.isZero());
}

std::optional<double> parseFloat(const QString& text) {
    const QChar separator = formatSettings().decimalSeparator;
    QStringView s(text);
    while (!s.isEmpty() && s.front() <= u' ')
        s = s.mid(1);
    while (!s.isEmpty() && s.back() <= u' ')
        s.chop(1);

    std::string number;
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    int digits = 0;
    int leadingPlaces = 0; // digits before the point, not counting leading zeros
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        if (leadingPlaces > 0 || s[i] != u'0') ++leadingPlaces;
        number += char(s[i].unicode());
    }
    if (i < s.size() && s[i] == separator) {
        number += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits)
            number += char(s[i].unicode());
    }
    if (digits == 0) return std::nullopt;
    int exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        number += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) number += char(s[i++].unicode());
        const qsizetype start = i;
        for (; i < s.size() && isDigit(s[i]); ++i)
            number += char(s[i].unicode());
        if (i == start) return std::nullopt;
        const std::string tail = number.substr(number.find('e') + 1);
        exponent = tail.size() > 6 ? (tail[0] == '-' ? -1000000 : 1000000) : std::stoi(tail);
    }
    if (i != s.size()) return std::nullopt;

    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is not a number.
        if (leadingPlaces + exponent > 0) return std::nullopt;
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double textToFloat(const QString& text) {
    if (const auto value = parseFloat(text)) return *value;
    throw ConversionError::notANumber(text);
}

} // namespace sys

#include "platform/sys/FloatText.h"

#include "platform/sys/ConversionError.h"
#include "platform/sys/FormatSettings.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sys {

namespace {

// A finite value as decimal digits: value = 0.digits × 10^exponent, no trailing zeros; zero has
// no digits. The digits are kept in place: these conversions run for every figure a calculation
// describes.
struct Decimal {
    bool negative = false;
    char digits[24];
    int count = 0;
    int exponent = 0;
    // The shortest digits that read back as the value, not yet its 18 significant digits.
    bool shortest = false;
    double value = 0;

    bool isZero() const { return count == 0; }
};

void dropTrailingZeros(Decimal& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

// The digits and exponent of a text "D.DDDe±XX" (the point optional).
void readScientific(Decimal& d, const char* p, const char* const end) {
    d.count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    int exponent = 0;
    for (; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    d.exponent = (negativeExponent ? -exponent : exponent) + 1;
    dropTrailingZeros(d);
}

// The value with 18 significant digits, as the display conversions start from.
void readExactDigits(Decimal& d) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(d.value),
                                      std::chars_format::scientific, 17);
    readScientific(d, buffer, result.ptr);
    d.shortest = false;
}

// The value's digits for roundAt. They start as the shortest that read back as the value, which
// are far quicker to get; roundAt turns to the 18 significant digits where the two could round
// differently.
Decimal decimalOf(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    d.value = value;
    if (value == 0) return d;
    if (std::fpclassify(value) == FP_SUBNORMAL) {
        // Below the normal range doubles lie far apart: the shortest digits can be far from
        // the value.
        readExactDigits(d);
        return d;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    readScientific(d, buffer, result.ptr);
    d.shortest = true;
    return d;
}

// The shortest digits of a normal double lie within half a unit of its last place (about 1.1e-16
// of the value) from the value. With at most 15 of them, kept to at most 15 digits, both round the
// same way except on an exact half, where the value may lie on either side.
bool needsExactDigits(const Decimal& d, int keep) {
    return d.shortest && (d.count > 15 || keep > 15 ||
                          (keep >= 0 && keep + 1 == d.count && d.digits[keep] == '5'));
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void roundDigits(Decimal& d, int keep) {
    if (keep < 0) {
        d.count = 0;
        return;
    }
    if (d.count <= keep) return;
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            std::memmove(d.digits + 1, d.digits, d.count);
            d.digits[0] = '1';
            ++d.count;
            ++d.exponent;
        }
    }
    dropTrailingZeros(d);
}

// Rounds to `keep` significant digits, as the value's 18 significant digits round.
void roundAt(Decimal& d, int keep) {
    if (needsExactDigits(d, keep)) readExactDigits(d);
    roundDigits(d, keep);
}

// Rounds to `places` digits after the point, as the value's 18 significant digits round.
void roundToPlaces(Decimal& d, int places) {
    if (needsExactDigits(d, d.exponent + places)) readExactDigits(d);
    roundDigits(d, d.exponent + places);
}

// Digits built on the stack: a figure seldom has more than a few dozen.
using DigitBuffer = QVarLengthArray<char, 64>;

void appendZeros(DigitBuffer& out, int n) {
    for (int i = 0; i < n; ++i)
        out.append('0');
}

// The digits before the point, padded with zeros up to the exponent.
void appendIntegerDigits(DigitBuffer& whole, const Decimal& d) {
    if (d.exponent <= 0 || d.isZero()) return;
    whole.append(d.digits, std::min(d.count, d.exponent));
    appendZeros(whole, d.exponent - std::min(d.count, d.exponent));
}

// `count` digits after the point, cut or padded with zeros.
DigitBuffer fractionDigits(const Decimal& d, int count) {
    DigitBuffer fraction;
    if (!d.isZero()) {
        if (d.exponent >= 0) {
            if (d.exponent < d.count) fraction.append(d.digits + d.exponent, d.count - d.exponent);
        } else {
            appendZeros(fraction, -d.exponent);
            fraction.append(d.digits, d.count);
        }
    }
    if (fraction.size() > count)
        fraction.resize(count);
    else
        appendZeros(fraction, count - int(fraction.size()));
    return fraction;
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

// A mask cut into its sections and their layouts, once for each mask text: a program formats
// with a handful of masks over and over.
struct ParsedMask {
    QStringList sections;
    std::vector<MaskLayout> layouts;
};

const ParsedMask& parsedMask(const QString& mask) {
    thread_local QHash<QString, ParsedMask> parsed;
    const auto it = parsed.constFind(mask);
    if (it != parsed.constEnd()) return *it;
    if (parsed.size() >= 256) parsed.clear(); // masks built at run time would pile up
    ParsedMask m;
    m.sections = maskSections(mask);
    for (const QString& section : m.sections)
        m.layouts.push_back(layoutOf(section));
    return *parsed.insert(mask, std::move(m));
}

QString applySection(const QString& section, const MaskLayout& layout, const Decimal& value,
                     bool minus) {
    const FormatSettings& settings = formatSettings();
    DigitBuffer whole;
    appendIntegerDigits(whole, value);
    if (whole.size() < layout.minIntegerDigits) {
        const int pad = layout.minIntegerDigits - int(whole.size());
        whole.insert(whole.begin(), pad, '0');
    }
    DigitBuffer fraction = fractionDigits(value, layout.fractionPlaces);
    while (fraction.size() > layout.minFractionDigits && fraction.back() == '0')
        fraction.removeLast();

    QString out;
    out.reserve(section.size() + whole.size() + whole.size() / 3 + 2);
    if (minus) out += u'-';
    const int length = int(whole.size());
    auto putWhole = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += QLatin1Char(whole[i]);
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
                if (fractionSeen < fraction.size()) out += QLatin1Char(fraction[fractionSeen]);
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
    // Written as Latin-1 with a marker where the separator goes, which may be any character.
    constexpr char kSeparator = '\x01';
    DigitBuffer text;
    if (d.negative) text.append('-');
    if (d.exponent > 15 || d.exponent < -3) {
        text.append(d.digits[0]);
        if (d.count > 1) {
            text.append(kSeparator);
            text.append(d.digits + 1, d.count - 1);
        }
        char exponent[16];
        const auto end = std::to_chars(exponent, exponent + sizeof exponent, d.exponent - 1).ptr;
        text.append('E');
        text.append(exponent, end - exponent);
    } else if (d.exponent <= 0) {
        text.append('0');
        text.append(kSeparator);
        appendZeros(text, -d.exponent);
        text.append(d.digits, d.count);
    } else {
        appendIntegerDigits(text, d);
        if (d.count > d.exponent) {
            text.append(kSeparator);
            text.append(d.digits + d.exponent, d.count - d.exponent);
        }
    }
    QString out = QString::fromLatin1(text.data(), text.size());
    const qsizetype at = out.indexOf(QLatin1Char(kSeparator));
    if (at >= 0) out[at] = separator;
    return out;
}

QString formatFloat(const QString& mask, double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const ParsedMask& parsed = parsedMask(mask);
    const QStringList& sections = parsed.sections;
    int index = value < 0 && sections.size() > 1 && !sections[1].isEmpty() ? 1 : 0;
    Decimal d = decimalOf(value);
    // Beyond 18 digits before the point the mask cannot show the value exactly.
    if (sections[index].isEmpty() || d.exponent > 18) return floatToText(value);
    roundToPlaces(d, parsed.layouts[index].fractionPlaces);
    if (d.isZero() && sections.size() > 2 && !sections[2].isEmpty()) index = 2;
    return applySection(sections[index], parsed.layouts[index], d,
                        index == 0 && d.negative && !d.isZero());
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

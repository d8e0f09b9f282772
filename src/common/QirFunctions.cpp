/*
 * Implements the plain text and number routines declared in QirFunctions.h. Tolerant number
 * reading goes through numberPart, and TxtToFloat, TxtToInt and TxtIsNumber all rest on it, so a
 * change there changes all three. The other routines are independent string helpers that share
 * only trimBlanks and the Roman numeral list.
 */
#include "common/QirFunctions.h"

#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace common {

using sys::ConversionError;
using sys::floatToText;
using sys::formatFloat;
using sys::formatSettings;
using sys::parseFloat;
using sys::roundHalfEven;

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool hasDigit(const QString& text) {
    for (const QChar c : text)
        if (isDigit(c)) return true;
    return false;
}

// What the tolerant reading keeps of a text, in the user's format: digits, the first separator
// and a leading minus.
QString numberPart(const QString& text) {
    const QString trimmed = trimBlanks(text);
    // Every "." or "," kept is rewritten to this separator, so parseFloat sees the user's own
    // format. Under a comma format, "1 234.5 грн" becomes "1234,5".
    const QChar separator = formatSettings().decimalSeparator == u'.' ? u'.' : u',';
    QString kept;
    bool separatorKept = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (isDigit(c)) {
            kept += c;
        } else if ((c == u'.' || c == u',') && !separatorKept) {
            kept += separator;
            separatorKept = true;
        } else if (c == u'-' && i == 0) {
            kept += c;
        }
    }
    if (kept == QLatin1String("-")) kept = QStringLiteral("-0");
    return kept;
}

const QStringList& romanNumerals() {
    static const QStringList numerals{
        QStringLiteral("I"),    QStringLiteral("II"),   QStringLiteral("III"),
        QStringLiteral("IV"),   QStringLiteral("V"),    QStringLiteral("VI"),
        QStringLiteral("VII"),  QStringLiteral("VIII"), QStringLiteral("IX"),
        QStringLiteral("X"),    QStringLiteral("XI"),   QStringLiteral("XII"),
        QStringLiteral("XIII"), QStringLiteral("XIV"),  QStringLiteral("XV"),
        QStringLiteral("XVI"),  QStringLiteral("XVII"), QStringLiteral("XVIII"),
        QStringLiteral("XIX"),  QStringLiteral("XX")};
    return numerals;
}

} // namespace

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only characters up to U+0020 count as blanks, so a no-break space U+00A0 stays.
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

double TxtToFloat(const QString& text, double defaultValue) {
    const QString number = numberPart(text);
    // An empty kept part, as from "abc", gives the default. A kept part that fails to parse, as
    // from "руб.", which keeps just the separator, raises.
    if (number.isEmpty()) return defaultValue;
    if (const auto value = parseFloat(number)) return *value;
    throw ConversionError::notANumber(text);
}

int TxtToInt(const QString& text) {
    const QString number = numberPart(text);
    // This test comes after numberPart, so a lone "-" (kept as "-0") passes and gives 0.
    if (!hasDigit(number)) return 0;
    // Only a run of digits too long for a double fails to read: it lies beyond any limit.
    const auto value = parseFloat(number);
    // Rounding is half to even: "2,5" gives 2 and "3,5" gives 4. An unreadable run becomes an
    // infinity of its sign and, like "99999999999", is clamped to the int limit.
    const double rounded =
        value ? roundHalfEven(*value) : (number.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, lowest, highest));
}

bool TxtIsNumber(const QString& text) {
    const QChar separator = formatSettings().decimalSeparator == u'.' ? u'.' : u',';
    QString bare;
    for (const QChar c : text) {
        if (c <= u' ' || c.isSpace()) continue;
        bare += c == u'.' || c == u',' ? separator : c;
    }
    // The text is a number when numberPart would drop nothing. Under a comma format, "12а" keeps
    // only "12". "1.500,5" becomes "1,500,5" here but "1,5005" after numberPart, so both fail.
    return hasDigit(bare) && numberPart(bare) == bare;
}

QString FormatFloatFit(const QString& mask, double value) {
    // The fraction's text includes its leading "0,". For 12.5 it is "0,5", three characters
    // against the five of "0.000", so the shortest form wins.
    const QString fraction = floatToText(value - std::trunc(value));
    if (fraction.size() < mask.size()) return floatToText(value);
    return formatFloat(mask, value);
}

int IntAfterColon(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    return TxtToInt(colon < 0 ? text : text.mid(colon + 1));
}

int RomanToInt(const QString& text) {
    QString word = trimBlanks(text);
    const qsizetype blank = word.indexOf(u' ');
    if (blank >= 0) word.truncate(blank);
    word.replace(QChar(0x0406), u'I'); // Cyrillic І
    word.replace(QChar(0x0425), u'X'); // Cyrillic Х
    // The lookup is case-sensitive and returns -1 on a miss, so "ii" or "XXI" gives 0.
    return static_cast<int>(romanNumerals().indexOf(word)) + 1;
}

QString IntToRoman(int value) {
    if (value < 1 || value > romanNumerals().size()) return {};
    return romanNumerals()[value - 1];
}

QString TrimPathDelimiter(const QString& text) {
    QString path = trimBlanks(text);
    if (path.endsWith(u'\\') || path.endsWith(u'/')) path.chop(1);
    return path;
}

std::pair<QString, QString> SplitFirstToken(const QString& text, QChar delimiter) {
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0) return {text, QString()};
    return {trimBlanks(text.left(at)), trimBlanks(text.mid(at + 1))};
}

QStringList SplitToArray(const QString& text, QChar delimiter) {
    const QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty()) return {};
    QStringList pieces = trimmed.split(delimiter);
    for (QString& piece : pieces)
        piece = trimBlanks(piece);
    return pieces;
}

QString DoubleQuotes(const QString& text) {
    QString quoted = text;
    return quoted.replace(u'\'', QLatin1String("''"));
}

QString IncrementCodePart(const QString& text, QChar delimiter, const QString& replacement,
                          int element) {
    QStringList parts = text.split(delimiter);
    // A trailing delimiter is dropped here and not restored, so ("1.2.", '.', "", 2) gives "1.3".
    // An empty text ends as no parts and joins back to the empty text.
    if (parts.last().isEmpty()) parts.removeLast();
    if (element >= 1 && element <= parts.size())
        parts[element - 1] = QString::number(qint64(TxtToInt(parts[element - 1])) + 1);
    if (!replacement.isEmpty() && parts.size() > 2) parts[2] = replacement;
    return parts.join(delimiter);
}

QString NextNumberedCode(const QString& text) {
    qsizetype start = text.size();
    while (start > 0 && isDigit(text[start - 1]))
        --start;
    // With no trailing digits, "ABC" gives "A01" and a one- or two-character text gives just "01".
    // An empty text falls through with an empty run and raises below.
    if (start == text.size() && !text.isEmpty())
        return text.left(std::max<qsizetype>(0, text.size() - 2)) + QStringLiteral("01");

    const QString run = text.mid(start);
    const QByteArray digits = run.toLatin1();
    qint64 number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The next number must fit as well: the largest 64-bit number has no successor.
    if (run.isEmpty() || result.ec != std::errc() || number == std::numeric_limits<qint64>::max())
        throw ConversionError::notAnInteger(run);
    const QString next = QString::number(number + 1);
    // Zeros keep the width of the old run: "007" gives "008", while "099" grows to "100" with no
    // padding.
    const qsizetype padding = std::max<qsizetype>(0, run.size() - next.size());
    return text.left(start) + QString(padding, u'0') + next;
}

} // namespace common

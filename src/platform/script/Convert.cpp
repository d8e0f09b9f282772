#include "Convert.h"

#include "Error.h"
#include "platform/sys/DateText.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <cmath>

namespace script {

namespace {

// 2^63, exact as a double; it bounds the range of qint64.
constexpr double twoPow63 = 9223372036854775808.0;

// The range is [-2^63, 2^63). The lower bound is itself a qint64, but the upper is not, and the
// double nearest INT64_MAX rounds up to 2^63, so the strict '<' is what keeps the later cast in
// range.
bool fitsInteger(double r) {
    return r >= -twoPow63 && r < twoPow63;
}

// Every code at or below the space counts as blank, control characters included; Unicode spaces
// above it do not.
bool isBlank(QChar c) {
    return c.unicode() <= ' ';
}

// Returns a view into the text, with no copy; an all-blank text gives an empty view because from
// reaches to.
QStringView trimmed(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString describe(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::String: {
        QString s = v.string();
        // Long texts are cut to 40 characters plus an ellipsis, so a message stays readable.
        if (s.size() > 40) s = s.left(40) + QStringLiteral("…");
        return QStringLiteral("рядок '%1'").arg(s);
    }
    default:
        // Reached for Boolean, Integer, Real and DateTime only; Null is handled above, so the
        // toText call here never fails.
        return typeName(v.type()) + QLatin1Char(' ') + toText(v);
    }
}

void conversionError(const Value& v, const QString& target) {
    fail(QStringLiteral("Неможливо перетворити %1 на %2").arg(describe(v), target));
}

// Non-finite input is refused before it reaches sys::roundHalfEven, and fitsInteger keeps the cast
// below in range, since converting an out-of-range double to an integer is undefined in C++.
bool roundHalfEven(double x, qint64& out) {
    if (!std::isfinite(x)) return false;
    const double r = sys::roundHalfEven(x);
    if (!fitsInteger(r)) return false;
    out = qint64(r);
    return true;
}

// Example: -2.7 gives -2; 9.3e18 gives false because it is above 2^63 (about 9.22e18).
bool truncateToInteger(double x, qint64& out) {
    if (!std::isfinite(x)) return false;
    const double r = std::trunc(x);
    if (!fitsInteger(r)) return false;
    out = qint64(r);
    return true;
}

// The first try reads the text as written. If the user's separator is already '.', or the text
// already contains it, that try has seen the only form there is, so a failure stands. Otherwise,
// with separator ',', "2.5" is tried again as "2,5".
std::optional<double> parseNumber(QStringView text) {
    const QString t = text.toString();
    if (const std::optional<double> n = sys::parseFloat(t)) return n;
    // Formulas and programs write the point whatever the user's separator is.
    const QChar separator = sys::formatSettings().decimalSeparator;
    if (separator == QLatin1Char('.') || t.contains(separator)) return std::nullopt;
    // A copy, because QString::replace changes the string in place and t is const.
    QString withSeparator = t;
    return sys::parseFloat(withSeparator.replace(QLatin1Char('.'), separator));
}

// The text is read as a double first, so the format and range rules of parseNumber decide whether
// it is a number at all. Only a sign followed by plain digits becomes an integer. Examples: " -7 "
// trims to "-7", its digits "7" pass, and the result is integer -7. "1e3" has a non-digit and
// stays a real. "99999999999999999999" is all digits but too large for toLongLong, so it falls
// back to the real.
std::optional<Value> parseNumberValue(QStringView text) {
    const std::optional<double> real = parseNumber(text);
    if (!real) return std::nullopt;
    const QStringView t = trimmed(text);
    const QStringView digits =
        t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? t.sliced(1) : t;
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return Value(*real);
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    return ok ? Value(i) : Value(*real);
}

// Tries three formats in order: date with seconds, date with minutes, then the date alone at
// midnight. The first valid result wins.
std::optional<DateTime> parseDateTime(QStringView text) {
    const QString date = sys::formatSettings().shortDateFormat;
    const QString t = trimmed(text).toString();
    QDateTime dt = QDateTime::fromString(t, date + QStringLiteral(" HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(t, date + QStringLiteral(" HH:mm"));
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(t, date), QTime(0, 0));
    // Whether the QDateTime becomes a date-time is left to Value's constructor; a result is
    // returned only when it yields a DateTime value.
    const Value v(dt);
    if (v.type() != Value::Type::DateTime) return std::nullopt;
    return v.dateTime();
}

QString formatDate(DateTime dt) {
    // The time part is dropped; only the date is written.
    return toQDateTime(dt).date().toString(sys::formatSettings().shortDateFormat);
}

QString formatDateTime(DateTime dt) {
    // An empty format leaves the choice of pattern to sys::formatDateTime.
    return sys::formatDateTime(QString(), toQDateTime(dt));
}

// Null and Boolean reach default, as does a string that parseNumber refuses; each of these ends in
// the conversion error below.
double toDouble(const Value& v) {
    switch (v.type()) {
    case Value::Type::Integer:
        return double(v.integer());
    case Value::Type::Real:
        return v.real();
    case Value::Type::DateTime:
        return toSerialDays(v.dateTime());
    case Value::Type::String:
        if (const auto n = parseNumber(v.string())) return *n;
        break;
    default:
        break;
    }
    // conversionError is [[noreturn]], so no return is needed after the switch.
    conversionError(v, QStringLiteral("число"));
}

qint64 toInteger(const Value& v) {
    // Integers are returned directly rather than through double, which keeps values above 2^53
    // exact: 9007199254740993 as a double would become 9007199254740992.
    if (v.type() == Value::Type::Integer) return v.integer();
    qint64 out = 0;
    if (!roundHalfEven(toDouble(v), out)) conversionError(v, QStringLiteral("ціле число"));
    return out;
}

// The texts are compared after trimming and without regard to case, so " true " passes. A text
// such as "1" fails, because strings are not read as numbers here.
bool toBoolean(const Value& v) {
    switch (v.type()) {
    case Value::Type::Boolean:
        return v.boolean();
    case Value::Type::Integer:
        return v.integer() != 0;
    case Value::Type::Real:
        return v.real() != 0;
    case Value::Type::String: {
        const QStringView t = trimmed(v.string());
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        break;
    }
    default:
        break;
    }
    conversionError(v, QStringLiteral("логічне значення"));
}

// Null breaks out of the switch to the conversion error. There is no default case, so any other
// unlisted type also reaches that error.
QString toText(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Boolean:
        return v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Type::Integer:
        return QString::number(v.integer());
    case Value::Type::Real:
        return sys::floatToText(v.real());
    case Value::Type::String:
        return v.string();
    case Value::Type::DateTime:
        return formatDateTime(v.dateTime());
    }
    conversionError(v, QStringLiteral("рядок"));
}

// Numbers are taken as serial day numbers; fromSerialDays decides which are in range. Booleans and
// Null fail.
DateTime toDateTime(const Value& v) {
    switch (v.type()) {
    case Value::Type::DateTime:
        return v.dateTime();
    case Value::Type::Integer:
    case Value::Type::Real: {
        DateTime dt;
        if (fromSerialDays(toDouble(v), dt)) return dt;
        break;
    }
    case Value::Type::String:
        if (const auto dt = parseDateTime(v.string())) return *dt;
        break;
    default:
        break;
    }
    conversionError(v, QStringLiteral("дату"));
}

} // namespace script

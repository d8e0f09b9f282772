/*
 * Converts Values to and from QVariant and does the date-time arithmetic. A DateTime counts
 * milliseconds from serial day 0. It converts to and from QDateTime by splitting into a Julian day
 * number and the milliseconds within that day. Serial-day numbers map to and from the same
 * millisecond count. Out-of-range dates become Null or are refused. typeName and debugText give
 * the text of kinds and values for messages and tests.
 */
#include "Value.h"

#include <cmath>
#include <limits>

namespace script {

namespace {

// 24 * 60 * 60 * 1000 milliseconds.
constexpr qint64 msecsPerDay = 86400000;
// Julian days of 30.12.1899 (day 0 of the serial numbers), 1.1.0001 and 31.12.9999. Constants,
// not QDate calls: values are made during static initialisation too.
constexpr qint64 serialEpochJulianDay = 2415019;
// firstDay and lastDay are serial day numbers relative to day 0, so firstDay is negative.
constexpr qint64 firstDay = 1721426 - serialEpochJulianDay;
constexpr qint64 lastDay = 5373484 - serialEpochJulianDay;

} // namespace

// Dates outside the years 1 to 9999 are not dates of this program; they read as Null, so that
// every DateTime value converts back to a valid QDateTime.
Value::Value(const QDateTime& dt) {
    // A date that is invalid or out of range leaves data_ as monostate, that is Null.
    if (dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999)
        data_ = fromQDateTime(dt);
}

Value::Value(QDate d) : Value(QDateTime(d, QTime(0, 0))) {}

Value Value::fromVariant(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Signed and small unsigned integers all fit in qint64.
        return qint64(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the qint64 maximum become reals, exact only as far as a double holds them:
        // 2^63 reads as 9.223372036854775808e18.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return double(u);
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinities have no Value of their own and read as Null.
        return std::isfinite(d) ? Value(d) : Value();
    }
    case QMetaType::QString:
    case QMetaType::QChar:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    default:
        return {};
    }
}

QVariant Value::toVariant() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Boolean:
        return boolean();
    case Type::Integer:
        return qlonglong(integer());
    case Type::Real:
        return real();
    case Type::String:
        return string();
    case Type::DateTime:
        return toQDateTime(dateTime());
    }
    return {};
}

QString typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::Boolean:
        return QStringLiteral("логічне значення");
    case Value::Type::Integer:
        return QStringLiteral("ціле число");
    case Value::Type::Real:
        return QStringLiteral("дійсне число");
    case Value::Type::String:
        return QStringLiteral("рядок");
    case Value::Type::DateTime:
        return QStringLiteral("дата");
    }
    return {};
}

QDateTime toQDateTime(DateTime dt) {
    // C++ division truncates toward zero, so negative counts are floored by hand: msecs = -1 gives
    // day = -((1 - 1) / 86400000) - 1 = -1 and rest = 86399999, that is 29.12.1899 23:59:59.999.
    const qint64 day =
        dt.msecs >= 0 ? dt.msecs / msecsPerDay : -((-dt.msecs - 1) / msecsPerDay) - 1;
    const qint64 rest = dt.msecs - day * msecsPerDay;
    return QDateTime(QDate::fromJulianDay(serialEpochJulianDay + day),
                     QTime::fromMSecsSinceStartOfDay(int(rest)));
}

DateTime fromQDateTime(const QDateTime& dt) {
    const qint64 day = dt.date().toJulianDay() - serialEpochJulianDay;
    // The inverse of toQDateTime: the whole days from the epoch times msecsPerDay, plus the time
    // of day.
    return {day * msecsPerDay + dt.time().msecsSinceStartOfDay()};
}

double toSerialDays(DateTime dt) {
    // For example, 129600000 ms gives 1.5 days, noon of 31.12.1899.
    return double(dt.msecs) / double(msecsPerDay);
}

bool fromSerialDays(double days, DateTime& out) {
    // The bound lastDay + 1 is exclusive, so every time on the last day is accepted, while NaN and
    // infinities fail.
    if (!std::isfinite(days) || days < double(firstDay) || days >= double(lastDay + 1))
        return false;
    // Rounded to the nearest millisecond.
    out.msecs = qint64(std::llround(days * double(msecsPerDay)));
    return true;
}

QString debugText(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::Boolean:
        return v.boolean() ? QStringLiteral("Boolean True") : QStringLiteral("Boolean False");
    case Value::Type::Integer:
        return QStringLiteral("Integer %1").arg(v.integer());
    case Value::Type::Real:
        // Seventeen significant digits are enough to tell any two distinct doubles apart in test
        // messages.
        return QStringLiteral("Real %1").arg(v.real(), 0, 'g', 17);
    case Value::Type::String:
        return QStringLiteral("String '%1'").arg(v.string());
    case Value::Type::DateTime:
        return QStringLiteral("DateTime %1")
            .arg(toQDateTime(v.dateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }
    return {};
}

} // namespace script

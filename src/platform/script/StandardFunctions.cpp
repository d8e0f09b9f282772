// The functions every expression may call: mathematics, strings, dates and IIF.

#include "Convert.h"
#include "Engine.h"
#include "Error.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"

#include <cmath>
#include <limits>

namespace script {

namespace {

using Type = Value::Type;

// Functions, not globals: an engine may be made while globals are still being initialised.
QString mathCategory() {
    return QStringLiteral("Математичні функції");
}
QString stringCategory() {
    return QStringLiteral("Рядкові функції");
}
QString dateCategory() {
    return QStringLiteral("Функції дати і часу");
}
QString otherCategory() {
    return QStringLiteral("Інші функції");
}

// Reports the function's name with the offending value shown as text, then never returns.
[[noreturn]] void badArgument(const char* function, const Value& v) {
    fail(QStringLiteral("Недопустимий аргумент функції %1: %2")
             .arg(QLatin1String(function), toText(v)));
}

// Results of real functions: a NaN or an infinity means the argument was out of the domain.
Value checked(const char* function, const Value& argument, double result) {
    // For example the sine of an infinite argument is NaN and is reported as a bad argument.
    if (!std::isfinite(result)) badArgument(function, argument);
    return result;
}

QString trimControl(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    // Anything at or below U+0020 counts as blank, so tabs, line breaks and other control
    // characters go as well as spaces; a non-breaking space (U+00A0) stays.
    while (from < to && s.at(from).unicode() <= ' ')
        ++from;
    while (to > from && s.at(to - 1).unicode() <= ' ')
        --to;
    return s.mid(from, to - from);
}

// Integers stay integers in Abs, Sqr, Min and Max; anything else is worked as a real.
Value integerOrReal(const Value& v) {
    if (v.type() == Type::Integer) return v;
    return toDouble(v);
}

Value roundOrTruncate(const char* function, const Value& v, bool round) {
    // An integer needs no rounding and passes through unchanged.
    if (v.type() == Type::Integer) return v;
    const double x = toDouble(v);
    qint64 out = 0;
    // Round ties to even, so Round(2.5) gives 2 and Round(3.5) gives 4; Trunc drops the fraction
    // towards zero. A value beyond the qint64 range fails instead of wrapping.
    if (!(round ? roundHalfEven(x, out) : truncateToInteger(x, out)))
        fail(QStringLiteral("Значення поза межами цілого числа (функція %1)")
                 .arg(QLatin1String(function)));
    return out;
}

void registerMath(Engine& e) {
    e.registerFunction(QStringLiteral("function Abs(X: Variant): Variant"), mathCategory(),
                       [](Arguments a) -> Value {
                           const Value v = integerOrReal(a[0]);
                           if (v.type() == Type::Integer) {
                               // The minimum qint64 has no positive integer, so its absolute value
                               // comes back as a real; std::abs on it would overflow.
                               if (v.integer() == std::numeric_limits<qint64>::min())
                                   return -double(v.integer());
                               return std::abs(v.integer());
                           }
                           return std::fabs(v.real());
                       });
    e.registerFunction(QStringLiteral("function Int(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) -> Value { return std::trunc(a[0].real()); });
    e.registerFunction(QStringLiteral("function Frac(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) -> Value { return a[0].real() - std::trunc(a[0].real()); });
    e.registerFunction(QStringLiteral("function Trunc(X: Variant): Int64"), mathCategory(),
                       [](Arguments a) { return roundOrTruncate("Trunc", a[0], false); });
    e.registerFunction(QStringLiteral("function Round(X: Variant): Int64"), mathCategory(),
                       [](Arguments a) { return roundOrTruncate("Round", a[0], true); });
    // Amounts in documents round as the calculation rounds the amounts it stores: to Digits
    // decimals, ties to even.
    e.registerFunction(QStringLiteral("function RoundTo(X: Extended; Digits: Integer): Extended"),
                       mathCategory(), [](Arguments a) -> Value {
                           const qint64 digits = a[1].integer();
                           // Only 0 to 10 decimals are accepted; a non-finite result is blamed on
                           // X, not on Digits.
                           if (digits < 0 || digits > 10) badArgument("RoundTo", a[1]);
                           const double r = sys::roundTo(a[0].real(), int(digits));
                           if (!std::isfinite(r)) badArgument("RoundTo", a[0]);
                           return r;
                       });
    e.registerFunction(QStringLiteral("function Sqrt(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) -> Value {
                           // A negative argument is rejected before std::sqrt, which would give
                           // NaN.
                           if (a[0].real() < 0) badArgument("Sqrt", a[0]);
                           return std::sqrt(a[0].real());
                       });
    e.registerFunction(QStringLiteral("function Sqr(X: Variant): Variant"), mathCategory(),
                       [](Arguments a) -> Value {
                           const Value v = integerOrReal(a[0]);
                           if (v.type() == Type::Integer) {
                               qint64 r = 0;
                               // The square stays an integer while it fits: 3037000500 squared
                               // overflows 64 bits and goes on as a real.
                               if (!__builtin_mul_overflow(v.integer(), v.integer(), &r)) return r;
                               return double(v.integer()) * double(v.integer());
                           }
                           return v.real() * v.real();
                       });
    e.registerFunction(QStringLiteral("function Power(Base, Exponent: Extended): Extended"),
                       mathCategory(), [](Arguments a) -> Value {
                           const double r = std::pow(a[0].real(), a[1].real());
                           // NaN comes from a negative base with a fractional exponent, such as
                           // Power(-8, 0.5).
                           if (std::isnan(r))
                               fail(QStringLiteral("Недопустимі аргументи функції Power: %1, %2")
                                        .arg(toText(a[0]), toText(a[1])));
                           // An infinity from a zero base, as in Power(0, -1), is reported as
                           // division by zero; any other, such as Power(10, 400), as overflow.
                           if (std::isinf(r))
                               fail(a[0].real() == 0
                                        ? QStringLiteral("Ділення на нуль")
                                        : QStringLiteral("Переповнення при обчисленні"));
                           return r;
                       });
    e.registerFunction(QStringLiteral("function Exp(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) -> Value {
                           const double r = std::exp(a[0].real());
                           // exp(1000) overflows to an infinity and is reported instead of
                           // returned.
                           if (!std::isfinite(r))
                               fail(QStringLiteral("Переповнення при обчисленні"));
                           return r;
                       });
    e.registerFunction(QStringLiteral("function Ln(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) -> Value {
                           // Zero and negative arguments are rejected before std::log, which would
                           // give an infinity or NaN.
                           if (a[0].real() <= 0) badArgument("Ln", a[0]);
                           return std::log(a[0].real());
                       });
    // One factory serves both Min and Max; two integers give an integer, and any real makes both
    // reals: Max(2, 3.5) gives 3.5 and Max(2, 3) gives 3.
    const auto extreme = [](bool max) {
        return [max](Arguments a) -> Value {
            const Value x = integerOrReal(a[0]);
            const Value y = integerOrReal(a[1]);
            if (x.type() == Type::Integer && y.type() == Type::Integer)
                return max ? std::max(x.integer(), y.integer())
                           : std::min(x.integer(), y.integer());
            const double dx = toDouble(x);
            const double dy = toDouble(y);
            return max ? std::max(dx, dy) : std::min(dx, dy);
        };
    };
    e.registerFunction(QStringLiteral("function Min(A, B: Variant): Variant"), mathCategory(),
                       extreme(false));
    e.registerFunction(QStringLiteral("function Max(A, B: Variant): Variant"), mathCategory(),
                       extreme(true));
    e.registerFunction(QStringLiteral("function Sin(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) { return checked("Sin", a[0], std::sin(a[0].real())); });
    e.registerFunction(QStringLiteral("function Cos(X: Extended): Extended"), mathCategory(),
                       [](Arguments a) { return checked("Cos", a[0], std::cos(a[0].real())); });
}

void registerStrings(Engine& e) {
    e.registerFunction(QStringLiteral("function Length(S: String): Integer"), stringCategory(),
                       [](Arguments a) -> Value { return qint64(a[0].string().size()); });
    e.registerFunction(QStringLiteral("function Copy(S: String; Index, Count: Integer): String"),
                       stringCategory(), [](Arguments a) -> Value {
                           const QString& s = a[0].string();
                           // Positions count from 1; an index below 1 starts at the first
                           // character, and a count past the end stops there.
                           const qint64 from = std::max<qint64>(a[1].integer(), 1) - 1;
                           // Copy('Hello', 2, 3) gives 'ell'; Copy('Hello', 0, 2) starts at the
                           // first character and gives 'He'; Copy('Hello', 4, 10) is cut to the 2
                           // remaining characters, 'lo'.
                           const qint64 count = a[2].integer();
                           // A count of zero or less, or a start past the last character, gives an
                           // empty text.
                           if (count <= 0 || from >= s.size()) return QString();
                           return s.mid(qsizetype(from),
                                        qsizetype(std::min<qint64>(count, s.size() - from)));
                       });
    e.registerFunction(QStringLiteral("function Pos(SubStr, S: String): Integer"), stringCategory(),
                       [](Arguments a) -> Value {
                           // An empty SubStr gives 0 here, where indexOf would have reported
                           // position 1.
                           if (a[0].string().isEmpty()) return 0;
                           // indexOf returns -1 when not found, so the +1 turns it into 0;
                           // otherwise it is the 1-based position: Pos('ll', 'Hello') is 3.
                           return qint64(a[1].string().indexOf(a[0].string()) + 1);
                       });
    e.registerFunction(QStringLiteral("function UpperCase(S: String): String"), stringCategory(),
                       [](Arguments a) -> Value { return a[0].string().toUpper(); });
    e.registerFunction(QStringLiteral("function LowerCase(S: String): String"), stringCategory(),
                       [](Arguments a) -> Value { return a[0].string().toLower(); });
    e.registerFunction(QStringLiteral("function Trim(S: String): String"), stringCategory(),
                       [](Arguments a) -> Value { return trimControl(a[0].string()); });
    e.registerFunction(QStringLiteral("function IntToStr(I: Int64): String"), stringCategory(),
                       [](Arguments a) -> Value { return QString::number(a[0].integer()); });
    e.registerFunction(QStringLiteral("function FloatToStr(E: Extended): String"), stringCategory(),
                       [](Arguments a) -> Value { return sys::floatToText(a[0].real()); });
    e.registerFunction(QStringLiteral("function StrToFloat(S: String): Extended"), stringCategory(),
                       [](Arguments a) -> Value {
                           if (const auto n = parseNumber(a[0].string())) return *n;
                           // A text that does not parse throws sys::ConversionError rather than
                           // going through fail.
                           throw sys::ConversionError::notANumber(a[0].string());
                       });
    e.registerFunction(QStringLiteral("function FormatFloat(Format: String; Value: Extended): "
                                      "String"),
                       stringCategory(), [](Arguments a) -> Value {
                           // The format pattern comes first and the number second, matching the
                           // declaration.
                           return sys::formatFloat(a[0].string(), a[1].real());
                       });
}

void registerDates(Engine& e) {
    // Each call reads the clock anew, so two calls to Now in one expression may differ; Date gives
    // today's date only.
    e.registerFunction(QStringLiteral("function Date: TDateTime"), dateCategory(),
                       [](Arguments) -> Value { return QDate::currentDate(); });
    e.registerFunction(QStringLiteral("function Now: TDateTime"), dateCategory(),
                       [](Arguments) -> Value { return QDateTime::currentDateTime(); });
    // The text form of the date comes from formatDate.
    e.registerFunction(QStringLiteral("function DateToStr(D: TDateTime): String"), dateCategory(),
                       [](Arguments a) -> Value { return formatDate(a[0].dateTime()); });
}

} // namespace

// Registers every group on the given engine: each function with a declaration text, a category for
// its listing and a body that receives the arguments.
void registerStandardFunctions(Engine& e) {
    registerMath(e);
    registerStrings(e);
    registerDates(e);
    // The engine evaluates only the branch IIF returns; this body serves direct callers.
    e.registerFunction(
        QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
        otherCategory(), [](Arguments a) -> Value { return a[0].boolean() ? a[1] : a[2]; });
}

} // namespace script

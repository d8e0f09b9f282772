/*
 * Gives the language's operators their run-time meaning on evaluated Values. binary sends
 * and/or/xor to logical and the six relations to comparison; the rest go to arithmetic, except
 * that a Null operand gives Null first. unary handles negate, plus and not on their own. A text
 * used in arithmetic, or compared with a number, is read as the number it shows. Integer results
 * that outgrow 64 bits go on as reals, and dates move by day counts through serial days. Every
 * failure goes through fail with the operator's position.
 */
#include "Operators.h"

#include "Convert.h"
#include "Error.h"

#include <cmath>
#include <limits>

namespace script::detail {

namespace {

using Type = Value::Type;

// Milliseconds in a day, so that DateTime minus DateTime comes out in days: two moments 36 hours
// apart differ by 129600000 ms, which gives 1.5.
constexpr double msecsPerDay = 86400000.0;

// Raises the type error for a pair of operands, naming the operator as written and both kinds; it
// never returns, so callers may end with it instead of a return.
[[noreturn]] void mismatch(Op op, const Value& a, const Value& b, int position) {
    fail(QStringLiteral("Несумісні типи для операції '%1': %2 і %3")
             .arg(opText(op), typeName(a.type()), typeName(b.type())),
         position);
}

[[noreturn]] void mismatch(Op op, const Value& a, int position) {
    fail(QStringLiteral("Несумісний тип для операції '%1': %2").arg(opText(op), typeName(a.type())),
         position);
}

// Guards real results of + - * /: 1e308 * 10 gives an infinity and is reported as overflow instead
// of going on as a value.
Value finite(double r, int position) {
    if (!std::isfinite(r)) fail(QStringLiteral("Переповнення при обчисленні"), position);
    return r;
}

// Widens an Integer to double and reads anything else as a Real, so callers pass only values for
// which isNumber holds.
double number(const Value& v) {
    return v.type() == Type::Integer ? double(v.integer()) : v.real();
}

// Goes through serial days so that a fractional number of days moves the time as well as the date;
// a result that fromSerialDays cannot turn back into a DateTime fails at the operator.
Value shiftDate(DateTime dt, double days, int position) {
    DateTime out;
    if (!fromSerialDays(toSerialDays(dt) + days, out))
        fail(QStringLiteral("Дата поза допустимими межами"), position);
    return out;
}

bool numberOrText(const Value& v) {
    return v.isNumber() || v.type() == Type::String;
}

// Report variables are texts ("20" for 20 %), and report scripts compute with them: a text in
// arithmetic or compared with a number counts as the number it shows.
Value textAsNumber(const Value& v, int position) {
    // Any other kind passes through unchanged, so callers may hand over either operand without
    // checking it first; text that does not parse as a number, such as 'abc', fails here.
    if (v.type() != Type::String) return v;
    if (std::optional<Value> n = parseNumberValue(v.string())) return *n;
    fail(QStringLiteral("Неможливо перетворити %1 на число").arg(describe(v)), position);
}

Value arithmetic(Op op, const Value& a, const Value& b, int position) {
    const Type ta = a.type();
    const Type tb = b.type();
    // Taken when at least one side is text, both sides are numbers or texts, and the operation is
    // not text + text (that stays concatenation): '20' * 3 gives 60 and '2' + 3 gives 5, but '2' +
    // '3' gives '23'. The recursion ends because the converted values are no longer texts.
    if ((ta == Type::String || tb == Type::String) && numberOrText(a) && numberOrText(b) &&
        !(op == Op::Add && ta == Type::String && tb == Type::String)) {
        // The left operand is converted on its own line so that its error is raised before the
        // right one's.
        const Value x = textAsNumber(a, position);
        return arithmetic(op, x, textAsNumber(b, position), position);
    }
    if (ta == Type::Integer && tb == Type::Integer) {
        const qint64 x = a.integer();
        const qint64 y = b.integer();
        qint64 r = 0;
        // Integers that outgrow 64 bits go on as reals rather than wrap round.
        switch (op) {
        case Op::Add:
            // The overflow builtins report the wrap instead of letting it happen:
            // 9223372036854775807 + 1 gives the real 9.223372036854775808e18.
            return __builtin_add_overflow(x, y, &r) ? Value(double(x) + double(y)) : Value(r);
        case Op::Subtract:
            return __builtin_sub_overflow(x, y, &r) ? Value(double(x) - double(y)) : Value(r);
        case Op::Multiply:
            return __builtin_mul_overflow(x, y, &r) ? Value(double(x) * double(y)) : Value(r);
        case Op::IntDivide:
        case Op::Modulo:
            // This test covers both div and mod, so 5 mod 0 fails just as 5 div 0 does.
            if (y == 0) fail(QStringLiteral("Ділення на нуль"), position);
            // In C++ the minimum qint64 divided by -1 is undefined, so both cases are settled
            // first: any x mod -1 is 0, and the minimum div -1 fails as integer overflow.
            if (y == -1) {
                if (op == Op::Modulo) return qint64(0);
                if (x == std::numeric_limits<qint64>::min())
                    fail(QStringLiteral("Переповнення цілого числа"), position);
            }
            // C++ truncates towards zero and gives the remainder the dividend's sign: -7 div 2 is
            // -3 and -7 mod 2 is -1.
            return op == Op::IntDivide ? x / y : x % y;
        // '/' on two integers also lands here and goes on as reals below, so 7 / 2 gives 3.5, not
        // 3.
        default:
            break;
        }
    }
    const bool numbers = a.isNumber() && b.isNumber();
    switch (op) {
    case Op::Add:
        if (numbers) return finite(number(a) + number(b), position);
        // Reached only with two texts, because the branch at the top already converted mixed text
        // and number.
        if (ta == Type::String && tb == Type::String) return a.string() + b.string();
        if (ta == Type::DateTime && b.isNumber())
            return shiftDate(a.dateTime(), number(b), position);
        if (a.isNumber() && tb == Type::DateTime)
            return shiftDate(b.dateTime(), number(a), position);
        break;
    case Op::Subtract:
        if (numbers) return finite(number(a) - number(b), position);
        if (ta == Type::DateTime && b.isNumber())
            return shiftDate(a.dateTime(), -number(b), position);
        if (ta == Type::DateTime && tb == Type::DateTime)
            return double(a.dateTime().msecs - b.dateTime().msecs) / msecsPerDay;
        break;
    case Op::Multiply:
        if (numbers) return finite(number(a) * number(b), position);
        break;
    case Op::Divide:
        if (numbers) {
            // Comparing the widened divisor with 0 catches both 0 and 0.0 (and -0.0), so 1 / 0.0
            // fails here rather than giving an infinity.
            if (number(b) == 0) fail(QStringLiteral("Ділення на нуль"), position);
            return finite(number(a) / number(b), position);
        }
        break;
    default:
        break;
    }
    // Every pair not handled above ends here, for example a Boolean plus a number, or a date
    // multiplied by a number.
    mismatch(op, a, b, position);
}

// -1, 0 or 1; raises a type error for kinds that do not compare.
int order(Op op, const Value& a, const Value& b, int position) {
    // Generic so that the same -1/0/1 mapping serves integers, long doubles, QString::compare
    // results and booleans cast to int.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const Type ta = a.type();
    const Type tb = b.type();
    if (ta == Type::Integer && tb == Type::Integer) return sign(a.integer(), b.integer());
    if (a.isNumber() && b.isNumber()) {
        // long double holds every 64-bit integer exactly, so 2^53+1 and 2^53 stay apart.
        auto wide = [](const Value& v) {
            return v.type() == Type::Integer ? static_cast<long double>(v.integer())
                                             : static_cast<long double>(v.real());
        };
        return sign(wide(a), wide(b));
    }
    // QString::compare orders by UTF-16 code units and is case-sensitive, so 'B' comes before 'a';
    // two texts are never read as numbers here, so '10' < '9' holds.
    if (ta == Type::String && tb == Type::String) return sign(a.string().compare(b.string()), 0);
    // A text against a number is compared as a number: '20' = 20 is true. A text that does not
    // parse fails inside textAsNumber.
    if (numberOrText(a) && numberOrText(b)) {
        const Value x = textAsNumber(a, position);
        return order(op, x, textAsNumber(b, position), position);
    }
    // False orders below True.
    if (ta == Type::Boolean && tb == Type::Boolean) return sign(int(a.boolean()), int(b.boolean()));
    if (ta == Type::DateTime && tb == Type::DateTime)
        return sign(a.dateTime().msecs, b.dateTime().msecs);
    // A date against a number compares the date's serial day count with the number, in the same
    // units that date arithmetic uses.
    if (ta == Type::DateTime && b.isNumber()) return sign(toSerialDays(a.dateTime()), number(b));
    if (a.isNumber() && tb == Type::DateTime) return sign(number(a), toSerialDays(b.dateTime()));
    mismatch(op, a, b, position);
}

Value comparison(Op op, const Value& a, const Value& b, int position) {
    // '=' and '<>' test for Null exactly ("X = Null" is how a filter asks for an empty
    // field); whether Null is below or above something is unknown, so that gives Null, which a
    // condition takes as not met.
    if (a.isNull() || b.isNull()) {
        const bool both = a.isNull() && b.isNull();
        if (op == Op::Equal) return both;
        if (op == Op::NotEqual) return !both;
        return {};
    }
    // order raises the type error itself for pairs it cannot rank, such as a Boolean against a
    // number, even for '=' and '<>'.
    const int c = order(op, a, b, position);
    switch (op) {
    case Op::Equal:
        return c == 0;
    case Op::NotEqual:
        return c != 0;
    case Op::Less:
        return c < 0;
    case Op::Greater:
        return c > 0;
    case Op::LessEqual:
        return c <= 0;
    // Only GreaterEqual reaches this branch, because binary sends just the six relations here.
    default:
        return c >= 0;
    }
}

// and/or/xor: logical on Booleans (Null as "unknown"), bitwise on integers.
Value logical(Op op, const Value& a, const Value& b, int position) {
    const Type ta = a.type();
    const Type tb = b.type();
    // Bitwise on two integers: 6 and 3 gives 2, 6 or 3 gives 7, 6 xor 3 gives 5.
    if (ta == Type::Integer && tb == Type::Integer) {
        switch (op) {
        case Op::And:
            return a.integer() & b.integer();
        case Op::Or:
            return a.integer() | b.integer();
        default:
            return a.integer() ^ b.integer();
        }
    }
    const bool truthA = ta == Type::Boolean || ta == Type::Null;
    const bool truthB = tb == Type::Boolean || tb == Type::Null;
    if (truthA && truthB) {
        if (ta == Type::Boolean && tb == Type::Boolean) {
            switch (op) {
            case Op::And:
                return a.boolean() && b.boolean();
            case Op::Or:
                return a.boolean() || b.boolean();
            default:
                // Xor of two Booleans is their inequality.
                return a.boolean() != b.boolean();
            }
        }
        // Three-valued logic: a known False decides and, and a known True decides or, whatever the
        // other side is. So False and Null is False and True or Null is True, while True and Null,
        // False or Null and any xor with Null give Null.
        if (op == Op::And &&
            ((ta == Type::Boolean && !a.boolean()) || (tb == Type::Boolean && !b.boolean())))
            return false;
        if (op == Op::Or &&
            ((ta == Type::Boolean && a.boolean()) || (tb == Type::Boolean && b.boolean())))
            return true;
        return {};
    }
    // Null against an integer gives Null rather than a type error; any other mix, such as a
    // Boolean with an integer, is a mismatch.
    if ((ta == Type::Null && tb == Type::Integer) || (ta == Type::Integer && tb == Type::Null))
        return {};
    mismatch(op, a, b, position);
}

} // namespace

// Add and unary Plus share '+', Subtract and Negate share '-', so a message shows what the user
// typed whichever node holds the operator.
QString opText(Op op) {
    switch (op) {
    case Op::Add:
    case Op::Plus:
        return QStringLiteral("+");
    case Op::Subtract:
    case Op::Negate:
        return QStringLiteral("-");
    case Op::Multiply:
        return QStringLiteral("*");
    case Op::Divide:
        return QStringLiteral("/");
    case Op::IntDivide:
        return QStringLiteral("div");
    case Op::Modulo:
        return QStringLiteral("mod");
    case Op::And:
        return QStringLiteral("and");
    case Op::Or:
        return QStringLiteral("or");
    case Op::Xor:
        return QStringLiteral("xor");
    case Op::Equal:
        return QStringLiteral("=");
    case Op::NotEqual:
        return QStringLiteral("<>");
    case Op::Less:
        return QStringLiteral("<");
    case Op::Greater:
        return QStringLiteral(">");
    case Op::LessEqual:
        return QStringLiteral("<=");
    case Op::GreaterEqual:
        return QStringLiteral(">=");
    case Op::Not:
        return QStringLiteral("not");
    }
    // Reached only by a value outside the enum's named members.
    return {};
}

// Dispatches by operator family; the logical and comparison branches deal with Null themselves.
Value binary(Op op, const Value& a, const Value& b, int position) {
    switch (op) {
    case Op::And:
    case Op::Or:
    case Op::Xor:
        return logical(op, a, b, position);
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::Greater:
    case Op::LessEqual:
    case Op::GreaterEqual:
        return comparison(op, a, b, position);
    default:
        // Null in arithmetic gives Null, whatever the other operand; whoever needs a number
        // from the result then fails to convert it.
        if (a.isNull() || b.isNull()) return {};
        return arithmetic(op, a, b, position);
    }
}

// Null gives Null for every unary operator.
Value unary(Op op, const Value& a, int position) {
    switch (a.type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        // Not on an integer is the bitwise complement: not 0 is -1 and not 5 is -6.
        if (op == Op::Not) return ~a.integer();
        if (op == Op::Negate) {
            // The minimum qint64 has no positive integer counterpart, so its negation goes on as a
            // real.
            if (a.integer() == std::numeric_limits<qint64>::min()) return -double(a.integer());
            return -a.integer();
        }
        // Plus returns the integer unchanged.
        return a;
    case Type::Real:
        // Not on a Real is not handled and falls through to the mismatch.
        if (op == Op::Negate) return -a.real();
        if (op == Op::Plus) return a;
        break;
    case Type::Boolean:
        if (op == Op::Not) return !a.boolean();
        break;
    default:
        break;
    }
    // Texts, dates, Not on a Real and a sign on a Boolean all end here as type errors.
    mismatch(op, a, position);
}

bool shortCircuits(Op op, const Value& left) {
    // Only a Boolean left operand can decide alone. With a Null on the left the right side can
    // still make the result False or True, and with an integer on the left the operator works
    // bitwise, so neither of them short-circuits.
    if (left.type() != Type::Boolean) return false;
    return op == Op::And ? !left.boolean() : (op == Op::Or && left.boolean());
}

} // namespace script::detail

#pragma once
// One value of the expression language: Null, Boolean, integer, real, string or date-time.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <variant>

namespace script {

// A date-time as the number of milliseconds since 30.12.1899 00:00, the day the serial day
// numbers of dates count from. It has no time zone: the databases keep plain local dates.
struct DateTime {
    qint64 msecs = 0;
    friend bool operator==(DateTime, DateTime) = default;
};

class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, DateTime };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int i) : data_(qint64(i)) {}
    Value(qint64 i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(const QString& s) : data_(s) {}
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
    Value(DateTime dt) : data_(dt) {}
    Value(const QDateTime& dt);
    Value(QDate d);

    // Null QVariant = Null; bool, integers, double, QString, QDate and QDateTime map to their own
    // kind; a QByteArray becomes a string read as UTF-8; any other type becomes Null.
    static Value fromVariant(const QVariant& v);
    // The reverse: Null = null QVariant, integers as qlonglong, dates as QDateTime.
    QVariant toVariant() const;

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }

    // Unchecked access: the caller has looked at type() first.
    bool boolean() const { return std::get<bool>(data_); }
    qint64 integer() const { return std::get<qint64>(data_); }
    double real() const { return std::get<double>(data_); }
    const QString& string() const { return std::get<QString>(data_); }
    DateTime dateTime() const { return std::get<DateTime>(data_); }

    // Exact equality of kind and value (Null equals Null); for tests and caches, not the
    // language's '=' operator.
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::monostate, bool, qint64, double, QString, DateTime> data_;
};

// The name of a kind in messages: "ціле число", "рядок", ...
QString typeName(Value::Type type);

// Date-time conversions. Serial days are whole days since 30.12.1899 plus the fraction of the day.
QDateTime toQDateTime(DateTime dt);
DateTime fromQDateTime(const QDateTime& dt);
double toSerialDays(DateTime dt);
// False when the serial number lies outside the years 1 to 9999.
bool fromSerialDays(double days, DateTime& out);

// For test failure messages: the kind and the value.
QString debugText(const Value& v);

} // namespace script

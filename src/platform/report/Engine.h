#pragma once
// Prepares a report: fills a template from a data provider into finished pages.
//
// Expressions are the language of platform/script; within a text object every [ ... ] part is
// one expression. Besides the engine's functions and constants they may name:
//   - a field: frxCost."Cust_Name" (quotes allow any field name), frxCost.Cust_Name, and the
//     same in angle brackets, <frxCost."Cust_Name">, as report writers are used to; it reads
//     its dataset's current row: the first one until the dataset's data band runs, the last one
//     once the band has finished;
//   - a variable: FirmName, <FirmName>; the program's variables, then the template's;
//   - Page (the page number from 1), TotalPages, Line (the row number in its data band, from
//     1), Date, Time, Now;
//   - an aggregate over the rows of a data band: SUM(expr, Band), AVG(expr, Band),
//     MIN(expr, Band), MAX(expr, Band), COUNT(Band). Without the band, a data or group footer
//     takes its own data band. The rows count since the band holding the aggregate last
//     printed: per run of the data band in its data footer, per group in a group footer,
//     over the whole report in the summary, per page in the page footer.
// Display formats are described in TemplateFormat.md.

#include "Data.h"
#include "Prepared.h"
#include "Template.h"

#include "platform/script/Engine.h"
#include "platform/script/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace report {

// A report that cannot be prepared: an expression that does not compile or fails, naming the
// object (or band) and the expression.
class ReportError : public std::exception {
public:
    ReportError(const QString& objectName, const QString& expression, const QString& cause);
    const QString& objectName() const { return objectName_; }
    const QString& expression() const { return expression_; }
    const QString& cause() const { return cause_; }
    // The full message for the user, in Ukrainian.
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString objectName_, expression_, cause_, message_;
    QByteArray utf8_;
};

// The program's report variables, by name (any letter case; a second set replaces the first).
class Variables {
public:
    void set(const QString& name, const script::Value& value);
    std::optional<script::Value> value(const QString& name) const;
    bool contains(const QString& name) const { return value(name).has_value(); }
    const std::vector<std::pair<QString, script::Value>>& items() const { return items_; }

private:
    std::vector<std::pair<QString, script::Value>> items_;
};

struct PrepareOptions {
    // The moment Date, Time and Now give (pinned by tests); invalid: the moment preparing starts.
    QDateTime now;
};

// Prepares the template's pages (text is measured with the font database, so a QGuiApplication
// must exist). The caller makes the script engine with every function the
// report may call (the program registers its report functions into it); the engine adds
// nothing to it. Missing datasets and pictures do not stop the report: each adds a message (in
// Ukrainian) to messages when it is given, and its band or picture prints empty. Raises
// ReportError when an expression fails.
PreparedReport prepare(const Template& tmpl, DataProvider& data, const script::Engine& engine,
                       const Variables& variables = {}, QStringList* messages = nullptr,
                       const PrepareOptions& options = {});

// How a value prints with a display format (an empty format: the value's general text).
QString formatValue(const script::Value& value, const QString& displayFormat);

} // namespace report

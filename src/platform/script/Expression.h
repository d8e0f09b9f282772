#pragma once
// A compiled expression: parsed once, evaluated as often as needed.

#include "Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace script {

// The two grammars. Pascal: the precedence of the report script, where "a = 1 and b = 2" needs
// brackets. Filter: the precedence of dataset filters, where comparisons bind before not, and,
// or/xor, names may be written in [brackets], and a bare name is always a field, never a
// function without arguments.
enum class Syntax { Pascal, Filter };

// Gives the value of a name that is neither a constant nor a function (a field, a report
// variable), as written in the text; names compare case-insensitively, so the resolver should
// too. std::nullopt means the name is unknown.
using Resolver = std::function<std::optional<Value>(const QString& name)>;

namespace detail {
struct Compiled;
}

class Expression {
public:
    // An empty expression evaluates to Null.
    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    // Evaluates; raises script::Error on a run-time error (division by zero, a type that does
    // not fit, an unknown name, a function's own error).
    Value evaluate(const Resolver& names = {}) const;

    // Evaluates as a condition: True passes, False and Null do not; any other kind of result
    // raises script::Error.
    bool matches(const Resolver& names = {}) const;

    const QString& text() const;
    Syntax syntax() const;
    // The names left to the resolver, each once, in the order of their first appearance.
    const QStringList& names() const;

private:
    friend class Engine;
    explicit Expression(std::shared_ptr<const detail::Compiled> compiled);
    std::shared_ptr<const detail::Compiled> compiled_;
};

} // namespace script

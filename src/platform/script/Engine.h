#pragma once
// The expression language's engine: the functions and constants a text may use, compiling,
// and the Evaluate service of report scripts and the calculation. An engine offers the standard
// functions only; whoever makes it adds the further function sets it may use, so that what a
// text can reach is decided where the engine is made and nowhere else.

#include "Expression.h"
#include "Function.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace script {

namespace detail {
struct FunctionEntry;
}

class Engine {
public:
    // An engine with the constants True, False, nil and Null and the standard functions.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Adds a function under the name its declaration gives; false (and nothing changes) when
    // the name is taken. A declaration that does not parse raises script::Error.
    bool registerFunction(const QString& declaration, const QString& category, Callable callable,
                          const QString& description = {});
    // Adds a constant; false when the name is taken.
    bool registerConstant(const QString& name, const Value& value);

    // The function of that name (any letter case), nullptr when there is none.
    const FunctionInfo* function(const QString& name) const;
    // Every function, in the order of registration.
    std::vector<const FunctionInfo*> functions() const;

    // Compiles a text; raises script::Error (kind Compile, with position) when it does not
    // compile.
    Expression compile(const QString& text, Syntax syntax = Syntax::Pascal) const;

    // The Evaluate service: the text as the right-hand side of "Result := ...", run, and its
    // value returned. A text that does not compile gives the compiler's message as a string
    // value instead; run-time errors raise script::Error. Compiled texts are kept, so
    // evaluating the same formula again costs only the run.
    Value evaluate(const QString& text, const Resolver& names = {}) const;

private:
    QHash<QString, Value> constants_;
    QHash<QString, std::shared_ptr<const detail::FunctionEntry>> functions_;
    std::vector<std::shared_ptr<const detail::FunctionEntry>> order_;
    mutable QHash<QString, Expression> cache_;
};

// Registers the standard functions of the language into an engine (the Engine constructor
// does it; a separate call for engines of tests that want them alone).
void registerStandardFunctions(Engine& engine);

} // namespace script

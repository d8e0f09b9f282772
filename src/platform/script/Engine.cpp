/*
 * Holds the constants and functions an expression text may use, keyed by upper-cased name, and
 * compiles and evaluates texts against them. functions_ and order_ share each entry through
 * shared_ptr: one gives lookup by name, the other the registration order. Compiled texts are
 * cached by their text alone. Compiling reads the current symbols, so every registration clears
 * the cache to keep a text compiled earlier from outliving a change of names.
 */
#include "Engine.h"

#include "Error.h"
#include "Parser.h"

namespace script {

namespace {

// Enough for every formula of an estimate; beyond it the cache starts again.
constexpr qsizetype cacheLimit = 512;

} // namespace

// nil is the integer 0. The constants are registered before the standard functions.
Engine::Engine() {
    registerConstant(QStringLiteral("True"), true);
    registerConstant(QStringLiteral("False"), false);
    registerConstant(QStringLiteral("nil"), 0);
    registerConstant(QStringLiteral("Null"), Value());
    registerStandardFunctions(*this);
}

Engine::~Engine() = default;

// The declaration is parsed before anything else, so a text that does not parse throws and leaves
// the engine unchanged. Names are compared upper-cased: "Sum" and "SUM" collide.
bool Engine::registerFunction(const QString& declaration, const QString& category,
                              Callable callable, const QString& description) {
    auto entry = std::make_shared<detail::FunctionEntry>();
    entry->info = parseDeclaration(declaration);
    const QString key = entry->info.name.toUpper();
    if (functions_.contains(key)) return false;
    entry->info.category = category;
    if (!description.isEmpty()) entry->info.description = description;
    entry->callable = std::move(callable);
    // Only a function named IIF with exactly three parameters is flagged as conditional.
    entry->conditional = key == QLatin1String("IIF") && entry->info.parameters.size() == 3;
    functions_.insert(key, entry);
    order_.push_back(entry);
    cache_.clear();
    return true;
}

bool Engine::registerConstant(const QString& name, const Value& value) {
    const QString key = name.toUpper();
    if (constants_.contains(key)) return false;
    constants_.insert(key, value);
    cache_.clear();
    return true;
}

const FunctionInfo* Engine::function(const QString& name) const {
    const auto fn = functions_.value(name.toUpper());
    return fn ? &fn->info : nullptr;
}

std::vector<const FunctionInfo*> Engine::functions() const {
    std::vector<const FunctionInfo*> out;
    out.reserve(order_.size());
    for (const auto& fn : order_)
        out.push_back(&fn->info);
    return out;
}

Expression Engine::compile(const QString& text, Syntax syntax) const {
    const detail::Symbols symbols{constants_, functions_};
    return Expression(detail::compile(text, syntax, symbols));
}

// When a text is not cached, it is compiled and then stored; the stored copy is what later calls
// reuse.
Value Engine::evaluate(const QString& text, const Resolver& names) const {
    // A copy, not a reference into the cache: the run may evaluate further texts (the report
    // function Evaluate) and so change the cache under it.
    Expression compiled;
    if (const auto it = cache_.constFind(text); it != cache_.cend()) {
        compiled = *it;
    } else {
        try {
            compiled = compile(text);
        } catch (const Error& e) {
            // A text that fails to compile is not cached, so each call compiles it again and
            // returns the message as a string value.
            return e.message();
        }
        // When the cache is full it is emptied entirely: the 513th new text starts a fresh cache
        // of one.
        if (cache_.size() >= cacheLimit) cache_.clear();
        cache_.insert(text, compiled);
    }
    // Run-time errors propagate to the caller as script::Error.
    return compiled.evaluate(names);
}

} // namespace script

#pragma once
// Compiles an expression text into its tree (internal).

#include "Tree.h"

#include <QHash>

namespace script::detail {

// What a text can name besides the resolver's names; keys are upper-case.
struct Symbols {
    const QHash<QString, Value>& constants;
    const QHash<QString, std::shared_ptr<const FunctionEntry>>& functions;
};

// Raises script::Error (kind Compile) with the position of the fault.
std::shared_ptr<Compiled> compile(const QString& text, Syntax syntax, const Symbols& symbols);

} // namespace script::detail

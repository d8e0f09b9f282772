#pragma once
// The report-function library's table of functions, and the part of it that reads no dataset and
// runs no SQL: dates and sums in words, tolerant number reading, initials and Evaluate. That part
// may be offered to any engine; the rest needs the data module (printing/frxQirLib).

#include "platform/script/Engine.h"
#include "platform/script/Function.h"

#include <QString>

#include <optional>
#include <vector>

namespace common {

// The category the library's functions are listed under.
QString reportFunctionCategory();

// One function of the library: its declaration, as the designer lists it, and whether it reads
// or moves datasets or runs SQL.
struct ReportFunction {
    QString declaration;
    bool readsData = false;
};
// The nineteen functions, in the order they are registered.
const std::vector<ReportFunction>& reportFunctions();

// Registers the constants True, False, nil and Null where the engine has none of that name.
void registerReportConstants(script::Engine& engine);

// Registers the constants as registerReportConstants does, then the functions that read no data, in
// the library's order (a name already taken stays as it is). Evaluate runs its text in the same
// engine, so it reaches no more than the engine offers.
void registerPureReportFunctions(script::Engine& engine);

// Runs the function of that upper-case name when it is one that reads no data; std::nullopt for
// any other name. Arguments come converted to the declared types; Evaluate uses the engine.
std::optional<script::Value> callPureReportFunction(const QString& upperName,
                                                    script::Arguments arguments,
                                                    script::Engine& engine);

} // namespace common

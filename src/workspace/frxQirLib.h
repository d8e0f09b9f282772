#pragma once
// The report-function library: the program's own functions offered to report scripts and to the
// calculation's formulas, under the category "QIR функции".

#include "platform/script/Engine.h"

#include <QString>

class TfrxQirLib {
public:
    // Registers the library into a script engine: the constants (where not defined yet), then
    // the nineteen functions.
    explicit TfrxQirLib(script::Engine& AScript);

    // Adds the library to the registration modules, so that every engine created from now on
    // has it. Safe to call more than once.
    static void install();

    // The dispatcher of every function: the called name (upper case) and its arguments, already
    // converted to the declared parameter types.
    static script::Value CallMethod(const QString& MethodName, script::Arguments Params,
                                    script::Engine& AScript);

    static inline const QString kCategory = QStringLiteral("QIR функции");
    // The declarations, in the order they are registered.
    static const QStringList& declarations();
};

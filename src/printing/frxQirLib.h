#pragma once
// The report-function library: the program's own functions offered to report scripts, under the
// category "QIR функции". A report engine is given it explicitly; the functions that read no data
// come from common/ReportFunctions, which other engines may be given alone.

#include "common/ReportFunctions.h"
#include "platform/script/Engine.h"

#include <QString>
#include <QStringList>

class TfrxQirLib {
public:
    // Registers the whole library into a script engine: the constants (where not defined yet),
    // then the nineteen functions, those that reach datasets and SQL included.
    explicit TfrxQirLib(script::Engine& AScript);

    // The dispatcher of every function: the called name (upper case) and its arguments, already
    // converted to the declared parameter types.
    static script::Value CallMethod(const QString& MethodName, script::Arguments Params,
                                    script::Engine& AScript);

    static inline const QString kCategory = common::reportFunctionCategory();
    // The declarations, in the order they are registered.
    static const QStringList& declarations();
};

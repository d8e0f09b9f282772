/*
 * Binds the program's report functions to a script engine and answers their calls. The constructor
 * registers the report constants, then each declaration from common::reportFunctions(), each with
 * a closure that forwards the call to CallMethod under the upper-cased parsed name. CallMethod
 * first offers the name to the data-free functions in common. Only when none of them answers does
 * it match the dataset and SQL names, which reach the data module DM4 at call time, not when the
 * library is registered.
 */
#include "frxQirLib.h"

#include "data/module/TDM4.h"
#include "platform/script/Convert.h"
#include "platform/script/Error.h"

using script::Value;

namespace {

// A null DM4 becomes a runtime script error, so a report run without the data module fails inside
// the script instead of dereferencing null.
TDM4& dataModule() {
    if (!DM4)
        throw script::Error(script::Error::Kind::Runtime,
                            QStringLiteral("Дані програми недоступні"));
    return *DM4;
}

QString text(script::Arguments p, size_t i) {
    return script::toText(p[i]);
}

} // namespace

const QStringList& TfrxQirLib::declarations() {
    // Built once, on the first call, and kept afterwards, so every engine gets the same
    // declarations in the same order.
    static const QStringList list = [] {
        QStringList out;
        for (const common::ReportFunction& f : common::reportFunctions())
            out.append(f.declaration);
        return out;
    }();
    return list;
}

TfrxQirLib::TfrxQirLib(script::Engine& AScript) {
    common::registerReportConstants(AScript);
    script::Engine* engine = &AScript;
    for (const QString& declaration : declarations()) {
        // Upper-casing the parsed name lets a declaration written in any letter case reach its
        // upper-case branch in CallMethod.
        const QString name = script::parseDeclaration(declaration).name.toUpper();
        AScript.registerFunction(declaration, kCategory, [name, engine](script::Arguments p) {
            return CallMethod(name, p, *engine);
        });
    }
}

Value TfrxQirLib::CallMethod(const QString& MethodName, script::Arguments Params,
                             script::Engine& AScript) {
    const QString& m = MethodName;
    // A name answered here never reaches the data branches below.
    if (std::optional<Value> pure = common::callPureReportFunction(m, Params, AScript))
        return *pure;
    if (m == QLatin1String("LOCATEDATA"))
        return Value(
            dataModule().DataLocate(text(Params, 0), text(Params, 1), Params[2].toVariant()));
    if (m == QLatin1String("FILTERDATA"))
        return Value(dataModule().DataFilter(text(Params, 0), text(Params, 1)));
    if (m == QLatin1String("QUERYSQL")) return Value(dataModule().OpenSQL(text(Params, 0)));
    if (m == QLatin1String("RECORDCOUNT"))
        return Value(qint64(dataModule().DataRecordCount(text(Params, 0))));
    const char* navigation[] = {"DATANEXT", "DATAPRIOR", "DATAEOF",
                                "DATABOF",  "DATAFIRST", "DATALAST"};
    // The code passed to DataNavigate is the name's 1-based position in the array: "DATANEXT"
    // gives 1, "DATAEOF" 3, "DATALAST" 6.
    for (int op = 1; op <= 6; ++op)
        if (m == QLatin1String(navigation[op - 1]))
            return Value::fromVariant(dataModule().DataNavigate(text(Params, 0), op));
    if (m == QLatin1String("GETVALUE"))
        return Value::fromVariant(dataModule().DataGetValue(text(Params, 0), text(Params, 1)));
    if (m == QLatin1String("SETVALUE")) {
        dataModule().DataSetValue(text(Params, 0), text(Params, 1), Params[2].toVariant());
        return Value();
    }
    // An unmatched name gives an empty Value, not an error.
    return Value();
}

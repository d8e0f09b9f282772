/*
 * Lists the report-function library for the script engine and runs its pure part, the functions
 * that touch no dataset. reportFunctions is the one table: registerPureReportFunctions walks it
 * and skips rows flagged readsData. It binds each remaining declaration to a closure that
 * dispatches by upper-case name through callPureReportFunction into the routines of
 * QirFunctions.h. Constants are registered before the functions.
 */
#include "common/ReportFunctions.h"

#include "common/QirFunctions.h"
#include "platform/script/Convert.h"

#include <QDate>

#include <cmath>

namespace common {

namespace {

using script::Value;

QString text(script::Arguments p, size_t i) {
    return script::toText(p[i]);
}

// A date passed as the float it is in scripts: days since 30.12.1899, the fraction the time.
QDate dateOfSerial(double serial) {
    // The floor keeps a negative time of day on the day before. -0.25 gives 29.12.1899 and 2.5
    // gives 01.01.1900. 0 gives 30.12.1899, which DateToWords turns into the empty text.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
}

} // namespace

QString reportFunctionCategory() {
    return QStringLiteral("QIR функции");
}

const std::vector<ReportFunction>& reportFunctions() {
    // clang-format off
    static const std::vector<ReportFunction> list = {
        {QStringLiteral("Function DateWrite( e: Extended): String //Возвращает дату прописью"), false},
        {QStringLiteral("Function SumWrite( Summ: Extended; ShowCent: Boolean): String //Возвращает сумму прописью"), false},
        {QStringLiteral("Function LocateData( DataBaseName, FieldName, SeekedText: String): Boolean //Выполняет поиск строки в базе данных"), true},
        {QStringLiteral("Function TxtToInt( Text: String): Integer //Преобразует текст в целое число"), false},
        {QStringLiteral("Function TxtToFloat( Text: String; DefaultValue: Extended): Extended //Преобразует текст в число с плавающей запятой"), false},
        {QStringLiteral("Function FilterData( DataBaseName, FilterText: String): Boolean //Фильтр базы данных"), true},
        {QStringLiteral("Function QuerySQL( Text: String): Boolean //Выполнение SQL запроса для рабочих баз данных в DM4.QuerySQL"), true},
        {QStringLiteral("Function RecordCount( DataBaseName: String): Integer //Возвращает количество записей в базе данных"), true},
        {QStringLiteral("Function DataNext( DataBaseName: String): Boolean //Перемещение на следующую запись"), true},
        {QStringLiteral("Function DataPrior( DataBaseName: String): Boolean //Перемещение на предшествующую запись"), true},
        {QStringLiteral("Function DataEof( DataBaseName: String): Boolean //Признак перехода за последнюю запись"), true},
        {QStringLiteral("Function DataBof( DataBaseName: String): Boolean //Признак перехода за первую запись"), true},
        {QStringLiteral("Function DataFirst( DataBaseName: String): Boolean //Переход на первую запись"), true},
        {QStringLiteral("Function DataLast( DataBaseName: String): Boolean //Переход на последнюю запись"), true},
        {QStringLiteral("Function GetValue( DataBaseName, FieldName: String): Variant //Возвращает значение поля"), true},
        {QStringLiteral("Procedure SetValue( DataBaseName, FieldName: String; Value: Variant) //Присваивает значение поля"), true},
        {QStringLiteral("Function ShortFamily( Family: String): String //Возвращает инициалы и фамилию"), false},
        {QStringLiteral("Function FamilyShort( Family: String): String //Возвращает фамилию и инициалы"), false},
        {QStringLiteral("Function Evaluate( Name: String): Variant //Возвращает значение строки"), false},
    };
    // clang-format on
    return list;
}

void registerReportConstants(script::Engine& engine) {
    // Each only where the engine does not have it yet.
    engine.registerConstant(QStringLiteral("True"), Value(true));
    engine.registerConstant(QStringLiteral("False"), Value(false));
    // nil is registered as the integer 0, while Null is a default-constructed Value.
    engine.registerConstant(QStringLiteral("nil"), Value(qint64(0)));
    engine.registerConstant(QStringLiteral("Null"), Value());
}

void registerPureReportFunctions(script::Engine& engine) {
    registerReportConstants(engine);
    // The closures keep a pointer to this engine, so Evaluate runs in it. They must not be called
    // after the engine is gone.
    script::Engine* target = &engine;
    for (const ReportFunction& f : reportFunctions()) {
        if (f.readsData) continue;
        // The name comes from the declaration text itself, so each pure declaration's function
        // name must be one that callPureReportFunction tests.
        const QString name = script::parseDeclaration(f.declaration).name.toUpper();
        engine.registerFunction(f.declaration, reportFunctionCategory(),
                                [name, target](script::Arguments p) {
                                    // This is dereferenced without a check; a value is present
                                    // only because every pure row's name has a branch in
                                    // callPureReportFunction.
                                    return *callPureReportFunction(name, p, *target);
                                });
    }
}

std::optional<Value> callPureReportFunction(const QString& upperName, script::Arguments p,
                                            script::Engine& engine) {
    // Names are compared exactly, so the caller upper-cases them. ShortFamily puts the initials
    // first and FamilyShort puts the surname first.
    const QString& m = upperName;
    if (m == QLatin1String("DATEWRITE"))
        return Value(DateToWords(dateOfSerial(script::toDouble(p[0]))));
    if (m == QLatin1String("SUMWRITE"))
        return Value(SumToWords(script::toDouble(p[0]), script::toBoolean(p[1])));
    // The int result is widened to qint64 for the script Value.
    if (m == QLatin1String("TXTTOINT")) return Value(qint64(TxtToInt(text(p, 0))));
    // TXTTOFLOAT and SUMWRITE can raise ConversionError, the first for unreadable text and the
    // second for an amount outside 0 … 999 999 999,99. Neither error is caught here.
    if (m == QLatin1String("TXTTOFLOAT"))
        return Value(TxtToFloat(text(p, 0), script::toDouble(p[1])));
    if (m == QLatin1String("SHORTFAMILY")) return Value(ShortFamily(text(p, 0), false));
    if (m == QLatin1String("FAMILYSHORT")) return Value(ShortFamily(text(p, 0), true));
    if (m == QLatin1String("EVALUATE")) return engine.evaluate(text(p, 0));
    return std::nullopt;
}

} // namespace common

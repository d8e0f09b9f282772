/*
 * Exposes the program's helpers and data-module operations to script engines as nineteen declared
 * functions plus four constants. The constructor registers each declaration with a closure that
 * carries the upper-cased name into CallMethod. CallMethod picks the operation by comparing that
 * name and wraps the result in a script value. install hooks the constructor into engine
 * registration once per process. The data functions go through dataModule, so the global data
 * module must be set before a script calls them.
 */
#include "frxQirLib.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"

#include <cmath>
#include "platform/db/Error.h"
#include "platform/script/Convert.h"
#include "platform/script/Error.h"

#include <QDate>

using script::Value;

namespace {

// A null global becomes a script runtime error, so a script run without a loaded data module stops
// with a script error instead of dereferencing null.
TDM4& dataModule() {
    if (!DM4)
        throw script::Error(script::Error::Kind::Runtime, QStringLiteral("Дані програми недоступні"));
    return *DM4;
}

QString text(script::Arguments p, size_t i) { return script::toText(p[i]); }

// A date passed as the float it is in scripts: days since 30.12.1899, the fraction the time.
QDate dateOfSerial(double serial) {
    // std::floor, not truncation, picks the day, and the time fraction is dropped. A serial of
    // 2.75 gives two days after the base day, and -0.5 gives the day before it.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
}

} // namespace

// Built on the first call and kept for the process. The constructor parses each entry with
// script::parseDeclaration to get the name it registers.
const QStringList& TfrxQirLib::declarations() {
    static const QStringList list = {
        QStringLiteral("Function DateWrite( e: Extended): String //Возвращает дату прописью"),
        QStringLiteral("Function SumWrite( Summ: Extended; ShowCent: Boolean): String //Возвращает сумму прописью"),
        QStringLiteral("Function LocateData( DataBaseName, FieldName, SeekedText: String): Boolean //Выполняет поиск строки в базе данных"),
        QStringLiteral("Function TxtToInt( Text: String): Integer //Преобразует текст в целое число"),
        QStringLiteral("Function TxtToFloat( Text: String; DefaultValue: Extended): Extended //Преобразует текст в число с плавающей запятой"),
        QStringLiteral("Function FilterData( DataBaseName, FilterText: String): Boolean //Фильтр базы данных"),
        QStringLiteral("Function QuerySQL( Text: String): Boolean //Выполнение SQL запроса для рабочих баз данных в DM4.QuerySQL"),
        QStringLiteral("Function RecordCount( DataBaseName: String): Integer //Возвращает количество записей в базе данных"),
        QStringLiteral("Function DataNext( DataBaseName: String): Boolean //Перемещение на следующую запись"),
        QStringLiteral("Function DataPrior( DataBaseName: String): Boolean //Перемещение на предшествующую запись"),
        QStringLiteral("Function DataEof( DataBaseName: String): Boolean //Признак перехода за последнюю запись"),
        QStringLiteral("Function DataBof( DataBaseName: String): Boolean //Признак перехода за первую запись"),
        QStringLiteral("Function DataFirst( DataBaseName: String): Boolean //Переход на первую запись"),
        QStringLiteral("Function DataLast( DataBaseName: String): Boolean //Переход на последнюю запись"),
        QStringLiteral("Function GetValue( DataBaseName, FieldName: String): Variant //Возвращает значение поля"),
        QStringLiteral("Procedure SetValue( DataBaseName, FieldName: String; Value: Variant) //Присваивает значение поля"),
        QStringLiteral("Function ShortFamily( Family: String): String //Возвращает инициалы и фамилию"),
        QStringLiteral("Function FamilyShort( Family: String): String //Возвращает фамилию и инициалы"),
        QStringLiteral("Function Evaluate( Name: String): Variant //Возвращает значение строки"),
    };
    return list;
}

TfrxQirLib::TfrxQirLib(script::Engine& AScript) {
    // Each only where the engine does not have it yet.
    AScript.registerConstant(QStringLiteral("True"), Value(true));
    AScript.registerConstant(QStringLiteral("False"), Value(false));
    AScript.registerConstant(QStringLiteral("nil"), Value(qint64(0)));
    AScript.registerConstant(QStringLiteral("Null"), Value());
    script::Engine* engine = &AScript;
    for (const QString& declaration : declarations()) {
        // Upper-casing the parsed name makes it match the upper-case literals in CallMethod
        // whatever case the declaration uses, e.g. "DataEof" becomes "DATAEOF".
        const QString name = script::parseDeclaration(declaration).name.toUpper();
        // The closure keeps the engine's address so that Evaluate runs its text in the engine the
        // call came from.
        AScript.registerFunction(declaration, kCategory, [name, engine](script::Arguments p) {
            return CallMethod(name, p, *engine);
        });
    }
}

void TfrxQirLib::install() {
    // The static's initializer runs once per process, so repeated install calls add the module
    // only once. The temporary TfrxQirLib does all its work in its constructor and holds no state.
    static const bool installed = [] {
        script::Engine::addRegistrationModule([](script::Engine& e) { TfrxQirLib lib(e); });
        return true;
    }();
    (void)installed;
}

Value TfrxQirLib::CallMethod(const QString& MethodName, script::Arguments Params,
                             script::Engine& AScript) {
    const QString& m = MethodName;
    // Parameters are read by position in the declared order. A name that matches nothing falls
    // through to an empty Value at the end.
    if (m == QLatin1String("DATEWRITE"))
        return Value(common::DateToWords(dateOfSerial(script::toDouble(Params[0]))));
    if (m == QLatin1String("SUMWRITE"))
        return Value(common::SumToWords(script::toDouble(Params[0]), script::toBoolean(Params[1])));
    if (m == QLatin1String("LOCATEDATA"))
        return Value(dataModule().DataLocate(text(Params, 0), text(Params, 1), Params[2].toVariant()));
    if (m == QLatin1String("TXTTOINT"))
        return Value(qint64(common::TxtToInt(text(Params, 0))));
    if (m == QLatin1String("TXTTOFLOAT"))
        return Value(common::TxtToFloat(text(Params, 0), script::toDouble(Params[1])));
    if (m == QLatin1String("FILTERDATA"))
        return Value(dataModule().DataFilter(text(Params, 0), text(Params, 1)));
    if (m == QLatin1String("QUERYSQL"))
        return Value(dataModule().OpenSQL(text(Params, 0)));
    if (m == QLatin1String("RECORDCOUNT"))
        return Value(qint64(dataModule().DataRecordCount(text(Params, 0))));
    const char* navigation[] = {"DATANEXT", "DATAPRIOR", "DATAEOF", "DATABOF", "DATAFIRST", "DATALAST"};
    // The position in the array, 1 to 6, is the code passed to DataNavigate. DATAEOF is third, so
    // it calls DataNavigate with 3, and reordering the array changes which operation each name
    // runs.
    for (int op = 1; op <= 6; ++op)
        if (m == QLatin1String(navigation[op - 1]))
            return Value::fromVariant(dataModule().DataNavigate(text(Params, 0), op));
    if (m == QLatin1String("GETVALUE"))
        return Value::fromVariant(dataModule().DataGetValue(text(Params, 0), text(Params, 1)));
    if (m == QLatin1String("SETVALUE")) {
        dataModule().DataSetValue(text(Params, 0), text(Params, 1), Params[2].toVariant());
        // SetValue is declared as a procedure, so it returns an empty Value.
        return Value();
    }
    if (m == QLatin1String("SHORTFAMILY"))
        return Value(common::ShortFamily(text(Params, 0), false));
    if (m == QLatin1String("FAMILYSHORT"))
        return Value(common::ShortFamily(text(Params, 0), true));
    if (m == QLatin1String("EVALUATE"))
        return AScript.evaluate(text(Params, 0));
    return Value();
}

/*
 * Tests declaration parsing and the function registry of the script engine. A parameterised table
 * checks the name, parameter kinds, procedure flag and result kind that a Pascal-style declaration
 * gives, and a second table checks the message and position of each refusal. The Registry fixture
 * registers SumWrite in SetUp and records its arguments in received, so later tests can see how
 * arguments were converted before the call. Further tests cover duplicate names, dates passed as
 * reals, procedures and result conversion, errors raised inside a function, an engine evaluating
 * inside itself, and per-engine function sets.
 */
#include "ScriptTestSupport.h"

#include "platform/sys/FloatText.h"

#include <vector>

using Kind = script::ParamType;
using script::Value;

namespace {

// One row of the declaration table: the text to parse and what parsing it must give.
struct DeclarationCase {
    const char* text;
    const char* name;
    std::vector<Kind> params;
    bool procedure;
    Kind result;
};

// Lets gtest name each parameterised case by its function name instead of printing the raw struct.
void PrintTo(const DeclarationCase& c, std::ostream* os) {
    *os << c.name;
}

class Declarations : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(Declarations, GiveNameParametersAndResult) {
    const DeclarationCase& c = GetParam();
    const script::FunctionInfo info = script::parseDeclaration(QString::fromUtf8(c.text));
    EXPECT_EQ(info.name, QString::fromUtf8(c.name));
    std::vector<Kind> types;
    for (const script::Parameter& p : info.parameters)
        types.push_back(p.type);
    EXPECT_EQ(types, c.params);
    EXPECT_EQ(info.procedure, c.procedure);
    EXPECT_EQ(info.resultType, c.result);
    // Every row expects the description to equal the name, including the rows whose declaration
    // ends in a // comment.
    EXPECT_EQ(info.description, info.name);
}

// Declared type names map onto the engine's few kinds: Extended and Double become Real, Int64 and
// Cardinal become Integer, TDateTime and TDate become DateTime, Char becomes String, and Pointer
// becomes Variant. A comma list shares one type, const and var are skipped, empty or missing
// parentheses mean no parameters, and a procedure carries Variant as its result kind.
const DeclarationCase declarations[] = {
    {"function SumWrite(Summ: Extended; ShowCent: Boolean): String",
     "SumWrite",
     {Kind::Real, Kind::Boolean},
     false,
     Kind::String},
    {"Function DateWrite( e: Extended): String //Возвращает дату прописью",
     "DateWrite",
     {Kind::Real},
     false,
     Kind::String},
    {"Function LocateData( DataBaseName, FieldName, SeekedText: String): Boolean //Выполняет "
     "поиск строки в базе данных",
     "LocateData",
     {Kind::String, Kind::String, Kind::String},
     false,
     Kind::Boolean},
    {"Procedure SetValue( DataBaseName, FieldName: String; Value: Variant) //Присваивает "
     "значение поля",
     "SetValue",
     {Kind::String, Kind::String, Kind::Variant},
     true,
     Kind::Variant},
    {"function Now: TDateTime", "Now", {}, false, Kind::DateTime},
    {"function F(): Int64;", "F", {}, false, Kind::Integer},
    {"function Mix(const A: Integer; var B, C: Double; D: TDate; E: Char; F: Pointer): Cardinal",
     "Mix",
     {Kind::Integer, Kind::Real, Kind::Real, Kind::DateTime, Kind::String, Kind::Variant},
     false,
     Kind::Integer},
};

INSTANTIATE_TEST_SUITE_P(Table, Declarations, ::testing::ValuesIn(declarations));

TEST(Declarations, ThatDoNotReadAreRefusedWithThePlace) {
    // Positions count from 1 and point at the token that fails. In 'function F(A Integer)',
    // position 14 is where Integer stands instead of ':'. A missing result type points one past
    // the end, at 23 for a 22-character text.
    const std::pair<const char*, const char*> bad[] = {
        {"function F(A: Foo): Integer", "Помилка в позиції 15: Невідомий тип: Foo"},
        {"function F(A: Integer)", "Помилка в позиції 23: Очікується тип результату"},
        {"procedure P: Integer", "Помилка в позиції 12: Процедура не має типу результату"},
        {"F(A: Integer): Integer", "Помилка в позиції 1: Очікується function або procedure"},
        {"function (A: Integer): Integer", "Помилка в позиції 10: Очікується назва функції"},
        {"function F(A Integer): Integer", "Помилка в позиції 14: Очікується ':'"},
        {"function F: Integer; extra", "Помилка в позиції 22: Зайвий текст після оголошення"},
    };
    for (const auto& [text, message] : bad) {
        try {
            script::parseDeclaration(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const script::Error& e) {
            // Each refusal must carry the Declaration kind as well as the right message.
            EXPECT_EQ(e.kind(), script::Error::Kind::Declaration);
            EXPECT_EQ(e.message(), QString::fromUtf8(message)) << text;
        }
    }
}

class Registry : public ScriptTest {
protected:
    // The arguments of the last SumWrite call, exactly as the function received them.
    std::vector<Value> received;

    void SetUp() override {
        // Stands in for a report function: records what it is given.
        ASSERT_TRUE(engine.registerFunction(
            QStringLiteral("function SumWrite(Summ: Extended; ShowCent: Boolean): String"),
            QStringLiteral("QIR функции"), [this](script::Arguments args) -> Value {
                // Copied here so the test can check the converted values after eval returns.
                received.assign(args.begin(), args.end());
                // sys::floatToText writes the pinned decimal comma, so 1234.5 becomes '1234,5'.
                return QStringLiteral("%1 грн%2")
                    .arg(sys::floatToText(args[0].real()),
                         args[1].boolean() ? QStringLiteral(" 00 коп") : QString());
            }));
    }
};

TEST_F(Registry, ArgumentsArriveConvertedToTheDeclaredTypes) {
    // The lowercase name still finds SumWrite. The text '1234,5' is read with the pinned decimal
    // comma into 1234.5, and 1 becomes true.
    EXPECT_EQ(eval(QStringLiteral("sumwrite('1234,5', 1)")), Value("1234,5 грн 00 коп"));
    EXPECT_EQ(received, (std::vector<Value>{1234.5, true}));
    // 7 arrives as the real 7.0 and the text 'false' arrives as false, so no kopeck part is added.
    EXPECT_EQ(eval(QStringLiteral("SumWrite(7, 'false')")), Value("7 грн"));
    EXPECT_EQ(received, (std::vector<Value>{7.0, false}));
    // A text that is not a number fails conversion, and the message names both the parameter and
    // the function.
    EXPECT_EQ(errorOf(QStringLiteral("SumWrite('сто', True)")),
              QStringLiteral("Неможливо перетворити рядок 'сто' на число (параметр Summ функції "
                             "SumWrite)"));
    // A wrong argument count is reported at position 1, where the call starts.
    EXPECT_EQ(errorOf(QStringLiteral("SumWrite(1)")),
              QStringLiteral("Помилка в позиції 1: Неправильна кількість аргументів функції "
                             "SumWrite: очікується 2, задано 1"));
}

TEST_F(Registry, TheFirstRegistrationOfANameStays) {
    // Registration ignores case, so SUMWRITE clashes with SumWrite. A standard function such as
    // Round cannot be replaced either.
    EXPECT_FALSE(engine.registerFunction(QStringLiteral("function SUMWRITE(A: Integer): Integer"),
                                         {}, [](script::Arguments) { return Value(0); }));
    EXPECT_FALSE(engine.registerFunction(QStringLiteral("function Round(X: Extended): Extended"),
                                         {}, [](script::Arguments) { return Value(0); }));
    // Constants follow the same rule, so True keeps its standard value.
    EXPECT_FALSE(engine.registerConstant(QStringLiteral("true"), false));
    EXPECT_EQ(eval(QStringLiteral("True")), Value(true));
    EXPECT_EQ(engine.function(QStringLiteral("sumWrite"))->parameters.size(), 2u);
    EXPECT_EQ(engine.function(QStringLiteral("SumWrite"))->category, QStringLiteral("QIR функции"));
    // The function registered in SetUp comes last in functions().
    EXPECT_EQ(engine.functions().back()->name, QStringLiteral("SumWrite"));
    EXPECT_EQ(engine.function(QStringLiteral("NoSuch")), nullptr);
    // A declaration that does not parse throws from registerFunction instead of returning false.
    EXPECT_THROW(engine.registerFunction(QStringLiteral("function Bad(: Integer"), {},
                                         [](script::Arguments) { return Value(); }),
                 script::Error);
}

TEST_F(Registry, ADateGivenForAFloatIsItsSerialDayNumber) {
    ASSERT_TRUE(engine.registerFunction(
        QStringLiteral("Function DateWrite( e: Extended): String //Возвращает дату прописью"), {},
        [](script::Arguments a) -> Value {
            script::DateTime dt;
            // The date 5 March 2008 passed for an Extended arrives as its serial day number, and
            // fromSerialDays turns it back into a date.
            EXPECT_TRUE(script::fromSerialDays(a[0].real(), dt));
            return script::toQDateTime(dt).date().toString(QStringLiteral("d.M.yyyy"));
        }));
    EXPECT_EQ(eval(QStringLiteral("DateWrite(D)"), rowResolver({{"D", QDate(2008, 3, 5)}})),
              Value("5.3.2008"));
}

TEST_F(Registry, ProceduresGiveNullAndResultsAreConvertedToTheDeclaredType) {
    int calls = 0;
    engine.registerFunction(QStringLiteral("procedure Touch(Value: Variant)"), {},
                            [&calls](script::Arguments) {
                                ++calls;
                                // The 5 that a procedure returns is dropped, so Touch(Null)
                                // evaluates to Null.
                                return Value(5);
                            });
    engine.registerFunction(
        QStringLiteral("function Half(Text: String): Integer"), {},
        [](script::Arguments a) -> Value { return a[0].string().toDouble() / 2; });
    EXPECT_EQ(eval(QStringLiteral("Touch(Null)")), Value());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(eval(QStringLiteral("Half('5')")), Value(qint64(2))); // 2.5 to even
    // 7 / 2 = 3.5 rounds to 4 and 2.5 rounds to 2, so halves go to the even integer when converted
    // to the declared Integer.
    EXPECT_EQ(eval(QStringLiteral("Half('7')")), Value(qint64(4)));
}

TEST_F(Registry, AFunctionsOwnErrorPointsAtItsCall) {
    engine.registerFunction(QStringLiteral("function Check(X: Integer): Integer"), {},
                            [](script::Arguments a) -> Value {
                                if (a[0].integer() < 0)
                                    script::fail(QStringLiteral("Від'ємне значення"));
                                return a[0];
                            });
    try {
        eval(QStringLiteral("1 + Check(-1)"));
        FAIL() << "no error";
    } catch (const script::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Від'ємне значення"));
        // Check starts at position 5 in '1 + Check(-1)'.
        EXPECT_EQ(e.position(), 5);
    }
}

// The report function Evaluate runs a text with the engine that is running it.
TEST_F(Registry, EvaluateMayRunInsideAnEvaluation) {
    // Evaluate calls back into the same engine while that engine is still evaluating the outer
    // text.
    engine.registerFunction(QStringLiteral("function Evaluate(Name: String): Variant"), {},
                            [this](script::Arguments a) { return engine.evaluate(a[0].string()); });
    // For i = 3 the outer text builds the inner text '3 + 3', whose 6 plus 0 gives 2 * i. Each i
    // makes a different text, so each one is compiled anew.
    for (int i = 0; i < 600; ++i) // past the cache's limit, so it is cleared under a running text
        EXPECT_EQ(engine.evaluate(QStringLiteral("Evaluate('%1 + ' + IntToStr(%1)) + 0").arg(i)),
                  Value(qint64(2 * i)));
    // An error in the inner text comes back as a text value holding the message, not as a thrown
    // error. Position 4 is one past the end of '2 *'.
    EXPECT_EQ(engine.evaluate(QStringLiteral("Evaluate('2 *')")),
              Value("Помилка в позиції 4: Очікується вираз, а знайдено кінець тексту"));
}

// What a text may call is decided where its engine is made: a function given to one engine is
// offered by no other, and a new engine has the standard functions only.
TEST(FunctionSets, AFunctionGivenToOneEngineIsOfferedByNoOther) {
    script::Engine given;
    given.registerFunction(QStringLiteral("function Extra: Integer"), {},
                           [](script::Arguments) { return Value(qint64(1)); });
    const script::Engine plain;
    EXPECT_EQ(given.evaluate(QStringLiteral("Extra + 1")), Value(qint64(2)));
    // Extra is registered only with the engine named given, so the engine named plain neither
    // lists it nor evaluates it.
    EXPECT_EQ(plain.function(QStringLiteral("Extra")), nullptr);
    EXPECT_THROW(plain.evaluate(QStringLiteral("Extra")), script::Error);
    // Round(2.5) gives 2 and Sqrt(16) gives 4, so the sum is the real 6.0.
    EXPECT_EQ(plain.evaluate(QStringLiteral("Round(2.5) + Sqrt(16)")), Value(6.0));
}

} // namespace

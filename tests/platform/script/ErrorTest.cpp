#include "ScriptTestSupport.h"

using script::Value;

namespace {

// Pairs a source text with the whole message expected for it, both in UTF-8.
struct Case {
    const char* text;
    const char* message;
};

// Lets googletest name a failing parameter by its source text instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.text;
}

class Errors : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Errors, NameTheirCause) {
    const Case& c = GetParam();
    EXPECT_EQ(errorOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.message)) << c.text;
}

// Positions count from 1, and the end of the text is one past its last character: "1 +" has 3
// characters, so the end is 4. Errors in a number report where the number starts, as with "12abc"
// at 1. In "A = 1 and B = 2" the second '=' is at 13. Each function call reports the position of
// its name.
const Case compileErrors[] = {
    {"", "Помилка в позиції 1: Очікується вираз, а знайдено кінець тексту"},
    {"1 +", "Помилка в позиції 4: Очікується вираз, а знайдено кінець тексту"},
    {"(1 + 2", "Помилка в позиції 7: Очікується ')', а знайдено кінець тексту"},
    {"1 2", "Помилка в позиції 3: Очікується кінець виразу, а знайдено '2'"},
    {"2 * )", "Помилка в позиції 5: Очікується вираз, а знайдено ')'"},
    {"'abc", "Помилка в позиції 1: Незакритий рядок"},
    {"1 ? 2", "Помилка в позиції 3: Недопустимий символ '?'"},
    {"{ 1", "Помилка в позиції 1: Незакритий коментар"},
    {"1e+", "Помилка в позиції 1: Неправильне число"},
    {"12abc", "Помилка в позиції 1: Неправильне число"},
    {"1e999", "Помилка в позиції 1: Число поза допустимими межами"},
    {"'a' + #70000", "Помилка в позиції 7: Неправильний код символу"},
    {"Foo(1)", "Помилка в позиції 1: Невідома функція: Foo"},
    {"Copy('a', 1)",
     "Помилка в позиції 1: Неправильна кількість аргументів функції Copy: очікується 3, задано 2"},
    {"Copy", "Помилка в позиції 1: Неправильна кількість аргументів функції Copy: очікується 3, "
             "задано 0"},
    {"1 = 1 = 1", "Помилка в позиції 7: Два порівняння підряд: візьміть кожне в дужки"},
    // Pascal precedence: "and" binds before "=", so a filter-like condition needs brackets.
    {"A = 1 and B = 2", "Помилка в позиції 13: Два порівняння підряд: візьміть кожне в дужки"},
    {"1 +\n  * 2", "Помилка в рядку 2, позиції 3: Очікується вираз, а знайдено '*'"},
    {"a.", "Помилка в позиції 3: Очікується назва, а знайдено кінець тексту"},
    {"[Name] = 1", "Помилка в позиції 1: Недопустимий символ '['"},
};

INSTANTIATE_TEST_SUITE_P(Compile, Errors, ::testing::ValuesIn(compileErrors));

// Text operands are converted to numbers and fail with the text quoted. '+' with a text and a
// Boolean names both types instead. Function errors name the parameter, and the value in the Power
// message uses the pinned comma with 15 significant digits.
const Case runErrors[] = {
    {"1 / 0", "Ділення на нуль"},
    {"1.5 / (2 - 2.0)", "Ділення на нуль"},
    {"1 div 0", "Ділення на нуль"},
    {"5 mod 0", "Ділення на нуль"},
    {"(-9223372036854775807 - 1) div -1", "Переповнення цілого числа"},
    {"1e308 * 10", "Переповнення при обчисленні"},
    {"'a' + 1", "Неможливо перетворити рядок 'a' на число"},
    {"3 * '20%'", "Неможливо перетворити рядок '20%' на число"},
    {"'x' < 2", "Неможливо перетворити рядок 'x' на число"},
    {"'a' + True", "Несумісні типи для операції '+': рядок і логічне значення"},
    {"'a' - 'b'", "Неможливо перетворити рядок 'a' на число"},
    {"True + 1", "Несумісні типи для операції '+': логічне значення і ціле число"},
    {"2.5 div 2", "Несумісні типи для операції 'div': дійсне число і ціле число"},
    {"1 and True", "Несумісні типи для операції 'and': ціле число і логічне значення"},
    {"-'a'", "Несумісний тип для операції '-': рядок"},
    {"not 1.5", "Несумісний тип для операції 'not': дійсне число"},
    {"X + 1", "Невідома назва: X"},
    {"Sqrt(-1)", "Недопустимий аргумент функції Sqrt: -1"},
    {"Ln(0)", "Недопустимий аргумент функції Ln: 0"},
    {"Exp(1000)", "Переповнення при обчисленні"},
    {"Power(-8, 1/3)", "Недопустимі аргументи функції Power: -8, 0,333333333333333"},
    {"Power(0, -1)", "Ділення на нуль"},
    {"Round(1e300)", "Значення поза межами цілого числа (функція Round)"},
    {"StrToFloat('abc')", "'abc' не є числом"},
    {"Sqrt('abc')", "Неможливо перетворити рядок 'abc' на число (параметр X функції Sqrt)"},
    {"Sqrt(Null)", "Неможливо перетворити Null на число (параметр X функції Sqrt)"},
    {"Length(Null)", "Неможливо перетворити Null на рядок (параметр S функції Length)"},
    {"IIF(Null, 1, 2)",
     "Неможливо перетворити Null на логічне значення (параметр Expr функції IIF)"},
    {"DateToStr('вчора')", "Неможливо перетворити рядок 'вчора' на дату (параметр D функції "
                           "DateToStr)"},
    {"DateToStr(1e7)", "Неможливо перетворити дійсне число 10000000 на дату (параметр D функції "
                       "DateToStr)"},
};

INSTANTIATE_TEST_SUITE_P(Run, Errors, ::testing::ValuesIn(runErrors));

// The text has 7 characters, so its end is position 8, and what() repeats the full message.
TEST_F(ScriptTest, ErrorsKnowTheirKindAndPlace) {
    try {
        engine.compile(QStringLiteral("1 + 2 +"));
        FAIL() << "no compile error";
    } catch (const script::Error& e) {
        EXPECT_EQ(e.kind(), script::Error::Kind::Compile);
        EXPECT_EQ(e.position(), 8);
        EXPECT_EQ(e.cause(), QStringLiteral("Очікується вираз, а знайдено кінець тексту"));
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
    // The run-time error keeps the position of the failing operator from compile time, even though
    // it is raised during evaluate.
    const script::Expression e = engine.compile(QStringLiteral("10 / (X - X)"));
    try {
        e.evaluate(rowResolver({{"X", 3}}));
        FAIL() << "no run-time error";
    } catch (const script::Error& err) {
        EXPECT_EQ(err.kind(), script::Error::Kind::Runtime);
        EXPECT_EQ(err.position(), 4); // the '/'
        EXPECT_EQ(err.message(), QStringLiteral("Ділення на нуль"));
    }
}

// Each of the three text shapes reaches depth 1000 in its own way: nested brackets, chained unary
// minus, or a left-leaning chain of additions. All three end in the same "too complex" cause.
TEST_F(ScriptTest, TextsTooDeepForTheStackAreRefused) {
    const QString complex = QStringLiteral("Вираз надто складний");
    EXPECT_TRUE(errorOf(QString(1000, QLatin1Char('(')) + QLatin1Char('1')).endsWith(complex));
    EXPECT_TRUE(errorOf(QString(1000, QLatin1Char('-')) + QLatin1Char('1')).endsWith(complex));
    EXPECT_TRUE(
        errorOf(QStringLiteral("1") + QStringLiteral("+1").repeated(1000)).endsWith(complex));
    // Ordinary long formulas stay well inside the limits.
    EXPECT_EQ(eval(QStringLiteral("1") + QStringLiteral("+1").repeated(300)), Value(qint64(301)));
}

// The Evaluate service: a value, or the compiler's message in place of one.
TEST_F(ScriptTest, EvaluateGivesTheValueOrTheCompilerMessage) {
    // The second call repeats the same text.
    EXPECT_EQ(engine.evaluate(QStringLiteral("1+0.05*2.5*Int(3.7)")), Value(1.375));
    EXPECT_EQ(engine.evaluate(QStringLiteral("1+0.05*2.5*Int(3.7)")), Value(1.375)); // cached
    // A compile error comes back as its message text, while a run-time error is still thrown.
    // Names given to Evaluate resolve regardless of case, as "N" finds "n".
    EXPECT_EQ(
        engine.evaluate(QStringLiteral("1 +")),
        Value(QStringLiteral("Помилка в позиції 4: Очікується вираз, а знайдено кінець тексту")));
    EXPECT_THROW(engine.evaluate(QStringLiteral("1 / 0")), script::Error);
    EXPECT_EQ(engine.evaluate(QStringLiteral("N * 2"), rowResolver({{"n", 4}})), Value(qint64(8)));
}

// What the calculation does with the result: numbers as they are, texts that read as numbers,
// and a conversion error for everything else, so a formula that does not compile stops it.
TEST_F(ScriptTest, ConvertingTheResultToANumberFailsForNullAndOtherTexts) {
    // Round(2.5) is 2 under round-half-to-even, and 2 times 1.5 gives 3.0.
    EXPECT_EQ(script::toDouble(engine.evaluate(QStringLiteral("Round(2.5) * 1.5"))), 3.0);
    EXPECT_EQ(script::toDouble(Value(QStringLiteral("2,5"))), 2.5);
    EXPECT_EQ(script::toDouble(Value(QStringLiteral(" 2.5 "))), 2.5);
    struct Bad {
        Value value;
        QString message;
    };
    // The message Evaluate returned for "1 +" is an ordinary text here, so it fails to convert.
    // The quoted text is cut short and ends with an ellipsis.
    const Bad bad[] = {
        {engine.evaluate(QStringLiteral("Null * 3")),
         QStringLiteral("Неможливо перетворити Null на число")},
        {Value(QStringLiteral("abc")),
         QStringLiteral("Неможливо перетворити рядок 'abc' на число")},
        {engine.evaluate(QStringLiteral("1 +")),
         QStringLiteral("Неможливо перетворити рядок 'Помилка в позиції 4: Очікується вираз, а…' "
                        "на число")},
        {Value(true), QStringLiteral("Неможливо перетворити логічне значення True на число")},
    };
    // ADD_FAILURE, not FAIL, so that one case that converts does not skip the remaining cases.
    for (const Bad& b : bad) {
        try {
            script::toDouble(b.value);
            ADD_FAILURE() << "converted " << script::debugText(b.value).toStdString();
        } catch (const script::Error& e) {
            EXPECT_EQ(e.message(), b.message);
        }
    }
}

} // namespace

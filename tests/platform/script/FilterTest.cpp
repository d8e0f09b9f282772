/*
 * Checks the filter syntax of the expression engine against three fixed estimate rows. Each filter
 * is compiled once and matched against every row through a resolver that ignores case, and the
 * test compares the list of ID_Cost keys that pass. The cases cover NULL tests, comparisons with
 * NULL fields, function calls, bracketed names and doubled quotes. They also cover the errors for
 * a condition that is not boolean, an unknown name, an empty bracketed name and two comparisons in
 * a row.
 */
#include "ScriptTestSupport.h"

#include <vector>

using script::Syntax;
using script::Value;

namespace {

class Filters : public ScriptTest {
protected:
    // A few estimate rows: in work (a last date, no finish date), finished, and new.
    const std::vector<QVariantMap> rows{
        {{"ID_Cost", 1},
         {"DateFinish", QVariant()},
         {"DateLast", QDate(2024, 3, 1)},
         {"Cost_Number", "15/ЗК"},
         {"Summ", 1500.5},
         {"Cost Name", "O'Neil"}},
        {{"ID_Cost", 2},
         {"DateFinish", QDate(2024, 4, 2)},
         {"DateLast", QDate(2024, 3, 20)},
         {"Cost_Number", "16/ЗК"},
         {"Summ", QVariant()},
         {"Cost Name", "Петренко"}},
        {{"ID_Cost", 3},
         {"DateFinish", QVariant()},
         {"DateLast", QVariant()},
         {"Cost_Number", "17"},
         {"Summ", 20},
         {"Cost Name", QVariant()}},
    };

    // The keys of the rows a filter lets through.
    std::vector<int> pass(const QString& filter) const {
        // Compiled once per filter and then matched against each row in turn, so the order of the
        // rows fixes the order of the returned keys.
        const script::Expression e = engine.compile(filter, Syntax::Filter);
        std::vector<int> keys;
        for (const QVariantMap& row : rows)
            if (e.matches(rowResolver(row))) keys.push_back(row.value("ID_Cost").toInt());
        return keys;
    }
};

TEST_F(Filters, NullTestsAndComparisonsSelectTheRows) {
    using V = std::vector<int>;
    EXPECT_EQ(pass("DateFinish = Null And DateLast <> Null"), V({1}));
    EXPECT_EQ(pass("DateFinish <> Null"), V({2}));
    EXPECT_EQ(pass("ID_Cost = 2"), V({2}));
    // Field names match whatever their case, and so do the keywords and and not.
    EXPECT_EQ(pass("id_cost >= 2 and not ID_Cost = 3"), V({2}));
    EXPECT_EQ(pass("ID_Cost = 1 or ID_Cost = 3"), V({1, 3}));
    // A NULL field is neither above nor below anything: neither condition lets its row pass.
    EXPECT_EQ(pass("Summ > 100"), V({1}));
    // Row 3 passes because 20 > 100 is false. Row 2 stays out because a comparison with its NULL
    // Summ is still not true under not.
    EXPECT_EQ(pass("not (Summ > 100)"), V({3}));
    // 1500.5 * 2 = 3001 fails and 20 * 2 = 40 passes. The NULL Summ of row 2 stays NULL through
    // the product, so that row is left out.
    EXPECT_EQ(pass("Summ * 2 < 100"), V({3}));
    // Only row 2 has both dates, and 20 March comes before 2 April.
    EXPECT_EQ(pass("DateLast < DateFinish"), V({2}));
    // Positions count from 1: '15/ЗК' and '16/ЗК' have the slash at position 3, and '17' has none.
    EXPECT_EQ(pass("Length(Cost_Number) > 2 and Pos('/', Cost_Number) = 3"), V({1, 2}));
    // Square brackets take a name that contains a blank, and a doubled quote inside a quoted text
    // stands for one quote.
    EXPECT_EQ(pass("[Cost Name] = 'O''Neil'"), V({1}));
}

TEST_F(Filters, ABareNameIsAFieldEvenWhenAFunctionHasIt) {
    const auto row = rowResolver({{"Date", QDate(2020, 1, 1)}});
    const script::Expression e = engine.compile(QStringLiteral("Date < Date()"), Syntax::Filter);
    // The call Date() is a function, so names() reports only the bare field Date; the row's 1
    // January 2020 compares as earlier.
    EXPECT_EQ(e.names(), QStringList({QStringLiteral("Date")}));
    EXPECT_TRUE(e.matches(row));
}

TEST_F(Filters, AConditionMustBeBoolean) {
    const script::Expression e = engine.compile(QStringLiteral("Cost_Number"), Syntax::Filter);
    try {
        e.matches(rowResolver(rows[0]));
        FAIL() << "a text passed as a condition";
    } catch (const script::Error& err) {
        EXPECT_EQ(err.message(), QStringLiteral("Умова має давати логічне значення, а дає рядок"));
    }
    EXPECT_EQ(errorOf("Missing = 1", rowResolver(rows[0]), Syntax::Filter),
              QStringLiteral("Невідома назва: Missing"));
    EXPECT_EQ(errorOf("[ ] = 1", {}, Syntax::Filter),
              QStringLiteral("Помилка в позиції 1: Порожня назва в дужках"));
    // Position 13 is the second '=', where the chained comparison starts.
    EXPECT_EQ(
        errorOf("ID_Cost = 1 = 2", {}, Syntax::Filter),
        QStringLiteral("Помилка в позиції 13: Два порівняння підряд: візьміть кожне в дужки"));
}

} // namespace

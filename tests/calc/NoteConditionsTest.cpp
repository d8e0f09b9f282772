// Whether a note applies to a line: the comparisons, the joining of up to four conditions, the
// values the conditions read, and the note variables put into a formula.

#include "CalcFixture.h"

#include "platform/script/Engine.h"
#include "platform/script/Value.h"

namespace {

using calc::TCostCalc;

TEST(Comparisons, EachCodeAtItsBounds) {
    struct Case {
        int code;
        double v, from, to;
        bool holds;
    } cases[] = {
        {0, 5, 5, 0, true},
        {0, 5.0001, 5, 0, false},
        {1, 5, 5, 0, false},
        {1, 4, 5, 0, true},
        {2, 5, 5, 0, false},
        {2, 6, 5, 0, true},
        {3, 5, 5, 0, false},
        {3, 4, 5, 0, true},
        {8, 5, 5, 0, true},
        {8, 4.99, 5, 0, false},
        // A value equal to the upper bound: 4 and 7 fail, 5 and 6 hold.
        {4, 20, 10, 20, false},
        {7, 20, 10, 20, false},
        {5, 20, 10, 20, true},
        {6, 20, 10, 20, true},
        // A value equal to the lower bound: 4, 5 and 8 hold, 2, 6 and 7 fail.
        {4, 10, 10, 20, true},
        {5, 10, 10, 20, true},
        {8, 10, 10, 20, true},
        {2, 10, 10, 20, false},
        {6, 10, 10, 20, false},
        {7, 10, 10, 20, false},
        // Equal bounds: 4 and 7 never hold, 5 only for the bound itself.
        {4, 3, 3, 3, false},
        {7, 3, 3, 3, false},
        {5, 3, 3, 3, true},
        {5, 3.1, 3, 3, false},
        // Codes outside 0 to 8 never hold.
        {9, 1, 0, 2, false},
        {-1, 1, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCostCalc::comparisonHolds(c.code, c.v, c.from, c.to), c.holds)
            << "code " << c.code << " v " << c.v << " from " << c.from << " to " << c.to;
}

TEST(FormulaVariables, OnlyANameOfItsOwnIsReplacedWithAPointNumber) {
    struct Case {
        const char* text;
        char16_t letter;
        double value;
        const char* want;
    } cases[] = {
        {"n*n+N", u'n', 2, "2*2+2"},
        {"Int(n)", u'n', 2, "Int(2)"},
        {"Round(n)", u'n', 2.5, "Round(2.5)"}, // was "Rou2.5d(2.5)"
        {"Round(o)+o", u'o', 3, "Round(3)+3"}, // the o of Round is part of the name
        {"Sqrt(m)/m", u'm', 0.5, "Sqrt(0.5)/0.5"},
        {"Trunc(n*10)", u'n', 1.25, "Trunc(1.25*10)"},
        {"n", u'n', 0.1234567, "0.123457"}, // six decimals, rounded
        {"n", u'n', 1.0 / 3, "0.333333"},
        {"(10+(n-10)*0.8)/n", u'n', 14, "(10+(14-10)*0.8)/14"},
        {"1+p/100", u'p', -2.5, "1+-2.5/100"},
        {"", u'n', 1, ""},
    };
    for (const QChar sep : {QChar(u','), QChar(u'.')}) {
        sys::PinnedFormatSettings pinned(separator(sep));
        for (const Case& c : cases)
            EXPECT_EQ(
                TCostCalc::SubstituteFormulaVariable(QString::fromUtf8(c.text), c.letter, c.value),
                QString::fromUtf8(c.want))
                << c.text << " with separator " << sep.toLatin1();
    }
}

// The old rule replaced the letter everywhere except after an "i" or before a "t". Every formula
// whose old text the evaluator could compute gets the same text now.
TEST(FormulaVariables, EveryFormulaThatWorkedBeforeGivesTheSameText) {
    auto oldRule = [](const QString& text, QChar letter, const QString& number) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool afterI = i > 0 && text[i - 1].toLower() == u'i';
            const bool beforeT = i + 1 < text.size() && text[i + 1].toLower() == u't';
            out += text[i].toLower() == letter && !afterI && !beforeT ? number : QString(text[i]);
        }
        return out;
    };
    sys::PinnedFormatSettings pinned(separator(u'.'));
    const script::Engine engine;
    const char* formulas[] = {"n*2",      "1+0.05*n",      "Int(n)+1",   "Sin(n)",   "Min(n,2)",
                              "Max(n,m)", "n/100",         "Sqr(n)",     "Abs(n-5)", "Frac(n)",
                              "(n+m)/2",  "1+(n-5)*0.004", "Power(n,2)", "Round(n)", "Exp(n/10)",
                              "Cos(o)",   "2*N",           "n*m*p*o",    "Trunc(n)", "Ln(n)"};
    int compared = 0;
    for (const char* f : formulas) {
        for (const char16_t letter : {u'n', u'm', u'p', u'o'}) {
            const QString text = QString::fromLatin1(f);
            const QString before = oldRule(text, letter, QStringLiteral("3"));
            try {
                if (!engine.evaluate(before).isNumber()) continue;
            } catch (const std::exception&) {
                continue; // it did not work before
            }
            ++compared;
            EXPECT_EQ(TCostCalc::SubstituteFormulaVariable(text, letter, 3), before) << f;
        }
    }
    EXPECT_GE(compared, 10);
}

// ---- conditions read from the line's parameter rows -------------------------------------------

class NoteConditions : public CalcFixture {
protected:
    // Kinds 1 to 4 are fractions; each section below has one note on them, each line one case.
    void SetUp() override {
        CalcFixture::SetUp();
        collection(1);
        for (int k = 1; k <= 5; ++k)
            kind(k, QStringLiteral("Вид %1").arg(k), 0);
        estimate(1);
        costSrv(1, 1, 1);
    }
    // A line of the section with the values of kinds 1 to 4 (NaN: no row of that kind).
    void caseLine(int id, int sectionId, std::initializer_list<double> values) {
        line(id, 1, sectionId, 0, id);
        int k = 0;
        for (double v : values) {
            ++k;
            if (!std::isnan(v)) param(id * 10 + k, id, k, k, v);
        }
    }
    bool applied(int lineId) {
        return !norel(QStringLiteral("SELECT 1 FROM \"CostValue\" WHERE \"ID_CostLnk\" = %1 AND "
                                     "\"ID_TypeValue\" = 1")
                          .arg(lineId))
                    .empty();
    }
};

const double none = std::nan("");

TEST_F(NoteConditions, TheConditionsJoinLeftToRight) {
    // 10: (1 = 1 and 2 = 1) or 3 = 1.
    section(10, {}, 0);
    note(1, 10, 1, 0, 1, 0, 1, {}, 1.5,
         {{"CountParameters", 2},
          {"ID_TypeParameter2", 2},
          {"ID_TypeValue2", 0},
          {"ValueFrom2", 1},
          {"ID_TypeParameter3", 3},
          {"ID_TypeValue3", 0},
          {"ValueFrom3", 1},
          {"Operator2", 0},
          {"Operator3", 1}});
    // 11: an unknown joining of condition 2 makes the note fail.
    section(11, {}, 0);
    note(2, 11, 1, 0, 1, 0, 1, {}, 1.5,
         {{"CountParameters", 1},
          {"ID_TypeParameter2", 2},
          {"ID_TypeValue2", 0},
          {"ValueFrom2", 1},
          {"Operator2", 2}});
    // 12: 1 = 1 or 2 = 1; an unknown joining of condition 3 leaves it out.
    section(12, {}, 0);
    note(3, 12, 1, 0, 1, 0, 1, {}, 1.5,
         {{"CountParameters", 2},
          {"ID_TypeParameter2", 2},
          {"ID_TypeValue2", 0},
          {"ValueFrom2", 1},
          {"ID_TypeParameter3", 3},
          {"ID_TypeValue3", 0},
          {"ValueFrom3", 1},
          {"Operator2", 1},
          {"Operator3", 2}});
    // 13: 1 = 1 and 2 <> 5 and 3 < 5 and 4 <> 5: a condition without a row is false, even for <>.
    section(13, {}, 0);
    note(4, 13, 1, 0, 1, 0, 1, {}, 1.5,
         {{"CountParameters", 3},
          {"ID_TypeParameter2", 2},
          {"ID_TypeValue2", 1},
          {"ValueFrom2", 5},
          {"ID_TypeParameter3", 3},
          {"ID_TypeValue3", 3},
          {"ValueFrom3", 5},
          {"ID_TypeParameter4", 4},
          {"ID_TypeValue4", 1},
          {"ValueFrom4", 5}});
    struct Case {
        int line, section;
        std::initializer_list<double> values;
        bool applies;
    } cases[] = {
        {1, 10, {1, 1, 0}, true},         {2, 10, {1, 0, 0}, false},
        {3, 10, {0, 0, 1}, true},         {4, 10, {1, none, 1}, true},
        {5, 10, {0, 1, 0}, false},        {6, 11, {1, 1}, false},
        {7, 12, {0, 1, 0}, true},         {8, 12, {1, 0, 1}, true},
        {9, 12, {0, 0, 1}, false},        {10, 13, {1, 0, 0, 0}, true},
        {11, 13, {1, 0, 0, none}, false}, {12, 13, {1, none, 0, 0}, false},
        {13, 13, {1, 0, none, 0}, false},
    };
    for (const Case& c : cases)
        caseLine(c.line, c.section, c.values);
    openEstimate(1);
    calc.CalcCostValues(false);
    for (const Case& c : cases)
        EXPECT_EQ(applied(c.line), c.applies) << "line " << c.line;
}

TEST_F(NoteConditions, TheConditionsValuesGoIntoTheFormula) {
    // Four conditions joined by "or": the fourth has no row on the second line and reads 0 there,
    // whatever the first line's note found.
    section(10, {}, 0);
    note(1, 10, 1, 0, 1, 8, 0, {}, 0,
         {{"Formula", QStringLiteral("n+m*10+P*100+o*1000")},
          {"CountParameters", 3},
          {"ID_TypeParameter2", 2},
          {"ID_TypeValue2", 8},
          {"ValueFrom2", 0},
          {"ID_TypeParameter3", 3},
          {"ID_TypeValue3", 8},
          {"ValueFrom3", 0},
          {"ID_TypeParameter4", 4},
          {"ID_TypeValue4", 8},
          {"ValueFrom4", 0},
          {"Operator2", 1},
          {"Operator3", 1},
          {"Operator4", 1},
          {"Divisor2", 2},
          {"Divisor3", 0},
          {"Divisor4", 1}});
    caseLine(1, 10, {1, 4, 3, 7});
    caseLine(2, 10, {1, 4, 3, none});
    // The coefficient row of a variable note has the kind of its condition row: the condition
    // reads the row with the smaller key, the condition row, also when the coefficient row was
    // stored first.
    section(11, {}, 0);
    note(2, 11, 1, 0, 5, 5, 2, 9, 0, {{"Formula", QStringLiteral("n*1")}, {"ID_TypeKof", 1}});
    line(3, 1, 11, 0, 3);
    param(32, 3, 5, 11, 1.3, 1);
    param(31, 3, 5, 11, 5);
    sys::PinnedFormatSettings pinned(separator(u','));
    openEstimate(1);
    calc.CalcCostValues(false);
    EXPECT_EQ(valueRows(1).at(0).value("Formula"), QVariant(QStringLiteral("1+2*10+3*100+7*1000")));
    EXPECT_EQ(valueRows(2).at(0).value("Formula"), QVariant(QStringLiteral("1+2*10+3*100+0*1000")));
    const Rows third = valueRows(3);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].value("Formula"), QVariant(QStringLiteral("5*1")));
    EXPECT_EQ(third[0].value("Kof"), QVariant(1.3));
}

} // namespace

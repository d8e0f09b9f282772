// The values pass: the row of the table of values each line's parameters select, the note rows,
// the indexation rows and the estimate's mark of sum parameters.

#include "CalcFixture.h"

#include <cmath>

namespace {

using calc::CalcError;

class CostValues : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        collection(1);
        unit(1, QStringLiteral("шт"));
        unit(2, QStringLiteral("га"));
        estimate(1);
        costSrv(1, 1, 1);
    }
    // A line of the section with parameter rows {kind, value}, numbered in the given order.
    void caseLine(int id, int sectionId, std::initializer_list<std::pair<int, double>> values,
                  int cost = 1) {
        line(id, cost, sectionId, 0, id);
        int n = 0;
        for (const auto& [k, v] : values) {
            ++n;
            param(id * 10 + n, id, k, n, v);
        }
    }
    // The line's value rows of a kind (0 table, 1 own notes and indexation, 2 ancestor notes).
    Rows rowsOf(int lineId, int valueKind) {
        Rows out;
        for (const QVariantMap& r : valueRows(lineId))
            if (r.value("ID_TypeValue").toInt() == valueKind) out.push_back(r);
        return out;
    }
    void run(int cost = 1) {
        openEstimate(cost);
        calc.CalcCostValues(false);
    }
};

TEST_F(CostValues, TheTableRowIsFoundByCategoryAndRangesWithItsFallbacks) {
    kind(1, QStringLiteral("Категорія"), 4);
    kind(2, QStringLiteral("Параметр"), 0);
    kind(3, QStringLiteral("Кількість"), 1, 1);
    kind(4, QStringLiteral("Площа"), 9, 2);
    kind(5, QStringLiteral("Інша кількість"), 1, 1);
    auto row = [&](int sectionId, int number, const QVariant& category, const Columns& more = {}) {
        Columns c{{"ID_Category", category}, {"A", 100 * number}, {"B", 0}};
        c.insert(c.end(), more.begin(), more.end());
        tableRow(sectionId * 10 + number, sectionId, number, c);
    };
    // 10: one row is taken whatever the line's values; its meter number is not looked at.
    section(10, {}, 0);
    sectionParam(101, 10, 5, 4, 1, 0, 1, 7);
    sectionParam(102, 10, 1, 0, 2, 0);
    sectionParam(103, 10, 3, 6, 3, 0, {}); // no divisor: divides by 1
    row(10, 1, 5, {{"ID_Unit", 7}});
    // 11: categories; a row without one is of category 0.
    section(11, {}, 0);
    sectionParam(111, 11, 1, 0, 1, 0);
    row(11, 1, 1);
    row(11, 2, 2);
    row(11, 3, 3);
    row(11, 4, {});
    // 12: one kind feeds both ends of range 1 (10 to 20, then 20.5 to 30).
    section(12, {}, 0);
    sectionParam(121, 12, 1, 0, 1, 0);
    sectionParam(122, 12, 2, 9, 2, 0);
    sectionParam(123, 12, 2, 1, 3, 0);
    row(12, 1, 1, {{"Parameter1", 10}, {"Parameter2", 20}});
    row(12, 2, 1, {{"Parameter1", 20.5}, {"Parameter2", 30}});
    // 13: only lower bounds: the from value must equal one.
    section(13, {}, 0);
    sectionParam(131, 13, 1, 0, 1, 0);
    sectionParam(132, 13, 2, 9, 2, 0);
    row(13, 1, 1, {{"Parameter1", 5}});
    row(13, 2, 1, {{"Parameter1", 6}});
    // 14: a row without bounds passes a range fed by a from value alone (its to value is 0).
    section(14, {}, 0);
    sectionParam(141, 14, 1, 0, 1, 0);
    sectionParam(142, 14, 2, 9, 2, 0);
    row(14, 1, 1, {{"Parameter1", 8}, {"Parameter2", 9}});
    row(14, 2, 1);
    // 15: no category asked for and no row fits: the table's first row, whatever it is.
    section(15, {}, 0);
    sectionParam(151, 15, 2, 2, 1, 0);
    sectionParam(152, 15, 2, 3, 2, 0);
    row(15, 1, 3, {{"Parameter3", 100}, {"Parameter4", 200}});
    row(15, 2, 0, {{"Parameter3", 10}, {"Parameter4", 20}});
    // 16: the later of two quantity-A parameters, divided by its divisor, with its unit.
    section(16, {}, 0);
    sectionParam(161, 16, 3, 4, 1, 0);
    sectionParam(162, 16, 4, 4, 2, 0, 1000);
    row(16, 1, 0);
    // 17: the taken row's meter number picks the quantities from the parameters of that number.
    section(17, {}, 0);
    sectionParam(171, 17, 3, 4, 1, 0, 1, 2);
    sectionParam(172, 17, 5, 5, 2, 0, 1, 2);
    sectionParam(173, 17, 4, 6, 3, 0);
    row(17, 1, 0, {{"ID_Unit", 2}, {"B", 20}});
    row(17, 2, 0);
    // 18: with a price B the text shows quantity B, with the unit of the last price parameter.
    section(18, {}, 0);
    sectionParam(181, 18, 3, 5, 1, 0);
    sectionParam(182, 18, 4, 4, 2, 0);
    row(18, 1, 0, {{"B", 20}});
    // 19: no quantity parameter: quantities 1, no text.
    section(19, {}, 0);
    sectionParam(191, 19, 1, 0, 1, 0);
    row(19, 1, 0);
    // 20: no table.
    section(20, {}, 0);

    struct Case {
        int line, section;
        std::initializer_list<std::pair<int, double>> values;
        int taken;
        double paramA, paramB;
        const char *comma, *point; // the quantity text
    } cases[] = {
        {1, 10, {{1, 2}, {3, 3}, {5, 9}}, 101, 3, 3, "3 шт", "3 шт"},
        {2, 11, {{1, 2}}, 112, 1, 1, nullptr, nullptr},
        {3, 11, {{1, 0}}, 114, 1, 1, nullptr, nullptr},
        {4, 11, {{1, 5}}, 0, 0, 0, nullptr, nullptr},
        {5, 12, {{1, 1}, {2, 10}}, 121, 1, 1, nullptr, nullptr},
        {6, 12, {{1, 1}, {2, 15}}, 121, 1, 1, nullptr, nullptr},
        {7, 12, {{1, 1}, {2, 20}}, 121, 1, 1, nullptr, nullptr},
        {8, 12, {{1, 1}, {2, 20.01}}, 0, 0, 0, nullptr, nullptr},
        {9, 12, {{1, 1}, {2, 25}}, 122, 1, 1, nullptr, nullptr},
        {10, 12, {{1, 1}, {2, 4}}, 121, 1, 1, nullptr, nullptr}, // below every range
        {11, 12, {{1, 1}, {2, 35}}, 0, 0, 0, nullptr, nullptr},  // above every range
        {12, 12, {{1, 2}, {2, 15}}, 0, 0, 0, nullptr, nullptr},  // no row of the category
        {13, 13, {{1, 1}, {2, 5}}, 131, 1, 1, nullptr, nullptr},
        {14, 13, {{1, 1}, {2, 6}}, 132, 1, 1, nullptr, nullptr},
        {15, 13, {{1, 1}, {2, 5.5}}, 0, 0, 0, nullptr, nullptr},
        {16, 14, {{1, 1}, {2, 7}}, 142, 1, 1, nullptr, nullptr},
        {17, 15, {{2, 50}}, 151, 1, 1, nullptr, nullptr},
        {18, 16, {{3, 7}, {4, 2500}}, 161, 2.5, 1, "2,5 га", "2.5 га"},
        {19, 17, {{3, 4}, {5, 6}, {4, 10}}, 171, 4, 6, "6 шт", "6 шт"},
        {20, 18, {{3, 1.0 / 3}, {4, 2.5}}, 181, 2.5, 1.0 / 3, "0,333333 га", "0.333333 га"},
        {21, 19, {{1, 0}}, 191, 1, 1, nullptr, nullptr},
        {22, 20, {{1, 0}}, 0, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases)
        caseLine(c.line, c.section, c.values);
    line(23, 1, 10, 0, 23); // a line without parameter rows: start values, quantities 1

    for (const QChar sep : {QChar(u','), QChar(u'.')}) {
        sys::PinnedFormatSettings pinned(separator(sep));
        run();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "line " << c.line << " separator " << sep.toLatin1());
            const Rows table = rowsOf(c.line, 0);
            if (c.taken == 0) {
                EXPECT_TRUE(table.empty());
                continue;
            }
            ASSERT_EQ(table.size(), 1u);
            const QVariantMap& r = table[0];
            EXPECT_EQ(r.value("ID_ServiceTbl").toInt(), c.taken);
            EXPECT_DOUBLE_EQ(r.value("ParamA").toDouble(), c.paramA);
            EXPECT_DOUBLE_EQ(r.value("ParamB").toDouble(), c.paramB);
            const char* text = sep == u',' ? c.comma : c.point;
            EXPECT_EQ(r.value("Calculation"),
                      text ? QVariant(QString::fromUtf8(text)) : QVariant());
        }
        const Rows bare = rowsOf(23, 0);
        ASSERT_EQ(bare.size(), 1u);
        EXPECT_EQ(bare[0].value("ParamA").toDouble(), 1.0);
    }
    // The row as written: the section's table name, the prices, man-days, coefficient 1.
    const QVariantMap r = rowsOf(19, 0).at(0);
    EXPECT_EQ(r.value("Name"), QVariant(QStringLiteral("Таблиця 17")));
    EXPECT_EQ(r.value("A").toDouble(), 100);
    EXPECT_EQ(r.value("B").toDouble(), 20);
    EXPECT_EQ(r.value("DaysA").toDouble(), 0);
    EXPECT_EQ(r.value("Kof").toDouble(), 1);
    EXPECT_EQ(r.value("ID_TypeCalc").toInt(), 0);
    EXPECT_TRUE(r.value("Formula").isNull());
}

TEST_F(CostValues, NoteRowsOfTheSectionAndItsAncestors) {
    for (int k = 1; k <= 8; ++k)
        kind(k, QStringLiteral("Вид %1").arg(k), 0);
    // 30: two notes of the same kind and calc kind that both hold: one row, the later note's.
    section(30, {}, 0);
    note(1, 30, 1, 0, 1, 8, 0, {}, 1.1);
    note(2, 30, 2, 0, 1, 8, 0, {}, 1.2);
    // 31 under 32 under 33 under 34, all three of type 2: an own and an ancestor note of the
    // same kind give two rows; the notes of 33 and 34, two and three levels up, reach the line.
    section(34, {}, 2);
    section(33, 34, 2);
    section(32, 33, 2);
    section(31, 32, 0);
    note(3, 31, 1, 0, 2, 8, 0, {}, 1.3);
    note(4, 32, 1, 0, 2, 8, 0, {}, 1.4, {{"NameTable", {}}});
    note(5, 33, 3, 2, 3, 8, 0, {}, 1.5);
    note(19, 34, 4, 1, 4, 8, 0, {}, 1.45);
    // 35: its only note has no condition value: it applies untested, even a text note.
    section(35, {}, 0);
    note(6, 35, 1, 4, 4, 0, {}, {}, 1.6);
    // 36: the same note beside another one is tested, and a text note then never applies.
    section(36, {}, 0);
    note(7, 36, 1, 4, 4, 0, {}, {}, 1.6);
    note(8, 36, 2, 0, 5, 8, 0, {}, 1.7);
    // 37: variables: n divided by the divisor, with the catalogue's decimal comma; M in capitals
    // for the second condition; m stays without it.
    section(37, {}, 0);
    note(9, 37, 1, 0, 1, 8, 0, {}, 0, {{"Formula", QStringLiteral("1+0,05*n")}, {"Divisor", 1000}});
    note(10, 37, 2, 1, 2, 8, 0, {}, 0,
         {{"Formula", QStringLiteral("1+M/100")},
          {"CountParameters", 1},
          {"ID_TypeParameter2", 6},
          {"ID_TypeValue2", 8},
          {"ValueFrom2", 0}});
    note(11, 37, 3, 2, 3, 8, 0, {}, 0, {{"Formula", QStringLiteral("1+m")}});
    // 38: text notes refine note 1: factors 2 and 0.5; one with Kof 0, one whose condition
    // fails and one of another note add nothing.
    section(38, {}, 0);
    note(12, 38, 1, 0, 7, 8, 0, {}, 1.25);
    note(13, 38, 2, 4, 7, 8, 0, {}, 2, {{"ID_Number", 1}});
    note(14, 38, 3, 4, 7, 8, 0, {}, 0.5, {{"ID_Number", 1}});
    note(15, 38, 4, 4, 7, 8, 0, {}, 0, {{"ID_Number", 1}});
    note(16, 38, 5, 4, 7, 0, 99, {}, 3, {{"ID_Number", 1}});
    note(17, 38, 6, 4, 7, 8, 0, {}, 7, {{"ID_Number", 2}});
    // 39: a variable note: the coefficient the user typed reaches its row when it applies.
    section(39, {}, 0);
    note(18, 39, 1, 0, 8, 0, 1, {}, 1.2, {{"ID_TypeKof", 1}});

    line(1, 1, 30);
    param(11, 1, 1, 11, 1);
    line(2, 1, 31, 0, 2);
    line(3, 1, 35, 0, 3);
    line(4, 1, 36, 0, 4);
    line(5, 1, 37, 0, 5);
    param(51, 5, 1, 11, 2500);
    param(52, 5, 2, 12, 0);
    param(53, 5, 6, 12, 35);
    param(54, 5, 3, 13, 0);
    line(6, 1, 38, 0, 6);
    line(7, 1, 39, 0, 7);
    line(8, 1, 39, 0, 8);
    openEstimate(1);
    calc.BuildCostParams(false);
    // A row of the ancestor's note beside the line's own row of that kind: both notes apply.
    param(21, 2, 2, 101, 0, {}, 32);
    setParam(
        scalar(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = 7 "
                              "AND \"ID_TypeKof\" = 1"))
            .toInt(),
        1.3);
    setParam(
        scalar(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = 7 "
                              "AND \"ID_TypeKof\" IS NULL"))
            .toInt(),
        1);
    setParam(
        scalar(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = 8 "
                              "AND \"ID_TypeKof\" = 1"))
            .toInt(),
        1.3);

    for (const QChar sep : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(testing::Message() << "separator " << sep.toLatin1());
        sys::PinnedFormatSettings pinned(separator(sep));
        run();
        const Rows one = rowsOf(1, 1);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].value("Name"), QVariant(QStringLiteral("Прим. 2")));
        EXPECT_DOUBLE_EQ(one[0].value("Kof").toDouble(), 1.2);

        const Rows own = rowsOf(2, 1), ancestors = rowsOf(2, 2);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_DOUBLE_EQ(own[0].value("Kof").toDouble(), 1.3);
        ASSERT_EQ(ancestors.size(), 3u);
        EXPECT_EQ(ancestors[0].value("Name"), QVariant(QStringLiteral("п. № 1"))); // no NameTable
        EXPECT_DOUBLE_EQ(ancestors[0].value("Kof").toDouble(), 1.4);
        EXPECT_EQ(ancestors[1].value("ID_TypeCalc").toInt(), 2);
        EXPECT_DOUBLE_EQ(ancestors[1].value("Kof").toDouble(), 1.5);
        EXPECT_EQ(ancestors[2].value("ID_TypeCalc").toInt(), 1);
        EXPECT_DOUBLE_EQ(ancestors[2].value("Kof").toDouble(), 1.45);

        const Rows untested = rowsOf(3, 1);
        ASSERT_EQ(untested.size(), 1u);
        EXPECT_EQ(untested[0].value("ID_TypeCalc").toInt(), 4);
        EXPECT_EQ(rowsOf(4, 1).size(), 1u); // note 8 only
        EXPECT_EQ(rowsOf(4, 1).at(0).value("ID_TypeParameter").toInt(), 5);

        const Rows formulas = rowsOf(5, 1);
        ASSERT_EQ(formulas.size(), 3u);
        EXPECT_EQ(formulas[0].value("Formula"), QVariant(QStringLiteral("1+0.05*2.5")));
        EXPECT_EQ(formulas[1].value("Formula"), QVariant(QStringLiteral("1+35/100")));
        EXPECT_EQ(formulas[2].value("Formula"), QVariant(QStringLiteral("1+m")));

        const Rows refined = rowsOf(6, 1);
        ASSERT_EQ(refined.size(), 1u);
        EXPECT_EQ(refined[0].value("Formula"), QVariant(QStringLiteral("1+0.25*2*0.5")));
        EXPECT_DOUBLE_EQ(refined[0].value("Kof").toDouble(), 0);

        const Rows typed = rowsOf(7, 1);
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_DOUBLE_EQ(typed[0].value("Kof").toDouble(), 1.3);
        EXPECT_EQ(typed[0].value("ID_TypeKof").toInt(), 1);
        EXPECT_TRUE(rowsOf(8, 1).empty()); // the note does not apply: nothing to set
        // Completing the parameter rows again keeps the typed coefficient.
        calc.BuildCostParams(false);
    }
}

TEST_F(CostValues, IndexationRowsGoToTheGeneralProvisionsLine) {
    coefficient(1, 1, QDate(2024, 1, 1), 1.1, {}, QStringLiteral("F"));
    coefficient(2, 1, QDate(2025, 1, 1), 1.05, QStringLiteral("1,05"), {});
    coefficient(3, 1, QDate(2026, 1, 1), 1.07, {}, QStringLiteral("T"));
    exec(dm.ftrService,
         QStringLiteral("UPDATE \"ServiceKof\" SET \"Name\" = '%1' WHERE \"ID_ServiceKof\" = 1")
             .arg(QString(200, u'Ж')));
    section(50, {}, 1);
    section(51, {}, 0);
    tableRow(511, 51, 1, {{"A", 1000}});
    // Estimates 1 to 5: fIndex NULL, "T", "F", "t", NULL; the settings switch is off for the
    // second and the last.
    const QVariant flags[] = {
        {}, QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("t"), {}};
    const int want[] = {2, 2, 0, 0, 0};
    for (int e = 1; e <= 5; ++e) {
        if (e > 1) {
            estimate(e);
            costSrv(e, e, 1);
        }
        exec(dm.ftrNorel,
             QStringLiteral("UPDATE \"Cost\" SET \"fIndex\" = %1 WHERE \"ID_Cost\" = %2")
                 .arg(flags[e - 1].isNull() ? QStringLiteral("NULL")
                                            : u'\'' + flags[e - 1].toString() + u'\'')
                 .arg(e));
        line(e * 10, e, 51, 0, 1);
        line(e * 10 + 1, e, 50, 1, 99);
    }
    for (int e = 1; e <= 5; ++e) {
        settings.index = e != 2 && e != 5;
        run(e);
        SCOPED_TRACE(testing::Message() << "estimate " << e);
        const Rows rows = valueRows(e * 10 + 1);
        ASSERT_EQ(int(rows.size()), want[e - 1]);
        EXPECT_EQ(valueRows(e * 10).size(), 1u); // its table row only
        // The general provisions index the collection: 1000 * 1.1 * 1.05, or 1000 without.
        calc.CalcCostSums(true);
        EXPECT_DOUBLE_EQ(
            scalar(QStringLiteral("SELECT \"Summ\" FROM \"CostSrv\" WHERE \"ID_Cost\" = %1").arg(e))
                .toDouble(),
            want[e - 1] ? 1155 : 1000);
        if (rows.empty()) continue;
        EXPECT_EQ(rows[0].value("ID_ServiceKof").toInt(), 1);
        EXPECT_EQ(rows[0].value("Name"), QVariant(QStringLiteral("Підстава 1")));
        EXPECT_EQ(rows[0].value("Description"), QVariant(QString(100, u'Ж'))); // cut to its column
        EXPECT_DOUBLE_EQ(rows[0].value("Kof").toDouble(), 1.1);
        EXPECT_EQ(rows[1].value("Formula"), QVariant(QStringLiteral("1.05")));
        EXPECT_EQ(rows[1].value("ID_TypeValue").toInt(), 1);
        EXPECT_EQ(rows[1].value("ID_TypeCalc").toInt(), 0);
    }
}

// An empty coefficient is not 0: a note that applies or an active indexation coefficient with
// neither a coefficient nor a formula stops the pass and says which one and where; an explicit
// 0, a formula, a text note, a note whose coefficient the line supplies and a passive
// coefficient do not.
TEST_F(CostValues, ANoteOrIndexationCoefficientWithoutAValueStops) {
    kind(1, QStringLiteral("Вид"), 0);
    section(79, {}, 2);
    section(80, 79, 0);
    tableRow(801, 80, 1, {{"A", 1000}});
    section(50, {}, 1);
    line(1, 1, 80, 0, 1);
    param(11, 1, 1, 1, 1);
    param(12, 1, 1, 2, 1, {}, 79); // the ancestor's note row
    line(2, 1, 50, 1, 99);
    settings.index = true;
    const QVariant null;
    struct Case {
        const char* what;
        const char* table; // "ServiceNote" or "ServiceKof"
        int section;
        Columns columns;
        const char* message; // nullptr: no error
    } cases[] = {
        {"own note", "ServiceNote", 80, {{"Kof", null}}, "«Прим. 1» підрозділу «Підрозділ 80»"},
        {"ancestor note",
         "ServiceNote",
         79,
         {{"Kof", null}, {"NameTable", null}},
         "«п. № 1» підрозділу «Підрозділ 79»"},
        {"explicit 0", "ServiceNote", 80, {{"Kof", 0}}, nullptr},
        {"a formula",
         "ServiceNote",
         80,
         {{"Kof", null}, {"Formula", QStringLiteral("1,1")}},
         nullptr},
        {"a text note", "ServiceNote", 80, {{"Kof", null}, {"ID_TypeCalc", 4}}, nullptr},
        {"the user's coefficient", "ServiceNote", 80, {{"Kof", null}, {"ID_TypeKof", 1}}, nullptr},
        {"active coefficient",
         "ServiceKof",
         1,
         {{"Kof", null}},
         "коефіцієнта індексації «Індекс 1» (01.01.2024) збірника цін «Збірник 1»"},
        {"passive coefficient",
         "ServiceKof",
         1,
         {{"Kof", null}, {"fPassive", QStringLiteral("T")}},
         nullptr},
        {"coefficient 0", "ServiceKof", 1, {{"Kof", 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(dm.ftrService, QStringLiteral("DELETE FROM \"ServiceNote\""));
        exec(dm.ftrService, QStringLiteral("DELETE FROM \"ServiceKof\""));
        if (QLatin1String(c.table) == QLatin1String("ServiceNote"))
            note(1, c.section, 1, 0, 1, 8, 0, {}, 1, c.columns);
        else
            catalogue(QStringLiteral("ServiceKof"), merged({{"ID_ServiceKof", 1},
                                                            {"ID_Service", 1},
                                                            {"Date", QDate(2024, 1, 1)},
                                                            {"Name", QStringLiteral("Індекс 1")},
                                                            {"fPassive", QStringLiteral("F")}},
                                                           c.columns));
        try {
            run();
            EXPECT_EQ(c.message, nullptr) << "no error";
        } catch (const CalcError& e) {
            ASSERT_NE(c.message, nullptr) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(
                QString::fromUtf8(c.section == 1 ? "«Рядок 2» (№ 99)" : "«Рядок 1» (№ 1)")))
                << e.message().toStdString();
        }
    }
}

TEST_F(CostValues, SumParametersMarkTheEstimateForASecondPass) {
    kind(1, QStringLiteral("Сума кошторису"), 19);
    kind(2, QStringLiteral("Вид"), 0);
    section(60, {}, 0);
    estimate(2);
    costSrv(2, 2, 1);
    caseLine(1, 60, {{2, 1}, {1, 0}});
    caseLine(2, 60, {{2, 1}}, 2);
    run(1);
    EXPECT_EQ(costRow(1).value("fSumParam"), QVariant(QStringLiteral("T")));
    run(2);
    EXPECT_TRUE(costRow(2).value("fSumParam").isNull()); // nothing to mark, nothing written
    exec(dm.ftrNorel, QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_TypeParameter\" = 1"));
    run(1);
    EXPECT_EQ(costRow(1).value("fSumParam"), QVariant(QStringLiteral("F")));
}

TEST_F(CostValues, ALongFormulaKeepsItsWholeValueAndALineWithoutItsSectionStops) {
    kind(1, QStringLiteral("Вид"), 0);
    section(70, {}, 0);
    QString longFormula = QStringLiteral("n");
    while (longFormula.size() < 95)
        longFormula += QStringLiteral("+n");
    note(1, 70, 1, 0, 1, 8, 0, {}, 0, {{"Formula", longFormula}});
    caseLine(1, 70, {{1, 1.0 / 3}});
    run();
    const Rows rows = rowsOf(1, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value("Formula").toString().toDouble(), 48 * 0.333333, 1e-9);

    // A section that has gone from the catalogue: the calculation stops and names the line.
    caseLine(2, 999, {{1, 1}});
    openEstimate(1);
    try {
        calc.CalcCostValues(false);
        FAIL() << "no error";
    } catch (const CalcError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("«Рядок 2» (№ 2)")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dm.CurrentServiceList, 0);
    EXPECT_FALSE(dm.TsCostValue.isActive());
}

} // namespace

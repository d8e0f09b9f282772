// The sums pass on value rows written by hand: ordinary lines priced and split into field and
// office work, general provisions on the collection's running totals, the estimate's expertise,
// single tax and VAT. The expected amounts are worked out in the comments.

#include "CalcFixture.h"

namespace {

class CostSums : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        collection(1);
        unit(1, QStringLiteral("грн"));
        section(100, {}, 0); // no shares
        estimate(1);
        costSrv(1, 1, 1);
    }
    int nextValue = 1;
    // A value row of the line; by default a coefficient of calc kind 0 with nothing set.
    void valueRow(int lineId, const Columns& columns) {
        estimates(QStringLiteral("CostValue"), merged({{"ID_CostValue", nextValue++},
                                                       {"ID_CostLnk", lineId},
                                                       {"ID_TypeValue", 1},
                                                       {"ID_TypeCalc", 0},
                                                       {"A", 0},
                                                       {"B", 0},
                                                       {"Kof", 0}},
                                                      columns));
    }
    void priceRow(int lineId, double A, double paramA, double B, double paramB, double daysA = 0,
                  double daysB = 0) {
        valueRow(lineId, {{"ID_TypeValue", 0},
                          {"A", A},
                          {"ParamA", paramA},
                          {"B", B},
                          {"ParamB", paramB},
                          {"DaysA", daysA},
                          {"DaysB", daysB},
                          {"Kof", 1}});
    }
    void sums(int cost = 1) {
        openEstimate(cost);
        calc.CalcCostSums(true);
    }
    // An amount or NULL.
    static void expectMoney(const QVariant& have, const QVariant& want) {
        ASSERT_EQ(have.isNull(), want.isNull()) << have.toString().toStdString();
        if (!want.isNull()) {
            EXPECT_DOUBLE_EQ(have.toDouble(), want.toDouble());
        }
    }
};

TEST_F(CostSums, OrdinaryLinesArePricedAndSplitIntoFieldAndOfficeWork) {
    sys::PinnedFormatSettings pinned(separator(u','));
    section(101, {}, 0, {{"Per_Field", 12.5}, {"Per_Cameral", 87.5}, {"Per_Field2", 0}});
    section(102, {}, 0,
            {{"Per_Field", 13.5}, {"Per_Cameral", 86.5}, {"Per_Field2", 0}, {"Per_Cameral2", 100}});
    // 1: a = 100*2, b = 50*3; the day rates 100/0.5 and 50/0.25; days 200/200 and 150/200.
    line(1, 1, 100, 0, 1);
    priceRow(1, 100, 2, 50, 3, 0.5, 0.25);
    // 2: shares 12.5 -> 12 % and 87.5 -> 88 % of part A; none of part B, which adds nothing.
    line(2, 1, 101, 0, 2);
    priceRow(2, 1000, 1, 300, 1);
    // 3: 13.5 -> 14 %, 86.5 -> 86 % of A; B all office work: 14 and 86 + 10.
    line(3, 1, 102, 0, 3);
    priceRow(3, 100, 1, 10, 1);
    // 4: every calc kind and case. Ka = 1.1 * 1.2, Kb = 1.1 * 1.5, d = 20 + 30 + 10 + 7:
    // field 100 * 1.32 + 67 = 199, office 200 * 1.65 = 330.
    line(4, 1, 100, 0, 4);
    priceRow(4, 100, 1, 200, 1);
    valueRow(4, {{"ID_TypeCalc", 0}, {"Kof", 1.1}});                                      // Z
    valueRow(4, {{"ID_TypeCalc", 1}, {"Formula", QStringLiteral("1+0.2")}});              // Y
    valueRow(4, {{"ID_TypeCalc", 2}, {"Formula", QStringLiteral("10*2")}, {"Kof", 1.5}}); // X
    valueRow(4, {{"ID_TypeCalc", 3}, {"Kof", 30}});                                       // Z
    valueRow(4, {{"ID_TypeCalc", 3}, {"Formula", QStringLiteral("5*2")}});                // Y
    valueRow(4, {{"ID_TypeCalc", 3}, {"Formula", QStringLiteral("7")}, {"Kof", 2}});      // X
    valueRow(4, {{"ID_TypeCalc", 4}, {"Kof", 9}});
    valueRow(4, {{"ID_TypeCalc", 5}, {"Formula", QStringLiteral("1/4")}});
    // 5: a coefficient 0 leaves only the additive amount, which goes to office work without a.
    line(5, 1, 100, 0, 5);
    priceRow(5, 0, 0, 80, 1);
    valueRow(5, {{"ID_TypeCalc", 0}, {"Kof", 0}});
    valueRow(5, {{"ID_TypeCalc", 3}, {"Kof", 50}});
    // 6: no value rows at all.
    line(6, 1, 100, 0, 6);
    // 7: its section has gone: priced without shares.
    line(7, 1, 999, 0, 7);
    priceRow(7, 10, 1, 0, 0);
    // 8: halves of a kopeck go to the even kopeck: 0.125 -> 0.12, 0.375 -> 0.38.
    line(8, 1, 100, 0, 8);
    priceRow(8, 0.125, 1, 0.375, 1);
    // 9: a line of type 2 keeps its sums and counts for nothing.
    line(9, 1, 100, 2, 9);
    exec(dm.ftrNorel, QStringLiteral("UPDATE \"CostLnk\" SET \"Sum\" = 999, \"Sum_Field\" = 999 "
                                     "WHERE \"ID_CostLnk\" = 9"));
    exec(dm.ftrNorel,
         QStringLiteral("UPDATE \"Cost\" SET \"fExpert\" = 'F' WHERE \"ID_Cost\" = 1"));

    sums();
    struct Want {
        int line;
        double field, cameral, sum;
        QVariant calculation, kofDaysA, kofDaysB, daysA, daysB;
    } want[] = {
        {1, 200, 150, 350, QStringLiteral("(100*2 +50*3)"), 200.0, 200.0, 1.0, 0.75},
        {2, 120, 880, 1000, QStringLiteral("(1000*1 +300*1)"), 0.0, 0.0, {}, {}},
        {3, 14, 96, 110, QStringLiteral("(100*1 +10*1)"), 0.0, 0.0, {}, {}},
        {4,
         199,
         330,
         529,
         QStringLiteral("(100*1*(1+0.2) +(200*1*1,5+10*2))*1,1+30+5*2+7"),
         0.0,
         0.0,
         {},
         {}},
        {5, 0, 50, 50, QStringLiteral("80*1*0+50"), 0.0, 0.0, {}, {}},
        {6, 0, 0, 0, {}, 0.0, 0.0, {}, {}},
        {7, 10, 0, 10, QStringLiteral("10*1"), 0.0, 0.0, {}, {}},
        {8, 0.12, 0.38, 0.5, QStringLiteral("(0,13*1 +0,38*1)"), 0.0, 0.0, {}, {}},
        {9, 999, 0, 999, {}, {}, {}, {}, {}},
    };
    for (const Want& w : want) {
        SCOPED_TRACE(testing::Message() << "line " << w.line);
        const QVariantMap r = lineRow(w.line);
        EXPECT_DOUBLE_EQ(r.value("Sum_Field").toDouble(), w.field);
        EXPECT_DOUBLE_EQ(r.value("Sum_Cameral").toDouble(), w.cameral);
        EXPECT_DOUBLE_EQ(r.value("Sum").toDouble(), w.sum);
        EXPECT_EQ(r.value("Calculation"), w.calculation);
        EXPECT_EQ(r.value("KofDaysA"), w.kofDaysA);
        EXPECT_EQ(r.value("KofDaysB"), w.kofDaysB);
        EXPECT_EQ(r.value("DaysA"), w.daysA);
        EXPECT_EQ(r.value("DaysB"), w.daysB);
        EXPECT_TRUE(r.value("Kof").isNull());
    }
    QStringList descriptions;
    for (const QVariantMap& r : valueRows(4)) {
        descriptions.append(r.value("Description").toString());
        EXPECT_TRUE(r.value("SumValue").isNull());
    }
    EXPECT_EQ(descriptions, QStringList({"А = 100*1; В = 200*1", "Кав х (1,1)", "Ка х (1+0.2)",
                                         "Кв х 1,5 + (10*2)", "Ц + (30)", "Ц + (5*2)",
                                         "Ц + 2 + (7)", " (9)", " (1/4)"}));
    EXPECT_EQ(valueRows(5).at(0).value("Description"), QVariant(QStringLiteral("В = 80*1")));
    EXPECT_EQ(valueRows(1).at(0).value("Description"),
              QVariant(QStringLiteral("А = 100*2; В = 50*3")));
    // 350 + 1000 + 110 + 529 + 50 + 10 + 0.5; VAT 20 % of it, no expertise.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT \"Summ\" FROM \"CostSrv\"")).toDouble(), 2049.5);
    EXPECT_DOUBLE_EQ(costRow(1).value("PDV").toDouble(), 409.9);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 2459.4);
}

TEST_F(CostSums, PricedAgainWhatChangedIsWrittenAndWhatDidNotStays) {
    line(1, 1, 100, 0, 1);
    priceRow(1, 100, 2, 50, 3, 0.5, 0.25);
    line(2, 1, 100, 0, 2);
    priceRow(2, 10, 1, 0, 0);
    sums();
    EXPECT_DOUBLE_EQ(lineRow(1).value("Sum").toDouble(), 350);

    // Line 1's price and day rate changed, line 2's stored sum spoilt: both are put right, the
    // day figures of part A going back to none.
    exec(dm.ftrNorel, QStringLiteral("UPDATE \"CostValue\" SET A = 120, \"DaysA\" = 0 WHERE "
                                     "\"ID_CostLnk\" = 1"));
    exec(dm.ftrNorel,
         QStringLiteral("UPDATE \"CostLnk\" SET \"Sum\" = 999 WHERE \"ID_CostLnk\" = 2"));
    sums();
    const QVariantMap one = lineRow(1);
    EXPECT_DOUBLE_EQ(one.value("Sum_Field").toDouble(), 240);
    EXPECT_DOUBLE_EQ(one.value("Sum").toDouble(), 390);
    EXPECT_EQ(one.value("Calculation"), QVariant(QStringLiteral("(120*2 +50*3)")));
    EXPECT_EQ(one.value("KofDaysA"), QVariant(0.0));
    EXPECT_TRUE(one.value("DaysA").isNull());
    EXPECT_EQ(one.value("DaysB"), QVariant(0.75));
    EXPECT_EQ(valueRows(1).at(0).value("Description"),
              QVariant(QStringLiteral("А = 120*2; В = 50*3")));
    EXPECT_DOUBLE_EQ(lineRow(2).value("Sum").toDouble(), 10);
}

TEST_F(CostSums, GeneralProvisionsWorkOnTheRunningTotalsOfTheCollection) {
    sys::PinnedFormatSettings pinned(separator(u','));
    kind(17, QStringLiteral("Сума польових"), 17);
    kind(18, QStringLiteral("Сума камеральних"), 18);
    kind(19, QStringLiteral("Сума кошторису"), 19);
    kind(20, QStringLiteral("Відрядження"), 3, 1);
    section(201, {}, 1);
    // The ordinary line: F = 1000, C = 500, S = 1500, field days 1000 / 500 = 2, office 500 / 500.
    line(1, 1, 100, 0, 1);
    priceRow(1, 1000, 1, 500, 1, 2, 1);
    line(2, 1, 201, 1, 99);
    // k = 1.1 on F 1000, C 500, S 1500: 100, 50 and 150; F 1100, C 550, S 1650.
    valueRow(2, {{"ID_TypeCalc", 0}, {"Kof", 1.1}});
    // Field work 5 % of 1100; office work 0.1 of 550; 100 and 50 per man-day of 2 and 1.
    valueRow(2, {{"ID_TypeCalc", 5}, {"Kof", 0.05}});
    valueRow(2, {{"ID_TypeCalc", 6}, {"Formula", QStringLiteral("0.1")}});
    valueRow(2, {{"ID_TypeCalc", 7}, {"Kof", 100}});
    valueRow(2, {{"ID_TypeCalc", 8}, {"Kof", 50}});
    // An amount the user typed: 250.004 adds 250 to the office work; F 1355, C 905, S 2260.
    valueRow(2,
             {{"ID_TypeCalc", 3}, {"ID_TypeKof", 1}, {"ID_TypeParameter", 20}, {"Kof", 250.004}});
    // A sum row without the coefficient mark works as kind 0: 27.1 + 18.1.
    valueRow(2, {{"ID_TypeCalc", 3}, {"Kof", 1.02}});
    // Part A only: 10 % of 1382.1; part B only: -10 % of 923.1.
    valueRow(2, {{"ID_TypeCalc", 1}, {"Kof", 1.1}});
    valueRow(2, {{"ID_TypeCalc", 2}, {"Kof", 0.9}});
    // A text note and a sum row of another coefficient kind add nothing.
    valueRow(2, {{"ID_TypeCalc", 4}, {"Kof", 5}});
    valueRow(2, {{"ID_TypeCalc", 3}, {"ID_TypeKof", 2}, {"Kof", 7}});
    // The second general-provisions line works on the totals the first one raised: k = 0 takes
    // F 1520.31, C 830.79 and S 2351.1 away, and the collection's sum is exactly 0. Its sum
    // parameters get the ordinary lines' totals; a kind the catalogue lacks is not one.
    line(3, 1, 201, 1, 100);
    valueRow(3, {{"ID_TypeCalc", 0}, {"Kof", 0}});
    param(31, 3, 17, 11, -1);
    param(32, 3, 18, 12, -1);
    param(33, 3, 19, 13, -1);
    param(34, 3, 99, 14, -1);

    sums();
    struct RowWant {
        const char* calculation;
        double sum;
    } rows[] = {{"1,1", 150},   {"1100*0,05", 55}, {"550*0.1", 55},
                {"2*100", 200}, {"1*50", 50},      {"250,004 грн", 250},
                {"1,02", 45.2}, {"1,1", 138.21},   {"0,9", -92.31},
                {"5", 0},       {"7", 0}};
    const Rows values = valueRows(2);
    ASSERT_EQ(values.size(), std::size(rows));
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(values[i].value("Calculation"), QVariant(QString::fromUtf8(rows[i].calculation)));
        EXPECT_DOUBLE_EQ(values[i].value("SumValue").toDouble(), rows[i].sum);
    }
    EXPECT_EQ(values[5].value("Description"), QVariant(QStringLiteral("Відрядження")));
    EXPECT_TRUE(values[0].value("Description").isNull());

    const QVariantMap first = lineRow(2);
    EXPECT_DOUBLE_EQ(first.value("Sum_Field").toDouble(), 520.31);
    EXPECT_DOUBLE_EQ(first.value("Sum_Cameral").toDouble(), 330.79);
    EXPECT_DOUBLE_EQ(first.value("Sum").toDouble(), 851.1);
    EXPECT_DOUBLE_EQ(first.value("KofA").toDouble(), 1.1 * 1.02 * 1.1);
    EXPECT_DOUBLE_EQ(first.value("KofB").toDouble(), 1.1 * 1.02 * 0.9);
    EXPECT_DOUBLE_EQ(first.value("Kof").toDouble(), 1.1 * 1.02 * 1.1 * 0.9);
    EXPECT_TRUE(first.value("Calculation").isNull());
    EXPECT_TRUE(first.value("DaysA").isNull());

    const QVariantMap second = lineRow(3);
    EXPECT_DOUBLE_EQ(second.value("Sum_Field").toDouble(), -1520.31);
    EXPECT_DOUBLE_EQ(second.value("Sum_Cameral").toDouble(), -830.79);
    EXPECT_DOUBLE_EQ(second.value("Sum").toDouble(), -2351.1);
    EXPECT_DOUBLE_EQ(second.value("Kof").toDouble(), 1); // a factor 0 is not applied
    const Rows params = paramRows(3);
    ASSERT_EQ(params.size(), 4u);
    EXPECT_DOUBLE_EQ(params[0].value("PValue").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(params[1].value("PValue").toDouble(), 500);
    EXPECT_DOUBLE_EQ(params[2].value("PValue").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(params[3].value("PValue").toDouble(), -1);

    // A collection of exactly 0 and an estimate of 0: NULL sums, no VAT, no minimum expertise.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT \"Summ\" FROM \"CostSrv\"")).isNull());
    EXPECT_TRUE(costRow(1).value("PDV").isNull());
    EXPECT_TRUE(costRow(1).value("Sum_Full").isNull());
    EXPECT_TRUE(costRow(1).value("Sum").isNull() || costRow(1).value("Sum").toDouble() == 0);
}

TEST_F(CostSums, ExpertiseSingleTaxAndVatBySwitchesAndFlags) {
    struct Case {
        double amount;
        QVariant fPDV, fExpert, fEDP;
        bool nds, expertise, edp;
        const char *ndsPercent, *expertisePercent;
        QVariant pdv, total;
    } cases[] = {
        // 500: expertise 15 is below the minimum 20; single tax 5 % of 520; VAT of 546.
        {500, {}, {}, {}, true, true, true, "20", "3", 109.2, 655.2},
        {10000, {}, {}, {}, true, true, false, "20", "3", 2060.0, 12360.0},
        // The estimate's "F" switches VAT off whatever the settings; NULL follows them.
        {1000, QStringLiteral("F"), {}, {}, true, false, false, "20", "3", {}, 1000.0},
        {1000, {}, {}, {}, false, false, false, "20", "3", {}, 1000.0},
        {1000, QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("F"), false, true, true,
         "20", "3", 200.0, 1200.0},
        // Percents as typed: "20 %" and "3,5".
        {1000, {}, QStringLiteral("T"), {}, true, false, false, "20 %", "3,5", 207.0, 1242.0},
        // No priced line: nothing is added, both stay NULL.
        {0, {}, {}, {}, true, true, true, "20", "3", {}, {}},
    };
    settings.edpPercent = QStringLiteral("5");
    settings.expertiseMinSum = QStringLiteral("20");
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        if (id > 1) {
            estimate(id);
            costSrv(id, id, 1);
        }
        exec(dm.ftrNorel,
             QStringLiteral("UPDATE \"Cost\" SET \"fPDV\" = %1, \"fExpert\" = %2, \"fEDP\" = %3 "
                            "WHERE \"ID_Cost\" = %4")
                 .arg(c.fPDV.isNull() ? QStringLiteral("NULL") : u'\'' + c.fPDV.toString() + u'\'',
                      c.fExpert.isNull() ? QStringLiteral("NULL")
                                         : u'\'' + c.fExpert.toString() + u'\'',
                      c.fEDP.isNull() ? QStringLiteral("NULL") : u'\'' + c.fEDP.toString() + u'\'')
                 .arg(id));
        line(id, id, 100, 0, 1);
        if (c.amount > 0) priceRow(id, c.amount, 1, 0, 0);
    }
    id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(testing::Message() << "estimate " << id);
        settings.nds = c.nds;
        settings.expertise = c.expertise;
        settings.edp = c.edp;
        settings.ndsPercent = QString::fromUtf8(c.ndsPercent);
        settings.expertisePercent = QString::fromUtf8(c.expertisePercent);
        sums(id);
        const QVariantMap r = costRow(id);
        expectMoney(r.value("PDV"), c.pdv);
        expectMoney(r.value("Sum_Full"), c.total);
        // The grid's estimate row shows what was stored.
        expectMoney(dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).value(), c.total);
    }
}

// Every amount stored is whole kopecks, exactly as the rounding gives them: sums of rounded
// amounts carry no binary noise (0.05 + 0.01 is 0.060000000000000005 in doubles), and an
// expertise minimum typed with more decimals is rounded too.
TEST_F(CostSums, EveryStoredAmountIsWholeKopecks) {
    settings.nds = true;
    settings.ndsPercent = QStringLiteral("20");
    settings.edp = false;
    settings.expertise = false;
    settings.expertisePercent = QStringLiteral("3");
    settings.expertiseMinSum = QStringLiteral("20,556");
    sys::PinnedFormatSettings pinned(separator(u','));
    // 1: 0.05 of field work plus an amount of 0.01; VAT 0.01 on 0.05 alone (estimate 2).
    line(1, 1, 100, 0, 1);
    priceRow(1, 0.05, 1, 0, 0);
    valueRow(1, {{"ID_TypeCalc", 3}, {"Kof", 0.01}});
    estimate(2);
    costSrv(2, 2, 1);
    line(2, 2, 100, 0, 1);
    priceRow(2, 0.05, 1, 0, 0);
    // 3: 100 without VAT; 3 % expertise is below the minimum 20.556, which counts as 20.56.
    estimate(3, {{"fPDV", QStringLiteral("F")}, {"fExpert", QStringLiteral("T")}});
    costSrv(3, 3, 1);
    line(3, 3, 100, 0, 1);
    priceRow(3, 100, 1, 0, 0);

    sums(1);
    EXPECT_EQ(lineRow(1).value("Sum_Field").toDouble(), 0.06);
    EXPECT_EQ(lineRow(1).value("Sum").toDouble(), 0.06);
    sums(2);
    EXPECT_EQ(costRow(2).value("PDV").toDouble(), 0.01);
    EXPECT_EQ(costRow(2).value("Sum_Full").toDouble(), 0.06);
    sums(3);
    EXPECT_EQ(costRow(3).value("Sum_Full").toDouble(), 120.56);
}

// Rows of one kind are worked in the order they were written, by key, whatever order the
// database keeps them in: each general-provisions row works on the totals the rows before it
// left, so the order decides the amounts.
TEST_F(CostSums, RowsOfOneKindAreWorkedInTheOrderOfTheirKeys) {
    kind(20, QStringLiteral("Відрядження"), 3, 1);
    section(201, {}, 1);
    line(1, 1, 100, 0, 1);
    priceRow(1, 1000, 1, 0, 0);
    line(2, 1, 201, 1, 99);
    // Stored the other way round: key 11 first, then key 10.
    valueRow(2, {{"ID_CostValue", 11},
                 {"ID_TypeCalc", 3},
                 {"ID_TypeKof", 1},
                 {"ID_TypeParameter", 20},
                 {"Kof", 100}});
    valueRow(2, {{"ID_CostValue", 10}, {"ID_TypeCalc", 0}, {"Kof", 1.1}});
    sums();
    // 10 % of 1000, then the amount of 100: 1200 (the other way round 1210).
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT \"Summ\" FROM \"CostSrv\"")).toDouble(), 1200);
    const Rows rows = valueRows(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].value("SumValue").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows[1].value("SumValue").toDouble(), 100);
}

} // namespace

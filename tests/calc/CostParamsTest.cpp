// The parameter rows of a line: completed from its section's parameters and notes and from the
// notes of its ancestor sections, and filled from the estimate's header.

#include "CalcFixture.h"

namespace {

struct ParamWant {
    int number, kind;
    QString name;
    double value;
    QVariant typeKof, ancestor;
};

class CostParams : public CalcFixture {
protected:
    std::vector<ParamWant> params(int lineId) {
        std::vector<ParamWant> out;
        for (const QVariantMap& r : paramRows(lineId))
            out.push_back({r.value("Number").toInt(), r.value("ID_TypeParameter").toInt(),
                           r.value("Name").toString(), r.value("PValue").toDouble(),
                           r.value("ID_TypeKof"), r.value("ID_ServiceList")});
        return out;
    }
    void expectParams(int lineId, const std::vector<ParamWant>& want) {
        const std::vector<ParamWant> have = params(lineId);
        ASSERT_EQ(have.size(), want.size()) << "line " << lineId;
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "line " << lineId << " row " << i);
            EXPECT_EQ(have[i].number, want[i].number);
            EXPECT_EQ(have[i].kind, want[i].kind);
            EXPECT_EQ(have[i].name, want[i].name);
            EXPECT_DOUBLE_EQ(have[i].value, want[i].value);
            EXPECT_EQ(have[i].typeKof.isNull(), want[i].typeKof.isNull());
            EXPECT_EQ(have[i].typeKof.toInt(), want[i].typeKof.toInt());
            EXPECT_EQ(have[i].ancestor.isNull(), want[i].ancestor.isNull());
            EXPECT_EQ(have[i].ancestor.toInt(), want[i].ancestor.toInt());
        }
    }
};

TEST_F(CostParams, RowsComeFromTheSectionItsNotesAndItsAncestorsNotes) {
    collection(1);
    const char* kindNames[] = {"",          "Категорія",   "Площа",       "Витрати",
                               "Кількість", "Друга умова", "Третя умова", "Четверта умова",
                               "Терміново", "Зима",        "Ліс",         "Гори"};
    for (int k = 1; k <= 11; ++k)
        kind(k, QString::fromUtf8(kindNames[k]), k == 3 ? 3 : 0);
    // 1 <- 2 <- 3 <- 4 <- 5: the line is on 5; 4 is of type 0, 3 and 2 of type 2 two and three
    // levels up, and 1, of type 2 too, is a fourth level that is never reached.
    section(1, {}, 2);
    section(2, 1, 2);
    section(3, 2, 2);
    section(4, 3, 0);
    section(5, 4, 0);
    sectionParam(1, 5, 1, 0, 1, 2);
    sectionParam(2, 5, 3, 4, 2, 500); // money: never a row of its own
    sectionParam(3, 5, 2, 9, 3, 1000);
    sectionParam(4, 5, 99, 1, 4, 7); // a kind that is not in the catalogue
    // The section's area kind also has a variable note: the coefficient row joins the row of
    // the section parameter.
    note(1, 5, 1, 0, 2, 0, 1, {}, 1.2, {{"ID_TypeKof", 1}, {"Default", 5}});
    // A money kind in a condition gets its row; conditions 2 to 4 take the kinds' names.
    note(2, 5, 2, 0, 3, 0, 1, {}, 1.1,
         {{"Default", 40},
          {"CountParameters", 3},
          {"ID_TypeParameter2", 5},
          {"Default2", 2},
          {"ID_TypeParameter3", 6},
          {"Default3", 3},
          {"ID_TypeParameter4", 7},
          {"Default4", 4}});
    // Without CountParameters the second condition gives no row; a second note on the same kind
    // adds nothing.
    note(3, 5, 3, 0, 4, 0, 1, {}, 1.1, {{"Default", 1}, {"ID_TypeParameter2", 8}});
    note(4, 5, 4, 1, 4, 0, 2, {}, 1.3, {{"Default", 9}});
    note(5, 4, 1, 0, 9, 0, 1, {}, 1.1); // type 0: nothing
    note(6, 3, 1, 0, 8, 0, 1, {}, 1.5, {{"Default", 0}});
    note(7, 3, 2, 0, 1, 0, 1, {}, 1.5); // the line has this kind already
    note(8, 2, 2, 0, 10, 0, 1, {}, 1.1, {{"Default", 1}, {"ID_TypeKof", 1}});
    note(9, 1, 1, 0, 11, 0, 1, {}, 1.1);

    estimate(1);
    costSrv(1, 1, 1);
    line(1, 1, 5);
    line(2, 1, 77, 0, 2);   // its section is gone: nothing is added
    line(3, 1, 5, 0, 3, 9); // its collection is gone: nothing is added

    const std::vector<ParamWant> want = {
        {1, 1, "Параметр 1", 2, {}, {}},
        {3, 2, "Параметр 3", 1000, {}, {}},
        {11, 2, "Значення - Умова 1", 1.2, 1, {}},
        {12, 3, "Умова 2", 40, {}, {}},
        {12, 5, "Друга умова", 2, {}, {}},
        {12, 6, "Третя умова", 3, {}, {}},
        {12, 7, "Четверта умова", 4, {}, {}},
        {13, 4, "Умова 3", 1, {}, {}},
        {101, 8, "Умова 6", 0, {}, 3},
        {102, 10, "Умова 8", 1, {}, 2},
        {102, 10, "Значення - Умова 8", 1.1, 1, 2},
    };
    openEstimate(1);
    calc.BuildCostParams(false);
    expectParams(1, want);
    expectParams(2, {});
    expectParams(3, {});

    // A second run adds nothing and keeps what the user typed.
    setParam(
        scalar(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\" WHERE \"Number\" = 11"))
            .toInt(),
        1.35);
    std::vector<ParamWant> typed = want;
    typed[2].value = 1.35;
    openEstimate(1);
    calc.BuildCostParams(true);
    expectParams(1, typed);
    // The borrowed catalogue dataset is back on its own select, the grids on their rows.
    EXPECT_EQ(dm.CurrentServiceList, 0);
    EXPECT_TRUE(dm.TbServiceLnk.selectSQL.contains(QStringLiteral(":idServiceList")));
    EXPECT_FALSE(dm.TsCostLnk.isActive());
    EXPECT_EQ(dm.TbCostParam.recordCount(), 11);

    // Through a command, the catalogue details no pass reads hold, afterwards, the rows of the
    // section their master stands on then: read again when the ancestors moved it, kept when
    // nothing did.
    auto detailsFollow = [&](int section) {
        EXPECT_EQ(dm.TsServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt(), section);
        const int rows = section == 5 ? 4 : 0; // only section 5 has parameters
        EXPECT_EQ(dm.TsSrvParam.master(), &dm.DsServiceLst);
        ASSERT_TRUE(dm.TsSrvParam.isActive());
        EXPECT_EQ(dm.TsSrvParam.recordCount(), rows);
        for (dm.TsSrvParam.first(); !dm.TsSrvParam.eof(); dm.TsSrvParam.next())
            EXPECT_EQ(dm.TsSrvParam.fieldByName(QStringLiteral("ID_ServiceList")).asInt(), section);
    };
    openEstimate(1);
    ASSERT_TRUE(dm.TsServiceLst.locate(QStringLiteral("ID_ServiceList"), 5));
    detailsFollow(5);
    calc.runCommand([&] {});
    detailsFollow(5);
    calc.runCommand([&] { calc.BuildCostParams(false); });
    const int movedTo = dm.TsServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt();
    EXPECT_NE(movedTo, 5);
    detailsFollow(movedTo);
}

TEST_F(CostParams, HeaderValuesGoIntoTheRowsOfTheirKinds) {
    const std::pair<int, int> kinds[] = {{1, 0},   {2, 7},   {8, 8},   {9, 9},
                                         {10, 10}, {13, 13}, {11, 11}, {12, 12},
                                         {14, 14}, {15, 15}, {16, 16}, {19, 19}};
    for (const auto& [id, valueKind] : kinds)
        kind(id, QStringLiteral("Вид %1").arg(id), valueKind);
    estimate(1, {{"Area", 12345}, {"Perimetr", 1500}, {"CountObject", 3}, {"CountPoint", 0}});
    estimate(2, {{"Area", 0}, {"Perimetr", {}}, {"CountObject", 2}});
    costSrv(1, 1, 1);
    costSrv(2, 2, 1);
    line(1, 1, 5);
    line(2, 2, 5);
    int key = 0;
    for (int lineId : {1, 2})
        for (const auto& [id, valueKind] : kinds)
            param(++key, lineId, id, valueKind, -1);
    param(++key, 1, 8, 30, 1.2, 1); // a coefficient row of an area kind keeps its coefficient

    openEstimate(1);
    calc.FillHeaderParams();
    openEstimate(2);
    calc.FillHeaderParams();
    auto valueOf = [&](int lineId, int number) {
        return scalar(
                   QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = %1 "
                                  "AND \"Number\" = %2")
                       .arg(lineId)
                       .arg(number))
            .toDouble();
    };
    const std::pair<int, double> first[] = {
        {0, -1},   {7, -1}, {8, 12345}, {9, 1.2345}, {10, 0.0012}, {13, 0},  {11, 1500},
        {12, 1.5}, {14, 3}, {15, -1},   {16, -1},    {19, -1},     {30, 1.2}};
    for (const auto& [number, v] : first)
        EXPECT_DOUBLE_EQ(valueOf(1, number), v) << "kind " << number;
    // No area and no perimeter: those rows keep what they hold; the count is written.
    for (const auto& [id, valueKind] : kinds)
        EXPECT_DOUBLE_EQ(valueOf(2, valueKind), valueKind == 14 ? 2 : -1) << "kind " << valueKind;
}

} // namespace

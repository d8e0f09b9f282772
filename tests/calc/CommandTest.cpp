// The Calculate command and the parameter editor's recalculation: general provisions appended,
// the second pass through sum parameters, the grids put back, and a failure that leaves the
// estimate exactly as it was.

#include "CalcFixture.h"
#include "EstimateDump.h"

#include "platform/script/Engine.h"

#include <tuple>

namespace {

using calc::CalcError;

class Commands : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        unit(1, QStringLiteral("шт"));
        kind(1, QStringLiteral("Кількість"), 1, 1);
        kind(17, QStringLiteral("Сума польових"), 17);
        settings.nds = false;
        settings.expertise = false;
    }
    // A priced section of the collection: 1500 a piece, field work only.
    void pricedSection(int id, int service) {
        section(id, {}, 0, {}, service);
        sectionParam(id, id, 1, 4, 1, 1);
        tableRow(id, id, 1, {{"A", 1500}});
    }
    int lineCount(int cost) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\" WHERE \"ID_Cost\" = %1")
                          .arg(cost))
            .toInt();
    }
};

TEST_F(Commands, GeneralProvisionsAreAppendedOncePerCollection) {
    for (int c = 1; c <= 4; ++c) {
        collection(c);
        pricedSection(c * 10, c);
    }
    section(11, {}, 1, {{"Number", 5}, {"Name", QStringLiteral("Загальні положення 1")}}, 1);
    section(21, {}, 1, {{"Number", 7}}, 2);
    section(22, {}, 1, {{"Number", 3}, {"Name", QStringLiteral("Перші загальні положення")}}, 2);
    section(31, {}, 1, {{"Number", 1}}, 3);
    section(32, {}, 1, {{"Number", 2}}, 3);
    estimate(1);
    for (int c = 1; c <= 4; ++c) {
        costSrv(c, 1, c, c);
        line(c, 1, c * 10, 0, 1, c);
    }
    line(5, 1, 32, 1, 50, 3); // collection 3 has general provisions from another section
    estimate(2);
    costSrv(5, 2, 1);
    line(6, 2, 10, 0, 1, 1);
    estimate(3); // no collections at all

    openEstimate(1);
    // The grids stand on the second collection's line; the command puts them back there.
    ASSERT_TRUE(dm.TbCostSrv.locate(QStringLiteral("ID_CostSrv"), 2));
    ASSERT_TRUE(dm.TbCostLnk.locate(QStringLiteral("ID_CostLnk"), 2));
    const calc::GridPosition position = calc.nCalcClick();
    EXPECT_EQ(position.idService.toInt(), 2);
    EXPECT_EQ(position.idCostLnk.toInt(), 2);
    EXPECT_EQ(dm.TbCostSrv.fieldByName(QStringLiteral("ID_Service")).asInt(), 2);
    EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).asInt(), 2);

    const Rows appended =
        norel(QStringLiteral("SELECT * FROM \"CostLnk\" WHERE \"ID_Cost\" = 1 AND "
                             "\"ID_ServiceType\" = 1 ORDER BY \"ID_Service\""));
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_EQ(appended[0].value("ID_ServiceList").toInt(), 11);
    EXPECT_EQ(appended[0].value("Number").toInt(), 99);
    EXPECT_EQ(appended[0].value("Name"), QVariant(QStringLiteral("Загальні положення 1")));
    EXPECT_EQ(appended[1].value("ID_ServiceList").toInt(), 22); // the first in the catalogue
    EXPECT_EQ(appended[1].value("Name"), QVariant(QStringLiteral("Перші загальні положення")));
    EXPECT_EQ(appended[2].value("ID_CostLnk").toInt(), 5);
    // Each collection's sum: its line of 1500.
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 6000);

    calc.nCalcClick();
    EXPECT_EQ(lineCount(1), 7);

    settings.autoAppend = false;
    openEstimate(2);
    calc.nCalcClick();
    EXPECT_EQ(lineCount(2), 1);
    EXPECT_DOUBLE_EQ(costRow(2).value("Sum_Full").toDouble(), 1500);

    openEstimate(3);
    calc.nCalcClick();
    EXPECT_EQ(lineCount(3), 0);
    EXPECT_TRUE(costRow(3).value("Sum_Full").isNull());
}

TEST_F(Commands, WithoutAnyEstimateNothingIsWritten) {
    collection(1);
    pricedSection(10, 1);
    calc.nCalcClick();
    calc.Calculate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 0);
}

// A Calculate reads the parameter and value rows of all the estimate's lines with one statement
// for each kind, not one for each line: an estimate of more lines needs no more statements.
TEST_F(Commands, TheRowsOfEveryLineAreReadAtOnce) {
    collection(1);
    pricedSection(10, 1);
    auto statementsOfCalculate = [&](int cost, int lines) {
        estimate(cost);
        costSrv(cost, cost, 1);
        for (int n = 1; n <= lines; ++n)
            line(cost * 10 + n, cost, 10, 0, n);
        openEstimate(cost);
        calc.nCalcClick(); // completes the parameter rows
        const quint64 before = db::Statement::executedCount();
        calc.nCalcClick();
        return db::Statement::executedCount() - before;
    };
    EXPECT_EQ(statementsOfCalculate(1, 2), statementsOfCalculate(2, 6));
    for (int n = 1; n <= 6; ++n)
        EXPECT_DOUBLE_EQ(lineRow(20 + n).value("Sum").toDouble(), 1500);
}

// A Calculate that finds the estimate as it left it writes none of its value rows again, those of
// general provisions (which the sums pass prices after the values pass) too; when the figures
// move, the rows follow them.
TEST_F(Commands, ValueRowsThatComeOutTheSameAreNotWrittenAgain) {
    collection(1);
    pricedSection(10, 1);
    // General provisions: 10 % of the field work (a note on a listed kind, which the sums pass
    // describes) and an indexation row (no kind: it keeps the coefficient's name).
    section(11, {}, 1, {}, 1);
    note(111, 11, 1, 5, 1, 0, {}, {}, 0.1);
    coefficient(1, 1, QDate(2025, 1, 1), 1.1, {}, {});
    settings.index = true;
    estimate(1);
    costSrv(1, 1, 1);
    line(1, 1, 10, 0, 1);
    openEstimate(1);
    calc.nCalcClick();
    const QString versions = QStringLiteral(
        "SELECT v.\"ID_CostValue\", v.RDB$RECORD_VERSION AS \"Version\", v.\"Description\", "
        "v.\"Calculation\", v.\"SumValue\" FROM \"CostValue\" v JOIN \"CostLnk\" l ON "
        "l.\"ID_CostLnk\" = v.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = 1 ORDER BY 1");
    const Rows before = norel(versions);
    ASSERT_EQ(before.size(), 3u); // the table row, the note's and the indexation row
    const double total = costRow(1).value("Sum_Full").toDouble();
    EXPECT_DOUBLE_EQ(total, (1500 + 150) * 1.1);

    calc.nCalcClick();
    EXPECT_EQ(norel(versions), before);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), total);

    exec(dm.ftrService,
         QStringLiteral("UPDATE \"ServiceTbl\" SET A = 3000 WHERE \"ID_ServiceTbl\" = 10"));
    openEstimate(1);
    calc.nCalcClick();
    const Rows after = norel(versions);
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].value("ID_CostValue"), before[i].value("ID_CostValue"));
        EXPECT_NE(after[i].value("Version"), before[i].value("Version"));
    }
    EXPECT_EQ(after[1].value("Description"), QVariant(QStringLiteral("Кількість")));
    EXPECT_EQ(after[2].value("Description"), QVariant(QStringLiteral("Індекс 1")));
    EXPECT_DOUBLE_EQ(after[1].value("SumValue").toDouble(), 300);
    EXPECT_DOUBLE_EQ(after[2].value("SumValue").toDouble(), 330);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 3630);
}

// Each command ends its transaction outright: the row versions it replaced are left to no running
// snapshot, so the engine can collect them however many commands a session runs.
TEST_F(Commands, ASessionOfCommandsHoldsNoSnapshotBack) {
    collection(1);
    pricedSection(10, 1);
    estimate(1);
    costSrv(1, 1, 1, 1);
    line(1, 1, 10, 0, 1, 1);
    openEstimate(1);
    for (int i = 0; i < 5; ++i) {
        calc.nCalcClick();
        calc.Calculate();
    }
    // Read in a transaction of its own: the oldest snapshot running should be that one.
    EXPECT_LE(scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION - MON$OLDEST_SNAPSHOT FROM "
                                    "MON$DATABASE"))
                  .toInt(),
              1);
}

// The calculation reads the settings file of the start folder as it is at each command.
TEST_F(Commands, TheSettingsFileOfTheStartFolderIsReadAtEachCommand) {
    collection(1);
    pricedSection(10, 1);
    estimate(1);
    costSrv(1, 1, 1);
    line(1, 1, 10);
    const settings::StartPaths paths{folder.path(), folder.path()};
    calc::TCostCalc fromFile(dm, calc::settingsOfStartFolder(paths));
    settings::SettingsFile file(paths.startPath);
    file.write(settings::Nds, false);
    file.write(settings::Expertise, false);
    openEstimate(1);
    fromFile.nCalcClick();
    EXPECT_TRUE(costRow(1).value("PDV").isNull());
    file.write(settings::Nds, true);
    settings::SettingsFile(paths.startPath)
        .write(settings::StringKey{settings::kFirm, QStringLiteral("Процент НДС"), {}},
               QStringLiteral("10"));
    fromFile.nCalcClick();
    EXPECT_DOUBLE_EQ(costRow(1).value("PDV").toDouble(), 150);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 1650);
}

class SumParameters : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        collection(1);
        pricedSection(10, 1);
        // General provisions: 10 % of the field work below 1000, 5 % from 1000 on.
        section(11, {}, 1);
        note(1, 11, 1, 5, 17, 3, 1000, {}, 0.1);
        note(2, 11, 2, 5, 17, 8, 1000, {}, 0.05);
        // A coefficient of the priced line, the formula the failure cases below replace.
        note(3, 10, 1, 0, 1, 8, 0, {}, 1);
        estimate(1);
        costSrv(1, 1, 1);
        line(1, 1, 10, 0, 1);
    }
    QVariantMap provisions() {
        const Rows r = norel(
            QStringLiteral("SELECT v.* FROM \"CostValue\" v JOIN \"CostLnk\" l ON "
                           "l.\"ID_CostLnk\" = v.\"ID_CostLnk\" WHERE l.\"ID_ServiceType\" = 1"));
        return r.empty() ? QVariantMap() : r.front();
    }
};

TEST_F(SumParameters, ASecondPassReadsTheSumsAlsoAfterTheParameterEditor) {
    openEstimate(1);
    calc.nCalcClick();
    // The first pass saw a field sum of 0 (10 %); the second sees 1500 and takes 5 %.
    EXPECT_EQ(costRow(1).value("fSumParam"), QVariant(QStringLiteral("T")));
    EXPECT_DOUBLE_EQ(provisions().value("Kof").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(provisions().value("SumValue").toDouble(), 75);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 1575);

    // The user halves the quantity in the parameter editor: 750 of field work is below 1000.
    setParam(
        scalar(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = 1 "
                              "AND \"ID_TypeParameter\" = 1"))
            .toInt(),
        0.5);
    openEstimate(1);
    calc.Calculate();
    EXPECT_DOUBLE_EQ(provisions().value("Kof").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(provisions().value("SumValue").toDouble(), 75);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 825);
}

// Formulas of the catalogue may call the report functions that read no data.
TEST_F(SumParameters, CatalogueFormulasMayUseTheReportFunctionsThatReadNoData) {
    sys::PinnedFormatSettings pinned(separator(u','));
    db::executeSql(dm.ftrService,
                   QStringLiteral("UPDATE \"ServiceNote\" SET \"Kof\" = 0, \"Formula\" = "
                                  "'TxtToInt('' 12 '') / 10 * Evaluate(''1'')' "
                                  "WHERE \"ID_ServiceNote\" = 3"));
    openEstimate(1);
    calc.nCalcClick();
    // 1500 * 1.2, and 5 % of it as general provisions.
    EXPECT_DOUBLE_EQ(lineRow(1).value("Sum").toDouble(), 1800);
    EXPECT_DOUBLE_EQ(costRow(1).value("Sum_Full").toDouble(), 1890);
}

TEST_F(SumParameters, AFailingCalculationLeavesTheEstimateAsItWas) {
    sys::PinnedFormatSettings pinned(separator(u','));
    openEstimate(1);
    calc.nCalcClick();
    const QString before = dumpEstimate(dm.ftrNorel, 1);
    const double total = costRow(1).value("Sum_Full").toDouble();

    // Catalogue data may not reach the database through a formula: the report functions that
    // read or move datasets or run SQL are not offered to the calculation, not even through the
    // text Evaluate runs.
    calc::TCostCalc fresh(dm, [this] { return settings; });

    struct Case {
        const char* what;
        QVariant formula, kof;
        const char* message;
    } cases[] = {
        {"division by zero", QStringLiteral("1/0"), 1, "Ділення на нуль"},
        {"a text that does not compile", QStringLiteral("2*+"), 1, "«2*+»"},
        // Note formulas lose their commas, so only functions of one argument can be tried.
        {"a query", QStringLiteral("QuerySQL('Delete From \"Cost\"')"), 1,
         "Невідома функція: QuerySQL"},
        {"a dataset's row count", QStringLiteral("RecordCount('dm4.TbCost')"), 1,
         "Невідома функція: RecordCount"},
        {"a query through Evaluate", QStringLiteral("Evaluate('DataNext(''dm4.TbCost'')')"), 1,
         "Невідома функція: DataNext"},
        {"an infinite amount", {}, 1e308, "не є скінченним числом"},
        {"a note with neither coefficient nor formula",
         {},
         {},
         "«Прим. 3» підрозділу «Підрозділ 10»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::executeSql(dm.ftrService,
                       QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = :f, \"Kof\" = :k "
                                      "WHERE \"ID_ServiceNote\" = 3"),
                       {{"f", c.formula}, {"k", c.kof}});
        openEstimate(1);
        try {
            fresh.nCalcClick();
            ADD_FAILURE() << "no error";
        } catch (const CalcError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«Рядок 1» (№ 1)")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("кошторис залишився без змін")));
        }
        EXPECT_EQ(dumpEstimate(dm.ftrNorel, 1), before);
        // What the grids hold was read again: no row of the failed run is left in memory.
        EXPECT_DOUBLE_EQ(dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat(), total);
        EXPECT_EQ(
            dm.TbCostValue.recordCount(),
            scalar(QStringLiteral("SELECT COUNT(*) FROM \"CostValue\" WHERE \"ID_CostLnk\" = %1")
                       .arg(dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).asInt()))
                .toInt());
        EXPECT_FALSE(dm.TsCostSrv.isActive());
        EXPECT_EQ(dm.CurrentServiceList, 0);
        // The catalogue details the passes leave alone follow their sections again.
        EXPECT_EQ(dm.TbSrvCat.master(), &dm.DbServiceLnk);
        EXPECT_EQ(dm.TsSrvParam.master(), &dm.DsServiceLst);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 1);

    // A section that has gone from the catalogue stops the command the same way.
    db::executeSql(dm.ftrService, QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = NULL, "
                                                 "\"Kof\" = 1 WHERE \"ID_ServiceNote\" = 3"));
    db::executeSql(dm.ftrService,
                   QStringLiteral("DELETE FROM \"ServiceList\" WHERE \"ID_ServiceList\" = 10"));
    openEstimate(1);
    EXPECT_THROW(calc.nCalcClick(), CalcError);
    EXPECT_EQ(dumpEstimate(dm.ftrNorel, 1), before);
}

// A section priced by its area: category I, 1000 up to 1 ha and 2000 from 1 to 10 ha (range 2 fed
// by the area in hectares); the catalogue's default area is 0.1 ha.
class ByArea : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        unit(2, QStringLiteral("га"));
        kind(2, QStringLiteral("Площа, га"), 9, 2);
        kind(3, QStringLiteral("Категорія"), 4);
        collection(1);
        section(20, {}, 0);
        sectionParam(21, 20, 3, 0, 1, 1);
        sectionParam(22, 20, 2, 2, 2, 0.1);
        sectionParam(23, 20, 2, 3, 3, 0.1);
        tableRow(21, 20, 1,
                 {{"ID_Category", 1}, {"Parameter3", 0}, {"Parameter4", 1}, {"A", 1000}});
        tableRow(22, 20, 2,
                 {{"ID_Category", 1}, {"Parameter3", 1}, {"Parameter4", 10}, {"A", 2000}});
    }
    // An estimate with one line of the section whose rows hold category I and 0.1 ha, as adding
    // the section from the main window leaves them.
    void addedSection(int cost, const QVariant& area) {
        estimate(cost, {{"Area", area}});
        costSrv(cost, cost, 1);
        estimates(QStringLiteral("CostLnk"), {{"ID_CostLnk", cost},
                                              {"ID_Cost", cost},
                                              {"Number", 1},
                                              {"ID_Service", 1},
                                              {"ID_ServiceList", 20},
                                              {"ID_ServiceType", 0},
                                              {"Name", QStringLiteral("Зйомка")}});
        const std::tuple<int, int, double, const char*> rows[] = {{3, 1, 1.0, "Категорія"},
                                                                  {2, 2, 0.1, "Площа, га"}};
        for (const auto& [kindId, number, v, name] : rows)
            estimates(QStringLiteral("CostParam"), {{"ID_CostParam", cost * 10 + number},
                                                    {"ID_CostLnk", cost},
                                                    {"ID_TypeParameter", kindId},
                                                    {"Number", number},
                                                    {"Name", QString::fromUtf8(name)},
                                                    {"PValue", v}});
    }
    double areaRow(int lineId) {
        return scalar(QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = "
                                     "%1 AND \"ID_TypeParameter\" = 2")
                          .arg(lineId))
            .toDouble();
    }
    // The stored estimate without its number.
    QString stored(int cost) { return dumpEstimate(dm.ftrNorel, cost).section(u'\n', 1); }
};

// The header says 30 000 m²: Calculate alone prices the section at 3 ha, as the parameter editor
// (header values first, then the values and sums) does; an estimate without an area keeps what
// its rows hold.
TEST_F(ByArea, CalculateGivesTheRowsTheHeaderValuesAsTheParameterEditorDoes) {
    addedSection(1, 30000);
    addedSection(2, 30000);
    addedSection(3, {});
    openEstimate(1);
    calc.nCalcClick();
    EXPECT_DOUBLE_EQ(areaRow(1), 3);
    EXPECT_DOUBLE_EQ(lineRow(1).value("Sum").toDouble(), 2000);

    openEstimate(2);
    calc.runCommand([&] { calc.FillHeaderParams(); });
    calc.Calculate();
    EXPECT_EQ(stored(2), stored(1));

    openEstimate(3);
    calc.nCalcClick();
    EXPECT_DOUBLE_EQ(areaRow(3), 0.1);
    EXPECT_DOUBLE_EQ(lineRow(3).value("Sum").toDouble(), 1000);
}

// Calculating again writes no parameter row that holds the header's value already; a changed
// header reaches the rows at the next Calculate.
TEST_F(ByArea, RowsThatHoldTheHeaderValueAreNotWrittenAgain) {
    addedSection(1, 30000);
    openEstimate(1);
    calc.nCalcClick();
    const QString versions =
        QStringLiteral("SELECT \"ID_CostParam\", RDB$RECORD_VERSION AS \"Version\" FROM "
                       "\"CostParam\" WHERE \"ID_CostLnk\" = 1 ORDER BY 1");
    const Rows before = norel(versions);
    calc.nCalcClick();
    EXPECT_EQ(norel(versions), before);

    exec(dm.ftrNorel, QStringLiteral("UPDATE \"Cost\" SET \"Area\" = 5000 WHERE \"ID_Cost\" = 1"));
    openEstimate(1);
    calc.nCalcClick();
    EXPECT_DOUBLE_EQ(areaRow(1), 0.5);
    EXPECT_DOUBLE_EQ(lineRow(1).value("Sum").toDouble(), 1000);
}

// The header's area reaches the ordinary row of an area kind, never the coefficient row that a
// variable note of that kind gives the line: the coefficient the user set (1.2) stays, and the
// line is priced with it at the header's 3 ha (2000 × 1.2), not with 3 as its coefficient.
TEST_F(ByArea, ACoefficientRowOfAnAreaKindKeepsTheUsersCoefficient) {
    note(201, 20, 1, 0, 2, 8, 0, {}, 1, {{"ID_TypeKof", 1}});
    addedSection(1, 30000);
    param(13, 1, 2, 11, 1.2, 1);
    openEstimate(1);
    calc.nCalcClick();
    EXPECT_DOUBLE_EQ(areaRow(1), 3); // the first row of the kind: the ordinary one
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE "
                                           "\"ID_CostParam\" = 13"))
                         .toDouble(),
                     1.2);
    EXPECT_DOUBLE_EQ(lineRow(1).value("Sum").toDouble(), 2400);
}

// A section that asks no category, whose table has no row for the line's values, is priced at the
// table's first row, as stored estimates were; the line is listed as priced by a guess. A value
// that one of the rows fits is no guess.
TEST_F(ByArea, APriceTakenFromTheFirstRowThatDoesNotFitIsListed) {
    section(40, {}, 0);
    sectionParam(41, 40, 2, 2, 1, 0.1);
    sectionParam(42, 40, 2, 3, 2, 0.1);
    tableRow(41, 40, 1, {{"Parameter3", 0}, {"Parameter4", 1}, {"A", 1000}});
    tableRow(42, 40, 2, {{"Parameter3", 1}, {"Parameter4", 5}, {"A", 2000}});
    const struct {
        int area;
        bool guessed;
        double sum;
    } cases[] = {{100000, true, 1000}, {5000, false, 1000}, {30000, false, 2000}};
    int cost = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        ++cost;
        estimate(cost, {{"Area", c.area}});
        costSrv(cost, cost, 1);
        line(cost, cost, 40);
        openEstimate(cost);
        calc.nCalcClick();
        EXPECT_DOUBLE_EQ(lineRow(cost).value("Sum").toDouble(), c.sum);
        const std::vector<calc::UnpricedLine>& guessed = calc.unpricedLines();
        ASSERT_EQ(guessed.size(), c.guessed ? 1u : 0u);
        if (!c.guessed) continue;
        EXPECT_TRUE(guessed[0].firstRow);
        EXPECT_FALSE(guessed[0].tableEmpty);
        EXPECT_DOUBLE_EQ(guessed[0].sum, 1000);
        ASSERT_EQ(guessed[0].params.size(), 1u);
        EXPECT_DOUBLE_EQ(guessed[0].params[0].value, 10);
        EXPECT_EQ(guessed[0].params[0].unit, QStringLiteral("га"));
    }
}

// Lines that find no row of their table of values are stored as before (no table row, priced from
// their notes alone) and listed with the values that were looked for; general provisions and lines
// that found their row are not.
TEST_F(ByArea, LinesWithoutARowOfTheirTableAreListed) {
    collection(2);
    section(30, {}, 0, {}, 2); // no table of values; a note adds 100
    note(31, 30, 1, 3, 3, 8, 0, {}, 100);
    section(11, {}, 1); // general provisions: 10 % of the field work
    note(111, 11, 1, 5, 1, 0, {}, {}, 0.1);
    estimate(1, {{"Area", 500000}});
    costSrv(1, 1, 1, 1);
    costSrv(2, 1, 2, 2);
    line(1, 1, 20, 0, 1, 1); // category II: the table has none
    param(11, 1, 3, 1, 2);
    line(2, 1, 20, 0, 2, 1); // category I, 50 ha: above every range of the category
    line(4, 1, 30, 0, 1, 2);
    openEstimate(1);
    calc.nCalcClick();

    const std::vector<calc::UnpricedLine>& unpriced = calc.unpricedLines();
    ASSERT_EQ(unpriced.size(), 3u);
    EXPECT_EQ(unpriced[0].collection, 1);
    EXPECT_EQ(unpriced[0].number, 1);
    EXPECT_EQ(unpriced[0].name, QStringLiteral("Рядок 1"));
    EXPECT_FALSE(unpriced[0].tableEmpty);
    ASSERT_EQ(unpriced[0].params.size(), 2u); // the area feeds both ends of its range: once
    EXPECT_EQ(unpriced[0].params[0].name, QStringLiteral("Параметр 11"));
    EXPECT_DOUBLE_EQ(unpriced[0].params[0].value, 2);
    EXPECT_EQ(unpriced[0].params[0].valueKind, 4);
    EXPECT_TRUE(unpriced[0].params[0].unit.isEmpty());
    EXPECT_EQ(unpriced[0].params[1].name, QStringLiteral("Параметр 22"));
    EXPECT_DOUBLE_EQ(unpriced[0].params[1].value, 50);
    EXPECT_EQ(unpriced[0].params[1].valueKind, 9);
    EXPECT_EQ(unpriced[0].params[1].unit, QStringLiteral("га"));
    EXPECT_DOUBLE_EQ(unpriced[0].sum, 0);
    EXPECT_EQ(unpriced[1].number, 2);
    EXPECT_EQ(unpriced[2].collection, 2);
    EXPECT_TRUE(unpriced[2].tableEmpty);
    EXPECT_DOUBLE_EQ(unpriced[2].sum, 100);
    // Stored as ever: no table row, the sum of the notes alone.
    for (int lineId : {1, 2}) {
        EXPECT_DOUBLE_EQ(lineRow(lineId).value("Sum").toDouble(), 0);
        EXPECT_TRUE(valueRows(lineId).empty());
    }
    EXPECT_DOUBLE_EQ(lineRow(4).value("Sum").toDouble(), 100);

    // Priced again once the area is one the table has a row for.
    exec(dm.ftrNorel, QStringLiteral("UPDATE \"Cost\" SET \"Area\" = 30000"));
    openEstimate(1);
    calc.nCalcClick();
    ASSERT_EQ(calc.unpricedLines().size(), 2u);
    EXPECT_EQ(calc.unpricedLines()[0].number, 1);
    EXPECT_DOUBLE_EQ(lineRow(2).value("Sum").toDouble(), 2000);

    // A command that fails leaves nothing to tell.
    exec(dm.ftrService, QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = '1/0', \"Kof\" = "
                                       "1 WHERE \"ID_ServiceNote\" = 31"));
    openEstimate(1);
    EXPECT_THROW(calc.nCalcClick(), CalcError);
    EXPECT_TRUE(calc.unpricedLines().empty());
}

} // namespace

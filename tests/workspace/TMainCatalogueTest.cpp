#include "DemoMainWindow.h"
#include "ModalSteps.h"

#include "app/Program.h"
#include "catalogue/EdServiceLnk.h"
#include "catalogue/LstService.h"
#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstServiceLst.h"
#include "catalogue/LstSrvTable.h"
#include "catalogue/TCatalogueList.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "workspace/EdCost.h"
#include "workspace/EditParam.h"
#include "workspace/TMain.h"

#include <QDir>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// The main window on the demo folder, whose first collection has the sections
// 6 > {7 > 8, 9}; two levels are added below 8 here: 8 > 20 > {21, 22}.
class CatalogueBrowser : public DemoMainWindow {
protected:
    void SetUp() override {
        DemoMainWindow::SetUp();
        for (const char* row :
             {"20, 1, 8, 1, 'Четвертий рівень'", "21, 1, 20, 1, 'П''ятий рівень, перший'",
              "22, 1, 20, 2, 'П''ятий рівень, другий'"})
            db::executeImmediate(
                dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                               "\"ID_ServiceLnk\", \"Number\", \"Name\") VALUES (%1)")
                    .arg(QString::fromUtf8(row)));
    }
    int estimateLines() {
        db::Statement s(dm->ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\""));
        s.execute();
        s.fetch();
        const int n = s.value(0).toInt();
        s.close();
        return n;
    }
    static int current(db::DataSet& ds) {
        return ds.isEmpty() ? 0 : ds.fieldByName(QStringLiteral("ID_ServiceList")).asInt();
    }

    QStringList boxes;
    ui::ScopedMessageBoxHandler handler{[this](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    }};
};

} // namespace

// Collection, section, then the sub-section levels: "Ok" opens the level below, "Cancel" goes
// back to the level above, which shows its last choice again (level 5 starts on its first row);
// an empty level is shown and opens the create window. Nothing reaches the estimate.
TEST_F(CatalogueBrowser, DrillsDownAndBackThroughFiveLevelsAddingNothing) {
    const int lines = estimateLines();
    const int costLines = dm->TbCostLnk.recordCount();
    struct Seen {
        QString window;
        QVariant parent;
        int row;
        int rows;
    };
    QList<Seen> seen;
    const auto sub = [&](int choose) {
        return [&, choose](QWidget& w) {
            auto& list = static_cast<TListServiceLnk&>(w);
            db::DataSet& ds = dm->TbServiceLnk;
            seen << Seen{w.objectName(), ds.param(QStringLiteral("idServiceList")), current(ds),
                         ds.recordCount()};
            if (choose == 0) {
                list.close();
                return;
            }
            ASSERT_TRUE(ds.locate(QStringLiteral("ID_ServiceList"), choose));
            list.Choose();
        };
    };
    ModalSteps steps;
    steps.then("TListService", [&](QWidget& w) {
        auto& list = static_cast<TListService&>(w);
        EXPECT_EQ(list.Hint, QStringLiteral("Select"));
        ASSERT_TRUE(dm->TbService.locate(QStringLiteral("ID_Service"), 1));
        list.Choose();
    });
    steps.then("TListServiceLst", [&](QWidget& w) {
        auto& list = static_cast<TListServiceLst&>(w);
        EXPECT_EQ(list.Hint, QStringLiteral("Select"));
        EXPECT_EQ(dm->TbServiceLst.recordCount(), 3);
        ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 6));
        list.Choose();
    });
    steps.then("TListServiceLnk", sub(9)); // level 2
    // Level 3 below 9 is empty: shown, its create window opens at once; cancelled both.
    steps.then("TListServiceLnk", [&](QWidget& w) {
        seen << Seen{w.objectName(), dm->TbServiceLnk.param(QStringLiteral("idServiceList")), 0,
                     dm->TbServiceLnk.recordCount()};
    });
    steps.then("TNewServiceLnk", [&](QWidget& w) {
        static_cast<TNewServiceLnk&>(w).Cancel();
        QTimer::singleShot(0, ListServiceLnk, [] { ListServiceLnk->close(); });
    });
    steps
        .then("TListServiceLnk", sub(7))  // level 2 again, on 9
        .then("TListServiceLnk", sub(8))  // level 3
        .then("TListServiceLnk", sub(20)) // level 4
        .then("TListServiceLnk", sub(22)) // level 5
        .then("TListServiceLnk", sub(0))  // level 5 again, on its first row
        .then("TListServiceLnk", sub(0))  // level 4 again
        .then("TListServiceLnk", sub(0))  // level 3 again
        .then("TListServiceLnk", sub(0)); // level 2 again, on 7
    steps.then("TListServiceLst", [&](QWidget& w) {
        EXPECT_EQ(current(dm->TbServiceLst), 6);
        static_cast<QDialog&>(w).close();
    });
    steps.then("TListService", [&](QWidget& w) {
        EXPECT_EQ(dm->TbService.fieldByName(QStringLiteral("ID_Service")).asInt(), 1);
        static_cast<QDialog&>(w).close();
    });
    main->nListServiceClick();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    const QList<std::tuple<int, int, int>> expected{
        {6, 7, 2},   // level 2 opens on its first row
        {9, 0, 0},   // level 3, empty
        {6, 9, 2},   // level 2 again, on its choice
        {7, 8, 1},   // level 3
        {8, 20, 1},  // level 4
        {20, 21, 2}, // level 5
        {20, 21, 2}, // level 5 again: on its first row, not on 22
        {8, 20, 1},  // level 4 again
        {7, 8, 1},   // level 3 again
        {6, 7, 2},   // level 2 again, on its last choice
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].parent.toInt(), std::get<0>(expected[i]));
        EXPECT_EQ(seen[i].row, std::get<1>(expected[i]));
        EXPECT_EQ(seen[i].rows, std::get<2>(expected[i]));
    }
    EXPECT_EQ(estimateLines(), lines);
    EXPECT_EQ(dm->TbCostLnk.recordCount(), costLines);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The menu item and the tool button are there to be used and open the collection list.
TEST_F(CatalogueBrowser, TheMenuItemAndTheToolButtonOpenIt) {
    for (QAction* a : {main->nListService, main->tbListService}) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_TRUE(a->isEnabled());
        ModalSteps steps;
        steps.then("TListService", [](QWidget& w) { static_cast<QDialog&>(w).close(); });
        a->trigger();
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
        EXPECT_EQ(steps.shown(), QStringList({QStringLiteral("TListService")}));
    }
}

// "Таблиця значень" of the sub-section list opens the table of the sub-section chosen there,
// without a mode word, over the browser's level; closing it returns to the list.
TEST_F(CatalogueBrowser, TheSubSectionListOpensTheTableOfValues) {
    QString hint = QStringLiteral("not shown");
    QStringList rows;
    ModalSteps steps;
    steps.then("TListService", [&](QWidget& w) {
        ASSERT_TRUE(dm->TbService.locate(QStringLiteral("ID_Service"), 1));
        static_cast<TCatalogueList&>(w).Choose();
    });
    steps.then("TListServiceLst", [&](QWidget& w) {
        ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 6));
        static_cast<TCatalogueList&>(w).Choose();
    });
    steps.then("TListServiceLnk", [&](QWidget& w) {
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 7));
        static_cast<TCatalogueList&>(w).Choose();
    });
    steps.then("TListServiceLnk", [&](QWidget& w) {
        auto& list = static_cast<TListServiceLnk&>(w);
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 8));
        EXPECT_TRUE(list.ToolButton5->isEnabled());
        list.ToolButton5->click();
        list.close();
    });
    steps.then("TListSrvTable", [&](QWidget& w) {
        auto& table = static_cast<TListSrvTable&>(w);
        hint = table.Hint;
        db::DataSet& ds = dm->TbSrvTable;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName(QStringLiteral("ID_ServiceList")).asString() + u'/' +
                        ds.fieldByName(QStringLiteral("A")).asString();
        table.close();
    });
    for (const char* name : {"TListServiceLnk", "TListServiceLst", "TListService"})
        steps.then(name, [](QWidget& w) { static_cast<QDialog&>(w).close(); });
    main->nListServiceClick();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(hint.isEmpty()) << hint.toStdString();
    // The demo's six rows of sub-section 8, with their prices A.
    EXPECT_EQ(rows, QStringList({"8/4200", "8/5600", "8/7900", "8/5300", "8/7000", "8/9800"}));
    EXPECT_EQ(ListSrvTable->Hint, QStringLiteral("Cancel"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

namespace {

using EstimateCommands = CatalogueBrowser;

// Counts of one estimate's rows: collections, lines, parameters, value rows.
struct Counts {
    int collections, lines, params, values;
    bool operator==(const Counts&) const = default;
};

Counts countsOf(TDM4& dm, int idCost) {
    db::Statement s(
        dm.ftrNorel,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM \"CostSrv\" WHERE \"ID_Cost\" = :Id), "
                       "(SELECT COUNT(*) FROM \"CostLnk\" WHERE \"ID_Cost\" = :Id), "
                       "(SELECT COUNT(*) FROM \"CostParam\" p JOIN \"CostLnk\" l ON "
                       "l.\"ID_CostLnk\" = p.\"ID_CostLnk\" "
                       "WHERE l.\"ID_Cost\" = :Id), "
                       "(SELECT COUNT(*) FROM \"CostValue\" v JOIN \"CostLnk\" l ON "
                       "l.\"ID_CostLnk\" = v.\"ID_CostLnk\" "
                       "WHERE l.\"ID_Cost\" = :Id) FROM RDB$DATABASE"));
    s.setParam(QStringLiteral("Id"), idCost);
    s.execute();
    s.fetch();
    const Counts c{s.value(0).toInt(), s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt()};
    s.close();
    return c;
}

// A step that chooses the row of that key in the window's list.
ModalSteps::Act choose(db::DataSet& ds, const char* key, int value) {
    return [&ds, key, value](QWidget& w) {
        ASSERT_TRUE(ds.locate(QString::fromLatin1(key), value)) << value;
        static_cast<TCatalogueList&>(w).Choose();
    };
}

const auto closeIt = [](QWidget& w) { static_cast<QDialog&>(w).close(); };

} // namespace

// Two sub-sections of the deepest level added in one drill-down: each choice adds its section,
// priced, at once and shows the level again; leaving the levels ends the drill-down.
TEST_F(EstimateCommands, OneSectionAtATimeThroughTheCatalogue) {
    const int idCost = dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    const Counts before = countsOf(*dm, idCost);
    db::DataSet& lnk = dm->TbServiceLnk;
    ModalSteps steps;
    steps.then("TListService", choose(dm->TbService, "ID_Service", 1))
        .then("TListServiceLst", choose(dm->TbServiceLst, "ID_ServiceList", 6))
        .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 7))
        .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 8))
        .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 20))
        .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 21)) // level 5: added
        .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 22)) // shown again: added
        .then("TListServiceLnk", closeIt)                           // level 5 left
        .then("TListServiceLnk", closeIt)                           // level 4
        .then("TListServiceLnk", closeIt)                           // level 3
        .then("TListServiceLnk", closeIt); // level 2; the rest see "Cancel"
    main->N5Click();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    // Each addition is priced at once, and what its price lacks is told: these sections have no
    // table of values.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("«П'ятий рівень, перший» таблиця значень")));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("«П'ятий рівень, другий» таблиця значень")));
    const Counts after = countsOf(*dm, idCost);
    EXPECT_EQ(after.lines, before.lines + 2);
    db::Statement added(dm->ftrNorel,
                        QStringLiteral("SELECT \"ID_ServiceList\", \"Name\" FROM \"CostLnk\" WHERE "
                                       "\"ID_Cost\" = :Id AND \"ID_ServiceList\" IN (21, 22) "
                                       "ORDER BY \"ID_ServiceList\""));
    added.setParam(QStringLiteral("Id"), idCost);
    added.execute();
    QStringList names;
    while (added.fetch())
        names << added.value(1).toString();
    EXPECT_EQ(names, QStringList({QStringLiteral("П'ятий рівень, перший"),
                                  QStringLiteral("П'ятий рівень, другий")}));
}

// A first-level section without sub-sections is added as soon as it is chosen, and the command
// ends there.
TEST_F(EstimateCommands, ASectionWithoutSubSectionsIsAddedAtOnce) {
    db::executeImmediate(dm->ftrService,
                         QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", "
                                        "\"ID_Service\", \"Number\", \"Name\") "
                                        "VALUES (23, 1, 4, 'Без підрозділів')"));
    const int idCost = dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    const Counts before = countsOf(*dm, idCost);
    ModalSteps steps;
    steps.then("TListService", choose(dm->TbService, "ID_Service", 1))
        .then("TListServiceLst", [&](QWidget& w) {
            dm->TbServiceLst.fullRefresh();
            choose(dm->TbServiceLst, "ID_ServiceList", 23)(w);
        });
    main->N5Click();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(countsOf(*dm, idCost).lines, before.lines + 1);
}

// The copy carries the estimate's collections, lines and parameters and is calculated afresh; the
// source stays as it was.
TEST_F(EstimateCommands, ACopyCarriesTheSectionsAndIsCalculated) {
    db::DataSet& cost = dm->TbCost;
    const int source = cost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    const QString number = cost.fieldByName(QStringLiteral("Cost_Number")).asString();
    main->nCalcClick();
    const Counts original = countsOf(*dm, source);
    ASSERT_GT(original.lines, 0);
    main->N30->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const int copy = cost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    ASSERT_NE(copy, source);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cost_Number")).asString(), number);
    EXPECT_EQ(countsOf(*dm, copy), original);
    EXPECT_EQ(countsOf(*dm, source), original);
}

// Deleting a line asks nothing; deleting a collection of the estimate and the estimate itself ask
// first and keep everything on Cancel.
TEST_F(EstimateCommands, DeletingLinesCollectionsAndEstimates) {
    db::DataSet& cost = dm->TbCost;
    const int idCost = cost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    const Counts before = countsOf(*dm, idCost);
    ASSERT_GT(before.lines, 1);
    main->N6->trigger();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(countsOf(*dm, idCost).lines, before.lines - 1);

    ui::ScopedMessageBoxHandler cancel([this](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Cancel);
    });
    main->N26->trigger();
    main->tbDelete->trigger();
    EXPECT_EQ(boxes, QStringList({QStringLiteral("Бажаєте видалити розділи кошторису ?"),
                                  QStringLiteral("Бажаєте видалити кошторис - ") +
                                      cost.fieldByName(QStringLiteral("Cost_Number")).asString() +
                                      QStringLiteral(" ?")}));
    EXPECT_EQ(countsOf(*dm, idCost).collections, before.collections);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), idCost);
}

// The main road: a new estimate in the header editor, the template chosen brings its sections in
// with their numbers and names the kind of work, the parameter editor opens on them and
// calculates, and once it is closed the estimate is previewed.
TEST_F(EstimateCommands, ANewEstimateTakesTheSectionsOfTheTemplateChosen) {
    QStringList previewed;
    main->showPreview = [&](ReportPreview p) { previewed << p.fileName; };
    int treeLines = 0;
    ModalSteps steps;
    steps
        .then("TNewCost",
              [](QWidget& w) {
                  auto& editor = static_cast<TNewCost&>(w);
                  EXPECT_EQ(editor.Hint, QStringLiteral("New"));
                  editor.sbSaveClick();
              })
        .then("TListTemplate",
              [&](QWidget& w) {
                  ASSERT_FALSE(dm->TbListService.isEmpty());
                  static_cast<TCatalogueList&>(w).Choose();
              })
        .then(
            "TEditParam",
            [&](QWidget& w) {
                auto& editor = static_cast<TEditParam&>(w);
                auto* tree = editor.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    treeLines += tree->topLevelItem(i)->childCount();
                EXPECT_GT(editor.findChild<QTableWidget*>(QStringLiteral("ListEdit"))->rowCount(),
                          0);
                editor.tbCalc->trigger();
                editor.close();
            },
            true);
    const int estimates = dm->TbCost.recordCount();
    main->tbAppend->trigger();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(previewed, QStringList{main->ReportPath + QStringLiteral("/Смета.fr3")});
    EXPECT_FALSE(dm->TbCost.fieldByName(QStringLiteral("Sum_Full")).isNull());
    ASSERT_EQ(dm->TbCost.recordCount(), estimates + 1);
    const int idCost = dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Agreement")).asString(),
              dm->TbListService.fieldByName(QStringLiteral("Name")).asString());
    db::Statement lines(
        dm->ftrNorel,
        QStringLiteral(
            "SELECT l.\"Number\", l.\"Name\" FROM \"CostLnk\" l WHERE l.\"ID_Cost\" = :Id "
            "AND COALESCE(l.\"ID_ServiceType\", 0) <> 1 ORDER BY l.\"Number\""));
    lines.setParam(QStringLiteral("Id"), idCost);
    lines.execute();
    QStringList got;
    while (lines.fetch())
        got << lines.value(0).toString() + QLatin1Char(' ') + lines.value(1).toString();
    db::Statement wanted(dm->ftrNorel,
                         QStringLiteral("SELECT \"Number\", \"Name\" FROM \"ListServiceLnk\" WHERE "
                                        "\"ID_ListService\" = :Id ORDER BY \"Number\""));
    wanted.setParam(QStringLiteral("Id"),
                    dm->TbListService.fieldByName(QStringLiteral("ID_ListService")).value());
    wanted.execute();
    QStringList expected;
    while (wanted.fetch())
        expected << wanted.value(0).toString() + QLatin1Char(' ') + wanted.value(1).toString();
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(got, expected);
    // The editor shows the estimate priced: general provisions too.
    EXPECT_EQ(treeLines, got.size() + 1);
    EXPECT_GT(countsOf(*dm, idCost).params, 0); // the parameter rows were made
}

// A copy that fails part-way (here the database refuses the first parameter row) leaves no half
// copy behind: the estimates are as they were, the source stays current, and the user is told.
TEST_F(EstimateCommands, ACopyThatFailsPartWayLeavesNothingBehind) {
    db::executeImmediate(dm->ftrNorel,
                         QStringLiteral("CREATE EXCEPTION NO_PARAMS 'no parameter rows'"));
    db::executeImmediate(dm->ftrNorel,
                         QStringLiteral("CREATE TRIGGER NO_PARAMS FOR \"CostParam\" BEFORE INSERT "
                                        "AS BEGIN EXCEPTION NO_PARAMS; END"));
    dm->ftrNorel.commitRetaining();
    db::DataSet& cost = dm->TbCost;
    const int source = cost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    const Counts original = countsOf(*dm, source);
    ASSERT_GT(original.params, 0);
    const auto estimates = [&] {
        db::Statement s(dm->ftrNorel,
                        QStringLiteral("SELECT COUNT(*), SUM(\"ID_Cost\") FROM \"Cost\""));
        s.execute();
        s.fetch();
        return std::pair{s.value(0).toInt(), s.value(1).toLongLong()};
    };
    const auto before = estimates();
    main->N30->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Копіювання скасовано")))
        << boxes.front().toStdString();
    EXPECT_EQ(estimates(), before);
    EXPECT_EQ(cost.recordCount(), before.first);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), source);
    EXPECT_EQ(countsOf(*dm, source), original);
}

namespace {

QVariant storedTotal(TDM4& dm, int idCost) {
    return db::selectValue(
        dm.ftrNorel,
        QStringLiteral("SELECT \"Sum_Full\" FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(idCost));
}

} // namespace

// Deleting a line, then a collection, recalculates the estimate in the same command: what is
// stored is what a fresh Calculate gives.
TEST_F(EstimateCommands, DeletingALineOrACollectionRecalculatesTheEstimate) {
    db::DataSet& cost = dm->TbCost;
    ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 2)); // two collections
    main->nCalcClick();
    db::DataSet& lines = dm->TbCostLnk;
    // A line of work, not the general provisions a Calculate would bring back.
    for (lines.first();
         !lines.eof() && lines.fieldByName(QStringLiteral("ID_ServiceType")).asInt() == 1;)
        lines.next();
    ASSERT_FALSE(lines.eof());
    for (QAction* command : {main->N6, main->N26}) {
        SCOPED_TRACE(command->text().toStdString());
        const QVariant before = storedTotal(*dm, 2);
        const Counts counts = countsOf(*dm, 2);
        command->trigger();
        ASSERT_NE(countsOf(*dm, 2), counts);
        const QVariant after = storedTotal(*dm, 2);
        EXPECT_NE(after, before);
        main->nCalcClick();
        EXPECT_EQ(storedTotal(*dm, 2), after);
    }
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Бажаєте видалити розділи кошторису ?")});
}

// An estimate that cannot be recalculated, because of a formula error or a section gone from the
// catalogue on another line, still lets the user delete a line or a collection. The row goes
// alone, and one box says so, why the estimate was not recalculated (as Calculate says it) and
// that its totals are those from before the delete.
TEST_F(EstimateCommands, ADeleteWhoseRecalculationFailsDeletesAndSaysSoOnce) {
    db::DataSet& cost = dm->TbCost;
    // The line of section 5 of estimate 2's first collection is the broken one; the line of
    // section 9 and the second collection are deleted.
    const QString brokenFormula =
        QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = '%1', \"ID_TypeKof\" = 0 WHERE "
                       "\"ID_ServiceNote\" = 10");
    const QString formula =
        db::selectValue(dm->ftrService, QStringLiteral("SELECT \"Formula\" FROM \"ServiceNote\" "
                                                       "WHERE \"ID_ServiceNote\" = 10"))
            .toString();
    ASSERT_FALSE(formula.isEmpty());
    const struct {
        const char* name;
        std::function<void(int idCost)> breakIt, mendIt;
    } breakages[] = {
        {"a formula error",
         [&](int) {
             db::executeImmediate(dm->ftrService, brokenFormula.arg(QStringLiteral("1/0")));
         },
         [&](int) { db::executeImmediate(dm->ftrService, brokenFormula.arg(formula)); }},
        {"a section gone from the catalogue",
         [&](int idCost) {
             db::executeImmediate(
                 dm->ftrNorel, QStringLiteral("UPDATE \"CostLnk\" SET \"ID_ServiceList\" = 999 "
                                              "WHERE \"ID_Cost\" = %1 AND \"ID_ServiceList\" = 5")
                                   .arg(idCost));
         },
         [](int) {}},
    };
    for (const auto& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        // A calculated copy of estimate 2 for each case.
        ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 2));
        main->N30->trigger();
        const int idCost = cost.fieldByName(QStringLiteral("ID_Cost")).asInt();
        ASSERT_NE(idCost, 2);
        breakage.breakIt(idCost);
        main->nCalcClick();
        ASSERT_EQ(boxes.size(), 1);
        const QString closing =
            QStringLiteral("\nРозрахунок скасовано, кошторис залишився без змін.");
        ASSERT_TRUE(boxes.front().endsWith(closing)) << boxes.front().toStdString();
        const QString reason = boxes.front().chopped(closing.size());
        boxes.clear();
        const QVariant total = storedTotal(*dm, idCost);
        const QString told = QStringLiteral(", але кошторис не перераховано:\n%1\nСуми кошторису "
                                            "залишаються такими, як були до "
                                            "видалення, доки його не буде обчислено знову.")
                                 .arg(reason);

        ASSERT_TRUE(dm->TbCostSrv.locate(QStringLiteral("ID_Service"), 1));
        ASSERT_TRUE(dm->TbCostLnk.locate(QStringLiteral("ID_ServiceList"), 9));
        const Counts before = countsOf(*dm, idCost);
        main->N6->trigger();
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Розділ видалено") + told});
        EXPECT_EQ(countsOf(*dm, idCost).lines, before.lines - 1);
        EXPECT_EQ(storedTotal(*dm, idCost), total);
        boxes.clear();

        ASSERT_TRUE(dm->TbCostSrv.locate(QStringLiteral("ID_Service"), 2));
        main->N26->trigger();
        EXPECT_EQ(boxes, (QStringList{QStringLiteral("Бажаєте видалити розділи кошторису ?"),
                                      QStringLiteral("Збірник видалено з кошторису") + told}));
        EXPECT_EQ(countsOf(*dm, idCost).collections, before.collections - 1);
        EXPECT_EQ(storedTotal(*dm, idCost), total);
        boxes.clear();
        breakage.mendIt(idCost);
    }
}

// Creating an estimate ends with it calculated as the Calculate command does (general provisions
// included) before the preview: a later Calculate leaves its total as previewed.
TEST_F(EstimateCommands, ANewEstimateIsPreviewedAsCalculateLeavesIt) {
    QVariant previewed;
    main->showPreview = [&](ReportPreview) {
        previewed = storedTotal(*dm, dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt());
    };
    ModalSteps steps;
    steps.then("TNewCost", [](QWidget& w) { static_cast<TNewCost&>(w).sbSaveClick(); })
        .then("TListTemplate", [](QWidget& w) { static_cast<TCatalogueList&>(w).Choose(); })
        .then("TEditParam", [](QWidget& w) { w.close(); });
    main->tbAppend->trigger();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ASSERT_FALSE(previewed.isNull());
    main->nCalcClick();
    EXPECT_EQ(storedTotal(*dm, dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt()),
              previewed);
}

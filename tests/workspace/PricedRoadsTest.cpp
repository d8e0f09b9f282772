// Every command that changes what prices an estimate leaves it stored as a Calculate right after
// would store it: the header's values in the parameters, general provisions, the sums.

#include "../calc/EstimateDump.h"
#include "DemoMainWindow.h"
#include "ModalSteps.h"
#include "ShownMessages.h"

#include "calc/TCostCalc.h"
#include "catalogue/TCatalogueList.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/ui/ValueListEditor.h"
#include "workspace/EdCost.h"
#include "workspace/EditParam.h"
#include "workspace/TMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A step that chooses the row of that key in the catalogue list shown.
ModalSteps::Act choose(db::DataSet& ds, const char* key, int value) {
    // The step keeps a reference to the data set, so that data set must outlive the step. If the
    // key is not found, the failed assertion leaves the lambda early and Choose is not called.
    return [&ds, key, value](QWidget& w) {
        ASSERT_TRUE(ds.locate(QString::fromLatin1(key), value)) << value;
        static_cast<TCatalogueList&>(w).Choose();
    };
}

// Closes the shown window without choosing anything. In the drill-down this ends the level that is
// open.
const auto closeIt = [](QWidget& w) { w.close(); };

// Demo estimate 1 (2 500 m², its first line's section asks the area in hectares) with a variable
// note of that area kind on the first line's section: the line holds a coefficient row of the area
// kind, set by the user to 1.2.
class PricedRoads : public DemoMainWindow {
protected:
    // The order matters: the note row is committed before the estimate's parameter row refers to
    // its kind. The estimate is then refreshed and made current, because every road and stored()
    // work on estimate 1.
    void SetUp() override {
        DemoMainWindow::SetUp();
        db::executeImmediate(
            dm->ftrService,
            QStringLiteral("INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", \"ID_ServiceList\", "
                           "\"Number\", \"ID_TypeCalc\", \"NameTable\", \"ID_TypeParameter\", "
                           "\"NameParameter\", \"ID_TypeValue\", \"ValueFrom\", \"Default\", "
                           "\"Divisor\", \"Kof\", \"ID_TypeKof\", \"CountParameters\") VALUES "
                           "(900, 4, 9, 0, 'Коефіцієнт замовника', 1, 'Площа ділянки, га', 8, 0, "
                           "0, 1, 1, 1, 0)"));
        dm->ftrService.commit();
        db::executeImmediate(
            dm->ftrNorel,
            QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                           "\"ID_TypeParameter\", \"Number\", \"Name\", \"PValue\", "
                           "\"ID_TypeKof\") VALUES (GEN_ID(ID_GEN_COSTPARAM, 1), 1, 1, 19, "
                           "'Значення - Площа ділянки, га', 1.2, 1)"));
        dm->ftrNorel.commit();
        // Without this refresh, the main window's data set would not show the rows just inserted.
        dm->TbCost.fullRefresh();
        ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
    }
    // The estimate's rows as they are committed: what a crash now would leave.
    QString stored() {
        // A separate attachment to the work database sees only committed rows. Changes still
        // pending in dm's transactions do not appear in the dump.
        db::Database database;
        database.attach(folder.file(QStringLiteral("work/norel.fdb")));
        db::Transaction tx(database);
        return dumpEstimate(tx, 1);
    }
    double coefficient() {
        return committed(QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostLnk\" "
                                        "= 1 AND \"ID_TypeKof\" = 1"))
            .toDouble();
    }
    // The header editor's area field, looked up by object name.
    QLineEdit* areaEdit(TNewCost& editor) {
        return editor.findChild<QLineEdit*>(QStringLiteral("DBEdit11"));
    }
    // Focus and select-all come first, so the typed keys replace the old text and are not added to
    // it. For example, "2500" becomes "20000", not "250020000".
    void retype(QLineEdit* line, const QString& text) {
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    // The guessed prices told on the way are answered.
    ShownMessages messages;
};

} // namespace

TEST_F(PricedRoads, EveryRoadLeavesTheEstimateAsCalculateWould) {
    QStringList previewed;
    // The preview is taken over so that it only records file names.
    main->showPreview = [&](ReportPreview p) { previewed << p.fileName; };
    db::DataSet& lnk = dm->TbServiceLnk;
    // The parameter editor, driven through its own window, then closed.
    const auto inEditor = [&](ModalSteps& steps, const std::function<void(TEditParam&)>& act) {
        // act runs while the parameter editor is the shown window. Any steps that act queues for
        // further windows are expected inside the editor's lifetime.
        steps.then(
            "TEditParam",
            [act](QWidget& w) {
                act(static_cast<TEditParam&>(w));
                w.close();
            },
            true);
    };
    const struct Road {
        const char* name;
        std::function<void(ModalSteps&)> run;
    } roads[] = {
        {"Додати розділ у головному вікні",
         [&](ModalSteps& steps) {
             // Collection 1, section 6, then sub-section 9 is chosen, which adds it. The level
             // list shown again is then closed to end the drill-down.
             steps.then("TListService", choose(dm->TbService, "ID_Service", 1))
                 .then("TListServiceLst", choose(dm->TbServiceLst, "ID_ServiceList", 6))
                 .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 9))
                 .then("TListServiceLnk", closeIt);
             main->N5Click();
         }},
        {"Додати розділ у редакторі параметрів",
         [&](ModalSteps& steps) {
             inEditor(steps, [&](TEditParam& editor) {
                 // These list steps are queued from inside the editor's step. The lists are opened
                 // by tbNew while the editor is still shown.
                 steps.then("TListService", choose(dm->TbService, "ID_Service", 1))
                     .then("TListServiceLst", choose(dm->TbServiceLst, "ID_ServiceList", 6))
                     .then("TListServiceLnk", choose(lnk, "ID_ServiceList", 9))
                     .then("TListServiceLnk", closeIt);
                 editor.tbNew->trigger();
             });
             main->nEditParamClick();
         }},
        {"Розділи шаблону в головному вікні",
         [&](ModalSteps& steps) {
             // N4Click shows the template list, and then the parameter editor, which is closed
             // unchanged.
             steps.then("TListTemplate",
                        [](QWidget& w) { static_cast<TCatalogueList&>(w).Choose(); });
             inEditor(steps, [](TEditParam&) {});
             main->N4Click();
         }},
        {"Розділи шаблону в редакторі параметрів",
         [&](ModalSteps& steps) {
             inEditor(steps, [&](TEditParam& editor) {
                 steps.then("TListTemplate",
                            [](QWidget& w) { static_cast<TCatalogueList&>(w).Choose(); });
                 editor.ToolButton3->trigger();
             });
             main->nEditParamClick();
         }},
        {"Параметр у редакторі параметрів, вікно закрито",
         [&](ModalSteps& steps) {
             inEditor(steps, [](TEditParam& editor) {
                 auto* grid = editor.findChild<ui::ValueListEditor*>(QStringLiteral("ListEdit"));
                 ASSERT_NE(grid, nullptr);
                 ASSERT_GT(grid->rowCount(), 0);
                 // The first parameter row gets the value 2. inEditor closes the window right
                 // after.
                 grid->setValue(0, QStringLiteral("2"));
             });
             main->nEditParamClick();
         }},
        {"Площа в редакторі параметрів",
         [&](ModalSteps& steps) {
             inEditor(steps, [](TEditParam& editor) {
                 // 15000 differs from the demo's 2 500, so the header really changes.
                 editor.cbArea->setEditText(QStringLiteral("15000"));
                 editor.SyncHeaderField(2);
             });
             main->nEditParamClick();
         }},
        {"Площа в заголовку кошторису",
         [&](ModalSteps& steps) {
             steps.then(
                 "TNewCost",
                 [&](QWidget& w) {
                     auto& editor = static_cast<TNewCost&>(w);
                     // 20000 differs from both the demo's area and the 15000 set by the road
                     // before, so the dump must change.
                     retype(areaEdit(editor), QStringLiteral("20000"));
                     editor.sbSave->click();
                 },
                 true);
             main->nCostEditClick();
         }},
        {"Параметр у нижній таблиці головного вікна",
         [&](ModalSteps&) {
             main->tbShowDownTable->trigger();
             ASSERT_TRUE(dm->TbCostLnk.locate(QStringLiteral("ID_CostLnk"), 2));
             typeIntoCell(main->DBGridCostParam, 0, 2, QStringLiteral("3"));
             main->tbSave->trigger();
             QApplication::processEvents();
         }},
        {"Видалити розділ",
         [&](ModalSteps&) {
             ASSERT_TRUE(dm->TbCostSrv.locate(QStringLiteral("ID_Service"), 1));
             ASSERT_TRUE(dm->TbCostLnk.locate(QStringLiteral("ID_CostLnk"), 3));
             main->N6Click();
         }},
    };
    // Roads run in order on the same estimate, each starting from what the one before left. That
    // is why the "before" dump is taken anew on each pass.
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
        const QString before = stored();
        ModalSteps steps;
        road.run(steps);
        // On failure, prints the unexpected windows and all windows shown, to compare against the
        // queued steps.
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                      << steps.shown().join(u',').toStdString();
        const QString afterRoad = stored();
        EXPECT_NE(afterRoad, before); // the road did change the estimate
        // The user's coefficient must survive every road.
        EXPECT_DOUBLE_EQ(coefficient(), 1.2);
        // A road may move the current estimate, and nCalcClick calculates whichever estimate is
        // current. If the dump after Calculate equals afterRoad, the road had already stored
        // exactly what Calculate stores.
        ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
        main->calculator->nCalcClick();
        EXPECT_EQ(afterRoad.toStdString(), stored().toStdString());
    }
}

// The section-parameter editor opened from the main window on the demo folder: the header
// values, the four switches with the settings file, deleting from the tree, a template made of
// the estimate's lines, and the price list.

#include "DemoMainWindow.h"
#include "ModalSteps.h"

#include "calc/TCostCalc.h"
#include "catalogue/EdTemplate.h"
#include "catalogue/TCatalogueList.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ValueListEditor.h"
#include "settings/Settings.h"
#include "workspace/EdCost.h"
#include "workspace/EditParam.h"
#include "workspace/TMain.h"
#include "workspace/TSetup.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ParamEditor : public DemoMainWindow {
protected:
    void SetUp() override {
        DemoMainWindow::SetUp();
        main->showPreview = [this](ReportPreview p) {
            previewed << p.fileName;
            titles << p.name.title;
        };
    }

    // Opens the editor from the main window on the current estimate, runs `act` in it once it is
    // in front, and closes it unless `act` did.
    void inEditor(const std::function<void(TEditParam&)>& act) {
        expectEditor(act);
        main->tbEditParam->trigger();
    }
    // The editor's step alone, for windows that the editor itself opens to follow it.
    void expectEditor(const std::function<void(TEditParam&)>& act) {
        steps.then(
            "TEditParam",
            [act](QWidget& w) {
                auto& editor = static_cast<TEditParam&>(w);
                act(editor);
                editor.close();
            },
            true);
    }
    void expectStepsTaken() {
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                      << steps.shown().join(u',').toStdString();
    }
    QVariant costField(const char* field) {
        db::Statement s(dm->ftrNorel, QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE "
                                                     "\"ID_Cost\" = :Id")
                                          .arg(QString::fromLatin1(field)));
        s.setParam(QStringLiteral("Id"), idCost());
        s.execute();
        s.fetch();
        const QVariant v = s.value(0);
        s.close();
        return v;
    }
    int idCost() { return dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt(); }
    int count(const QString& sql) {
        db::Statement s(dm->ftrNorel, sql);
        s.execute();
        s.fetch();
        const int n = s.value(0).toInt();
        s.close();
        return n;
    }
    static void typeAndEnter(QComboBox* box, const QString& text) {
        box->setEditText(text);
        emit box->lineEdit()->returnPressed();
    }
    // Types over what the combo shows, as a user does; an empty text erases it.
    static void typeOver(QComboBox* box, const QString& text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        else
            box->lineEdit()->insert(text);
    }
    static QTreeWidget* tree(TEditParam& e) {
        return e.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    }
    static ui::ValueListEditor* grid(TEditParam& e) {
        return e.findChild<ui::ValueListEditor*>(QStringLiteral("ListEdit"));
    }
    static QTreeWidgetItem* node(TEditParam& e, int collection, int line = -1) {
        QTreeWidgetItem* root = tree(e)->topLevelItem(collection);
        return line < 0 ? root : root->child(line);
    }

    sys::PinnedFormatSettings pinned{sys::FormatSettings{}}; // decimal comma
    ModalSteps steps;
    QStringList previewed, titles;
    QStringList boxes;
    ui::ScopedMessageBoxHandler handler{[this](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    }};
};

} // namespace

TEST(PriceList, SixTotalsTruncatedAndRoundedToUnitsTensAndHundreds) {
    sys::PinnedFormatSettings pinned{sys::FormatSettings{}}; // decimal comma
    EXPECT_EQ(TEditParam::priceItems(12345.67), (QStringList{"12345,00", "12340,00", "12300,00",
                                                             "12346,00", "12350,00", "12300,00"}));
    EXPECT_EQ(TEditParam::priceItems(0), QStringList(6, QStringLiteral("0,00")));
    // Ties go to the even neighbour.
    EXPECT_EQ(TEditParam::priceItems(2250).mid(3), (QStringList{"2250,00", "2250,00", "2200,00"}));
}

// The header values are written when Enter is pressed or an item picked: an area read from
// "1 500,5" reaches the area parameters and the estimate is calculated; 0 as the price empties it.
TEST_F(ParamEditor, HeaderValuesAreWrittenOnEnterAndRecalculate) {
    db::executeImmediate(dm->ftrNorel,
                         QStringLiteral("UPDATE \"Cost\" SET \"Sum_Real\" = 5000, \"Sum_Full\" = "
                                        "NULL WHERE \"ID_Cost\" = %1")
                             .arg(idCost()));
    dm->TbCost.fullRefresh();
    inEditor([&](TEditParam& e) {
        EXPECT_EQ(e.cbSum_Real->currentText(), QStringLiteral("5000,00"));
        EXPECT_EQ(e.cbArea->currentText(), QStringLiteral("2500,00"));
        EXPECT_EQ(e.cbCountPoint->currentText(), QStringLiteral("6"));

        typeAndEnter(e.cbArea, QStringLiteral("1 500,5"));
        EXPECT_FALSE(costField("Sum_Full").isNull()); // calculated
        typeAndEnter(e.cbSum_Real, QStringLiteral("0"));
    });
    expectStepsTaken();
    EXPECT_DOUBLE_EQ(costField("Area").toDouble(), 1500.5);
    EXPECT_TRUE(costField("Sum_Real").isNull());
    ASSERT_EQ(boxes.size(), 0) << boxes.join(u'\n').toStdString();
    // The area parameters of the lines took the new area, in square metres or hectares.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"CostParam\" p JOIN \"CostLnk\" l ON "
                                   "l.\"ID_CostLnk\" = p.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = %1 "
                                   "AND (ABS(p.\"PValue\" - 1500.5) < 1e-9 OR "
                                   "ABS(p.\"PValue\" - 0.15005) < 1e-12)")
                        .arg(idCost())),
              0);
}

// Each user action on a header combo writes it and prices the estimate, in one command: Enter on
// a listed text (which the combo also reports as an activation), leaving the combo with a text
// typed (the focus going elsewhere, which it keeps, or the window going behind), an item picked
// from the list. Leaving a combo whose value the estimate holds, also written otherwise, writes
// nothing; a command run with a text typed writes it first.
TEST_F(ParamEditor, EachHeaderActionPricesTheEstimate) {
    inEditor([&](TEditParam& e) {
        QSignalSpy calculated(main->tbCalc, &QAction::triggered);
        // Stored as a Calculate right after would store it.
        const auto pricedAsCalculate = [&] {
            const double stored = costField("Sum_Full").toDouble();
            main->calculator->Calculate();
            return stored == costField("Sum_Full").toDouble();
        };
        const auto version = [&] {
            return db::selectValue(dm->ftrNorel,
                                   QStringLiteral("SELECT RDB$RECORD_VERSION FROM \"Cost\" WHERE "
                                                  "\"ID_Cost\" = %1")
                                       .arg(idCost()));
        };
        const double before = costField("Sum_Full").toDouble();
        QApplication::setActiveWindow(&e);
        e.cbArea->setFocus();
        e.cbArea->setEditText(QStringLiteral("500"));
        QTest::keyClick(e.cbArea, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(costField("Area").toDouble(), 500);
        EXPECT_NE(costField("Sum_Full").toDouble(), before) << "Enter on a listed text";
        EXPECT_TRUE(pricedAsCalculate()) << "Enter on a listed text";

        e.cbArea->setEditText(QStringLiteral("1000"));
        e.cbPerimetr->setFocus();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(costField("Area").toDouble(), 1000) << "leaving the combo";
        EXPECT_TRUE(pricedAsCalculate()) << "leaving the combo";
        EXPECT_TRUE(e.cbPerimetr->hasFocus()) << "the focus stays where it went";

        const QVariant unchanged = version();
        e.cbArea->setFocus();
        e.cbArea->setEditText(QStringLiteral("1 000")); // the same value
        tree(e)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(version(), unchanged) << "leaving an unchanged combo";

        e.cbCountObject->setFocus();
        e.cbCountObject->setEditText(QStringLiteral("3"));
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        ASSERT_FALSE(e.isActiveWindow());
        EXPECT_EQ(costField("CountObject").toInt(), 3) << "the window going behind";
        EXPECT_TRUE(pricedAsCalculate()) << "the window going behind";
        const QVariant behind = version();
        other.close();
        QApplication::setActiveWindow(&e);
        QCoreApplication::processEvents();
        EXPECT_EQ(version(), behind) << "back in front";

        e.cbPerimetr->setEditText(QStringLiteral("400"));
        e.tbCalc->trigger();
        EXPECT_DOUBLE_EQ(costField("Perimetr").toDouble(), 400);
        EXPECT_TRUE(pricedAsCalculate()) << "a command";

        e.cbCountPoint->setFocus();
        e.cbCountPoint->showPopup();
        QAbstractItemView* list = e.cbCountPoint->view();
        list->setCurrentIndex(
            list->model()->index(e.cbCountPoint->findText(QStringLiteral("9")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(costField("CountPoint").toInt(), 9);
        EXPECT_TRUE(pricedAsCalculate()) << "an item picked";
        // One command each; the only Calculate is the command's own.
        EXPECT_EQ(calculated.count(), 1);
    });
    expectStepsTaken();
}

// What was typed in a header combo and not confirmed with Enter is written when the window
// closes, by its close box or by Esc, as Enter writes it: an empty box empties the estimate's
// value (never 0).
TEST_F(ParamEditor, HeaderValuesTypedWithoutEnterAreWrittenWhenTheWindowCloses) {
    const struct {
        const char* combo;
        const char* typed;
        const char* field;
        QVariant stored; // null for an empty field
        bool esc;        // else the close box
    } cases[] = {
        {"cbSum_Real", "25000", "Sum_Real", 25000.0, false},
        {"cbArea", "1 500,5", "Area", 1500.5, true},
        {"cbPerimetr", "999", "Perimetr", 999.0, false},
        {"cbCountObject", "3", "CountObject", 3, true},
        {"cbCountPoint", "12", "CountPoint", 12, false},
        {"cbSum_Real", "", "Sum_Real", QVariant(), true},
        {"cbArea", "", "Area", QVariant(), false},
    };
    for (const auto& c : cases) {
        const QString what = QStringLiteral("%1 «%2»").arg(c.combo, QString::fromUtf8(c.typed));
        db::executeImmediate(dm->ftrNorel, QStringLiteral("UPDATE \"Cost\" SET \"Sum_Real\" = 5000 "
                                                          "WHERE \"ID_Cost\" = %1")
                                               .arg(idCost()));
        dm->TbCost.fullRefresh();
        steps.then(
            "TEditParam",
            [&](QWidget& w) {
                auto& e = static_cast<TEditParam&>(w);
                typeOver(e.findChild<QComboBox*>(QString::fromLatin1(c.combo)),
                         QString::fromUtf8(c.typed));
                if (c.esc)
                    QTest::keyClick(&e, Qt::Key_Escape);
                else
                    e.close();
                EXPECT_FALSE(e.isVisible()) << what.toStdString();
            },
            true);
        main->tbEditParam->trigger();
        expectStepsTaken();
        const QVariant stored = costField(c.field);
        EXPECT_EQ(stored.isNull(), c.stored.isNull()) << what.toStdString();
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored.toDouble(), c.stored.toDouble()) << what.toStdString();
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// A text that is no number for its combo writes nothing, whichever way it is left: the user is
// told, the combo keeps the text and the focus (also once the window is back in front after the
// message), a command does not run and the window stays open until the text is corrected.
TEST_F(ParamEditor, AHeaderValueThatIsNoNumberIsToldAndKeepsTheWindowOpen) {
    // The message takes the window from the front, as a real box does.
    QWidget message;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        message.show();
        QApplication::setActiveWindow(&message);
        QCoreApplication::processEvents();
        message.hide();
        return int(QMessageBox::Ok);
    });
    enum Way { Enter, Close, Esc, Leave, Command };
    const struct {
        const char* combo;
        const char* typed;
        const char* field;
        Way way;
    } cases[] = {
        {"cbArea", "12а", "Area", Close},
        {"cbArea", "abc", "Area", Enter}, // once written as 0
        {"cbArea", "-,", "Area", Enter},
        {"cbSum_Real", "1.500,5", "Sum_Real", Esc},
        {"cbPerimetr", "10 м", "Perimetr", Command},
        {"cbCountPoint", "2,5", "CountPoint", Leave}, // a count is whole
    };
    for (const auto& c : cases) {
        const QString what = QStringLiteral("%1 «%2»").arg(c.combo, QString::fromUtf8(c.typed));
        const QVariant before = costField(c.field);
        boxes.clear();
        inEditor([&](TEditParam& e) {
            auto* box = e.findChild<QComboBox*>(QString::fromLatin1(c.combo));
            const QString shown = box->currentText();
            QSignalSpy calculated(main->tbCalc, &QAction::triggered);
            typeOver(box, QString::fromUtf8(c.typed));
            switch (c.way) {
            case Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Close:
                e.close();
                break;
            case Esc:
                QTest::keyClick(&e, Qt::Key_Escape);
                break;
            case Leave:
                tree(e)->setFocus();
                QCoreApplication::processEvents();
                break;
            case Command:
                e.tbCalc->trigger();
                break;
            }
            QApplication::setActiveWindow(&e);
            QCoreApplication::processEvents();
            // Expectations only: the corrected text below must close the window in any case.
            const QString told = boxes.value(0);
            EXPECT_EQ(boxes.size(), 1) << what.toStdString() << boxes.join(u'\n').toStdString();
            EXPECT_TRUE(told.startsWith(QStringLiteral("Значення «"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.typed))) << told.toStdString();
            EXPECT_TRUE(e.isVisible()) << what.toStdString();
            EXPECT_EQ(box->currentText(), QString::fromUtf8(c.typed)) << what.toStdString();
            EXPECT_TRUE(box->hasFocus()) << what.toStdString();
            EXPECT_EQ(calculated.count(), 0) << what.toStdString();
            EXPECT_EQ(costField(c.field), before) << what.toStdString();
            EXPECT_FALSE(dm->TbCost.state() == db::DataSetState::Edit);
            typeOver(box, shown); // corrected: the window closes
            e.close();
            EXPECT_FALSE(e.isVisible()) << what.toStdString();
        });
        expectStepsTaken();
        EXPECT_EQ(boxes.size(), 1) << what.toStdString() << boxes.join(u'\n').toStdString();
        EXPECT_EQ(costField(c.field), before) << what.toStdString();
    }
}

// With empty flags and no keys in the settings file, VAT, expertise and indexation are on and
// single tax off; a calculation stores them. A switch writes the settings file, the settings
// window's box and the estimate's flag, and recalculates.
TEST_F(ParamEditor, SwitchesFollowTheSettingsFileAndAreStoredWithTheEstimate) {
    db::executeImmediate(dm->ftrNorel,
                         QStringLiteral("UPDATE \"Cost\" SET \"fPDV\" = NULL, \"fEDP\" = NULL, "
                                        "\"fExpert\" = NULL, \"fIndex\" = NULL, \"Sum_Full\" = "
                                        "NULL WHERE \"ID_Cost\" = %1")
                             .arg(idCost()));
    dm->TbCost.fullRefresh();
    sys::IniFile ini(settings::settingsFile(main->StartPath));
    for (const settings::BoolKey* k :
         {&settings::Nds, &settings::Edp, &settings::Expertise, &settings::Index})
        ASSERT_FALSE(ini.valueExists(k->section, k->key));

    inEditor([&](TEditParam& e) {
        EXPECT_TRUE(e.tbPDV->isChecked());
        EXPECT_FALSE(e.tbEDP->isChecked());
        EXPECT_TRUE(e.tbExpert->isChecked());
        EXPECT_TRUE(e.tbIndex->isChecked());
        e.tbCalc->trigger();
        EXPECT_EQ(costField("fPDV").toString() + costField("fEDP").toString() +
                      costField("fExpert").toString() + costField("fIndex").toString(),
                  QStringLiteral("TFTT"));
        const QVariant before = costField("Sum_Full");
        EXPECT_FALSE(before.isNull());

        e.tbIndex->trigger(); // up
        EXPECT_TRUE(ini.valueExists(settings::Index.section, settings::Index.key));
        EXPECT_FALSE(settings::SettingsFile(main->StartPath).read(settings::Index));
        EXPECT_FALSE(main->setupWindow()->cbIndex->isChecked());
        EXPECT_EQ(costField("fIndex").toString(), QStringLiteral("F"));
        EXPECT_NE(costField("Sum_Full"), before); // recalculated without indexation
    });
    expectStepsTaken();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// Delete on a collection that still has lines deletes nothing and recalculates; on a line it
// deletes the line; on an emptied collection, the collection.
TEST_F(ParamEditor, DeleteTakesALineOrAnEmptyCollectionButNotACollectionWithLines) {
    // Without general provisions appended by each calculation a collection can be emptied.
    sys::IniFile(settings::settingsFile(main->StartPath))
        .writeString(settings::kFirm, QStringLiteral("Автоматичне створення загальних положень"),
                     QStringLiteral("0"));
    // The demo is stored calculated: its general-provisions lines go first.
    for (const char* table : {"CostValue", "CostParam"})
        db::executeImmediate(dm->ftrNorel,
                             QStringLiteral("DELETE FROM \"%1\" WHERE \"ID_CostLnk\" IN (SELECT "
                                            "\"ID_CostLnk\" FROM \"CostLnk\" WHERE \"ID_Cost\" = 2 "
                                            "AND \"ID_ServiceType\" = 1)")
                                 .arg(QLatin1String(table)));
    db::executeImmediate(dm->ftrNorel, QStringLiteral("DELETE FROM \"CostLnk\" WHERE \"ID_Cost\" = "
                                                      "2 AND \"ID_ServiceType\" = 1"));
    dm->TbCost.locate(QStringLiteral("ID_Cost"), 2); // two collections: 2 lines and 1 line
    db::executeImmediate(
        dm->ftrNorel,
        QStringLiteral("UPDATE \"Cost\" SET \"Sum_Full\" = NULL WHERE \"ID_Cost\" = 2"));
    dm->TbCost.fullRefresh();
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\" WHERE \"ID_Cost\" = 2");
    const QString collections =
        QStringLiteral("SELECT COUNT(*) FROM \"CostSrv\" WHERE \"ID_Cost\" = 2");
    inEditor([&](TEditParam& e) {
        ASSERT_EQ(tree(e)->topLevelItemCount(), 2);
        tree(e)->setCurrentItem(node(e, 0));
        e.tbDelete->trigger();
        EXPECT_EQ(count(lines), 3);
        EXPECT_EQ(count(collections), 2);
        EXPECT_FALSE(costField("Sum_Full").isNull()); // recalculated
        EXPECT_EQ(tree(e)->topLevelItemCount(), 2);

        tree(e)->setCurrentItem(node(e, 1, 0));
        e.SelectTreeSection();
        e.tbDelete->trigger();
        EXPECT_EQ(count(lines), 2);
        ASSERT_EQ(tree(e)->topLevelItemCount(), 2);
        EXPECT_EQ(node(e, 1)->childCount(), 0);

        tree(e)->setCurrentItem(node(e, 1));
        e.SelectTreeSection();
        EXPECT_FALSE(e.tbDelete->isEnabled()); // no line: the tree's menu deletes it
        e.nCostDelete->trigger();
        EXPECT_EQ(count(collections), 1);
        EXPECT_EQ(tree(e)->topLevelItemCount(), 1);
        EXPECT_EQ(e.CurCostLnkID, node(e, 0, 0)->data(0, Qt::UserRole + 1).toInt());
    });
    expectStepsTaken();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// A value typed for the shown line is stored before a delete rebuilds the tree.
TEST_F(ParamEditor, DeletingKeepsWhatWasTypedForTheShownLine) {
    inEditor([&](TEditParam& e) {
        const int shown = e.CurCostLnkID;
        grid(e)->setValue(0, QStringLiteral("I"));
        tree(e)->setCurrentItem(node(e, 0)); // a collection with lines: nothing goes
        e.tbDelete->trigger();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"CostParam\" WHERE \"ID_CostLnk\" = "
                                       "%1 AND \"Number\" = 1 AND \"PValue\" = 1")
                            .arg(shown)),
                  1);
    });
    expectStepsTaken();
}

// A calculation that fails does not keep the line from going; the user is told once.
TEST_F(ParamEditor, ADeleteWhoseCalculationFailsStillDeletesAndSaysSo) {
    db::executeImmediate(dm->ftrService,
                         QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = '1/0', "
                                        "\"ID_TypeKof\" = 0 WHERE \"Formula\" IS NOT NULL"));
    const QString lines =
        QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\" WHERE \"ID_Cost\" = %1").arg(idCost());
    const int before = count(lines);
    inEditor([&](TEditParam& e) {
        tree(e)->setCurrentItem(node(e, 0, 0));
        e.SelectTreeSection();
        e.tbDelete->trigger();
        EXPECT_EQ(count(lines), before - 1);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.front().startsWith(
            QStringLiteral("Розділ видалено, але кошторис не перераховано:")))
            << boxes.front().toStdString();
    });
    expectStepsTaken();
    EXPECT_EQ(count(lines), before - 1);
}

// The price typed in the editor and the values typed in its grid are committed as they are
// written, each as a command of its own: a crash after them loses neither.
TEST_F(ParamEditor, ThePriceAndTheValuesTypedAreCommittedAsTheyAreWritten) {
    ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
    inEditor([&](TEditParam& e) {
        typeAndEnter(e.cbSum_Real, QStringLiteral("7000"));
        EXPECT_EQ(
            committed(QStringLiteral("SELECT \"Sum_Real\" FROM \"Cost\" WHERE \"ID_Cost\" = 1"))
                .toDouble(),
            7000);
        const QString category =
            QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = %1 AND "
                           "\"Number\" = 1")
                .arg(e.CurCostLnkID);
        ASSERT_NE(committed(category).toDouble(), 1);
        grid(e)->setValue(0, QStringLiteral("I"));
        e.StoreSectionParams();
        EXPECT_EQ(committed(category).toDouble(), 1);
    });
    expectStepsTaken();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// A new template from an estimate of two collections with three and two lines gets the five
// lines with their numbers, and the template list opens on it.
TEST_F(ParamEditor, ANewTemplateTakesEveryLineOfTheEstimate) {
    dm->TbCost.locate(QStringLiteral("ID_Cost"), 2);
    db::executeImmediate(
        dm->ftrNorel,
        QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"Number\", "
                       "\"ID_Service\", \"ID_ServiceList\", \"ID_ServiceType\", \"Name\") "
                       "SELECT 50, 2, 3, 1, 4, 0, 'Третій' FROM RDB$DATABASE UNION ALL "
                       "SELECT 51, 2, 2, 2, 13, 0, 'Другий' FROM RDB$DATABASE"));
    int idTemplate = 0;
    expectEditor([&](TEditParam& e) {
        e.tbCreateList->trigger();
        EXPECT_EQ(boxes,
                  QStringList{"Створити новий шаблон з переліком розділів даного кошторису ?"});
    });
    steps.then("TNewTemplate", [&](QWidget& w) {
        dm->TbListService.fieldByName(QStringLiteral("Name"))
            .setValue(QStringLiteral("З кошторису"));
        static_cast<TNewTemplate&>(w).Save();
        idTemplate = dm->TbListService.fieldByName(QStringLiteral("ID_ListService")).asInt();
    });
    steps.then("TListTemplate", [](QWidget& w) { static_cast<QDialog&>(w).close(); });
    main->tbEditParam->trigger();
    expectStepsTaken();
    ASSERT_GT(idTemplate, 0);
    db::Statement s(dm->ftrNorel,
                    QStringLiteral("SELECT \"ID_Service\", \"Number\", \"Name\" FROM "
                                   "\"ListServiceLnk\" WHERE \"ID_ListService\" = :Id ORDER BY "
                                   "\"ID_ListServiceLnk\""));
    s.setParam(QStringLiteral("Id"), idTemplate);
    s.execute();
    QStringList got;
    while (s.fetch())
        got << s.value(0).toString() + QLatin1Char('/') + s.value(1).toString();
    EXPECT_EQ(got, (QStringList{"1/1", "1/2", "1/3", "1/99", "2/1", "2/2", "2/99"}));
}

// Cancel to the question, or to the template window, makes no template.
TEST_F(ParamEditor, ANewTemplateCancelledMakesNothing) {
    const QString templates = QStringLiteral("SELECT COUNT(*) FROM \"ListService\"");
    const int before = count(templates);
    ui::ScopedMessageBoxHandler cancel(
        [](ui::MessageBoxKind, const QString&) { return int(QMessageBox::Cancel); });
    inEditor([&](TEditParam& e) { e.tbCreateList->trigger(); });
    {
        ui::ScopedMessageBoxHandler ok(
            [](ui::MessageBoxKind, const QString&) { return int(QMessageBox::Ok); });
        expectEditor([&](TEditParam& e) { e.tbCreateList->trigger(); });
        steps.then("TNewTemplate", [](QWidget& w) { static_cast<QDialog&>(w).close(); });
        main->tbEditParam->trigger();
    }
    expectStepsTaken();
    EXPECT_EQ(count(templates), before);
}

// Printing from the editor previews the estimate form asked for.
TEST_F(ParamEditor, PrintButtonsPreviewTheTwoEstimateForms) {
    const QString number = dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    ASSERT_FALSE(number.isEmpty());
    inEditor([&](TEditParam& e) {
        e.tbPrint->trigger();
        e.tbPrint2->trigger();
    });
    expectStepsTaken();
    EXPECT_EQ(previewed, (QStringList{main->ReportPath + QStringLiteral("/Смета.fr3"),
                                      main->ReportPath + QStringLiteral("/Смета2.fr3")}));
    // Named as the main window's print menu names them.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Кошторис № ") + number,
                                   QStringLiteral("Кошторис (форма 2) № ") + number}));
}

// The settings window and the header editor answering "Ok": the switches take the settings
// saved, the header's values reach the parameters, and the estimate is calculated with them.
TEST_F(ParamEditor, TheSettingsAndTheHeaderEditorSavedRecalculate) {
    db::executeImmediate(dm->ftrNorel, QStringLiteral("UPDATE \"Cost\" SET \"fEDP\" = NULL, "
                                                      "\"Sum_Full\" = NULL WHERE \"ID_Cost\" = %1")
                                           .arg(idCost()));
    dm->TbCost.fullRefresh();
    expectEditor([&](TEditParam& e) {
        EXPECT_FALSE(e.tbEDP->isChecked());
        e.tbSetup->trigger();
        EXPECT_TRUE(e.tbEDP->isChecked());
        EXPECT_EQ(costField("fEDP").toString(), QStringLiteral("T"));
        EXPECT_FALSE(costField("Sum_Full").isNull());

        e.tbEdit->trigger();
        EXPECT_EQ(e.cbCountPoint->currentText(), QStringLiteral("12"));
    });
    steps.then("Setup", [](QWidget& w) {
        auto& setup = static_cast<TSetup&>(w);
        setup.cbEDP->setChecked(true);
        setup.BitBtn1Click();
    });
    steps.then("TNewCost", [&](QWidget& w) {
        dm->TbCost.fieldByName(QStringLiteral("CountPoint")).setValue(12);
        static_cast<TNewCost&>(w).sbSaveClick();
    });
    main->tbEditParam->trigger();
    expectStepsTaken();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"CostParam\" p JOIN \"CostLnk\" l ON "
                                   "l.\"ID_CostLnk\" = p.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = %1 "
                                   "AND p.\"PValue\" = 12")
                        .arg(idCost())),
              0);
}

// Sections added from the editor by a template come with their parameter rows and show in the
// tree; the editor stays, neither a second one nor the preview opens; closing it recalculates.
TEST_F(ParamEditor, ATemplateAddedFromTheEditorReturnsToIt) {
    db::executeImmediate(
        dm->ftrNorel,
        QStringLiteral("UPDATE \"Cost\" SET \"Sum_Full\" = NULL WHERE \"ID_Cost\" = %1")
            .arg(idCost()));
    dm->TbCost.fullRefresh();
    const QString lines =
        QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\" WHERE \"ID_Cost\" = %1").arg(idCost());
    const int before = count(lines);
    int templateLines = 0;
    expectEditor([&](TEditParam& e) {
        e.ToolButton3->trigger();
        EXPECT_GT(count(lines), before);
        int shown = 0;
        for (int i = 0; i < tree(e)->topLevelItemCount(); ++i)
            shown += tree(e)->topLevelItem(i)->childCount();
        EXPECT_EQ(shown, count(lines));
    });
    steps.then("TListTemplate", [&](QWidget& w) {
        templateLines = dm->TbListServiceLnk.recordCount();
        static_cast<TCatalogueList&>(w).Choose();
    });
    main->tbEditParam->trigger();
    expectStepsTaken();
    EXPECT_GT(templateLines, 0);
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_FALSE(costField("Sum_Full").isNull());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\" l WHERE l.\"ID_Cost\" = %1 AND "
                             "NOT EXISTS (SELECT 1 FROM \"CostParam\" p WHERE "
                             "p.\"ID_CostLnk\" = l.\"ID_CostLnk\")")
                  .arg(idCost())),
        0);
}

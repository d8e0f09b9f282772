// The price collections' own behaviour beyond the list/edit pattern: passive indexation
// coefficients, the calculation's copy of the coefficients, and the collection list's doors.

#include "CatalogueFixture.h"

#include "catalogue/EdSrvKof.h"
#include "catalogue/LstService.h"
#include "catalogue/LstSrvKof.h"
#include "catalogue/SeekService.h"
#include "platform/ui/DbControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The coefficients' fPassive covers three cases: set to 'T', set to 'F', and NULL.
class Collections : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник 2023', '2023-01-01')"));
        const char* const rows[] = {
            "(1, 1, '2023-02-01', 'Пасивний', 1.1, 'T')",
            "(2, 1, '2023-03-01', 'Активний', 1.2, 'F')",
            "(3, 1, '2023-04-01', 'Без позначки', 1.3, NULL)",
        };
        for (const char* row : rows)
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", "
                               "\"Date\", \"Name\", \"Kof\", \"fPassive\") VALUES ") +
                    QString::fromUtf8(row));
        reread();
        // reread skips inactive datasets, so this one is opened here if needed and refreshed on
        // its own.
        if (!dm->TsSrvKof.isActive()) dm->TsSrvKof.open();
        dm->TsSrvKof.fullRefresh();
    }

    // Returns an empty string when no row has that key.
    QVariant stored(const QString& column, int id) {
        QStringList values;
        dm->FillStrings(
            QStringLiteral("Select \"%1\" From \"ServiceKof\" Where \"ID_ServiceKof\" = %2")
                .arg(column)
                .arg(id),
            values);
        return values.value(0);
    }
    // The calculation's own dataset of the coefficients.
    QVariant calculationSees(const char* field, int id) {
        db::DataSet& ts = dm->TsSrvKof;
        // locate also moves the dataset's cursor; "<no row>" makes a missing row plain in the
        // failure text.
        if (!ts.locate(QStringLiteral("ID_ServiceKof"), id)) return QStringLiteral("<no row>");
        return ts.fieldByName(QString::fromLatin1(field)).value();
    }
    static void press(QWidget& window, Qt::Key key) {
        window.activateWindow();
        // The platform activates windows late: wait until the application knows it as the active
        // one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000))
            << window.objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
    }
};

// Every cell of a 'T' row must get the disabled text colour, while other rows, the NULL one
// included, keep an invalid colour. The background must never be set.
TEST_F(Collections, APassiveCoefficientIsGreyInEveryColumnOfTheList) {
    TListSrvKof& list = ui::formInstance(ListSrvKof, *dm, owner.get());
    db::DataSet& ds = dm->TbSrvKof;
    ASSERT_EQ(ds.recordCount(), 3);
    const QColor grey = list.palette().color(QPalette::Disabled, QPalette::Text);
    const int passiveIndex = ds.fieldByName(QStringLiteral("fPassive")).index();
    const ui::CellStyler& styler = list.DBGrid1->cellStyler();
    ASSERT_TRUE(styler);
    for (int row = 0; row < ds.recordCount(); ++row)
        for (int column = 0; column < list.DBGrid1->model()->columnCount(); ++column) {
            // Only "T" counts as passive; the NULL value converts to an empty string.
            const bool passive = ds.valueAt(row, passiveIndex).toString() == QLatin1String("T");
            ui::CellColors colors;
            styler(row, column, QStyle::State_Enabled, colors);
            EXPECT_EQ(colors.text, passive ? grey : QColor()) << row << "," << column;
            EXPECT_FALSE(colors.background.isValid());
        }
}

// The combo is expected to show the passive text for 'T' and the active text for 'F' and NULL.
// Index 0 must store 'F' and index 1 must store 'T'. Each saved value must reach the calculation's
// dataset with no re-read.
TEST_F(Collections,
       TheCoefficientsStateIsShownAndStoredAndTheCalculationSeesASavedCoefficientAtOnce) {
    const struct {
        int id;
        const char* shown;
        int chosen;
        const char* stored;
    } cases[] = {
        {1, "пасивно (не діє)", 0, "F"},
        {2, "активно (діє)", 1, "T"},
        {3, "активно (діє)", 0, "F"},
    };
    TListSrvKof& list = ui::formInstance(ListSrvKof, *dm, owner.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(dm->TbSrvKof.locate(QStringLiteral("ID_ServiceKof"), c.id));
        // For id 2 this gives "2,25", read with the pinned comma decimals as 2.25.
        const QString newValue = QStringLiteral("%1,25").arg(c.id);
        QString shown;
        ModalSteps steps;
        steps.then("TNewSrvKof", [&](QWidget& w) {
            auto& edit = static_cast<TNewSrvKof&>(w);
            shown = edit.cbActive->currentText();
            auto* kof = edit.findChild<QLineEdit*>(QStringLiteral("DBEdit3"));
            kof->setFocus();
            kof->selectAll();
            type(kof, newValue);
            edit.cbActive->setCurrentIndex(c.chosen);
            edit.Save();
            if (edit.isVisible()) edit.Cancel();
        });
        // Change opens the edit window on the row located above.
        list.Change();
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(stored(QStringLiteral("fPassive"), c.id).toString(),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(calculationSees("fPassive", c.id).toString(), QString::fromLatin1(c.stored));
        EXPECT_DOUBLE_EQ(calculationSees("Kof", c.id).toDouble(), c.id + 0.25);
    }

    // A new coefficient reaches the calculation too.
    ModalSteps steps;
    steps.then("TNewSrvKof", [this](QWidget& w) {
        auto& edit = static_cast<TNewSrvKof&>(w);
        // A new coefficient starts at index 0, which stores 'F'.
        EXPECT_EQ(edit.cbActive->currentIndex(), 0);
        type(edit.findChild<QWidget*>(QStringLiteral("DBEdit1")), QStringLiteral("01.05.2023"));
        type(edit.findChild<QWidget*>(QStringLiteral("DBMemo1")), QStringLiteral("Новий"));
        type(edit.findChild<QWidget*>(QStringLiteral("DBEdit3")), QStringLiteral("1,5"));
        edit.Save();
        if (edit.isVisible()) edit.Cancel();
    });
    list.Create();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The new row must be there, and with the key 4 in the check below.
    EXPECT_EQ(dm->TsSrvKof.recordCount(), 4);
    EXPECT_DOUBLE_EQ(calculationSees("Kof", 4).toDouble(), 1.5);
    EXPECT_EQ(calculationSees("fPassive", 4).toString(), QStringLiteral("F"));
}

// With a collection present, the button must open the coefficient list in "Edit" mode with all
// three rows. Once every collection is gone, no window may come up.
TEST_F(Collections,
       TheCoefficientsButtonOpensTheCoefficientListForMaintenanceOnlyWhenThereIsACollection) {
    TListService& list = ui::formInstance(ListService, *dm, owner.get());
    QString mode;
    int coefficients = -1;
    {
        ModalSteps steps;
        steps.then("TListSrvKof", [&](QWidget& w) {
            auto& kof = static_cast<TListSrvKof&>(w);
            mode = kof.Hint;
            coefficients = kof.dataSet().recordCount();
            kof.close();
        });
        QTest::mouseClick(list.ToolButton5, Qt::LeftButton);
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    }
    EXPECT_EQ(mode, QStringLiteral("Edit"));
    EXPECT_EQ(coefficients, 3);

    sql(dm->ftrService, QStringLiteral("DELETE FROM \"ServiceKof\""));
    sql(dm->ftrService, QStringLiteral("DELETE FROM \"Service\""));
    reread();
    // No steps are queued, so shown() records any window that still appears.
    ModalSteps none;
    QTest::mouseClick(list.ToolButton5, Qt::LeftButton);
    EXPECT_TRUE(none.shown().isEmpty()) << none.shown().join(u',').toStdString();
}

// With the grid focused, Return chooses. With the focus on tbSeek, Return opens the search window
// and the list stays. Once the focus is back on the grid, the keypad Enter chooses again, even in
// "Edit" mode.
TEST_F(Collections, EnterChoosesInTheGridAndSearchesElsewhereInTheCollectionList) {
    TListService& list = ui::formInstance(ListService, *dm, owner.get());
    // The grid has the focus: Enter chooses.
    {
        ModalSteps steps;
        steps.then("TListService", [&](QWidget&) {
            list.DBGrid1->setFocus();
            press(list, Qt::Key_Return);
        });
        list.Hint = QStringLiteral("Select");
        list.ShowModal();
        EXPECT_EQ(steps.shown(), QStringList{QStringLiteral("TListService")});
        EXPECT_TRUE(steps.finished());
        EXPECT_EQ(list.Hint, QStringLiteral("Ok"));
    }
    // Elsewhere in the window Enter opens the section search, and the list stays.
    {
        bool listOpen = false;
        ModalSteps steps;
        steps.then("TListService", [&](QWidget&) {
            list.tbSeek->setFocus();
            press(list, Qt::Key_Return);
            listOpen = list.isVisible();
            // The search window's step closes it, so by now control is back in the list, which
            // Escape then closes.
            press(list, Qt::Key_Escape);
        });
        steps.then("TSeekService", [](QWidget& w) { w.close(); });
        list.Hint = QStringLiteral("Select");
        list.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
        EXPECT_TRUE(listOpen);
        EXPECT_EQ(list.Hint, QStringLiteral("Cancel"));
    }
    // And back in the grid, Enter chooses again.
    {
        ModalSteps steps;
        steps.then("TListService", [&](QWidget&) {
            list.tbSeek->setFocus();
            // The focus goes through tbSeek and back, so the grid regains the focus from another
            // control before Enter.
            list.DBGrid1->setFocus();
            press(list, Qt::Key_Enter);
        });
        list.Hint = QStringLiteral("Edit");
        list.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
        EXPECT_EQ(list.Hint, QStringLiteral("Ok"));
    }
}

} // namespace

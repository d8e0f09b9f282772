/*
 * Tests of the parameter-kind list, the unit list and their editors, driven through their widgets
 * against a database seeded for each test. The Kinds fixture stores two units and five kinds,
 * rereads the data module and opens the kind list; its helpers move and read the kind dataset's
 * cursor, list the keys in row order, run single-value queries and send raw key events. Modal
 * windows are answered by ModalSteps callbacks registered before the action that opens them, and
 * message boxes are collected in boxes, with answer giving their reply. KindsInUse also makes
 * section parameters and notes refer to kinds 1, 2 and 10, so usage counting and refused deletions
 * can be checked.
 */
#include "CatalogueFixture.h"

#include "catalogue/EdTypeParameter.h"
#include "catalogue/EdTypeUnit.h"
#include "catalogue/LstTypeParameter.h"
#include "catalogue/LstTypeUnit.h"
#include "catalogue/NewForAll.h"
#include "catalogue/SeekParameter.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Key column of the kind table, shared by go, current and order so they all address the same
// field.
const QString kKey = QStringLiteral("ID_TypeParameter");

// Five kinds; by name they come in another order than by number.
class Kinds : public CatalogueWindows {
protected:
    // The base SetUp runs first because it provides dm and its service connection that every
    // insert below uses.
    void SetUp() override {
        CatalogueWindows::SetUp();
        // Units are stored before the kinds because every kind below refers to unit 1, and unit 2
        // is left unused for the unit deletion test.
        sql(dm->ftrService,
            QStringLiteral(
                "INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (1, 'га')"));
        sql(dm->ftrService,
            QStringLiteral(
                "INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (2, 'км')"));
        // By name the kinds sort as Категорія, Масштаб, Об'єкт, Площа, Точки, that is keys 10, 2,
        // 12, 1, 3, so a sort by name is told apart from one by number.
        const std::pair<int, const char*> kinds[] = {
            {1, "Площа"}, {2, "Масштаб"}, {3, "Точки"}, {10, "Категорія"}, {12, "Об'єкт"}};
        // The apostrophe in Об'єкт is doubled so the SQL string literal stays closed around the
        // name.
        for (const auto& [key, name] : kinds)
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"TypeParameter\" (\"ID_TypeParameter\", "
                               "\"Name\", \"ID_TypeValue\", \"ID_TypeUnit\") "
                               "VALUES (%1, '%2', 0, 1)")
                    .arg(key)
                    .arg(QString::fromUtf8(name).replace(u'\'', QStringLiteral("''"))));
        // Rereading after the inserts lets the data module's datasets see the new rows before the
        // list window opens on them.
        reread();
        // The list is opened once per test with the fixture's owner as parent; every test reaches
        // its grid, actions and buttons through this pointer.
        list = &ui::formInstance(ListTypeParameter, *dm, owner.get());
    }

    // All kind helpers work on this one dataset, which is also the one the list window shows.
    db::DataSet& kinds() { return dm->TbTypeParameter; }
    int current() { return kinds().fieldByName(kKey).asInt(); }
    // An ASSERT inside a helper only leaves the helper, so the calling test goes on even when the
    // key is missing.
    void go(int key) { ASSERT_TRUE(kinds().locate(kKey, key)); }
    // Collects the key of each row in the dataset's present order, which is how the sort tests see
    // what a sort button did.
    QList<int> order() {
        QList<int> keys;
        for (int row = 0; row < kinds().recordCount(); ++row)
            keys << kinds().valueAt(row, kinds().fieldByName(kKey).index()).toInt();
        return keys;
    }
    // Takes the first column of the query's answer as an int, so it serves both COUNT(*) queries
    // and single-value selects.
    int count(const QString& text) { return db::selectValue(dm->ftrService, text).toInt(); }
    // Sends the event straight to the widget, so no focus or active window is needed for it to
    // arrive.
    static void key(QWidget* w, QEvent::Type type, int code) {
        QKeyEvent e(type, code, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    TListTypeParameter* list = nullptr;
};

TEST_F(Kinds, SortingByNumberOrNameKeepsTheCurrentKind) {
    // Sorting by name is the state the list opens in.
    ASSERT_TRUE(list->sbSortScore->isChecked());
    // Kind 12 stands third by name and last by number, so keeping it current shows the cursor
    // followed the record, not the row position.
    go(12);
    list->sbSortID->click();
    EXPECT_EQ(order(), (QList<int>{1, 2, 3, 10, 12}));
    EXPECT_EQ(current(), 12);
    EXPECT_TRUE(list->sbSortID->isChecked());
    EXPECT_FALSE(list->sbSortScore->isChecked());
    // The grid's row is zero-based while recNo counts from one, hence the minus one; equality
    // shows the grid follows the dataset's cursor.
    EXPECT_EQ(list->DBGrid1->currentIndex().row(), kinds().recNo() - 1);

    go(3);
    list->sbSortScore->click();
    // Only checks that the numeric order is gone, without spelling out the name order.
    EXPECT_NE(order(), (QList<int>{1, 2, 3, 10, 12}));
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(list->DBGrid1->currentIndex().row(), kinds().recNo() - 1);
    // The order chosen stays with the dataset when it is read again.
    list->sbSortID->click();
    // A full reread from the database; the order staying numeric shows the sort is part of what
    // the dataset reads, not of the grid.
    kinds().fullRefresh();
    EXPECT_EQ(order(), (QList<int>{1, 2, 3, 10, 12}));
}

// A character typed in the grid opens the input box with it; what the box answers finds a kind.
TEST_F(Kinds, TypingInTheGridFindsByCodeOrByName) {
    // One typed search: a digit opens the box that finds by key, a letter the box that finds by
    // name.
    struct Case {
        const char* typed; // the character typed in the grid
        const char* rest;  // typed on in the box
        bool escape;       // the box is left with Esc
        const char* caption;
        int found; // the kind current afterwards (the start is 3)
        const char* message;
    };
    // The name cases show a match inside the name: "асштаб" finds Масштаб (2) and "б'єк" finds
    // Об'єкт (12), quote included; a failed search or Esc leaves kind 3 current.
    const Case cases[] = {
        {"1", "2", false, "Знайти код запису", 12, nullptr},
        {"1", "", false, "Знайти код запису", 1, nullptr},
        {"7", "", false, "Знайти код запису", 3, "Код запису 7 не знайдено !"},
        {"1", "0", true, "Знайти код запису", 3, nullptr},
        {"а", "сштаб", false, "Знайти за назвою", 2, nullptr},
        {"б", "'єк", false, "Знайти за назвою", 12, nullptr},
        {"ж", "", false, "Знайти за назвою", 3, "Назва запису ж не знайдено !"},
        {"К", "ат", true, "Знайти за назвою", 3, nullptr},
    };
    // Every case starts on kind 3 with no collected boxes, so found and message describe that case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + c.rest);
        go(3);
        boxes.clear();
        // The callback is registered before typing because the character typed in the grid opens
        // the box modally, and the callback runs inside that modal loop.
        ModalSteps steps;
        steps.then("NewForAll", [&](QWidget& w) {
            auto& box = static_cast<TNewForAll&>(w);
            EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(box.Edit->text(), QString::fromUtf8(c.typed));
            // The caret after the first character with nothing selected means the rest is appended
            // to it, not typed over it.
            EXPECT_EQ(box.Edit->cursorPosition(), 1);
            EXPECT_FALSE(box.Edit->hasSelectedText());
            type(box.Edit, QString::fromUtf8(c.rest));
            if (c.escape) {
                key(box.Edit, QEvent::KeyPress, Qt::Key_Escape);
                key(box.Edit, QEvent::KeyRelease, Qt::Key_Escape);
            } else {
                key(box.Edit, QEvent::KeyPress, Qt::Key_Return);
                key(box.Edit, QEvent::KeyRelease, Qt::Key_Return);
            }
            // Closes the box if the key did not, so the modal loop ends and the test can go on.
            if (box.isVisible()) box.close();
        });
        type(list->DBGrid1, QString::fromUtf8(c.typed));
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
        // The box's shared instance keeps how it was left, "Ok" after Return and "Cancel" after
        // Esc.
        EXPECT_EQ(NewForAll->Hint, c.escape ? QStringLiteral("Cancel") : QStringLiteral("Ok"));
        EXPECT_EQ(current(), c.found);
        EXPECT_EQ(boxes, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_F(Kinds, SearchAndFindNextStepThroughTheKindsFoundAndWrap) {
    go(1);
    list->nSeekNext->trigger(); // nothing searched yet: nothing happens
    EXPECT_EQ(current(), 1);

    ModalSteps steps;
    steps.then("TSeekParameter", [&](QWidget& w) {
        auto& seek = static_cast<TSeekParameter&>(w);
        EXPECT_FALSE(seek.FindNext->isEnabled());
        // A word that no name holds shows the empty-result height and leaves the list where it
        // was.
        seek.edSeek->setText(QStringLiteral("нема"));
        seek.sbSeekClick();
        EXPECT_EQ(seek.height(), TSeekParameter::kHeightEmpty);
        EXPECT_EQ(current(), 1);
        // Every name holding "а": the list on the first, the result cursor on the second.
        seek.edSeek->setText(QStringLiteral(" а "));
        seek.sbSeekClick();
        EXPECT_EQ(seek.height(), TSeekParameter::kHeightFound);
        EXPECT_TRUE(seek.FindNext->isEnabled());
        ASSERT_EQ(seek.QbSelect->recordCount(), 3); // Площа, Масштаб, Категорія
        // The list moves to the first hit while the result cursor already stands on the second, so
        // the next F3 starts from there.
        EXPECT_EQ(current(), seek.QbSelect->valueAt(0, 0).toInt());
        EXPECT_EQ(seek.QbSelect->recNo(), 2);
        seek.close();
    });
    list->tbSeekClick();
    ASSERT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();

    // F3 goes on from the second hit, back to the first after the last, without the window.
    db::DataSet& found = *SeekParameter->QbSelect;
    QList<int> hits, seen;
    for (int row = 0; row < 3; ++row)
        hits << found.valueAt(row, 0).toInt();
    // Emitted by hand as when the popup opens; the next line expects the find-next action enabled
    // only after it.
    emit list->PopupMenu1->aboutToShow();
    ASSERT_TRUE(list->nSeekNext->isEnabled());
    for (int i = 0; i < 4; ++i) {
        list->nSeekNext->trigger();
        seen << current();
    }
    // Four presses from the second hit give hits 2, 3, then the wrap to 1, then 2 again.
    EXPECT_EQ(seen, (QList<int>{hits[1], hits[2], hits[0], hits[1]}));

    // A double click on a result puts the list there and closes the window.
    ModalSteps again;
    again.then("TSeekParameter", [&](QWidget& w) {
        auto& seek = static_cast<TSeekParameter&>(w);
        // Opening the window again does not clear the last search.
        EXPECT_EQ(seek.height(), TSeekParameter::kHeightFound); // the last search is kept
        // Third result chosen, so the double click must move the list to hits[2].
        seek.QbSelect->setRecNo(3);
        seek.DBGridSelectDblClick();
        EXPECT_FALSE(seek.isVisible());
        if (seek.isVisible()) seek.close();
    });
    list->tbSeekClick();
    EXPECT_TRUE(again.finished()) << again.unexpected().join(u',').toStdString();
    EXPECT_EQ(current(), hits[2]);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// An empty search returns all five kinds; a lone quote is searched as a character, and only Об'єкт
// holds one.
TEST_F(Kinds, AnEmptySearchListsEveryNamedKindAndAQuoteIsText) {
    // The window is created but not shown, so its search is called directly and no ModalSteps are
    // needed.
    TSeekParameter& seek = ui::formInstance(SeekParameter, *dm, list);
    seek.edSeek->setText(QString());
    seek.sbSeekClick();
    EXPECT_EQ(seek.QbSelect->recordCount(), 5);
    seek.edSeek->setText(QStringLiteral("'"));
    seek.sbSeekClick();
    ASSERT_EQ(seek.QbSelect->recordCount(), 1);
    // The list moves to the single hit, kind 12, as with any search.
    EXPECT_EQ(current(), 12);
    // No box means the quote did not break the search query.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// Kind 1: two section parameters and one note in two of its conditions. Kind 10: a note's fourth
// condition only. Kind 2: a section parameter and a note's first condition.
class KindsInUse : public Kinds {
protected:
    // ServiceParam rows 1 and 2 use kind 1 and row 3 kind 2; note 1 uses kind 1 in two conditions,
    // note 2 kind 10 in its fourth, note 3 kind 2.
    void SetUp() override {
        Kinds::SetUp();
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", "
                                           "\"ID_TypeParameter\", \"Number\") VALUES (1, 1, 1)"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", "
                                           "\"ID_TypeParameter\", \"Number\") VALUES (2, 1, 2)"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", "
                                           "\"ID_TypeParameter\", \"Number\") VALUES (3, 2, 3)"));
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", "
                           "\"ID_TypeParameter\", \"ID_TypeParameter3\", \"Number\") "
                           "VALUES (1, 1, 1, 1)"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", "
                                           "\"ID_TypeParameter4\", \"Number\") VALUES (2, 10, 2)"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", "
                                           "\"ID_TypeParameter\", \"Number\") VALUES (3, 2, 3)"));
    }
};

// Kind 1 reports one note although note 1 names it in two conditions, so notes are counted per
// row, not per column.
TEST_F(KindsInUse, TheUsageCountCountsParametersAndNotesOnce) {
    const std::pair<int, const char*> cases[] = {
        {1, "Площа знайдено: параметрів 2, приміток 1"},
        {10, "Категорія знайдено: параметрів 0, приміток 1"},
        {2, "Масштаб знайдено: параметрів 1, приміток 1"},
        {3, nullptr}, // unused: nothing is shown
    };
    for (const auto& [kind, message] : cases) {
        SCOPED_TRACE(kind);
        boxes.clear();
        go(kind);
        // The usage button shows the count as a message box; for an unused kind no box appears.
        list->tbSQL->click();
        EXPECT_EQ(boxes, message ? QStringList{QString::fromUtf8(message)} : QStringList{});
    }
}

TEST_F(KindsInUse, AKindInUseIsKeptAndAnUnusedOneIsDeletedAfterTheQuestion) {
    // Counts rows with the given key in the database itself, not in the dataset the window shows.
    const auto stored = [this](int kind) {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM \"TypeParameter\" WHERE \"ID_TypeParameter\" = %1")
                .arg(kind));
    };
    for (int kind : {1, 10}) {
        SCOPED_TRACE(kind);
        boxes.clear();
        go(kind);
        list->nDelete->trigger();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        // The refusal begins with the same usage text the list builds from the kind's name and its
        // usage counts.
        EXPECT_TRUE(boxes[0].startsWith(TListTypeParameter::usageText(
            kinds().fieldByName(QStringLiteral("Name")).asString(), list->usage(kind))));
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("видалити його не можна")));
        // The refused kind stays stored and stays current.
        EXPECT_EQ(stored(kind), 1);
        EXPECT_EQ(current(), kind);
    }

    boxes.clear();
    go(3);
    answer = 2; // Cancel
    list->Delete();
    // The question names the kind by its name.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Бажаєте видалити вид параметру - Точки ?")});
    EXPECT_EQ(stored(3), 1);
    answer = 1024; // OK
    list->Delete();
    EXPECT_EQ(stored(3), 0);
    // After the confirmed deletion the dataset holds the four other kinds.
    EXPECT_EQ(kinds().recordCount(), 4);
}

// Every kind has the unit "га"; "км" has none. Deleting "га" would leave the kinds without a unit
// and let a unit made later take its key.
TEST_F(Kinds, AUnitKindsUseIsKeptAndAnUnusedOneIsDeletedAfterTheQuestion) {
    // The unit list is opened beside the kind list the fixture already made.
    TListTypeUnit& units = ui::formInstance(ListTypeUnit, *dm, owner.get());
    const auto stored = [this](int unit) {
        return count(QStringLiteral("SELECT COUNT(*) FROM \"TypeUnit\" WHERE \"ID_TypeUnit\" = %1")
                         .arg(unit));
    };
    const QString unitKey = QStringLiteral("ID_TypeUnit");
    // Unit 1, "га", is used by all five kinds.
    ASSERT_TRUE(dm->TbTypeUnit.locate(unitKey, 1));
    units.Delete();
    // The refusal lists the kinds using the unit in name order.
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Одиниця виміру «га» використовується у видах параметрів: Категорія, "
                         "Масштаб, Об'єкт, Площа, Точки.\n\nТому видалити її не можна.")});
    EXPECT_EQ(stored(1), 1);
    // The cursor stays on the refused unit.
    EXPECT_EQ(dm->TbTypeUnit.fieldByName(unitKey).asInt(), 1);

    boxes.clear();
    // Unit 2, "км", is used by no kind.
    ASSERT_TRUE(dm->TbTypeUnit.locate(unitKey, 2));
    units.Delete();
    // The single box is the deletion question; the fixture's default answer lets the deletion go
    // ahead.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString(); // the question only
    EXPECT_EQ(stored(2), 0);
}

TEST_F(Kinds, TheEditorStoresTheValueKindsCodeAndTheUnit) {
    ModalSteps steps;
    steps.then("TNewTypeParameter", [&](QWidget& w) {
        auto& edit = static_cast<TNewTypeParameter&>(w);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Створення нового виду параметра"));
        auto* key = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEditKey"));
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->isReadOnly());
        // The key field is read-only and already shows 13, one past the largest stored key 12.
        EXPECT_EQ(key->text(), QStringLiteral("13"));
        type(edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1")), QStringLiteral("Відсоток"));
        // The fifth button is "відсоток", code 16.
        ASSERT_EQ(edit.DBRadioGroup1->items().value(4), QStringLiteral("відсоток"));
        edit.DBRadioGroup1->button(4)->click();
        const int km = edit.DBLookupComboBox1->findText(QStringLiteral("км"));
        ASSERT_GE(km, 0);
        edit.DBLookupComboBox1->setCurrentIndex(km);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a user's pick would
        // be.
        emit edit.DBLookupComboBox1->activated(km);
        edit.Save();
        // Cancel only when Save left the editor open, so the modal loop always ends.
        if (edit.isVisible()) edit.Cancel();
    });
    list->Create();
    ASSERT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The fifth value button stored as code 16.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT \"ID_TypeValue\" FROM \"TypeParameter\" WHERE \"Name\" = 'Відсоток'")),
              16);
    // The unit picked in the combo stored by its key, 2 for "км".
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT \"ID_TypeUnit\" FROM \"TypeParameter\" WHERE \"Name\" = 'Відсоток'")),
              2);

    // A stored code checks its own button, wherever it stands.
    sql(dm->ftrService,
        QStringLiteral(
            "UPDATE \"TypeParameter\" SET \"ID_TypeValue\" = 13 WHERE \"ID_TypeParameter\" = 1"));
    // The update went straight to the database, so the datasets are reread before the editor opens
    // on kind 1.
    reread();
    go(1);
    ModalSteps change;
    change.then("TNewTypeParameter", [&](QWidget& w) {
        auto& edit = static_cast<TNewTypeParameter&>(w);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Зміна виду параметра"));
        // Code 13 checks the button at index 12, not the one at index 13, so a button is found by
        // its code, not by using the code as an index.
        EXPECT_TRUE(edit.DBRadioGroup1->button(12)->isChecked());
        EXPECT_EQ(edit.DBRadioGroup1->button(12)->text(), QStringLiteral("площа, млн.га"));
        EXPECT_FALSE(edit.DBRadioGroup1->button(13)->isChecked());
        EXPECT_EQ(edit.DBLookupComboBox1->currentText(), QStringLiteral("га"));
        edit.Cancel();
    });
    list->Change();
    EXPECT_TRUE(change.finished()) << change.unexpected().join(u',').toStdString();
}

// Runs on the bare base fixture, so the unit table starts empty.
TEST_F(CatalogueWindows, ADoubleClickOnAnEmptyUnitListCreatesAUnit) {
    TListTypeUnit& units = ui::formInstance(ListTypeUnit, *dm, owner.get());
    // The grid's object name is checked here since the double click below is emitted on this grid.
    ASSERT_EQ(units.DBGrid1->objectName(), QStringLiteral("DBGridService"));
    ModalSteps steps;
    steps.then("TNewTypeUnit", [&](QWidget& w) {
        auto& edit = static_cast<TNewTypeUnit&>(w);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Створення одиниці виміру"));
        type(edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1")), QStringLiteral("м"));
        edit.Save();
        if (edit.isVisible()) edit.Cancel();
    });
    // The list is put in "Edit" mode; a double click on its empty grid then opens the create
    // window.
    units.Hint = QStringLiteral("Edit");
    emit units.DBGrid1->doubleClickedAnywhere();
    ASSERT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    // The new unit is the only row, so the save went through; any box text is shown if it did not.
    ASSERT_EQ(dm->TbTypeUnit.recordCount(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(dm->TbTypeUnit.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("м"));
    // The first unit stored gets key 1.
    EXPECT_EQ(dm->TbTypeUnit.fieldByName(QStringLiteral("ID_TypeUnit")).asInt(), 1);
}

} // namespace

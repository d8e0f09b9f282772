// The section-parameter editor on fixture databases: the tree, what each value kind shows and
// stores, rows the user left alone, listed values, pick lists and stepping.

#include "../calc/CalcFixture.h"

#include "catalogue/NotePane.h"
#include "data/cipher/Notes.h"
#include "workspace/EditParam.h"
#include "workspace/ParamText.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ValueListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>

#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

class EditParamTest : public CalcFixture {
protected:
    // Every test starts from collection 1, section 1 and estimate 1; open() defaults to estimate
    // 1, so tests only add the kinds, lines and parameters they check.
    void SetUp() override {
        CalcFixture::SetUp();
        collection(1);
        section(1, {}, 0);
        estimate(1);
    }
    // Opens the estimate and the editor on its first line.
    TEditParam& open(int idCost = 1) {
        openEstimate(idCost);
        // The service parameter, category and note datasets are opened after the estimate and
        // before the editor is built; the pick lists and the note pane checked below draw on
        // categories and notes.
        for (db::DataSet* ds : {&dm.TsSrvParam, &dm.TsSrvCat, &dm.TsSrvNote})
            ds->open();
        window = std::make_unique<TEditParam>(dm);
        // With ids 0 the first line ends up current (CurCostLnkID is 1 after open in the tree
        // test); SelectTreeSection then fills the grid for that line.
        window->FillSectionTree(0, 0);
        window->SelectTreeSection();
        return *window;
    }
    // Column 0 of the grid holds the parameter names and column 1 the values, which is why
    // typeInto and step select column 1.
    ui::ValueListEditor& grid() {
        return *window->findChild<ui::ValueListEditor*>(QStringLiteral("ListEdit"));
    }
    QTreeWidget& tree() { return *window->findChild<QTreeWidget*>(QStringLiteral("TreeView1")); }
    // Reads the stored value from the database, so a check sees only what StoreSectionParams
    // wrote, not the text left in the grid.
    double stored(int idParam) {
        return scalar(QStringLiteral(
                          "SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = %1")
                          .arg(idParam))
            .toDouble();
    }
    // The list is one value per line, separated by CR LF; the listed-values test shows the editor
    // drops blank lines and trims spaces.
    void listParam(int idServiceParam, const QString& lines) {
        db::executeSql(dm.ftrService,
                       QStringLiteral("UPDATE \"ServiceParam\" SET \"ListParam\" = :l WHERE "
                                      "\"ID_ServiceParam\" = :id"),
                       {{"l", lines}, {"id", idServiceParam}});
    }
    // Types into the value of a grid row as the user does, key by key, and ends with Enter.
    void typeInto(int row, const QString& text) {
        grid().setCurrentCell(row, 1);
        // Until a key opens an editor there is no index widget, so the first key goes to the grid
        // itself and the later keys go to the editor it opened.
        const auto press = [this](int key, const QString& keyText) {
            QWidget* editor = grid().indexWidget(grid().currentIndex());
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyText);
            QApplication::sendEvent(editor ? editor : static_cast<QWidget*>(&grid()), &event);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents(); // the editor hands in its text on the next turn
        };
        // Characters are sent with key code 0 and carry the character only in the event text, as a
        // typed letter does.
        for (const QChar ch : text)
            press(0, QString(ch));
        // Return commits the editor's text to the row, which the checks after typeInto then read.
        press(Qt::Key_Return, QString());
    }
    // Double clicks the value of a grid row.
    QString step(int row) {
        // ShowRowInfo runs first, as on a row change, so the row's pick list is current before
        // StepValue moves the value along it.
        grid().setCurrentCell(row, 1);
        window->ShowRowInfo();
        window->StepValue();
        return grid().value(row);
    }

    // The decimal separator is pinned to a comma for each test; expected texts such as "2,5" and
    // "1,2346" depend on it.
    sys::PinnedFormatSettings pinned{separator(u',')};
    // Replaced by each call to open().
    std::unique_ptr<TEditParam> window;
};

// One value kind traced twice: once stored and left alone, once overwritten by typed text.
struct KindCase {
    int valueKind;
    double stored;
    QString shown;
    double untouched; // stored after a store without an edit
    QString typed;
    double typedStored;
};

TEST_F(EditParamTest,
       EachValueKindShowsItsTextAndStoresWhatIsTypedWhileUntouchedRowsKeepTheirValue) {
    // For example, kind 8 holding 1.23456 shows 1,2346 and an untouched store writes 1.2346 back,
    // while kind 2 holding 0.5 shows ні yet keeps 0.5. Typed 1 000 for kind 1 stores 1, typed 20 %
    // for kind 16 stores 20, and typed 5 for kind 17 leaves 100.
    const std::vector<KindCase> cases{
        {0, 2.5, "2,5", 2.5, "3,25", 3.25},
        {1, 3, "3", 3, "1 000", 1},
        {2, 0.5, "ні", 0.5, "ТАК", 1},
        {2, 1, "так", 1, "ні", 0},
        {3, 12.75, "12,75", 12.75, "14", 14},
        {4, 0, "", 0, "III", 3},
        {4, 25, "", 25, "XX", 20},
        {4, 2, "II", 2, "ІV", 4},
        {5, 2000, "2000", 2000, "1:5000", 5000},
        {6, 5, "5", 5, "II", 2},
        {6, 3, "III", 3, "IV", 4},
        {7, 2000, "1:2000", 2000, "1:3000", 3000},
        {8, 1.23456, "1,2346", 1.2346, "2,5", 2.5},
        {13, 0.00004, "0", 0, "7", 7},
        {11, 120.5, "120,5", 120.5, "130", 130},
        {14, 2, "2", 2, "4", 4},
        {15, 6, "6", 6, "8", 8},
        {16, 15, "15%", 15, "20 %", 20},
        {16, 15, "15%", 15, "25%", 25},
        {17, 100, "100", 100, "5", 100},
    };
    line(1, 1, 1);
    costSrv(1, 1, 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Case i gets kind id and parameter id i + 1, so grid row i and stored(i + 1) both refer
        // to case i.
        const int id = static_cast<int>(i) + 1;
        kind(id, QStringLiteral("Вид %1").arg(id), cases[i].valueKind);
        param(id, 1, id, id, cases[i].stored);
    }
    // A row whose kind is gone has no grid row and keeps its value; a coefficient row reads its
    // whole cell.
    param(100, 1, 999, 50, 7.5);
    param(101, 1, 1, 51, 1.5, 1);

    open();
    // Parameter 100, whose kind 999 is not defined, adds no row; coefficient parameter 101 adds
    // the one extra row.
    ASSERT_EQ(grid().rowCount(), static_cast<int>(cases.size()) + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("kind %1 value %2")
                         .arg(cases[i].valueKind)
                         .arg(cases[i].stored)
                         .toStdString());
        EXPECT_EQ(grid().key(static_cast<int>(i)), QStringLiteral("Вид %1").arg(i + 1));
        EXPECT_EQ(grid().value(static_cast<int>(i)), cases[i].shown);
    }
    // The coefficient row is named after its parameter id, not after kind 1, although kind 1
    // exists.
    EXPECT_EQ(grid().key(static_cast<int>(cases.size())), QStringLiteral("Параметр 101"));
    EXPECT_EQ(grid().value(static_cast<int>(cases.size())), QStringLiteral("1,5"));

    // A store with no edits; the next loop checks the untouched column, including rounding such as
    // 1.23456 to 1.2346.
    window->StoreSectionParams();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("kind %1 value %2")
                         .arg(cases[i].valueKind)
                         .arg(cases[i].stored)
                         .toStdString());
        EXPECT_DOUBLE_EQ(stored(static_cast<int>(i) + 1), cases[i].untouched);
    }
    EXPECT_DOUBLE_EQ(stored(100), 7.5);
    EXPECT_DOUBLE_EQ(stored(101), 1.5);

    // setValue goes around the cell editors, so texts such as "1 000" and "20 %" reach the store
    // as they are.
    for (size_t i = 0; i < cases.size(); ++i)
        grid().setValue(static_cast<int>(i), cases[i].typed);
    // Worked case: "12,5 разів" stores 12.5, as checked below.
    grid().setValue(static_cast<int>(cases.size()), QStringLiteral("12,5 разів"));
    EXPECT_TRUE(window->ParamsModified);
    window->StoreSectionParams();
    // A store clears the flag that the edits set.
    EXPECT_FALSE(window->ParamsModified);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("kind %1 typed %2")
                         .arg(cases[i].valueKind)
                         .arg(cases[i].typed)
                         .toStdString());
        EXPECT_DOUBLE_EQ(stored(static_cast<int>(i) + 1), cases[i].typedStored);
    }
    EXPECT_DOUBLE_EQ(stored(100), 7.5);
    EXPECT_DOUBLE_EQ(stored(101), 12.5);
}

// A number cell whose text keeps only a separator is no number: the stored value stays, the row
// shows it again and the user is told which parameter; the other rows are stored.
TEST_F(EditParamTest, TextThatIsNoNumberKeepsTheStoredValueAndSaysSo) {
    kind(1, QStringLiteral("Ціна"), 3);
    kind(2, QStringLiteral("Кількість"), 1);
    costSrv(1, 1, 1);
    line(1, 1, 1);
    param(1, 1, 1, 1, 12.5);
    param(2, 1, 2, 2, 3);
    param(3, 1, 1, 3, 1.5, 1); // a coefficient row
    QStringList boxes;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    });

    open();
    // Neither this text nor the lone comma below yields a number; row 1's "4" is still stored.
    grid().setValue(0, QStringLiteral("руб."));
    grid().setValue(1, QStringLiteral("4"));
    grid().setValue(2, QStringLiteral(","));
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(1), 12.5);
    EXPECT_DOUBLE_EQ(stored(2), 4);
    EXPECT_DOUBLE_EQ(stored(3), 1.5);
    EXPECT_EQ(grid().value(0), QStringLiteral("12,5"));
    EXPECT_EQ(grid().value(2), QStringLiteral("1,5"));
    // One message names both rejected parameters: the price row by its kind, the coefficient row
    // as «Параметр 3».
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("«Ціна»"))) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("«Параметр 3»")));
    window->StoreSectionParams(); // said once
    EXPECT_EQ(boxes.size(), 1);
}

// What is typed replaces a cell's value; a yes-or-no cell takes only its two words, in its
// drop-down and in a text that reaches the store past it.
TEST_F(EditParamTest, TypingReplacesAValueAndAYesOrNoCellTakesNothingButItsWords) {
    // Typing 10 is accepted even though the drop-down stops at 5.
    kind(1, QStringLiteral("Ділянок"), paramtext::Plots); // its drop-down offers 1 to 5
    kind(2, QStringLiteral("Взимку"), paramtext::Logical);
    kind(3, QStringLiteral("Терміново"), paramtext::Logical);
    costSrv(1, 1, 1);
    line(1, 1, 1);
    param(1, 1, 1, 1, 7);
    param(2, 1, 2, 2, 1);
    param(3, 1, 3, 3, 1);
    QStringList boxes;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    });

    open();
    typeInto(0, QStringLiteral("10"));
    EXPECT_EQ(grid().value(0), QStringLiteral("10"));
    // Typing into a yes-or-no cell is checked at once: the row falls back to так and the message
    // quotes «12».
    typeInto(1, QStringLiteral("12"));
    EXPECT_EQ(grid().value(1), QStringLiteral("так"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("«12»"))) << boxes[0].toStdString();
    // setValue goes around the cell editor, so this invalid text is caught only at the store,
    // which names «Терміново» and shows так again.
    grid().setValue(2, QStringLiteral("12"));
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(1), 10);
    EXPECT_DOUBLE_EQ(stored(2), 1);
    EXPECT_DOUBLE_EQ(stored(3), 1);
    EXPECT_EQ(grid().value(2), QStringLiteral("так"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("«Терміново»"))) << boxes[1].toStdString();

    // Upper case is accepted, as ТАК was in the value-kind test: НІ stores 0 and raises no new
    // message.
    typeInto(1, QStringLiteral("НІ"));
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(2), 0);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(EditParamTest, ListedValuesShowTheLineOfTheSameNumberAndOfferTheLines) {
    kind(1, QStringLiteral("Рельєф"), 1);
    sectionParam(1, 1, 1, 9, 1, 1);
    // Value 1 matches "1 рівнинний", not "10 дуже складний", so the whole leading number must
    // match; the blank line is dropped and the spaces are trimmed.
    listParam(1, QStringLiteral("10 дуже складний\r\n\r\n  1 рівнинний  \r\n2 горбистий\r\n"));
    costSrv(1, 1, 1);
    line(1, 1, 1);
    param(1, 1, 1, 1, 1);
    param(2, 1, 1, 2, 4); // no line of 4: the number itself

    open();
    EXPECT_EQ(grid().value(0), QStringLiteral("1 рівнинний"));
    EXPECT_EQ(grid().value(1), QStringLiteral("4"));
    EXPECT_EQ(grid().pickList(0),
              (QStringList{QStringLiteral("10 дуже складний"), QStringLiteral("1 рівнинний"),
                           QStringLiteral("2 горбистий")}));
    // The listed text maps back to its leading number, so an untouched store keeps 1.
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(1), 1);

    grid().setValue(0, QStringLiteral("2 горбистий"));
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(1), 2);
}

TEST_F(EditParamTest, DoubleClickStepsThroughTwoAndThreeItemLists) {
    kind(1, QStringLiteral("Логічний"), 2);
    kind(2, QStringLiteral("Складність"), 0);
    sectionParam(2, 1, 2, 9, 2, 1);
    listParam(2, QStringLiteral("1 перша\r\n2 друга\r\n3 третя"));
    costSrv(1, 1, 1);
    line(1, 1, 1);
    param(1, 1, 1, 1, 0);
    param(2, 1, 2, 2, 7);

    open();
    // A yes-or-no cell holding 0 steps to так, then alternates.
    EXPECT_EQ(step(0), QStringLiteral("так"));
    EXPECT_EQ(step(0), QStringLiteral("ні"));
    EXPECT_EQ(step(0), QStringLiteral("так"));

    // 7 matches no line, so the number itself shows.
    EXPECT_EQ(grid().value(1), QStringLiteral("7"));
    QStringList seen;
    for (int i = 0; i < 6; ++i)
        seen << step(1);
    // The first step from an unlisted value lands on the first line; after the third line the
    // steps alternate between the second and third.
    EXPECT_EQ(seen,
              (QStringList{"1 перша", "2 друга", "3 третя", "2 друга", "3 третя", "2 друга"}));
    window->StoreSectionParams();
    EXPECT_DOUBLE_EQ(stored(1), 1);
    EXPECT_DOUBLE_EQ(stored(2), 2);
}

TEST_F(EditParamTest, PickListsTakeFixedItemsTableValuesCategoriesOfAParentAndTheNote) {
    kind(1, QStringLiteral("Категорія"), 4);
    kind(2, QStringLiteral("Масштаб"), 5);
    kind(3, QStringLiteral("Площа"), 0);
    // The estimate line below sits on this sub-section, so the category list checked after open
    // comes from parent section 1.
    section(2, 1, 0); // a sub-section without categories of its own
    // The doubled space and the line break in this name are collapsed to single spaces in the pick
    // list.
    catalogue(QStringLiteral("ServiceCat"), {{"ID_ServiceCat", 1},
                                             {"ID_ServiceList", 1},
                                             {"Number", 1},
                                             {"Name", "I  категорія \r\nпроста "}});
    catalogue(
        QStringLiteral("ServiceCat"),
        {{"ID_ServiceCat", 2}, {"ID_ServiceList", 1}, {"Number", 2}, {"Name", "II категорія"}});
    sectionParam(3, 2, 3, 9, 1, 1);
    // Table values repeat (5.5 twice); the pick list holds each value once, in order: 5,5 then 10.
    tableRow(1, 2, 1, {{"Parameter1", 5.5}});
    tableRow(2, 2, 2, {{"Parameter1", 5.5}});
    tableRow(3, 2, 3, {{"Parameter1", 10}});
    // The note is stored enciphered and must show as plain text in the note pane.
    db::executeSql(
        dm.ftrService,
        QStringLiteral("UPDATE \"ServiceList\" SET \"Note\" = :n WHERE \"ID_ServiceList\" = 2"),
        {{"n", cipher::StoreNote(QStringLiteral("Площа ділянки в гектарах"), NoteKey)}});
    costSrv(1, 1, 1);
    line(1, 1, 2);
    param(1, 1, 1, 1, 1);
    param(2, 1, 2, 2, 500);
    param(3, 1, 3, 3, 5.5);
    // A parameter of the section's notes offers the upper bounds of the notes on its kind; an
    // HTML note shows as a document.
    kind(4, QStringLiteral("Відстань"), 0);
    note(1, 2, 1, 1, 4, 1, 0, 2.5, 1.1,
         {{"Name", cipher::StoreNote(QStringLiteral("<html>\n<b>Відстань</b>"), NoteKey)}});
    note(2, 2, 2, 1, 4, 1, {}, 9, 1.2);
    note(3, 2, 3, 1, 4, 1, 2.5, 4, 1.3);
    param(4, 1, 4, 10, 3);

    open();
    EXPECT_EQ(grid().pickList(0), (QStringList{"I категорія проста", "II категорія"}));
    // The drop-down of a value shows twenty rows before it scrolls.
    grid().setCurrentCell(0, 1);
    grid().edit(grid().currentIndex());
    auto* dropDown = qobject_cast<QComboBox*>(grid().indexWidget(grid().currentIndex()));
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->maxVisibleItems(), 20);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the drop-down without changing the value before the next row is selected.
    QApplication::sendEvent(dropDown, &escape);
    QApplication::processEvents();
    grid().setCurrentCell(1, 1);
    // Each row's pick list and note are refreshed only through ShowRowInfo, hence the call after
    // each setCurrentCell.
    window->ShowRowInfo();
    EXPECT_EQ(grid().pickList(1).size(), 10);
    EXPECT_EQ(grid().pickList(1).front(), QStringLiteral("1:500"));
    grid().setCurrentCell(2, 1);
    window->ShowRowInfo();
    EXPECT_EQ(grid().pickList(2), (QStringList{"5,5", "10"}));
    EXPECT_EQ(window->findChild<NotePane*>(QStringLiteral("NotePane1"))->Memo1->toPlainText(),
              QStringLiteral("Площа ділянки в гектарах"));
    auto* notes = window->findChild<NotePane*>(QStringLiteral("NotePane1"));
    // The plain-text note of the section is not shown as a document; the HTML note reached from
    // row 3 is.
    EXPECT_FALSE(notes->showsDocument());
    grid().setCurrentCell(3, 1);
    window->ShowRowInfo();
    EXPECT_EQ(grid().pickList(3), (QStringList{"2,5", "4"}));
    EXPECT_TRUE(notes->showsDocument());
}

TEST_F(EditParamTest, TreeListsCollectionsAndLinesAndKeepsEachLinesValues) {
    collection(2);
    section(5, {}, 0, {}, 2);
    kind(1, QStringLiteral("Площа"), 0);
    costSrv(1, 1, 1, 1);
    costSrv(2, 1, 2, 2);
    collection(3);
    costSrv(3, 1, 3, 3); // no lines
    line(1, 1, 1, 0, 1, 1);
    line(2, 1, 5, 0, 1, 2);
    param(1, 1, 1, 1, 10);
    param(2, 2, 1, 1, 20);
    // Renames every collection after its service id, giving the "Збірник 2" checked below.
    exec(dm.ftrNorel,
         QStringLiteral("UPDATE \"CostSrv\" SET \"Name\" = 'Збірник ' || \"ID_Service\""));

    open();
    // Top-level items are collections; lines are their children, and collection 3 has no children
    // because it has no lines.
    ASSERT_EQ(tree().topLevelItemCount(), 3);
    EXPECT_EQ(tree().topLevelItem(1)->text(0), QStringLiteral("Збірник 2"));
    EXPECT_EQ(tree().topLevelItem(1)->child(0)->text(0), QStringLiteral("Рядок 2"));
    EXPECT_EQ(tree().topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree().topLevelItem(2)->childCount(), 0);
    EXPECT_EQ(window->CurCostLnkID, 1);
    EXPECT_EQ(grid().value(0), QStringLiteral("10"));

    // The unsaved edit is stored when another line is selected, before that line's values load:
    // stored(1) becomes 11 while the grid shows 20.
    grid().setValue(0, QStringLiteral("11"));
    tree().setCurrentItem(tree().topLevelItem(1)->child(0));
    window->SelectTreeSection();
    EXPECT_EQ(window->CurCostLnkID, 2);
    EXPECT_EQ(grid().value(0), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(stored(1), 11);

    // Selecting a collection with no lines leaves no current line id and an empty grid.
    tree().setCurrentItem(tree().topLevelItem(2));
    window->SelectTreeSection();
    EXPECT_EQ(window->CurCostLnkID, 0);
    EXPECT_EQ(grid().rowCount(), 0);

    window->FillSectionTree(2, 2);
    // Item data at UserRole + 1 holds the line id of the selected line.
    EXPECT_EQ(tree().currentItem()->data(0, Qt::UserRole + 1).toInt(), 2);
    window->FillSectionTree(7, 7);
    EXPECT_EQ(tree().currentItem()->data(0, Qt::UserRole + 1).toInt(), 1);
}

TEST_F(EditParamTest, AnEstimateWithoutCollectionsShowsNothing) {
    open();
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(window->CurCostLnkID, 0);
    // Storing with an empty grid runs with nothing to store.
    window->StoreSectionParams();
}

} // namespace

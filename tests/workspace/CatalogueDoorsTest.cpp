/*
 * Checks that the main window's catalogue leads down to one sub-section and opens its categories,
 * parameters and notes lists, each showing only that sub-section's rows. A ModalSteps queue holds
 * one handler per window, keyed by the window's object name: each handler picks a row or clicks a
 * door, then closes the window so the next can open. The `look` handler records what a list shows
 * into `seen`, and message boxes are gathered in `boxes`, where none are expected.
 */
#include "DemoMainWindow.h"
#include "ModalSteps.h"

#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstSrvCat.h"
#include "catalogue/LstSrvNote.h"
#include "catalogue/LstSrvParam.h"
#include "catalogue/NotePane.h"
#include "catalogue/TCatalogueList.h"
#include "data/module/TDM4.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CatalogueDoors = DemoMainWindow;

// From the main window's catalogue, down to a sub-section of the demo's first collection (section
// 3 > 4): its categories, parameters and notes open in their lists, each showing that
// sub-section's rows, one after the other; the way back leads through the levels above.
TEST_F(CatalogueDoors, TheSubSectionListOpensItsCategoriesParametersAndNotes) {
    QStringList boxes;
    // Every message box is answered Ok and its text kept, so no box blocks the run; the final
    // check expects the list to stay empty.
    ui::ScopedMessageBoxHandler handler{[&](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    }};
    struct Seen {
        QString window;
        QList<int> sections; // "ID_ServiceList" of each row shown
        QString note;        // the preview, for the notes
    };
    QList<Seen> seen;
    // Takes the ID_ServiceList of every row the list holds and, for the notes list only, its
    // preview text, then closes the list so the queue can move on.
    const auto look = [&](QWidget& w) {
        auto& list = static_cast<TCatalogueList&>(w);
        db::DataSet& ds = list.dataSet();
        Seen s{w.objectName(), {}, {}};
        for (int row = 0; row < ds.recordCount(); ++row)
            s.sections << ds.valueAt(row, ds.fieldByName(QStringLiteral("ID_ServiceList")).index())
                              .toInt();
        if (auto* notes = qobject_cast<TListSrvNote*>(&w))
            s.note = notes->Panel2->Memo1->toPlainText();
        seen << s;
        list.close();
    };
    // Builds a step that makes the row with `key` current in `ds` and chooses it; `ds` is held by
    // reference, so the data set must outlive the steps.
    const auto choose = [&](db::DataSet& ds, int key) {
        return [&ds, key](QWidget& w) {
            ASSERT_TRUE(ds.locate(QStringLiteral("ID_ServiceList"), key));
            static_cast<TCatalogueList&>(w).Choose();
        };
    };
    ModalSteps steps;
    steps.then("TListService", [&](QWidget& w) {
        ASSERT_TRUE(dm->TbService.locate(QStringLiteral("ID_Service"), 1));
        static_cast<TCatalogueList&>(w).Choose();
    });
    steps.then("TListServiceLst", choose(dm->TbServiceLst, 3));
    // Sub-section 4 is made current; the three buttons each open one list in turn, matched in that
    // order by the three `look` steps below.
    steps.then("TListServiceLnk", [&](QWidget& w) {
        auto& list = static_cast<TListServiceLnk&>(w);
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 4));
        for (QToolButton* door : {list.ToolButton8, list.ToolButton6, list.ToolButton9})
            door->click();
        list.close();
    });
    steps.then("TListSrvCat", look).then("TListSrvParam", look).then("TListSrvNote", look);
    // The way back closes the section list, then the service list.
    steps.then("TListServiceLst", [](QWidget& w) { static_cast<QDialog&>(w).close(); });
    steps.then("TListService", [](QWidget& w) { static_cast<QDialog&>(w).close(); });
    main->nListServiceClick();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString() << " / "
                                  << steps.shown().join(u',').toStdString();
    // Expected: three category rows, three parameter rows and four note rows, all of sub-section
    // 4.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].window, QStringLiteral("TListSrvCat"));
    EXPECT_EQ(seen[0].sections, QList<int>({4, 4, 4}));
    EXPECT_EQ(seen[1].window, QStringLiteral("TListSrvParam"));
    EXPECT_EQ(seen[1].sections, QList<int>({4, 4, 4}));
    EXPECT_EQ(seen[2].window, QStringLiteral("TListSrvNote"));
    EXPECT_EQ(seen[2].sections, QList<int>({4, 4, 4, 4}));
    EXPECT_FALSE(seen[2].note.isEmpty()); // the first note's text, deciphered
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

} // namespace

/*
 * Drives the price-collection and coefficient windows the way a user would, and checks what each
 * one answers and stores. Each case refills the database with fillCatalogue, gets a window with
 * ui::formInstance, and queues ModalSteps callbacks keyed by window object name. These callbacks
 * act while that window's modal loop runs. After ShowModal returns, the case checks the Hint
 * answer, the dataset state, the names read straight from the database, and the boxes caught by
 * the fixture's handler. Most cases loop over both entries of kPairs, so one body covers both
 * pairs. The boxes list is cleared at the end of each round because the handler only ever appends
 * to it.
 */
#include "CatalogueFixture.h"

#include "catalogue/EdService.h"
#include "catalogue/EdSrvKof.h"
#include "catalogue/LstService.h"
#include "catalogue/LstSrvKof.h"
#include "platform/ui/DbControls.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Pattern = CatalogueWindows;

// On the fresh database, the collection list opened with Hint "Select" is expected to bring up the
// new-collection window by itself. The steps type a date and name there, save, and expect the edit
// window to answer "Ok".
TEST_F(Pattern, AnEmptyListOpensTheEditWindowAndASavedRowAnswersOk) {
    TListService& list = ui::formInstance(ListService, *dm, owner.get());
    ModalSteps steps;
    // The first step does nothing; it only requires the list to be shown before the edit window.
    steps.then("TListService", [](QWidget&) {}).then("TNewService", [this](QWidget& w) {
        auto& edit = static_cast<TNewService&>(w);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Створення нового збірника цін"));
        auto* date = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1"));
        type(date, QStringLiteral("01.02.2024"));
        auto* name = edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1"));
        type(name, QStringLiteral("Збірник 2024"));
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
        if (edit.isVisible()) edit.Cancel();
        // The list is closed by a zero-delay timer, so the close runs once control is back in the
        // list's own loop after the edit window has gone.
        QTimer::singleShot(0, ListService, [] { ListService->close(); });
    });
    list.Hint = QStringLiteral("Select");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(list.Hint, QStringLiteral("Cancel"));
    // ASSERT rather than EXPECT, because the next check reads the field of that single row; the
    // message lists the windows shown and any boxes.
    ASSERT_EQ(dm->TbService.recordCount(), 1)
        << steps.shown().join(u',').toStdString() << boxes.join(u'\n').toStdString();
    EXPECT_EQ(dm->TbService.fieldByName(QStringLiteral("Name")).asString(),
              QStringLiteral("Збірник 2024"));
    // No box means the typed date and name passed the save's checks.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The two pairs of the price collections: the collections and their indexation coefficients.
struct PairUnderTest {
    // Used only to label failures through SCOPED_TRACE.
    const char* name;
    // Chooses the coefficient windows and dataset instead of the collection ones in editWindow,
    // listWindow, rows and storedNames.
    bool coefficients;
    const char* captionNew;
    const char* captionEdit;
    // Only the start of the delete question; the delete test appends the row's name and " ?".
    const char* deleteQuestion;
    // The whole text of the single box a save shows when the date or the name is missing.
    const char* refusal;
};

// Every loop over this array runs its case once for the collections and once for their
// coefficients.
const PairUnderTest kPairs[] = {
    {"collections", false, "Створення нового збірника цін", "Зміна збірника цін",
     "Бажаєте видалити збірник цін - ",
     "Перед збереженням необхідно заповнити поля \"Дата збірника\" та \"Найменування\" !"},
    {"coefficients", true, "Створення коефіцієнту індексації", "Зміна коефіцієнту індексації",
     "Бажаєте видалити запис - ",
     "Перед збереженням необхідно заповнити поля \"Дата\" та \"Найменування\" !"},
};

// The pair texts are UTF-8 literals; converting them here lets them be compared with QString
// values.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Helpers shared by the pattern cases, which fill a known catalogue, pick the pair's windows and
// dataset, and type, press or click as a user would.
class CollectionPairs : public CatalogueWindows {
protected:
    // Two collections, the first with two coefficients; the cursor on the first collection.
    void fillCatalogue() {
        // The coefficients are deleted first, so no coefficient is left pointing at a removed
        // collection.
        sql(dm->ftrService, QStringLiteral("DELETE FROM \"ServiceKof\""));
        sql(dm->ftrService, QStringLiteral("DELETE FROM \"Service\""));
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник 2023', '2023-01-01')"));
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (2, 'Збірник 2024', '2024-01-01')"));
        // Both coefficients belong to collection 1 and none to collection 2; the empty-list case
        // relies on collection 2 having none.
        sql(dm->ftrService,
            QStringLiteral(
                "INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", "
                "\"Date\", \"Name\", \"Kof\") VALUES (1, 1, '2023-02-01', 'Індекс 2023', 1.1)"));
        sql(dm->ftrService,
            QStringLiteral(
                "INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", "
                "\"Date\", \"Name\", \"Kof\") VALUES (2, 1, '2023-03-01', 'Індекс березня', 1.2)"));
        // The rows went in by plain SQL, so the open datasets are re-read before the cursor is
        // placed.
        reread();
        // This puts the cursor on collection 1, the one that has two coefficients.
        dm->TbService.first();
    }

    // The form is made with the fixture's owner, so it goes away with the owner in TearDown.
    TCatalogueEdit& editWindow(const PairUnderTest& p) {
        if (p.coefficients) return ui::formInstance(NewSrvKof, *dm, owner.get());
        return ui::formInstance(NewService, *dm, owner.get());
    }
    TCatalogueList& listWindow(const PairUnderTest& p) {
        if (p.coefficients) return ui::formInstance(ListSrvKof, *dm, owner.get());
        return ui::formInstance(ListService, *dm, owner.get());
    }
    db::DataSet& rows(const PairUnderTest& p) {
        return p.coefficients ? dm->TbSrvKof : dm->TbService;
    }
    // The names the database holds for the pair, in key order.
    QStringList storedNames(const PairUnderTest& p) {
        QStringList names;
        dm->FillStrings(
            p.coefficients
                ? QStringLiteral("Select \"Name\" From \"ServiceKof\" Order by \"ID_ServiceKof\"")
                : QStringLiteral("Select \"Name\" From \"Service\" Order by \"ID_Service\""),
            names);
        return names;
    }

    // Replaces what an edit or memo holds by typing, as a user does after selecting it all.
    static void retype(QWidget* widget, const QString& text) {
        // Focus comes first so the keys reach this widget.
        widget->setFocus();
        // Selecting all lets the first typed key replace the old text; any other widget type keeps
        // its text and is typed into.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            memo->selectAll();
        // An empty text gives no keys to type, so Delete clears the selected text instead; the
        // refusal case with date "" relies on this.
        if (text.isEmpty())
            QTest::keyClick(widget, Qt::Key_Delete);
        else
            type(widget, text);
    }
    // Makes the window the active one, so that its short-cuts act, and presses a key where the
    // focus is.
    static void press(QWidget& window, Qt::Key key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Short-cuts such as Escape or Ctrl+D act only in the active window.
        window.activateWindow();
        // The platform activates windows late: wait until the application knows it as the active
        // one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000))
            << window.objectName().toStdString();
        // Falls back to the window itself when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
    }
    static void doubleClickRow(ui::DbGrid* grid, int row) {
        // Grid rows are zero based, so row 1 is the second record; the list case checks recNo() ==
        // 2 after the double click.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

enum class WayOut { Save, CloseBox, Escape, CancelButton };

// For each pair, each mode and each way out, the steps type a new name and date and then leave the
// window. Every way must leave the dataset in Browse with no box. Only Save may change the stored
// names: it appends one in New mode and replaces the one under the cursor in Edit mode.
TEST_F(CollectionPairs, EveryWayOutOfAnEditWindowAnswersAndSavesOrDropsWhatWasTyped) {
    const struct {
        WayOut way;
        const char* how;
        const char* answer;
    } ways[] = {
        {WayOut::Save, "Save", "Ok"},
        {WayOut::CloseBox, "close box", "Cancel"},
        {WayOut::Escape, "Esc", "Cancel"},
        {WayOut::CancelButton, "Cancel button", "Cancel"},
    };
    for (const PairUnderTest& p : kPairs)
        for (const char* mode : {"New", "Edit"})
            for (const auto& w : ways) {
                SCOPED_TRACE(std::string(p.name) + ", " + mode + ", " + w.how);
                // The catalogue is refilled each round, so an earlier round's save does not show
                // up in this round's "before".
                fillCatalogue();
                db::DataSet& ds = rows(p);
                // Read before the window opens, so it is the baseline for the check at the end.
                const QStringList before = storedNames(p);
                TCatalogueEdit& edit = editWindow(p);
                // As every caller does: the row in its state, then the mode word.
                if (u8(mode) == QLatin1String("New"))
                    ds.append();
                else
                    ds.edit();
                // The mode word is set after the row is put into its state, as the comment above
                // says every caller does.
                edit.Hint = u8(mode);
                QString caption;
                ModalSteps steps;
                steps.then(edit.objectName(), [&](QWidget&) {
                    // The caption is kept here because the window is gone by the time the checks
                    // run.
                    caption = edit.windowTitle();
                    // The edit window is expected to open with the focus on the date edit.
                    EXPECT_EQ(edit.focusWidget(),
                              edit.findChild<QWidget*>(QStringLiteral("DBEdit1")));
                    retype(edit.findChild<QWidget*>(QStringLiteral("DBMemo1")),
                           QStringLiteral("Змінений рядок"));
                    // Leaving the name hands it to the row.
                    retype(edit.findChild<QWidget*>(QStringLiteral("DBEdit1")),
                           QStringLiteral("15.06.2024"));
                    switch (w.way) {
                    case WayOut::Save:
                        QTest::mouseClick(edit.btnSave, Qt::LeftButton);
                        break;
                    case WayOut::CloseBox:
                        edit.close();
                        break;
                    case WayOut::Escape:
                        press(edit, Qt::Key_Escape);
                        break;
                    case WayOut::CancelButton:
                        QTest::mouseClick(edit.btnCancel, Qt::LeftButton);
                        break;
                    }
                    // A window left open is cancelled so that ShowModal returns and the loop can
                    // go on.
                    if (edit.isVisible()) {
                        ADD_FAILURE() << "the window stayed open";
                        edit.Cancel();
                    }
                });
                edit.ShowModal();
                EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
                EXPECT_EQ(caption,
                          u8(u8(mode) == QLatin1String("New") ? p.captionNew : p.captionEdit));
                EXPECT_EQ(edit.Hint, u8(w.answer));
                // Both saving and cancelling must end the row's insert or edit.
                EXPECT_EQ(ds.state(), db::DataSetState::Browse);
                EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
                QStringList expected = before;
                // recNo() is 1 based, so with the cursor on the first row the Edit case replaces
                // expected[0]. New rows are expected last because storedNames orders by key.
                if (w.way == WayOut::Save) {
                    if (u8(mode) == QLatin1String("New"))
                        expected << QStringLiteral("Змінений рядок");
                    else
                        expected[ds.recNo() - 1] = QStringLiteral("Змінений рядок");
                    EXPECT_EQ(ds.fieldByName(QStringLiteral("Name")).asString(),
                              QStringLiteral("Змінений рядок"));
                    // The date typed as "15.06.2024" reads back through the pinned dd.MM.yyyy
                    // format.
                    EXPECT_EQ(ds.fieldByName(QStringLiteral("Date")).asDate(), QDate(2024, 6, 15));
                }
                EXPECT_EQ(storedNames(p), expected);
                boxes.clear();
            }
}

// Covers an empty date, a name of only spaces and an empty name. Spaces count as no name. Each
// such save must show the pair's refusal once, keep the window open and the row in its state, keep
// the typed name in the memo, and store nothing.
TEST_F(CollectionPairs, ASaveWithoutADateOrANameIsRefusedWithItsMessageAndKeepsTheRow) {
    const struct {
        const char* mode;
        const char* date;
        const char* name;
    } cases[] = {
        {"New", "", "Новий рядок"},     {"New", "01.01.2025", "    "}, {"New", "01.01.2025", ""},
        {"Edit", "", "Змінений рядок"}, {"Edit", "01.01.2025", "  "},
    };
    for (const PairUnderTest& p : kPairs)
        for (const auto& c : cases) {
            // The label quotes the date and name, so an empty or blank case can be told apart in a
            // failure.
            SCOPED_TRACE(std::string(p.name) + ", " + c.mode + ", date '" + c.date + "', name '" +
                         c.name + "'");
            fillCatalogue();
            db::DataSet& ds = rows(p);
            const QStringList before = storedNames(p);
            const bool isNew = u8(c.mode) == QLatin1String("New");
            TCatalogueEdit& edit = editWindow(p);
            isNew ? ds.append() : ds.edit();
            edit.Hint = u8(c.mode);
            bool stayedOpen = false;
            db::DataSetState state{};
            QString typedName;
            ModalSteps steps;
            steps.then(edit.objectName(), [&](QWidget&) {
                retype(edit.findChild<QWidget*>(QStringLiteral("DBEdit1")), u8(c.date));
                retype(edit.findChild<QWidget*>(QStringLiteral("DBMemo1")), u8(c.name));
                // The outcome is read right after Save; the window is then cancelled by hand
                // because a refused save keeps it open.
                edit.Save();
                stayedOpen = edit.isVisible();
                state = ds.state();
                // The memo must still hold what was typed; a refusal does not clear it.
                typedName =
                    edit.findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"))->toPlainText();
                edit.Cancel();
            });
            edit.ShowModal();
            EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
            // Exactly one box, with the pair's own refusal text.
            EXPECT_EQ(boxes, QStringList{u8(p.refusal)});
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(state, isNew ? db::DataSetState::Insert : db::DataSetState::Edit);
            EXPECT_EQ(typedName, u8(c.name));
            // The answer comes from the Cancel that closed the window, not from the refused save.
            EXPECT_EQ(edit.Hint, QStringLiteral("Cancel"));
            EXPECT_EQ(storedNames(p), before);
            boxes.clear();
        }
}

// 31.02.2024 has the dd.MM.yyyy shape but is not a real date. It must bring a box naming the typed
// text rather than the refusal text. The window must stay open with the row still in Edit, and
// nothing must be stored.
TEST_F(CollectionPairs, ADateThatIsNoDateIsRefusedWithItsOwnMessageAndTheWindowStays) {
    for (const PairUnderTest& p : kPairs) {
        SCOPED_TRACE(p.name);
        fillCatalogue();
        db::DataSet& ds = rows(p);
        const QStringList before = storedNames(p);
        TCatalogueEdit& edit = editWindow(p);
        ds.edit();
        edit.Hint = QStringLiteral("Edit");
        bool stayedOpen = false;
        db::DataSetState state{};
        ModalSteps steps;
        steps.then(edit.objectName(), [&](QWidget&) {
            retype(edit.findChild<QWidget*>(QStringLiteral("DBMemo1")),
                   QStringLiteral("Змінений рядок"));
            auto* date = edit.findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
            // The name is typed first, so only the date is at fault when Save runs.
            retype(date, QStringLiteral("31.02.2024"));
            edit.Save();
            stayedOpen = edit.isVisible();
            state = ds.state();
            edit.Cancel();
        });
        edit.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
        EXPECT_EQ(boxes, QStringList{QStringLiteral("'31.02.2024' не є датою")});
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(state, db::DataSetState::Edit);
        EXPECT_EQ(storedNames(p), before);
        boxes.clear();
    }
}

// In "Select" mode, Esc and the close box answer "Cancel" while a double click or Enter answers
// "Ok". In "Edit" mode, Enter answers "Ok". A double click opens the change window instead, and
// the list, left by Esc afterwards, answers "Cancel".
TEST_F(CollectionPairs, AListAnswersByItsModeWordAndTheWayItIsLeft) {
    enum class Act { Escape, CloseBox, DoubleClick, EnterInGrid };
    const struct {
        const char* mode;
        Act act;
        const char* how;
        const char* answer;
        bool opensEdit; // the change command's window comes up (and is cancelled)
    } cases[] = {
        {"Select", Act::Escape, "Esc", "Cancel", false},
        {"Select", Act::CloseBox, "close box", "Cancel", false},
        {"Select", Act::DoubleClick, "double click", "Ok", false},
        {"Select", Act::EnterInGrid, "Enter", "Ok", false},
        {"Edit", Act::DoubleClick, "double click", "Cancel", true},
        {"Edit", Act::EnterInGrid, "Enter", "Ok", false},
        {"Edit", Act::Escape, "Esc", "Cancel", false},
    };
    for (const PairUnderTest& p : kPairs)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.mode + ", " + c.how);
            fillCatalogue();
            // The list is made before its dataset is taken, as each round refills the catalogue.
            TCatalogueList& list = listWindow(p);
            db::DataSet& ds = rows(p);
            ModalSteps steps;
            steps.then(list.objectName(), [&](QWidget&) {
                switch (c.act) {
                case Act::Escape:
                    press(list, Qt::Key_Escape);
                    break;
                case Act::CloseBox:
                    list.close();
                    break;
                case Act::DoubleClick:
                    doubleClickRow(list.DBGrid1, 1);
                    break;
                case Act::EnterInGrid:
                    list.DBGrid1->setFocus();
                    // Enter acts on the second record, the same one the double click reaches
                    // through grid row 1.
                    ds.setRecNo(2);
                    press(list, Qt::Key_Return);
                    break;
                }
                // A list still open is closed with Escape so ShowModal returns; only the Edit
                // double-click case is expected to stay open.
                if (list.isVisible()) {
                    if (!c.opensEdit) ADD_FAILURE() << "the list stayed open";
                    press(list, Qt::Key_Escape);
                }
            });
            // The change window's step is queued only where it is expected; otherwise its showing
            // would count as unexpected.
            if (c.opensEdit)
                steps.then(editWindow(p).objectName(), [&](QWidget& w) {
                    EXPECT_EQ(w.windowTitle(), u8(p.captionEdit));
                    // The row must already be in Edit when the change window comes up from the
                    // list.
                    EXPECT_EQ(ds.state(), db::DataSetState::Edit);
                    QTest::mouseClick(static_cast<TCatalogueEdit&>(w).btnCancel, Qt::LeftButton);
                });
            list.Hint = u8(c.mode);
            list.ShowModal();
            EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
            EXPECT_EQ(list.Hint, u8(c.answer));
            // The list leaves the cursor where the user put it.
            if (c.act == Act::DoubleClick || c.act == Act::EnterInGrid) {
                EXPECT_EQ(ds.recNo(), 2);
            }
            // Every way out, including the cancelled change window, leaves the row in Browse.
            EXPECT_EQ(ds.state(), db::DataSetState::Browse);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
            boxes.clear();
        }
}

// For the collections every row is deleted; for the coefficients the cursor moves to collection 2,
// which has none. Either way the list opens the new-row window at once. Cancelling it leaves the
// list open with zero rows and stores nothing.
TEST_F(CollectionPairs, AnEmptyListOpensTheNewRowWindowAndStaysOpenAndEmptyWhenItIsCancelled) {
    for (const PairUnderTest& p : kPairs) {
        SCOPED_TRACE(p.name);
        fillCatalogue();
        // The second collection has no coefficients; no collection at all for the collection list.
        if (p.coefficients)
            dm->TbService.last();
        else {
            sql(dm->ftrService, QStringLiteral("DELETE FROM \"ServiceKof\""));
            sql(dm->ftrService, QStringLiteral("DELETE FROM \"Service\""));
            reread();
        }
        db::DataSet& ds = rows(p);
        ASSERT_TRUE(ds.isEmpty());
        const QStringList before = storedNames(p);
        TCatalogueList& list = listWindow(p);
        bool openAfterwards = false;
        int rowsAfterwards = -1;
        ModalSteps steps;
        // The list's step is empty; the new-row window must follow it with no action taken.
        steps.then(list.objectName(), [](QWidget&) {})
            .then(editWindow(p).objectName(), [&](QWidget& w) {
                EXPECT_EQ(w.windowTitle(), u8(p.captionNew));
                EXPECT_EQ(ds.state(), db::DataSetState::Insert);
                static_cast<TCatalogueEdit&>(w).Cancel();
                // This runs after the edit window's loop has ended, so the checks see the list as
                // it is after the cancel.
                QTimer::singleShot(0, &list, [&] {
                    openAfterwards = list.isVisible();
                    rowsAfterwards = ds.recordCount();
                    // Change, delete and choose have nothing to act on.
                    list.Change();
                    list.Delete();
                    list.Choose();
                    list.close();
                });
            });
        list.Hint = QStringLiteral("Select");
        list.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
        EXPECT_TRUE(openAfterwards);
        EXPECT_EQ(rowsAfterwards, 0);
        // The answer comes from the plain close at the end, not from the cancelled new row.
        EXPECT_EQ(list.Hint, QStringLiteral("Cancel"));
        EXPECT_EQ(storedNames(p), before);
        EXPECT_EQ(ds.state(), db::DataSetState::Browse);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
}

// Ctrl+D is pressed twice on the second row, first answered Cancel and then Ok. Both presses must
// ask the same question with the row's name. Only the second may delete, leaving one of the two
// rows.
TEST_F(CollectionPairs, DeleteAsksWithTheRowsNameAndOnlyOkDeletes) {
    for (const PairUnderTest& p : kPairs) {
        SCOPED_TRACE(p.name);
        fillCatalogue();
        db::DataSet& ds = rows(p);
        TCatalogueList& list = listWindow(p);
        const QStringList before = storedNames(p);
        QString second;
        ModalSteps steps;
        steps.then(list.objectName(), [&](QWidget&) {
            ds.setRecNo(2);
            second = ds.fieldByName(QStringLiteral("Name")).asString();
            list.DBGrid1->setFocus();
            // The fixture's handler returns this value for the next box, which the first Ctrl+D
            // shows.
            answer = QMessageBox::Cancel;
            press(list, Qt::Key_D, Qt::ControlModifier);
            answer = QMessageBox::Ok;
            press(list, Qt::Key_D, Qt::ControlModifier);
            list.close();
        });
        list.Hint = QStringLiteral("Edit");
        list.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
        // For example, the collections' prefix plus the 2024 collection's name plus " ?".
        const QString question = u8(p.deleteQuestion) + second + QStringLiteral(" ?");
        EXPECT_EQ(boxes, QStringList({question, question}));
        QStringList expected = before;
        expected.removeOne(second);
        EXPECT_EQ(storedNames(p), expected);
        // Both pairs start with two rows (two collections, or collection 1's two coefficients), so
        // one is left.
        EXPECT_EQ(ds.recordCount(), 1);
        boxes.clear();
    }
}

} // namespace

/*
 * Drives the data-aware widgets against a real estimates database. A fixture seeds Cost and
 * ListService rows in one transaction, then wires a Cost dataset with select, insert, update and
 * delete statements, plus a list dataset, to the data sources the widgets bind to. Focus and key
 * events are sent straight to the widgets, so the window is never shown. Values are checked both
 * in the widgets and in the table, which is read past the dataset with a separate statement on the
 * same transaction.
 */
#include "TestDatabases.h"

#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using schema::DatabaseKind;
using testing_support::TestDatabase;
using ui::NavigateButton;

namespace {

// Row 1 has a NULL fPDV and CountObject 20, which matches list key 20. Row 2 has fPDV 'T', a NULL
// Note and CountObject 99, which matches no list row. The generator restarts at 2 so that a
// generated key lands after the seeded IDs, as one test checks.
const char* const costRows[] = {
    "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", \"Area\", \"CountObject\", "
    "\"fPDV\", \"Note\") VALUES (1, '1/2026', 'Петренко', 2500, 20, NULL, 'перший')",
    "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", \"Area\", \"CountObject\", "
    "\"fPDV\", \"Note\") VALUES (2, '2/2026', 'Андрієнко', 38500.25, 99, 'T', NULL)",
    "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (10, 'Шаблон А')",
    "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (20, 'Шаблон Б')",
    "ALTER SEQUENCE ID_GEN_COST RESTART WITH 2",
};

// The estimates table behind a dataset with all four statements, and a list of templates for the
// look-up box; every widget lives in one window, as in an edit window.
class DbControls : public ::testing::Test {
protected:
    // The seed rows run in the fixture's transaction. commitRetaining makes them permanent while
    // keeping that transaction open for the datasets that share it.
    DbControls() : base(DatabaseKind::Estimates), tx(base.database()) {
        for (const char* sql : costRows)
            db::executeImmediate(tx, QString::fromUtf8(sql));
        tx.commitRetaining();
        const QString columns = QStringLiteral(
            "\"Cost_Number\" = :Cost_Number, \"Cust_Name\" = :Cust_Name, \"Area\" = :Area, "
            "\"CountObject\" = :CountObject, \"fPDV\" = :fPDV, \"Note\" = :Note");
        cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" ORDER BY \"ID_Cost\"");
        cost.insertSQL = QStringLiteral(
            "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", \"Area\", "
            "\"CountObject\", \"fPDV\", \"Note\") VALUES (:ID_Cost, :Cost_Number, :Cust_Name, "
            ":Area, :CountObject, :fPDV, :Note)");
        // Rows are updated and deleted by matching OLD_ID_Cost, the key value the row was read
        // with.
        cost.updateSQL = QStringLiteral("UPDATE \"Cost\" SET ") + columns +
                         QStringLiteral(" WHERE \"ID_Cost\" = :OLD_ID_Cost");
        cost.deleteSQL = QStringLiteral("DELETE FROM \"Cost\" WHERE \"ID_Cost\" = :OLD_ID_Cost");
        // With a generator and a key field, the dataset can fill ID_Cost itself when a row is
        // inserted, which the insert test relies on.
        cost.generator = QStringLiteral("ID_GEN_COST");
        cost.keyField = QStringLiteral("ID_Cost");
        list.selectSQL =
            QStringLiteral("SELECT * FROM \"ListService\" ORDER BY \"ID_ListService\"");
        // A comma decimal separator; tests pin it so that typed text such as 12,5 parses the same
        // on any machine.
        comma.decimalSeparator = u',';
    }

    // The stored value, read past the dataset.
    QVariant stored(int id, const char* column) {
        db::Statement s(tx, QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = %2")
                                .arg(QLatin1String(column))
                                .arg(id));
        s.execute();
        // A missing row yields the text <no row> rather than a null value, so a deleted row can be
        // told apart from a NULL column.
        return s.fetch() ? s.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    // Sends the focus event directly, so the widget's focus handling runs without the window being
    // shown or active.
    static void focus(QWidget* w, QEvent::Type type) {
        QFocusEvent event(type, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &event);
    }

    // Key presses carrying the text (QTest's own clicks know only ASCII letters).
    static void keys(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            // A key code of 0 with the character as the event's text is enough for the widgets,
            // which read the text, and it works for any letter.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }

    // Replaces an edit's text as a user does: focus in, select all, type, focus out.
    static void type(ui::DbEdit* edit, const QString& text) {
        focus(edit, QEvent::FocusIn);
        edit->selectAll();
        // An empty text has no characters to send, so Delete clears the selection instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            keys(edit, text);
        focus(edit, QEvent::FocusOut);
    }

    // Declaration order matters. The window is destroyed first, taking the widgets created on it
    // before the sources and datasets they point to. The datasets go before the transaction, and
    // the transaction before the database.
    TestDatabase base;
    db::Transaction tx;
    db::DataSet cost{tx, QStringLiteral("TbCost")};
    db::DataSet list{tx, QStringLiteral("TbListService")};
    db::DataSource source{&cost};
    db::DataSource listSource{&list};
    sys::FormatSettings comma;
    QWidget window;
};

TEST_F(DbControls, TypedTextReachesTheFieldAndThePostStoresIt) {
    // Holds the comma settings for the whole test, so 12,5 is read as 12.5.
    const sys::PinnedFormatSettings pinned(comma);
    struct Case {
        const char* field;
        QString typed;
        QVariant expected;
    };
    // Text and number fields alike store NULL for an empty text; the integer column comes back as
    // a 64-bit integer, hence 7LL.
    const std::vector<Case> cases = {
        {"Cust_Name", QStringLiteral("Іваненко"), QStringLiteral("Іваненко")},
        {"Cust_Name", QString(), QVariant()}, // an empty text is NULL
        {"Area", QStringLiteral("12,5"), 12.5},
        {"Area", QString(), QVariant()},
        {"CountObject", QStringLiteral("7"), 7LL},
    };
    cost.open();
    auto* edit = new ui::DbEdit(&window);
    for (const Case& c : cases) {
        // The same edit is rebound to each field in turn, all on row 1.
        edit->setDataSource(&source, QLatin1String(c.field));
        const QVariant before = stored(1, c.field);
        type(edit, c.typed);
        // Typing put the row into its edit state; the edit itself never posts.
        EXPECT_EQ(cost.state(), db::DataSetState::Edit) << c.field;
        // Focus-out wrote only into the row buffer; the table keeps its old value until post.
        EXPECT_EQ(stored(1, c.field), before) << c.field;
        cost.post();
        EXPECT_EQ(stored(1, c.field), c.expected) << c.field << " " << c.typed.toStdString();
        // After post, the edit shows the field's display text, which need not be what was typed.
        EXPECT_EQ(edit->text(), cost.fieldByName(QLatin1String(c.field)).displayText());
    }
}

TEST_F(DbControls, EditShowsTheEditFormatWhileFocusedAndTypingIntoAnEmptySetInserts) {
    const sys::PinnedFormatSettings pinned(comma);
    // Area is shown with grouping when idle and in the plainer edit format while focused.
    cost.fieldDef(QStringLiteral("Area")).displayFormat = QStringLiteral("#,##0.00");
    cost.fieldDef(QStringLiteral("Area")).editFormat = QStringLiteral("0.##");
    cost.open();
    cost.next();
    auto* edit = new ui::DbEdit(&window);
    edit->setDataSource(&source, QStringLiteral("Area"));
    // 38500.25 through #,##0.00 with comma settings: the thousands are split by a no-break space
    // and the decimals follow a comma.
    EXPECT_EQ(edit->text(), QStringLiteral("38\u00A0500,25"));
    focus(edit, QEvent::FocusIn);
    // 0.## drops the grouping; both decimals stay because neither is zero.
    EXPECT_EQ(edit->text(), QStringLiteral("38500,25"));
    focus(edit, QEvent::FocusOut);
    EXPECT_EQ(cost.state(), db::DataSetState::Browse); // looking is not editing

    cost.close();
    // A condition no row meets gives an empty dataset, so typing must insert rather than edit.
    cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" WHERE \"ID_Cost\" < 0");
    cost.open();
    edit->setDataSource(&source, QStringLiteral("Cust_Name"));
    type(edit, QStringLiteral("Новий"));
    EXPECT_EQ(cost.state(), db::DataSetState::Insert);
    cost.post();
    // ID_Cost was filled from ID_GEN_COST, which was restarted past the seeded keys 1 and 2.
    const int key = cost.fieldByName(QStringLiteral("ID_Cost")).asInt(); // from the generator
    EXPECT_GT(key, 2);
    EXPECT_EQ(stored(key, "Cust_Name"), QStringLiteral("Новий"));
}

// A refused text is said once and stays in the edit for the user to correct, the field keeping
// its value; a save refuses it again, Esc brings the value back.
TEST_F(DbControls, ARefusedTextStaysForCorrectionWhileTheFieldKeepsItsValue) {
    const sys::PinnedFormatSettings pinned(comma);
    struct Case {
        const char* field;
        QString typed;
        QString kept; // the field's text, kept through the refusal
        QString corrected;
    };
    // Each typed text is refused by its field: Area gets no number, CountObject takes only whole
    // numbers, and 31.02.2025 is not a date. DateFirst is NULL in row 1, so its kept text is
    // empty.
    const std::vector<Case> cases = {
        {"Area", QStringLiteral("abc"), QStringLiteral("2500"), QStringLiteral("12,5")},
        {"CountObject", QStringLiteral("1,5"), QStringLiteral("20"), QStringLiteral("3")},
        {"DateFirst", QStringLiteral("31.02.2025"), QString(), QStringLiteral("28.02.2025")},
    };
    cost.open();
    auto* edit = new ui::DbEdit(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QStringList shownMessages;
        // Replaces message boxes for this case, recording each text and answering Ok, so that
        // refusals can be counted.
        const ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
            shownMessages << text;
            return QMessageBox::Ok;
        });
        edit->setDataSource(&source, QLatin1String(c.field));
        const db::Field& field = cost.fieldByName(QLatin1String(c.field));
        type(edit, c.typed);
        ASSERT_EQ(shownMessages.size(), 1);
        // The message quotes the refused text.
        EXPECT_TRUE(shownMessages[0].contains(c.typed)) << shownMessages[0].toStdString();
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_EQ(field.displayText(), c.kept);

        // Moving about says nothing more; a save is refused again.
        focus(edit, QEvent::FocusIn);
        focus(edit, QEvent::FocusOut);
        EXPECT_EQ(shownMessages.size(), 1);
        // updateRecord is what a save calls before posting; with a refused text pending, it fails
        // and shows the message a second time.
        EXPECT_FALSE(ui::updateRecord(&window));
        EXPECT_EQ(shownMessages.size(), 2);
        EXPECT_EQ(edit->text(), c.typed);

        focus(edit, QEvent::FocusIn);
        // Esc while focused swaps the refused text for the field's edit text; focus-out then shows
        // the display text.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), field.editText());
        focus(edit, QEvent::FocusOut);
        EXPECT_EQ(edit->text(), c.kept);

        // The corrected text is accepted without any further message, and post stores it.
        type(edit, c.corrected);
        EXPECT_EQ(shownMessages.size(), 2);
        cost.post();
        EXPECT_EQ(field.displayText(), c.corrected);
        EXPECT_EQ(edit->text(), c.corrected);
    }
}

TEST_F(DbControls, EveryWidgetFollowsScrollsAndChangesAndNoneMovesTheDataSet) {
    // Both datasets are open before binding, so each widget reads the current row at once.
    list.open();
    cost.open();
    auto* edit = new ui::DbEdit(&window);
    auto* memo = new ui::DbMemo(&window);
    auto* label = new ui::DbLabel(&window);
    auto* check = new ui::DbCheckBox(&window);
    auto* combo = new ui::DbLookupCombo(&window);
    edit->setDataSource(&source, QStringLiteral("Cust_Name"));
    memo->setDataSource(&source, QStringLiteral("Note"));
    label->setDataSource(&source, QStringLiteral("Cost_Number"));
    check->setDataSource(&source, QStringLiteral("fPDV"));
    // Here the list source is set before the data source; the look-up test sets them the other way
    // round, and both orders must give the same display.
    combo->setListSource(&listSource, QStringLiteral("ID_ListService"), QStringLiteral("Name"));
    combo->setDataSource(&source, QStringLiteral("CountObject"));
    // Both list rows are loaded as choices.
    ASSERT_EQ(combo->count(), 2);

    struct Row {
        std::function<void()> step;
        QString edit, memo, label;
        bool checked;
        QString combo; // empty: no list row has the key
    };
    // Each row is a step followed by what every widget must show. Edits to the row buffer show
    // before any post, cancel brings back the values read, and closing empties every widget.
    // CountObject 99 has no list row, so the combo shows nothing, while setting it to 10 shows the
    // first template. fPDV 'f' in lower case leaves the box unchecked.
    const std::vector<Row> rows = {
        {[] {}, "Петренко", "перший", "1/2026", false, "Шаблон Б"},
        {[&] { cost.next(); }, "Андрієнко", "", "2/2026", true, ""},
        {[&] {
             cost.edit();
             cost.fieldByName(QStringLiteral("Cost_Number")).setAsString(QStringLiteral("2а"));
             cost.fieldByName(QStringLiteral("CountObject")).setValue(10);
             cost.fieldByName(QStringLiteral("fPDV")).setAsString(QStringLiteral("f"));
         },
         "Андрієнко", "", "2а", false, "Шаблон А"},
        {[&] { cost.cancel(); }, "Андрієнко", "", "2/2026", true, ""},
        {[&] { cost.first(); }, "Петренко", "перший", "1/2026", false, "Шаблон Б"},
        {[&] { cost.close(); }, "", "", "", false, ""},
    };
    int step = 0;
    for (const Row& r : rows) {
        // Every step moves or changes the dataset directly; the widgets only follow it.
        r.step();
        EXPECT_EQ(edit->text(), r.edit) << step;
        EXPECT_EQ(memo->toPlainText(), r.memo) << step;
        EXPECT_EQ(label->text(), r.label) << step;
        EXPECT_EQ(check->isChecked(), r.checked) << step;
        EXPECT_EQ(combo->currentText(), r.combo) << step;
        ++step;
    }
    EXPECT_TRUE(edit->isReadOnly()); // nothing to edit in a closed dataset
}

TEST_F(DbControls, MemoKeepsItsLinesAndAnEmptyMemoIsNull) {
    cost.open();
    auto* memo = new ui::DbMemo(&window);
    memo->setDataSource(&source, QStringLiteral("Note"));
    // Typing replaces the note of row 1, and its leading and trailing spaces must survive.
    memo->selectAll();
    keys(memo, QStringLiteral(" рядок"));
    QTest::keyClick(memo, Qt::Key_Return);
    keys(memo, QStringLiteral("  другий "));
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    // Focus-out writes the memo into the row; the stored note has CR LF between its lines.
    focus(memo, QEvent::FocusOut);
    cost.post();
    EXPECT_EQ(stored(1, "Note"), QStringLiteral(" рядок\r\n  другий "));

    memo->selectAll();
    // Clearing the memo and letting updateRecord write it must store NULL, not an empty string.
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_TRUE(ui::updateRecord(&window)); // what a save does before it posts
    cost.post();
    EXPECT_TRUE(stored(1, "Note").isNull());
}

TEST_F(DbControls, CheckBoxWritesItsTwoValues) {
    cost.open();
    auto* check = new ui::DbCheckBox(&window);
    check->setDataSource(&source, QStringLiteral("fPDV"));
    struct Case {
        std::function<void()> setUp;
        bool checkedAfterClick;
        QVariant stored;
    };
    // Each case clicks once and then posts. From NULL the box becomes checked and writes T, and
    // the next click writes F. A read-only box ignores the click, so F stays. With the custom
    // values Y and N, the stored F no longer counts as checked, so the click checks the box and
    // writes Y.
    const std::vector<Case> cases = {
        {[] {}, true, QStringLiteral("T")}, // from NULL
        {[] {}, false, QStringLiteral("F")},
        {[&] { check->setReadOnly(true); }, false, QStringLiteral("F")}, // a click changes nothing
        {[&] {
             check->setReadOnly(false);
             check->setValueChecked(QStringLiteral("Y"));
             check->setValueUnchecked(QStringLiteral("N"));
         },
         true, QStringLiteral("Y")},
    };
    for (const Case& c : cases) {
        c.setUp();
        check->click();
        EXPECT_EQ(check->isChecked(), c.checkedAfterClick);
        cost.post();
        EXPECT_EQ(stored(1, "fPDV"), c.stored);
    }
}

TEST_F(DbControls, LookupBoxWritesTheKeyOfTheChosenRow) {
    list.open();
    // The list is left on its second row, so the test can show below that the combo reads the list
    // without moving it.
    list.last();
    cost.open();
    auto* combo = new ui::DbLookupCombo(&window);
    combo->setDataSource(&source, QStringLiteral("CountObject"));
    combo->setListSource(&listSource, QStringLiteral("ID_ListService"), QStringLiteral("Name"));
    // CountObject 20 in row 1 matches the second template's key.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Шаблон Б"));
    // Choosing list row 0 writes its key, 10, into the cost row.
    emit combo->activated(0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Шаблон А"));
    EXPECT_EQ(list.recNo(), 2); // the list is read, not moved
    cost.post();
    EXPECT_EQ(stored(1, "CountObject"), 10LL);

    // A read-only combo ignores the choice: its text stays and the dataset is not put into edit.
    combo->setReadOnly(true);
    emit combo->activated(1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Шаблон А"));
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
}

TEST_F(DbControls, NavigatorEnablesWhatCanActAndPostsWhatIsTyped) {
    using B = NavigateButton;
    auto* nav = new ui::DbNavigator(&window);
    nav->setDataSource(&source);
    const auto enabled = [&] {
        QApplication::processEvents(); // the check that follows a move of the dataset's own
        std::set<B> on;
        // Walks every button from the enum's first value up to Refresh, which the loop treats as
        // the last.
        for (int i = 0; i <= static_cast<int>(B::Refresh); ++i)
            if (nav->button(static_cast<B>(i))->isEnabled()) on.insert(static_cast<B>(i));
        return on;
    };
    struct Case {
        const char* name;
        std::function<void()> step;
        std::set<B> enabled;
    };
    // Each case runs its step and then lists the buttons that must be enabled. None is enabled on
    // a closed set, and only Insert, Edit and Refresh on an empty one. Post and Cancel appear only
    // while inserting or editing, when Refresh is off. The moving buttons point only toward rows
    // that exist.
    const std::vector<Case> cases = {
        {"closed", [] {}, {}},
        {"empty",
         [&] {
             cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" WHERE \"ID_Cost\" < 0");
             cost.open();
         },
         {B::Insert, B::Edit, B::Refresh}},
        {"inserting", [&] { nav->run(B::Insert); }, {B::Insert, B::Post, B::Cancel}},
        {"first row",
         [&] {
             nav->run(B::Cancel);
             cost.close();
             cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" ORDER BY \"ID_Cost\"");
             cost.open();
         },
         {B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}},
        {"last row",
         [&] { nav->run(B::Last); },
         {B::First, B::Prior, B::Insert, B::Delete, B::Edit, B::Refresh}},
        {"editing",
         [&] { nav->run(B::Edit); },
         {B::First, B::Prior, B::Insert, B::Delete, B::Post, B::Cancel}},
        {"moved elsewhere",
         [&] { cost.first(); },
         {B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}},
    };
    for (const Case& c : cases) {
        c.step();
        EXPECT_EQ(enabled(), c.enabled) << c.name;
    }

    // Post writes what is still being typed into the row first.
    auto* edit = new ui::DbEdit(&window);
    edit->setDataSource(&source, QStringLiteral("Cust_Name"));
    focus(edit, QEvent::FocusIn);
    edit->selectAll();
    keys(edit, QStringLiteral("Коваленко"));
    // The text is still only in the focused edit; Post first writes it into the row, then posts.
    nav->button(B::Post)->click();
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Коваленко"));

    // Delete asks; Cancel keeps the row.
    for (const int answer : {int(QMessageBox::Cancel), int(QMessageBox::Ok)}) {
        const ui::ScopedMessageBoxHandler handler(
            [&](ui::MessageBoxKind, const QString&) { return answer; });
        nav->button(B::Delete)->click();
    }
    // One of the two seeded rows is left, and row 1 is gone from the table.
    EXPECT_EQ(cost.recordCount(), 1);
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("<no row>"));
}

} // namespace

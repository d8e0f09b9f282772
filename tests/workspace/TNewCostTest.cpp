/*
 * Tests the estimate header window (TNewCost) by driving its controls on fresh databases from the
 * catalogue fixture, plus one direct test of contractEnd. The HeaderEditor fixture builds the
 * window in SetUp and hands it the fixture's own settings. Its helpers seed rows with SQL, reread
 * the datasets, type into edits, run one-column selects and read or write the captions file. A
 * typical test opens the window in its New or Edit state, acts as a user would, then clicks save
 * or a way out. It then checks the Hint, the dataset state, the message texts in boxes, the
 * captions file and what the server keeps after a rollback.
 */
#include "../catalogue/CatalogueFixture.h"
#include "DropDownKeys.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ValueListEditor.h"
#include "workspace/EdCost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The header editor on fresh databases, its start folder the fixture's folder.
class HeaderEditor : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        editor = &ui::formInstance(NewCost, *dm, owner.get());
        // Returns the fixture's setup member by reference, so a field a test changes after SetUp,
        // such as the workStart and workFinish switches, is what the editor sees whenever it calls
        // this.
        editor->setupSettings = [this]() -> const settings::Settings& { return setup; };
    }

    // Puts the current estimate into its insert ("New") or edit ("Edit") state and shows the
    // window without waiting for it, as a caller does before the window's own loop.
    void open(const QString& mode) {
        // append gives a fresh row in insert state; any other mode edits the current row, so
        // callers make the wanted estimate current first.
        if (mode == QLatin1String("New"))
            dm->TbCost.append();
        else
            dm->TbCost.edit();
        // Hint carries the mode in, and the tests read it back afterwards as "Ok" after a save or
        // "Cancel" after a way out.
        editor->Hint = mode;
        editor->show();
        editor->activateWindow();
        // Waiting for activation lets focus-based helpers such as retype act on this window; the
        // result of the wait is not checked.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(editor);
    }
    // The estimates as the server has them after the datasets are read again.
    void rereadEstimates() {
        // Rows inserted through sql are not in the dataset until it is read again; first then
        // makes the first row current for a following Edit.
        dm->TbCost.fullRefresh();
        dm->TbCost.first();
    }
    ui::DbEdit* edit(const char* name) {
        return editor->findChild<ui::DbEdit*>(QString::fromLatin1(name));
    }
    // Replaces the whole text of an edit as the user does: everything selected, then typed over.
    void retype(QLineEdit* line, const QString& text) {
        // Focus first so that the key clicks reach this edit, then select all so the typing
        // replaces the old text instead of adding to it.
        line->setFocus();
        line->selectAll();
        // Typing nothing would leave the selected text in place, so an empty text is made by one
        // Backspace over the selection.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            type(line, text);
    }
    QVariant cost(const char* field) {
        // Reads the named field of TbCost's current row, so the result follows whichever estimate
        // is current.
        return dm->TbCost.fieldByName(QString::fromLatin1(field)).value();
    }
    // The first column of a select on the estimates database, row by row.
    QStringList column(const QString& sql) {
        QStringList out;
        dm->OpenSQL(sql);
        for (dm->QuerySQL.first(); !dm->QuerySQL.eof(); dm->QuerySQL.next())
            out << dm->QuerySQL.field(0).asString();
        dm->QuerySQL.close();
        return out;
    }
    void writeCaptions(const QByteArray& bytes) {
        // Opening WriteOnly truncates any earlier file; a failed ASSERT here returns only from
        // this helper, not from the test.
        QFile f(folder.file(TNewCost::kCaptionsFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readCaptions() {
        QFile f(folder.file(TNewCost::kCaptionsFile));
        // A missing file reads as an empty array, so a test can compare with expected bytes
        // without checking existence first.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One estimate with the number given, current.
    void oneEstimate(const QString& extraColumns = {}, const QString& extraValues = {}) {
        // The extra texts must start with a comma and match one another, e.g. ", \"Area\"" and ",
        // 10" give the columns ID_Cost, Cost_Number, Area and the values 1, '7/2026', 10.
        sql(dm->ftrNorel, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\"%1) "
                                         "VALUES (1, '7/2026'%2)")
                              .arg(extraColumns, extraValues));
        rereadEstimates();
    }

    // Estimate 1 of area 10 with two collections: two lines of the first and one of the second,
    // each with a parameter of every kind (1 to 4: kinds 8, 9, 10 of the area, and 3), all 1;
    // row "ID_CostParam" is the line followed by the kind. The first collection is current.
    void estimateWithAreaParameters() {
        // Four parameter kinds, IDs 1 to 4, whose ID_TypeValue is 8, 9, 10 and 3 in turn.
        for (const auto& [id, kind] : {std::pair{1, 8}, {2, 9}, {3, 10}, {4, 3}})
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"TypeParameter\" (\"ID_TypeParameter\", \"Name\", "
                               "\"ID_TypeValue\") VALUES (%1, 'вид %1', %2)")
                    .arg(id)
                    .arg(kind));
        // The new kinds are only seen once TbTypeParameter is read again.
        dm->TbTypeParameter.fullRefresh();
        oneEstimate(QStringLiteral(", \"Area\""), QStringLiteral(", 10"));
        // Two collections whose row ID, service and Number are all the same value, 1 and 2.
        for (int service : {1, 2})
            sql(dm->ftrNorel,
                QStringLiteral("INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", "
                               "\"ID_Service\", \"Number\") VALUES (%1, 1, %1, %1)")
                    .arg(service));
        const int lines[][2] = {{1, 1}, {2, 1}, {3, 2}};
        for (const auto& [line, service] : lines) {
            sql(dm->ftrNorel,
                QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", "
                               "\"ID_Service\", \"Number\") VALUES (%1, 1, %2, %1)")
                    .arg(line)
                    .arg(service));
            for (int kind = 1; kind <= 4; ++kind)
                sql(dm->ftrNorel,
                    QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                                   "\"ID_TypeParameter\", \"Number\", \"PValue\") "
                                   "VALUES (%1%2, %1, %2, %2, 1)")
                        .arg(line)
                        .arg(kind));
        }
        rereadEstimates();
        // Making service 1's collection current; the count of two then shows that TbCostLnk holds
        // that collection's lines only.
        ASSERT_TRUE(dm->TbCostSrv.locate(QStringLiteral("ID_Service"), 1));
        ASSERT_EQ(dm->TbCostLnk.recordCount(), 2);
    }
    // The parameter values of a line, in their order.
    std::vector<double> values(int line) {
        std::vector<double> out;
        dm->OpenSQL(QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostLnk\" = %1 "
                                   "ORDER BY \"Number\"")
                        .arg(line));
        // Each PValue is read as a float, one per parameter row, ordered by Number.
        for (dm->QuerySQL.first(); !dm->QuerySQL.eof(); dm->QuerySQL.next())
            out.push_back(dm->QuerySQL.field(0).asFloat());
        dm->QuerySQL.close();
        return out;
    }

    // Settings the editor reads through setupSettings; each test starts from the type's defaults
    // and may change them.
    settings::Settings setup;
    // Set in SetUp from formInstance; the fixture does not delete it.
    TNewCost* editor = nullptr;
};

TEST_F(HeaderEditor, ANewEstimateWithoutCaptionsFileGetsTwentyFreeFieldsAndIsCommitted) {
    // The list height comes from norel.ini in the fixture folder; the test writes 200 and expects
    // the list to open at that height.
    sys::IniFile ini(folder.file(QStringLiteral("norel.ini")));
    ini.writeInteger(QStringLiteral("Организация"), QStringLiteral("Высота списка параметров"),
                     200);
    open(QStringLiteral("New"));
    EXPECT_EQ(editor->leValue->height(), 200);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Створення кошторису"));
    EXPECT_EQ(editor->HelpContext, 3);
    // Without a captions file the list has 20 rows named "Значення № 1" to "Значення № 20", all
    // empty.
    ASSERT_EQ(editor->leValue->rowCount(), 20);
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(editor->leValue->key(r), QStringLiteral("Значення № %1").arg(r + 1));
        EXPECT_EQ(editor->leValue->value(r), QString());
    }
    EXPECT_EQ(editor->leValue->horizontalHeaderItem(0)->text(), QStringLiteral("Назва"));
    EXPECT_EQ(editor->leValue->horizontalHeaderItem(1)->text(), QStringLiteral("Значення"));
    retype(editor->DBEdit1, QStringLiteral("15/2026"));
    editor->cbCust_Name->setEditText(QStringLiteral("Коваль І.П."));
    // Row 1 is the second free field, which the checks below find in Field02 and on the file's
    // second line.
    editor->leValue->setValue(1, QStringLiteral("ділянка 3"));
    // The second pane of the splitter holds the list, so giving it 250 makes the list 250 high;
    // the save is expected to store that height.
    editor->Splitter1->setSizes({100, 250});
    ASSERT_EQ(editor->leValue->height(), 250);
    editor->sbSave->click();

    EXPECT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The file is written in CP1251 with CRLF endings, one "caption=value" line per row; e.g. row
    // 2 becomes "Значення № 2=ділянка 3" and row 3 "Значення № 3=".
    QByteArray expected;
    for (int r = 1; r <= 20; ++r)
        expected += sys::toCp1251(QStringLiteral("Значення № %1=%2\r\n")
                                      .arg(r)
                                      .arg(r == 2 ? QStringLiteral("ділянка 3") : QString()));
    EXPECT_EQ(readCaptions(), expected);
    // The list's height as the user left it.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Организация"),
                              QStringLiteral("Высота списка параметров"), -1),
              250);

    // Committed: a rollback now keeps the estimate and its free-field row.
    const QString id = cost("ID_Cost").toString();
    EXPECT_EQ(cost("Cost_Number").toString(), QStringLiteral("15/2026"));
    // Were the save only posted and not committed, this rollback would take the estimate and its
    // CostField row away and the selects below would find nothing.
    dm->ftrNorel.rollback();
    EXPECT_EQ(
        column(QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(id)),
        QStringList{QStringLiteral("Коваль І.П.")});
    EXPECT_EQ(
        column(
            QStringLiteral("SELECT \"Field02\" FROM \"CostField\" WHERE \"ID_Cost\" = %1").arg(id)),
        QStringList{QStringLiteral("ділянка 3")});
}

TEST_F(HeaderEditor, TheCaptionsFileGivesTheCaptionsAndExtraLinesAreKeptInItOnly) {
    oneEstimate();
    sql(dm->ftrNorel,
        QStringLiteral("INSERT INTO \"CostField\" (\"ID_Cost\", \"Field01\") VALUES (1, 'К-1')"));
    rereadEstimates();
    // The first line has a second '='; the caption is taken up to the first one, and its value is
    // replaced by the estimate's own Field01.
    QByteArray file =
        sys::toCp1251(QStringLiteral("Кадастровий номер=значення іншого=кошторису\r\n"));
    for (int r = 2; r <= 22; ++r)
        file += sys::toCp1251(QStringLiteral("Поле %1=старе %1\n").arg(r)); // LF alone is read too
    writeCaptions(file);

    // Rows 1 to 20 take their values from the estimate's Field01 to Field20 and ignore the file,
    // so row 1 shows empty although the file says "старе 2".
    open(QStringLiteral("Edit"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Зміна кошторису"));
    ASSERT_EQ(editor->leValue->rowCount(), 22);
    EXPECT_EQ(editor->leValue->key(0), QStringLiteral("Кадастровий номер"));
    EXPECT_EQ(editor->leValue->value(0), QStringLiteral("К-1"));
    EXPECT_EQ(editor->leValue->value(1), QString()); // the estimate's own, not the file's
    EXPECT_EQ(editor->leValue->value(21), QStringLiteral("старе 22")); // past the fields
    editor->leValue->setValue(21, QStringLiteral("нове 22"));
    editor->sbSave->click();
    ASSERT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();

    // 22 CRLF-ended lines split into 23 parts, the last one empty; the LF-only lines of the input
    // are rewritten with CRLF.
    const QStringList lines = sys::fromCp1251(readCaptions()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], QStringLiteral("Кадастровий номер=К-1"));
    EXPECT_EQ(lines[1], QStringLiteral("Поле 2="));
    EXPECT_EQ(lines[21], QStringLiteral("Поле 22=нове 22"));
    EXPECT_EQ(lines[22], QString());
    // Still one CostField row holding "К-1": the save updated the existing row rather than adding
    // a second one.
    EXPECT_EQ(column(QStringLiteral("SELECT \"Field01\" FROM \"CostField\"")),
              QStringList{QStringLiteral("К-1")});
}

TEST_F(HeaderEditor, AnEmptyNumberIsRefusedAndTheWindowStaysOpen) {
    // An empty number and one of three spaces are both refused, so blanks do not count as a
    // number.
    for (const QString& number : {QString(), QStringLiteral("   ")}) {
        boxes.clear();
        open(QStringLiteral("New"));
        retype(editor->DBEdit1, number);
        editor->sbSave->click();
        EXPECT_EQ(boxes, QStringList{QStringLiteral(
                             "Перед збереженням необхідно заповнити поле \"Номер\" !")});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(dm->TbCost.state(), db::DataSetState::Insert);
        EXPECT_NE(editor->Hint, QStringLiteral("Ok"));
        // Exit cancels the insert, so no record is left and no captions file is written, and the
        // next pass starts from the same empty table.
        editor->sbExit->click();
        EXPECT_EQ(dm->TbCost.recordCount(), 0);
        EXPECT_FALSE(QFile::exists(folder.file(TNewCost::kCaptionsFile)));
    }
}

// Esc in an open list closes the list only: the new estimate typed so far stays and is saved.
TEST_F(HeaderEditor, EscInAnOpenListClosesOnlyTheList) {
    open(QStringLiteral("New"));
    retype(editor->DBEdit1, QStringLiteral("8/2026"));
    // Both drop-down lists are tried; after each, the window must still be open and the new row
    // still in insert state.
    for (QComboBox* list : {editor->cbTypePrivate, editor->cbTypeTake}) {
        EXPECT_TRUE(keyClosesOpenList(list, Qt::Key_Escape));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(dm->TbCost.state(), db::DataSetState::Insert);
    }
    editor->sbSave->click();
    EXPECT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(cost("Cost_Number").toString(), QStringLiteral("8/2026"));
}

// A date that does not exist is said and stays in its box for correction; the save is refused
// until it is corrected.
TEST_F(HeaderEditor, ARefusedDateStaysInItsBoxAndStopsTheSave) {
    open(QStringLiteral("New"));
    retype(editor->DBEdit1, QStringLiteral("9/2026"));
    retype(edit("DBEdit16"), QStringLiteral("31.02.2025"));
    // Leaving the edit by moving the focus is what makes the date be checked and the message
    // shown.
    edit("DBEdit17")->setFocus();
    ASSERT_EQ(boxes, QStringList{QStringLiteral("'31.02.2025' не є датою")});
    EXPECT_EQ(edit("DBEdit16")->text(), QStringLiteral("31.02.2025"));
    // The refused text never reaches the field, which stays null while the box keeps the text.
    EXPECT_TRUE(cost("DateFirst").isNull());

    editor->sbSave->click();
    // Only the count is checked: the save adds one more message about the bad date and goes no
    // further.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(editor->Hint, QStringLiteral("Ok"));
    EXPECT_EQ(edit("DBEdit16")->text(), QStringLiteral("31.02.2025"));

    retype(edit("DBEdit16"), QStringLiteral("28.02.2025"));
    editor->sbSave->click();
    EXPECT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
    // Still two: the corrected save adds no message.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(cost("DateFirst").toDate(), QDate(2025, 2, 28));
}

TEST_F(HeaderEditor, TheContractTermFillsTheEndOfTheWork) {
    // Both switches on, so the date of the estimate becomes the start of the work and the term
    // gives the end.
    setup.workStart = setup.workFinish = true;
    const QDate march(2026, 3, 1);
    struct Case {
        QString term;
        int days;
    };
    // Years count 365 days and months 30, whatever the letter case: "3 РОКИ" gives 3 × 365 = 1095,
    // "6 Міс." gives 6 × 30 = 180, and a bare "45" is 45 days.
    for (const Case& c :
         {Case{QStringLiteral("2 роки"), 730}, Case{QStringLiteral("6 міс."), 180},
          Case{QStringLiteral("45"), 45}, Case{QStringLiteral("1 Рік"), 365},
          Case{QStringLiteral("2 Роки"), 730}, Case{QStringLiteral("3 РОКИ"), 1095},
          Case{QStringLiteral("6 Міс."), 180}, Case{QStringLiteral("5 років"), 1825}}) {
        open(QStringLiteral("New"));
        // click toggles the box, so it is clicked only when not already checked; a new estimate is
        // normally checked already.
        if (!editor->cbCost_Date->isChecked()) editor->cbCost_Date->click();
        EXPECT_TRUE(editor->pCost_Date->isEnabled());
        editor->pCost_Date->setDate(march);
        type(edit("DBEdit15"), c.term);
        editor->sbSave->click();
        ASSERT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(cost("DateFirst").toDate().toString(Qt::ISODate), march.toString(Qt::ISODate))
            << c.term.toStdString();
        EXPECT_EQ(cost("DateLast").toDate().toString(Qt::ISODate),
                  march.addDays(c.days).toString(Qt::ISODate))
            << c.term.toStdString();
    }

    // An end date already entered stays although the term changes (the last case: 5 років).
    open(QStringLiteral("Edit"));
    retype(edit("DBEdit15"), QStringLiteral("10 років"));
    editor->sbSave->click();
    // The end date stays at 1825 days after March 1 instead of moving to ten years, because it was
    // already filled in.
    EXPECT_EQ(cost("DateLast").toDate(), march.addDays(1825));

    // Without a date of the estimate nothing is filled in, and the date is cleared.
    open(QStringLiteral("New"));
    EXPECT_TRUE(editor->cbCost_Date->isChecked()); // a new estimate is dated today
    // Unchecking removes the estimate's date and disables the date box, which leaves the term
    // nothing to count from.
    editor->cbCost_Date->click();
    EXPECT_FALSE(editor->pCost_Date->isEnabled());
    type(edit("DBEdit15"), QStringLiteral("2 роки"));
    editor->sbSave->click();
    ASSERT_EQ(editor->Hint, QStringLiteral("Ok"));
    EXPECT_TRUE(cost("Cost_Date").isNull());
    EXPECT_TRUE(cost("DateFirst").isNull());
    EXPECT_TRUE(cost("DateLast").isNull());

    // With the switches off the dates stay empty.
    setup.workStart = setup.workFinish = false;
    open(QStringLiteral("New"));
    type(edit("DBEdit15"), QStringLiteral("2 роки"));
    editor->sbSave->click();
    // The estimate's own date is still stored, dated today by default, but neither work date is
    // filled in.
    EXPECT_FALSE(cost("Cost_Date").isNull());
    EXPECT_TRUE(cost("DateFirst").isNull());
    EXPECT_TRUE(cost("DateLast").isNull());
}

TEST(ContractTerm, UnitsCountOnlyAsWordsOfTheirOwn) {
    const QDate march(2026, 3, 1);
    struct Case {
        const char* term;
        int days;
    };
    for (const Case& c : {
             Case{"строк 3 місяці", 90}, // "рок" inside "строк" is no year
             Case{"3 роки", 1095},
             Case{"1 Рік", 365},
             Case{"6 Міс.", 180},
             Case{"2 МІСЯЦІВ", 60},
             Case{"10", 10},
             Case{"строк 10 днів", 10},
             Case{"Строк: 2 роки", 730},
             Case{"1 рок", 365},
             Case{"4 (рік)", 1460},
         }) {
        // The expected end is the start plus the days: "2 МІСЯЦІВ" is 2 × 30 = 60, and "4 (рік)"
        // is 4 × 365 = 1460, since the brackets still leave "рік" a word of its own.
        EXPECT_EQ(TNewCost::contractEnd(march, QString::fromUtf8(c.term)), march.addDays(c.days))
            << c.term;
    }
}

TEST_F(HeaderEditor, LookUpListsOfferFixedItemsFirstThenStoredValues) {
    // Estimate 1 holds one stored value in each of three look-up fields; estimate 2 adds a second
    // Cust_Post value.
    oneEstimate(QStringLiteral(", \"TypePrivate\", \"TypeTake\", \"Cust_Post\""),
                QStringLiteral(", 'приватна', 'суборенда', 'директора'"));
    sql(dm->ftrNorel,
        QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Post\") VALUES (2, 'голови')"));
    rereadEstimates();
    // Making estimate 1 current so the Edit below opens it.
    dm->TbCost.locate(QStringLiteral("ID_Cost"), 1);

    open(QStringLiteral("Edit"));
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // "приватна" appears twice, once as a fixed item and once as the value stored on estimate 1.
    EXPECT_EQ(items(editor->cbTypePrivate),
              (QStringList{QStringLiteral("державна"), QStringLiteral("комунальна"),
                           QStringLiteral("приватна"), QStringLiteral("приватна")}));
    EXPECT_EQ(items(editor->cbTypeTake),
              (QStringList{QStringLiteral("власність"), QStringLiteral("постійне користування"),
                           QStringLiteral("тимчасове користування"), QStringLiteral("оренда"),
                           QStringLiteral("суборенда")}));
    // "голови" is listed first although it is stored on estimate 2, so the stored values are not
    // in key order.
    EXPECT_EQ(items(editor->cbCust_Post),
              (QStringList{QStringLiteral("голови"), QStringLiteral("директора")}));
    EXPECT_EQ(editor->cbTypeTake->currentText(), QStringLiteral("суборенда"));
    EXPECT_EQ(editor->cbCust_Post->currentText(), QStringLiteral("директора"));
    EXPECT_EQ(editor->cbTypeUses->currentText(), QString());

    editor->cbTypeUses->setEditText(QStringLiteral("для ведення садівництва"));
    // A cleared look-up is stored as NULL, not as an empty string.
    editor->cbCust_Post->setEditText(QString());
    editor->sbSave->click();
    ASSERT_EQ(editor->Hint, QStringLiteral("Ok"));
    EXPECT_EQ(cost("TypeUses").toString(), QStringLiteral("для ведення садівництва"));
    EXPECT_TRUE(cost("Cust_Post").isNull());

    // On a database without estimates the fixed items are offered all the same.
    sql(dm->ftrNorel, QStringLiteral("DELETE FROM \"Cost\""));
    rereadEstimates();
    open(QStringLiteral("New"));
    // With no estimates left only the fixed items remain, and nothing is preselected.
    EXPECT_EQ(items(editor->cbTypePrivate),
              (QStringList{QStringLiteral("державна"), QStringLiteral("комунальна"),
                           QStringLiteral("приватна")}));
    EXPECT_EQ(editor->cbTypePrivate->currentText(), QString());
    editor->sbExit->click();
}

// The header and its free fields are saved as one. Refused part-way (the free fields, after the
// header), the database keeps the estimate as it was, the window stays open with what was typed
// and says why once, and a save once the cause is gone stores it all.
TEST_F(HeaderEditor, ASaveRefusedPartWayLeavesTheEstimateAsItWas) {
    estimateWithAreaParameters();
    // Refuses any insert or update of CostField while the session variable REFUSE is 'fields', so
    // the header can be written and the save still fail part-way.
    sql(dm->ftrNorel, QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused for the test'"));
    sql(dm->ftrNorel,
        QStringLiteral(
            "CREATE TRIGGER TEST_REFUSE_FIELDS FOR \"CostField\" BEFORE INSERT OR UPDATE "
            "AS BEGIN IF (RDB$GET_CONTEXT('USER_SESSION', 'REFUSE') = 'fields') THEN "
            "EXCEPTION TEST_REFUSED; END"));
    // The estimate above was written with its key: a new one takes the next.
    sql(dm->ftrNorel, QStringLiteral("SET GENERATOR ID_GEN_COST TO 1"));
    // Committing makes the rows, the exception and the trigger last through the rollbacks done
    // later in the loop.
    dm->ftrNorel.commit();
    // The argument is put in as SQL, so callers pass a quoted literal such as 'fields', or NULL to
    // stop refusing; a USER_SESSION variable lasts across transactions of the connection.
    const auto refuse = [&](const QString& what) {
        db::selectValue(dm->ftrNorel,
                        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'REFUSE', %1) FROM "
                                       "RDB$DATABASE")
                            .arg(what));
    };
    // In SQL a NULL Area makes the joined text NULL, which is why the final check uses COALESCE.
    const auto estimates = [&] {
        return column(QStringLiteral("SELECT \"Cost_Number\" || ' ' || \"Area\" FROM \"Cost\" "
                                     "ORDER BY \"ID_Cost\""));
    };
    // Edit types into DBEdit11, whose value the final select finds in Area; New types the number
    // of a new estimate.
    const struct {
        const char* mode;
        const char* refused;
        ui::DbEdit* typedIn;
        const char* typed;
    } cases[] = {{"Edit", "'fields'", edit("DBEdit11"), "12345"},
                 {"New", "'fields'", editor->DBEdit1, "15/2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        boxes.clear();
        const QStringList stored = estimates();
        const std::vector<double> first = values(1), second = values(2);
        const QStringList fields = column(QStringLiteral("SELECT \"ID_Cost\" FROM \"CostField\""));
        refuse(QString::fromLatin1(c.refused));
        open(QString::fromLatin1(c.mode));
        retype(c.typedIn, QString::fromLatin1(c.typed));
        editor->leValue->setValue(0, QStringLiteral("ділянка 3"));
        editor->sbSave->click();

        // Exactly one message: it names the estimate as unchanged and carries the server's
        // exception text.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.front().startsWith(
            QStringLiteral("Кошторис не збережено, у базі даних він залишився без змін:")))
            << boxes.front().toStdString();
        EXPECT_TRUE(boxes.front().contains(QStringLiteral("refused for the test")))
            << boxes.front().toStdString();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->Hint, QStringLiteral("Ok"));
        // The dataset keeps its insert or edit state, so the same window can save again without
        // the user typing anything again.
        EXPECT_EQ(dm->TbCost.state(), QLatin1String(c.mode) == QLatin1String("New")
                                          ? db::DataSetState::Insert
                                          : db::DataSetState::Edit);
        EXPECT_EQ(c.typedIn->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->leValue->value(0), QStringLiteral("ділянка 3"));
        // Every snapshot must be unchanged and no captions file written: nothing of the failed
        // save remains.
        EXPECT_EQ(estimates(), stored);
        EXPECT_EQ(values(1), first);
        EXPECT_EQ(values(2), second);
        EXPECT_EQ(column(QStringLiteral("SELECT \"ID_Cost\" FROM \"CostField\"")), fields);
        EXPECT_FALSE(QFile::exists(folder.file(TNewCost::kCaptionsFile)));

        // The cause gone, the same window saves everything.
        refuse(QStringLiteral("NULL"));
        editor->sbSave->click();
        EXPECT_EQ(editor->Hint, QStringLiteral("Ok"));
        // Still one message: the second save adds none.
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        // The rollback leaves only what was committed, and the free field is still found under the
        // current estimate's key.
        dm->ftrNorel.rollback(); // committed: what a rollback cannot take
        EXPECT_EQ(
            column(QStringLiteral("SELECT \"Field01\" FROM \"CostField\" WHERE \"ID_Cost\" = %1")
                       .arg(cost("ID_Cost").toInt())),
            QStringList{QStringLiteral("ділянка 3")});
        // Removing the file lets the next case's existence check start clean.
        QFile::remove(folder.file(TNewCost::kCaptionsFile));
    }
    // Estimate 1 now has Area 12345 from the Edit case; the new estimate has no Area, shown as 0
    // by the COALESCE.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT \"Cost_Number\" || ' ' || CAST(COALESCE(\"Area\", 0) AS INTEGER) FROM "
                  "\"Cost\" ORDER BY \"ID_Cost\"")),
              (QStringList{QStringLiteral("7/2026 12345"), QStringLiteral("15/2026 0")}));
}

TEST_F(HeaderEditor, AFreeFieldOffersTheValuesStoredInItOverAllEstimates) {
    int other = 100;
    // The pre-increment makes the keys 101 to 104; the strings are SQL literals with their quotes,
    // so NULL is stored as a real null.
    for (const char* value : {"'Бориспіль'", "'Бровари'", "'Бориспіль'", "NULL"})
        sql(dm->ftrNorel,
            QStringLiteral("INSERT INTO \"CostField\" (\"ID_Cost\", \"Field03\", \"Field01\") "
                           "VALUES (%1, %2, NULL)")
                .arg(++other)
                .arg(QString::fromUtf8(value)));
    open(QStringLiteral("New"));
    editor->leValue->setCurrentCell(2, 1);
    // Row 2 is Field03: its list holds each non-null stored value once, so the repeated
    // "Бориспіль" and the NULL add nothing.
    EXPECT_EQ(editor->leValue->pickList(2),
              (QStringList{QStringLiteral("Бориспіль"), QStringLiteral("Бровари")}));
    editor->leValue->setCurrentCell(1, 1);
    // Field02 holds no values on any estimate, so row 1 offers nothing.
    EXPECT_TRUE(editor->leValue->pickList(1).isEmpty());
    // The value cell is a drop-down of those values, and what is picked is the row's value.
    editor->leValue->setCurrentCell(2, 1);
    // Opening the cell editor creates the drop-down as a child of the list, which findChild then
    // finds.
    editor->leValue->editItem(editor->leValue->item(2, 1));
    auto* combo = editor->leValue->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // Index 1 is "Бровари", which the save must store in Field03 of the new estimate.
    combo->setCurrentIndex(1);
    editor->sbSave->click();
    ASSERT_EQ(editor->Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT \"Field03\" FROM \"CostField\" WHERE \"ID_Cost\" = %1")
                         .arg(cost("ID_Cost").toInt())),
              QStringList{QStringLiteral("Бровари")});
}

TEST_F(HeaderEditor, EveryWayOutButSaveCancelsTheEstimate) {
    oneEstimate(QStringLiteral(", \"Cust_Name\""), QStringLiteral(", 'Петренко'"));

    // Esc on a new estimate removes the new row.
    ModalSteps steps;
    // The step runs inside the modal loop: it types a term, then presses Esc on the window.
    steps.then(QStringLiteral("TNewCost"), [this](QWidget& w) {
        type(edit("DBEdit15"), QStringLiteral("1 рік"));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    dm->TbCost.append();
    editor->Hint = QStringLiteral("New");
    editor->ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(editor->Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(dm->TbCost.state(), db::DataSetState::Browse);
    // Only the seeded estimate remains: the Esc removed the appended row.
    EXPECT_EQ(dm->TbCost.recordCount(), 1);

    // The close box drops the changes of an existing one.
    steps.then(QStringLiteral("TNewCost"), [this](QWidget& w) {
        retype(edit("DBEdit15"), QStringLiteral("3 роки"));
        editor->cbCust_Name->setEditText(QStringLiteral("Іваненко"));
        // Closing through the window's close box, with a term and a new customer typed into the
        // existing estimate.
        w.close();
    });
    dm->TbCost.edit();
    editor->Hint = QStringLiteral("Edit");
    editor->ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(editor->Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(dm->TbCost.state(), db::DataSetState::Browse);
    // Both typed changes are gone: the term typed into DBEdit15 left Termin null and the customer
    // is still Петренко.
    EXPECT_TRUE(cost("Termin").isNull());
    EXPECT_EQ(cost("Cust_Name").toString(), QStringLiteral("Петренко"));
    EXPECT_FALSE(QFile::exists(folder.file(TNewCost::kCaptionsFile)));
}

TEST_F(HeaderEditor, FreeFieldsWithEqualCaptionsKeepTheirOwnValues) {
    oneEstimate();
    sql(dm->ftrNorel,
        QStringLiteral("INSERT INTO \"CostField\" (\"ID_Cost\", \"Field01\", \"Field02\") "
                       "VALUES (1, 'перше', 'друге')"));
    rereadEstimates();
    // Two lines with the same caption; the list still has 20 rows.
    writeCaptions(sys::toCp1251(QStringLiteral("Примітка=\r\nПримітка=\r\n")));

    open(QStringLiteral("Edit"));
    ASSERT_EQ(editor->leValue->rowCount(), 20);
    // Values are matched to rows by position, not by caption, so each equal caption keeps its own
    // field's value.
    EXPECT_EQ(editor->leValue->value(0), QStringLiteral("перше"));
    EXPECT_EQ(editor->leValue->value(1), QStringLiteral("друге"));
    editor->leValue->setValue(1, QStringLiteral("змінене"));
    editor->sbSave->click();
    ASSERT_EQ(editor->Hint, QStringLiteral("Ok"));
    dm->OpenSQL(QStringLiteral("SELECT \"Field01\", \"Field02\" FROM \"CostField\""));
    EXPECT_EQ(dm->QuerySQL.field(0).asString(), QStringLiteral("перше"));
    // Only Field02 changed; Field01 under the same caption kept its value.
    EXPECT_EQ(dm->QuerySQL.field(1).asString(), QStringLiteral("змінене"));
    dm->QuerySQL.close();
}

TEST_F(HeaderEditor, TextsTheDatabaseCannotHoldAreRefusedAndStayInTheWindow) {
    // A header field is refused by the post; a free field before the header is stored, as it is
    // written only when the window closes.
    struct Case {
        std::function<void()> typeIn;
        std::function<QString()> shown;
        QString typed, refusal;
    };
    // Only ², ≥ and ✓ are named in the refusal, in the order they are typed; the other characters
    // of the text pass.
    const QString typed = QStringLiteral("5 м² ≥ 4 ✓");
    const auto refusal = [](const QString& field) {
        return QStringLiteral("Поле «%1» містить символи, яких не можна зберегти: ² ≥ ✓. Замініть "
                              "або вилучіть їх.")
            .arg(field);
    };
    // The same text is tried in a combo box, a free-field row and a memo, each refusal naming its
    // field: the combo and the memo by their labels, the row by its caption.
    const Case cases[] = {
        {[&] { editor->cbCust_Name->setEditText(typed); },
         [&] { return editor->cbCust_Name->currentText(); }, typed, refusal("Замовник")},
        {[&] { editor->leValue->setValue(2, typed); }, [&] { return editor->leValue->value(2); },
         typed, refusal("Значення № 3")},
        // A bound control is named by its label.
        {[&] {
             auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo2"));
             memo->setFocus();
             memo->insertPlainText(typed); // as typed: the keys of these signs are no ASCII
         },
         [&] {
             return editor->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo2"))->toPlainText();
         },
         typed, refusal("представник")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        open(QStringLiteral("New"));
        retype(editor->DBEdit1, QStringLiteral("15/2026"));
        c.typeIn();
        editor->sbSave->click();
        // One message per case, and then the window must still be open with the row in insert
        // state and the text as typed.
        EXPECT_EQ(boxes, QStringList{c.refusal});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->Hint, QStringLiteral("Ok"));
        EXPECT_EQ(dm->TbCost.state(), db::DataSetState::Insert);
        EXPECT_EQ(c.shown(), c.typed);
        // No estimate row on the server and no captions file: nothing of the refused save is kept.
        EXPECT_TRUE(column(QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\"")).isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file(TNewCost::kCaptionsFile)));
        // Exit cancels the insert, so the next case starts again from an empty table.
        editor->sbExit->click();
    }
}

} // namespace

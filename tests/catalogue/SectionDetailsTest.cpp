/*
 * Tests of the sub-section windows: the category list with its clipboard copy and paste, the
 * parameter list and editor, the note list and its editor of up to four conditions, and the
 * sub-section list's buttons that open them. SectionDetails stores a collection, section 10 with
 * sub-sections 11 and 12, three kinds and three categories of 11, reopens TbServiceLnk on section
 * 10 and makes 11 current. NoteKey is replaced for the test and restored in TearDown, since note
 * texts are stored enciphered with it. Helpers read rows back as "|"-joined strings, add notes
 * with chosen columns, and open the note editor through the list's change command inside nested
 * ModalSteps.
 */
#include "CatalogueFixture.h"

#include "catalogue/CategoryText.h"
#include "catalogue/EdSrvCat.h"
#include "catalogue/EdSrvNote.h"
#include "catalogue/EdSrvParam.h"
#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstSrvCat.h"
#include "catalogue/LstSrvNote.h"
#include "catalogue/LstSrvParam.h"
#include "catalogue/LstTypeParameter.h"
#include "catalogue/NotePane.h"
#include "data/cipher/Notes.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A category name of two lines joined by CRLF; the clipboard text carries it as "&&" and it must
// come back unchanged.
const QString kCategory2 = QStringLiteral("Рядок один\r\nрядок два");

// Collection 1, section 10 with the sub-sections 11 and 12; 11 has three categories (the second
// named on two lines), 12 none. Three parameter kinds.
class SectionDetails : public CatalogueWindows {
protected:
    // The base SetUp provides dm and the service connection the inserts use.
    void SetUp() override {
        CatalogueWindows::SetUp();
        // NoteKey is global, so its value is kept here and put back in TearDown for the tests that
        // follow.
        savedKey = NoteKey;
        NoteKey = QStringLiteral("ключ приміток");
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник', DATE '2024-01-01')"));
        // Section 10 has no parent; 11 and 12 name 10 as their parent with numbers 1 and 2.
        for (const char* row : {"10, 1, NULL, 1, 'Топографічні роботи'", "11, 1, 10, 1, 'Знімання'",
                                "12, 1, 10, 2, 'Винесення'"})
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                               "\"ID_ServiceLnk\", \"Number\", \"Name\") VALUES (%1)")
                    .arg(QString::fromUtf8(row)));
        // Kinds are stored with value code 0 and no unit; only their names matter to these tests.
        for (const char* row : {"1, 'Площа'", "2, 'Масштаб'", "3, 'Кількість точок'"})
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"TypeParameter\" (\"ID_TypeParameter\", "
                               "\"Name\", \"ID_TypeValue\") VALUES (%1, 0)")
                    .arg(QString::fromUtf8(row)));
        // Categories go through bound parameters, so the CRLF in the second name is stored as it
        // is and not inside a SQL literal.
        for (const auto& [id, number, name] :
             {std::tuple{1, 1, QStringLiteral("Перша")}, std::tuple{2, 2, kCategory2},
              std::tuple{3, 3, QStringLiteral("Третя")}}) {
            db::Statement s(
                dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceCat\" (\"ID_ServiceCat\", \"ID_ServiceList\", "
                               "\"Number\", \"Name\") VALUES (:Id, 11, :Number, :Name)"));
            s.setParam(QStringLiteral("Id"), id);
            s.setParam(QStringLiteral("Number"), number);
            s.setParam(QStringLiteral("Name"), name);
            s.execute();
        }
        // Reread so the datasets see the rows just stored.
        reread();
        // The sub-section dataset is filtered by its parent; it is closed, given section 10 and
        // opened again so it lists 11 and 12.
        dm->TbServiceLnk.close();
        dm->TbServiceLnk.setParam(QStringLiteral("idServiceList"), 10);
        dm->TbServiceLnk.open();
        // Sub-section 11 is current, so the category, parameter and note lists open on its rows.
        subSection(11);
    }
    // The base TearDown runs before the key is restored.
    void TearDown() override {
        CatalogueWindows::TearDown();
        NoteKey = savedKey;
    }

    void subSection(int id) {
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), id));
    }
    // The rows of a table of one sub-section, "Number|Name" each, in number order.
    QStringList rows(const char* table, int section, const char* columns = "\"Number\", \"Name\"") {
        db::Statement s(dm->ftrService,
                        QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"ID_ServiceList\" = %3 "
                                       "ORDER BY 1, 2")
                            .arg(QString::fromLatin1(columns), QString::fromLatin1(table))
                            .arg(section));
        s.execute();
        QStringList out;
        while (s.fetch()) {
            QStringList values;
            for (int i = 0; i < s.fieldCount(); ++i)
                values << text(s.value(i));
            out << values.join(u'|');
        }
        s.close();
        return out;
    }
    // Adds a note to sub-section 11 with the columns given; the rest stay empty.
    int note(const QString& columns, const QString& values) {
        const int id = ++lastNote;
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", \"ID_ServiceList\", "
                           "\"Number\", \"ID_TypeCalc\", %1) VALUES (%2, 11, %2, 0, %3)")
                .arg(columns)
                .arg(id)
                .arg(values));
        return id;
    }
    QVariant noteValue(int id, const char* column) {
        return db::selectValue(dm->ftrService,
                               QStringLiteral("SELECT \"%1\" FROM \"ServiceNote\" WHERE "
                                              "\"ID_ServiceNote\" = %2")
                                   .arg(QString::fromLatin1(column))
                                   .arg(id));
    }
    // Runs act in the note editor opened by the list's change command on note id.
    void changeNote(int id, const std::function<void(TNewSrvNote&)>& act) {
        TListSrvNote& list = ui::formInstance(ListSrvNote, *dm, owner.get());
        ModalSteps steps;
        steps.then("TListSrvNote", [&](QWidget&) {
            ASSERT_TRUE(dm->TbSrvNote.locate(QStringLiteral("ID_ServiceNote"), id));
            list.Change();
            list.close();
        });
        steps.then("TNewSrvNote", [&](QWidget& w) {
            auto& edit = static_cast<TNewSrvNote&>(w);
            act(edit);
            // Cancel only if act left the editor open, so the nested modal loop ends.
            if (edit.isVisible()) edit.Cancel();
        });
        list.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    }
    QString boxText() const { return boxes.join(u'\n'); }
    // A stored value as text; memo columns come as the database's bytes.
    static QString text(const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray ? sys::fromCp1251(v.toByteArray())
                                                   : v.toString();
    }

    // NoteKey as it was before SetUp changed it.
    QString savedKey;
    // The last note id handed out by note; ids start at 1 in every test.
    int lastNote = 0;
};

// The clipboard's text of categories and what a pasted text adds.
TEST(CategoryText, RowsBecomeLinesAndLinesOfTwoFieldsBecomeRows) {
    using catalogue::CategoryRow;
    // Each row becomes "number TAB name TAB", rows are joined by CRLF with none after the last,
    // CRLF in a name becomes "&&" and a null number leaves the field empty.
    EXPECT_EQ(catalogue::categoryText({{1, QStringLiteral("Перша")},
                                       {2, QStringLiteral("Рядок один\r\nрядок два\r\nтри")},
                                       {QVariant(), QStringLiteral("Без номера")}}),
              QStringLiteral("1\tПерша\t\r\n2\tРядок один&&рядок два&&три\t\r\n\tБез номера\t"));
    EXPECT_EQ(catalogue::categoryText({}), QString());

    // The cases show which lines a pasted text turns into rows and which it drops.
    const struct {
        const char* text;
        const char* rows; // "number|name" separated by ";", name lines by "/"
    } cases[] = {
        {"1\tПерша\t\r\n2\tРядок один&&рядок два\t", "1|Перша;2|Рядок один/рядок два"},
        {"5\tБез табуляції в кінці", "5|Без табуляції в кінці"},
        {"1\tПерша\tзайве\t\r\n2\tДруга\t", "2|Друга"},
        {"1\tПерша\tзайве\r\n2\tДруга", "2|Друга"},
        {"немає табуляції\r\nі тут", ""},
        {"\r\n\r\n3\tТретя\t\r\n\r\n", "3|Третя"},
        {"1\tПерша\t\n2\tДруга\t\n", "1|Перша;2|Друга"},
        {"x\tБез номера\t\r\n0\tНуль\t\r\n-2\tМінус\t", "|Без номера;|Нуль;|Мінус"},
        {"7,0\tКома\t\r\n 8.0 \tКрапка\t", "7|Кома;8|Крапка"},
        {"\t\t\r\n\t", "|"},
    };
    for (const auto& c : cases) {
        QStringList got;
        // A null number prints as an empty field and CRLF in a name as "/", so each row reads as
        // one string of the case.
        for (const CategoryRow& row : catalogue::categoriesOf(QString::fromUtf8(c.text)))
            got << (row.number.isNull() ? QString() : row.number.toString()) + u'|' +
                       QString(row.name).replace(QStringLiteral("\r\n"), QStringLiteral("/"));
        EXPECT_EQ(got.join(u';'), QString::fromUtf8(c.rows)) << c.text;
    }
}

// Three categories copied with Ctrl+C, one of them on two lines, pasted with Ctrl+V into another
// sub-section: the same numbers and names; a line of three fields in the text is skipped, the
// lines after it are still added.
TEST_F(SectionDetails, CategoriesTravelThroughTheClipboard) {
    TListSrvCat& list = ui::formInstance(ListSrvCat, *dm, owner.get());
    QString copied;
    ModalSteps steps;
    steps.then("TListSrvCat", [&](QWidget&) {
        // The list is made the active window and the grid given focus so Ctrl+C and Ctrl+V reach
        // the grid as typed keys.
        QApplication::setActiveWindow(&list);
        list.DBGrid1->setFocus();
        list.DBGrid1->selectAll();
        QTest::keyClick(list.DBGrid1, Qt::Key_C, Qt::ControlModifier);
        // The clipboard is read at once, before the paste text below replaces it.
        copied = QGuiApplication::clipboard()->text();
        // The last category copied is the current one; its whole name shows below the grid.
        EXPECT_EQ(dm->TbSrvCat.fieldByName(QStringLiteral("Number")).asInt(), 3);
        EXPECT_EQ(list.DBMemo1->toPlainText(), QStringLiteral("Третя"));

        // Sub-section 12 is made current while the list is open, and its category dataset follows
        // to the empty sub-section.
        subSection(12);
        EXPECT_TRUE(dm->TbSrvCat.isEmpty());
        // Pasting into 12 adds the three copied rows.
        QTest::keyClick(list.DBGrid1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dm->TbSrvCat.recordCount(), 3);

        // A line with a third field followed by a valid line: only "5|П'ята" is expected to be
        // added.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("4\tЧетверта\tзайве поле\t\r\n5\tП'ята"));
        list.N4->trigger();
        list.close();
    });
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    // The copied text of all three rows, the two-line name carried as "&&".
    EXPECT_EQ(copied, QStringLiteral("1\tПерша\t\r\n2\tРядок один&&рядок два\t\r\n3\tТретя\t"));
    const QStringList source = rows("ServiceCat", 11);
    EXPECT_EQ(source, QStringList({QStringLiteral("1|Перша"), QStringLiteral("2|") + kCategory2,
                                   QStringLiteral("3|Третя")}));
    // Sub-section 12 holds the same numbers and names as 11, plus row 5 from the second paste.
    EXPECT_EQ(rows("ServiceCat", 12), source + QStringList{QStringLiteral("5|П'ята")});
    EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();

    // Nothing selected: an empty text.
    list.DBGrid1->clearSelection();
    list.N2->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

// A pasted name with characters the stored texts cannot hold adds nothing and says which they
// are, rather than storing question marks in their place.
TEST_F(SectionDetails, APasteWithUnstorableCharactersAddsNothing) {
    TListSrvCat& list = ui::formInstance(ListSrvCat, *dm, owner.get());
    // The first line is valid, yet the paste returns 0 rows added: one line with ≥ and ℃ refuses
    // the whole text.
    EXPECT_EQ(list.pasteText(QStringLiteral("4\tЧетверта\t\r\n5\tПлоща ≥ 5 га, 20 ℃\t")), 0);
    ASSERT_EQ(boxes.size(), 1);
    // The message ends by naming the characters that cannot be stored.
    EXPECT_TRUE(boxes.front().contains(QStringLiteral(": ≥ ℃."))) << boxText().toStdString();
    EXPECT_EQ(rows("ServiceCat", 11).size(), 3);
}

// The parameter editor: the kind picked from the kind list, its name copied into the parameter
// at the save and kept when the kind is renamed later; a divisor not offered stored as typed.
TEST_F(SectionDetails, AParameterTakesItsKindFromTheKindList) {
    TListSrvParam& list = ui::formInstance(ListSrvParam, *dm, owner.get());
    ModalSteps steps;
    // The parameter list is empty, so it opens the create window at once and this step has nothing
    // to do.
    steps.then("TListSrvParam", [](QWidget&) {}); // empty: the create window opens at once
    steps.then("TNewSrvParam", [&](QWidget& w) {
        auto& edit = static_cast<TNewSrvParam&>(w);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Створення нового параметра для розділу"));
        type(edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1")), QStringLiteral("2"));
        // Without a kind the save is refused.
        edit.Save();
        EXPECT_EQ(
            boxes,
            QStringList(QStringLiteral(
                "Перед збереженням необхідно заповнити поля \"Номер\" та \"Вид параметру\" !")));
        // Registered inside the editor's step because the kind list opens modally from this
        // editor; its Choose picks kind 2.
        steps.then("TListTypeParameter", [&](QWidget& kinds) {
            EXPECT_EQ(static_cast<TListTypeParameter&>(kinds).Hint, QStringLiteral("Select"));
            ASSERT_TRUE(dm->TbTypeParameter.locate(QStringLiteral("ID_TypeParameter"), 2));
            static_cast<TListTypeParameter&>(kinds).Choose();
        });
        // The button opens the kind list in "Select" mode; after Choose the lookup shows Масштаб.
        edit.SpeedButton3->click();
        EXPECT_EQ(edit.DBLookupComboBox1->currentText(), QStringLiteral("Масштаб"));
        edit.DBRadioGroup1->button(5)->click(); // "параметр 3 (від)"
        // The combo's text is selected so typing "250" replaces it; 250 is then stored as the
        // divisor even if it is not among the offered ones.
        edit.DBComboBox1->setFocus();
        edit.DBComboBox1->lineEdit()->selectAll();
        type(edit.DBComboBox1->lineEdit(), QStringLiteral("250"));
        // A comma decimal is accepted; the default is stored as 1.5.
        type(edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit3")), QStringLiteral("1,5"));
        edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1"))
            ->setPlainText(QStringLiteral("1 - до 1:500\n2 - 1:1000"));
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
        // The list is closed from its own loop once the editor returns, since the editor was
        // opened from the list as it showed.
        QTimer::singleShot(0, &list, [&list] { list.close(); });
    });
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    // Renaming the kind afterwards does not change the name copied into the parameter at save
    // time.
    sql(dm->ftrService, QStringLiteral("UPDATE \"TypeParameter\" SET \"Name\" = 'Інша назва' "
                                       "WHERE \"ID_TypeParameter\" = 2"));
    // The stored row: number 2, name Масштаб, kind 2, value code 7 from the chosen button, divisor
    // 250, default 1.5, and the list text with its LF turned into CRLF.
    EXPECT_EQ(rows("ServiceParam", 11,
                   "\"Number\", \"Name\", \"ID_TypeParameter\", \"ID_TypeValue\", \"Divisor\", "
                   "\"Default\", "
                   "\"ListParam\""),
              QStringList(QStringLiteral("2|Масштаб|2|7|250|1.5|1 - до 1:500\r\n2 - 1:1000")));
}

// The first bound's caption follows the comparison chosen; the second bound shows only for the
// ranges 4 to 7. Condition 1 and condition 4 alike, also as the window opens.
TEST_F(SectionDetails, TheBoundsOfAConditionFollowItsComparison) {
    // Condition 1 uses kind 1 with comparison 8; condition 4 uses comparison 5 with an upper bound
    // 7; CountParameters 3 shows all four conditions.
    const int id =
        note(QStringLiteral("\"ID_TypeParameter\", \"ID_TypeValue\", \"CountParameters\", "
                            "\"ID_TypeValue4\", \"ValueTo\""),
             QStringLiteral("1, 8, 3, 5, 7"));
    reread();
    const struct {
        int code;
        const char* caption;
        bool second;
    } cases[] = {
        {0, "Значення (дорівнює)", false},
        {1, "Значення (не дорівнює)", false},
        {2, "Значення (більше)", false},
        {3, "Значення (меньше)", false},
        {4, "Значення (від)", true},
        {5, "Значення (від)", true},
        {6, "Значення (від)", true},
        {7, "Значення (від)", true},
        {8, "Значення (більше або дорівнює)", false},
    };
    // First the captions set as the window opens, then every comparison clicked on conditions 1
    // and 4.
    changeNote(id, [&](TNewSrvNote& edit) {
        EXPECT_EQ(edit.PageControl1->currentIndex(), 0);
        EXPECT_EQ(edit.condition(1).fromLabel->text(),
                  QStringLiteral("Значення (більше або дорівнює)"));
        EXPECT_TRUE(edit.condition(1).to->isHidden());
        EXPECT_TRUE(edit.condition(1).toLabel->isHidden());
        EXPECT_EQ(edit.condition(4).fromLabel->text(), QStringLiteral("Значення (від)"));
        EXPECT_FALSE(edit.condition(4).to->isHidden());
        // Codes 4 to 7 show the second bound and the caption "від"; the other codes hide it and
        // name the comparison.
        for (int n : {1, 4})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "condition " << n << ", code " << c.code);
                const TNewSrvNote::Condition& condition = edit.condition(n);
                condition.comparison->button(c.code)->click();
                EXPECT_EQ(condition.fromLabel->text(), QString::fromUtf8(c.caption));
                EXPECT_EQ(!condition.to->isHidden(), c.second);
                EXPECT_EQ(!condition.toLabel->isHidden(), c.second);
            }
    });
}

// What a note acts on decides between "Примітка" and "Формула"; the count shows the fields of
// the conditions it takes, and a smaller count keeps the others' values. The save stores the
// joining buttons, the kind of coefficient, the kind's name and the enciphered text.
TEST_F(SectionDetails, TheNoteEditorShowsWhatTheNoteUsesAndStoresItsButtons) {
    // Operator2 1, Operator3 0, Operator4 1 and ID_TypeKof 1; CountParameters 3 shows conditions 2
    // to 4 on Panel5 to Panel7.
    const int id =
        note(QStringLiteral(
                 "\"ID_TypeParameter\", \"CountParameters\", \"ID_TypeParameter4\", "
                 "\"ValueFrom4\", \"Operator2\", \"Operator3\", \"Operator4\", \"ID_TypeKof\""),
             QStringLiteral("1, 3, 3, 12.5, 1, 0, 1, 1"));
    reread();
    changeNote(id, [&](TNewSrvNote& edit) {
        // Joining code 1 checks "or" and 0 checks "and"; coefficient kind 1 checks the second
        // coefficient button.
        EXPECT_TRUE(edit.condition(2).orButton->isChecked());
        EXPECT_TRUE(edit.condition(3).andButton->isChecked());
        EXPECT_TRUE(edit.condition(4).orButton->isChecked());
        EXPECT_TRUE(edit.sbTypeKof2->isChecked());
        for (QWidget* panel : {edit.Panel5, edit.Panel6, edit.Panel7})
            EXPECT_FALSE(panel->isHidden());
        EXPECT_FALSE(edit.DBEdit3->isHidden());
        EXPECT_TRUE(edit.DBComboBox5->isHidden());

        // Choosing "примітка" hides the formula field and label and shows the number combo, whose
        // "3" is stored as ID_Number.
        edit.DBRadioGroup1->button(4)->click(); // "примітка"
        EXPECT_TRUE(edit.DBEdit3->isHidden());
        EXPECT_TRUE(edit.LabelFormula->isHidden());
        EXPECT_FALSE(edit.DBComboBox5->isHidden());
        EXPECT_FALSE(edit.LabelNumber->isHidden());
        type(edit.DBComboBox5->lineEdit(), QStringLiteral("3"));

        // A divisor chosen from the list.
        auto* divisor = edit.findChild<ui::DbComboBox*>(QStringLiteral("DBComboBox2"));
        divisor->setCurrentIndex(3);
        emit divisor->activated(3);

        // Two conditions hide Panel6 and Panel7 but keep all four pages and the hidden values,
        // which the stored ValueFrom4 12.5 confirms below.
        edit.DBRadioGroup4->button(1)->click(); // "2 параметри"
        EXPECT_FALSE(edit.Panel5->isHidden());
        EXPECT_TRUE(edit.Panel6->isHidden());
        EXPECT_TRUE(edit.Panel7->isHidden());
        EXPECT_EQ(edit.PageControl1->count(), 4);

        // The joinings of conditions 2 and 3 are swapped; condition 4's stays as loaded.
        edit.condition(2).andButton->click();
        edit.condition(3).orButton->click();
        edit.sbTypeKof1->click();
        edit.Memo1->setPlainText(QStringLiteral("Для двох умов\nдругий рядок"));
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
    });
    EXPECT_EQ(noteValue(id, "ID_TypeCalc").toInt(), 4);
    EXPECT_EQ(noteValue(id, "ID_Number").toInt(), 3);
    // Two conditions are stored as CountParameters 1, as four were loaded from 3.
    EXPECT_EQ(noteValue(id, "CountParameters").toInt(), 1);
    EXPECT_EQ(noteValue(id, "ID_TypeParameter4").toInt(), 3);
    EXPECT_DOUBLE_EQ(noteValue(id, "ValueFrom4").toDouble(), 12.5);
    EXPECT_EQ(noteValue(id, "Operator2").toInt(), 0);
    EXPECT_EQ(noteValue(id, "Operator3").toInt(), 1);
    EXPECT_EQ(noteValue(id, "Operator4").toInt(), 1);
    EXPECT_EQ(noteValue(id, "ID_TypeKof").toInt(), 0);
    EXPECT_EQ(noteValue(id, "Divisor2").toInt(), 1000);
    // The name of condition 1's kind is copied into the note at save.
    EXPECT_EQ(noteValue(id, "NameParameter").toString(), QStringLiteral("Площа"));
    // The note is found again so the checks below read the row just saved.
    dm->TbSrvNote.locate(QStringLiteral("ID_ServiceNote"), id);
    // The note text is stored enciphered with NoteKey and deciphers back to what was typed.
    EXPECT_EQ(
        cipher::LoadNote(dm->TbSrvNote.fieldByName(QStringLiteral("Name")).asBytes(), NoteKey),
        QStringLiteral("Для двох умов\nдругий рядок"));
    // The list's preview shows the text saved.
    EXPECT_EQ(ListSrvNote->Panel2->Memo1->toPlainText(),
              QStringLiteral("Для двох умов\nдругий рядок"));
}

// "<>" exchanges the kind, both bounds, the default and the comparison of conditions 1 and 2 of
// a note of exactly two conditions (a value still being typed goes with its condition; an empty
// one arrives as 0); the divisors and the joining stay. With one or three conditions nothing moves.
TEST_F(SectionDetails, SwapExchangesConditionsOneAndTwoOfANoteWithTwo) {
    // Two conditions: kind 1 with code 5, bounds 10 to 20, default 3, divisor 10; kind 2 with code
    // 8, from 100, divisor 100; joining 1. ValueTo2 and Default2 stay empty.
    const QString columns =
        QStringLiteral("\"CountParameters\", \"ID_TypeParameter\", \"ID_TypeValue\", "
                       "\"ValueFrom\", \"ValueTo\", \"Default\", "
                       "\"Divisor\", \"ID_TypeParameter2\", \"ID_TypeValue2\", \"ValueFrom2\", "
                       "\"Divisor2\", \"Operator2\"");
    const char* const all =
        "\"ID_TypeParameter\", \"ID_TypeValue\", \"ValueFrom\", \"ValueTo\", \"Default\", "
        "\"Divisor\", \"ID_TypeParameter2\", \"ID_TypeValue2\", \"ValueFrom2\", \"ValueTo2\", "
        "\"Default2\", \"Divisor2\", \"Operator2\"";
    // CountParameters 0, 1 and 2 mean one, two and three conditions; only 1 lets the swap move
    // anything.
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        // Each pass adds a new note, so the three passes do not share rows.
        const int id =
            note(columns, QStringLiteral("%1, 1, 5, 10, 20, 3, 10, 2, 8, 100, 100, 1").arg(count));
        reread();
        changeNote(id, [&](TNewSrvNote& edit) {
            // Condition 1's lower bound is cleared and retyped as 15 just before the swap, so the
            // value still being edited must travel with its condition.
            ui::DbEdit* from = edit.condition(1).from;
            from->setFocus();
            from->selectAll();
            QTest::keyClick(from, Qt::Key_Delete);
            type(from, QStringLiteral("15"));
            edit.sbMove->click();
            // After the swap condition 1 shows code 8 with one bound and kind Масштаб, condition 2
            // code 5 with two bounds.
            if (count == 1) {
                EXPECT_EQ(edit.condition(1).fromLabel->text(),
                          QStringLiteral("Значення (більше або дорівнює)"));
                EXPECT_TRUE(edit.condition(1).to->isHidden());
                EXPECT_EQ(edit.condition(2).fromLabel->text(), QStringLiteral("Значення (від)"));
                EXPECT_FALSE(edit.condition(2).to->isHidden());
                EXPECT_EQ(edit.condition(1).kind->currentText(), QStringLiteral("Масштаб"));
            } else {
                EXPECT_EQ(edit.condition(1).fromLabel->text(), QStringLiteral("Значення (від)"));
            }
            // Saved in each pass, so the stored row shows whether anything moved.
            edit.Save();
            EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
        });
        db::Statement s(
            dm->ftrService,
            QStringLiteral("SELECT %1 FROM \"ServiceNote\" WHERE \"ID_ServiceNote\" = %2")
                .arg(QString::fromLatin1(all))
                .arg(id));
        s.execute();
        ASSERT_TRUE(s.fetch());
        QStringList got;
        for (int i = 0; i < s.fieldCount(); ++i)
            got << text(s.value(i));
        s.close();
        // kind, comparison, from, to, default, divisor of 1; the same of 2; the joining of 2
        const QString expected = count == 1 ? QStringLiteral("2|8|100|0|0|10|1|5|15|20|3|100|1")
                                            : QStringLiteral("1|5|15|20|3|10|2|8|100|||100|1");
        EXPECT_EQ(got.join(u'|'), expected);
    }
}

// The copy of a note keeps everything but its key: the same number, text, conditions and stamps
// in the same sub-section.
TEST_F(SectionDetails, ADuplicatedNoteDiffersOnlyInItsKey) {
    // Almost every column is given a value so that a column left out of the copy would show as a
    // difference below.
    const int id = note(
        QStringLiteral(
            "\"ID_TypeParameter\", \"ID_TypeValue\", \"ValueFrom\", \"ValueTo\", \"Kof\", "
            "\"Formula\", "
            "\"NameParameter\", \"Created\", \"Default\", \"ID_TypeParameter2\", "
            "\"ID_TypeValue2\", "
            "\"ValueFrom2\", \"CountParameters\", \"NameTable\", \"ID_TypeParameter3\", "
            "\"Operator2\", "
            "\"ID_TypeKof\", \"Divisor\", \"Divisor3\", \"ID_TypeParameter4\", \"ValueTo4\", "
            "\"Operator4\", \"Divisor4\", \"ID_Number\""),
        QStringLiteral(
            "2, 5, 1.5, 2.5, 1.1, 'n*2', 'Масштаб', TIMESTAMP '2024-02-03 10:20:00', 0.5, 3, 8, 9, "
            "3, 'Таблиця 5', 1, 1, 1, 10, 1000, 2, 8, 1, 10000, 3"));
    reread();
    ASSERT_TRUE(dm->TbSrvNote.locate(QStringLiteral("ID_ServiceNote"), id));
    // The text is set through the dataset because it is stored enciphered with NoteKey.
    dm->TbSrvNote.edit();
    dm->TbSrvNote.fieldByName(QStringLiteral("Name"))
        .setAsBytes(cipher::StoreNote(QStringLiteral("Коефіцієнт для масштабу"), NoteKey));
    dm->TbSrvNote.post();

    TListSrvNote& list = ui::formInstance(ListSrvNote, *dm, owner.get());
    ModalSteps steps;
    steps.then("TListSrvNote", [&](QWidget&) {
        EXPECT_TRUE(list.PopupMenu1->actions().contains(list.nDuplicate));
        // The duplicate command is in the popup menu and is triggered while the list is open.
        list.nDuplicate->trigger();
        list.close();
    });
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();

    QStringList others; // every column but the key
    // All field names but the first, the key, quoted for the select; the test relies on the key
    // being the first field.
    for (const QString& column : dm->TbSrvNote.fieldNames().mid(1))
        others << u'"' + column + u'"';
    const QStringList stored =
        rows("ServiceNote", 11, others.join(QStringLiteral(", ")).toLatin1().constData());
    ASSERT_EQ(stored.size(), 2);
    // Every stored column other than the key is the same in the original and the copy.
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_EQ(db::selectValue(dm->ftrService,
                              QStringLiteral("SELECT COUNT(DISTINCT \"ID_ServiceNote\") FROM "
                                             "\"ServiceNote\" WHERE \"ID_ServiceList\" = 11"))
                  .toInt(),
              2);
    // Guards against both rows coming back alike only because both are empty.
    EXPECT_TRUE(stored[0].contains(QStringLiteral("|Таблиця 5|"))) << stored[0].toStdString();
    // After the copy the current record carries the original's number, which note set equal to its
    // id.
    EXPECT_EQ(dm->TbSrvNote.fieldByName(QStringLiteral("Number")).asInt(), id);
    // And a larger key than the original's, so the cursor stands on the copy.
    EXPECT_GT(dm->TbSrvNote.fieldByName(QStringLiteral("ID_ServiceNote")).asInt(), id);
}

// The delete question names a note by its deciphered text.
TEST_F(SectionDetails, TheDeleteQuestionNamesTheNoteByItsText) {
    // The note's text is set right after, through the dataset, enciphered.
    note(QStringLiteral("\"ID_TypeParameter\""), QStringLiteral("1"));
    reread();
    dm->TbSrvNote.edit();
    dm->TbSrvNote.fieldByName(QStringLiteral("Name"))
        .setAsBytes(cipher::StoreNote(QStringLiteral("Текст"), NoteKey));
    dm->TbSrvNote.post();
    TListSrvNote& list = ui::formInstance(ListSrvNote, *dm, owner.get());
    // Cancel is the reply, so the note must remain after the question.
    answer = int(QMessageBox::Cancel);
    list.Delete();
    // The question shows the deciphered text, not the stored bytes.
    EXPECT_EQ(boxes, QStringList(QStringLiteral("Бажаєте видалити примітку - Текст ?")));
    EXPECT_EQ(dm->TbSrvNote.recordCount(), 1);
}

// The doors of the sub-section list open the lists of the current sub-section; without a
// sub-section they stay where they are instead of creating rows that belong to none.
TEST_F(SectionDetails, TheSubSectionListOpensItsThreeLists) {
    TListServiceLnk& list = ui::formInstance(ListServiceLnk, *dm, owner.get());
    QStringList seen;
    // Notes each opened list's name with its row count and closes it, so the next button can be
    // pressed.
    const auto look = [&](QWidget& w) {
        auto& sub = static_cast<TCatalogueList&>(w);
        seen << w.objectName() + u':' + QString::number(sub.dataSet().recordCount());
        sub.close();
    };
    ModalSteps steps;
    // The three buttons open the category, parameter and note lists in this order, each modally
    // from this step.
    steps.then("TListServiceLnk", [&](QWidget&) {
        for (QToolButton* door : {list.ToolButton8, list.ToolButton6, list.ToolButton9}) {
            EXPECT_TRUE(door->isEnabled());
            door->click();
        }
        list.close();
    });
    // A note and a parameter for sub-section 11 so the counts below are 3, 1 and 1.
    note(QStringLiteral("\"ID_TypeParameter\""), QStringLiteral("1"));
    sql(dm->ftrService,
        QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", \"ID_ServiceList\", "
                       "\"Number\", \"ID_TypeParameter\") VALUES (1, 11, 1, 1)"));
    // Reread reopens the datasets, so sub-section 11 is made current again after it.
    reread();
    subSection(11);
    steps.then("TListSrvCat", look).then("TListSrvParam", look).then("TListSrvNote", look);
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(seen, QStringList({QStringLiteral("TListSrvCat:3"), QStringLiteral("TListSrvParam:1"),
                                 QStringLiteral("TListSrvNote:1")}));

    // A section without sub-sections.
    dm->TbServiceLnk.close();
    dm->TbServiceLnk.setParam(QStringLiteral("idServiceList"), 12);
    dm->TbServiceLnk.open();
    ASSERT_TRUE(dm->TbServiceLnk.isEmpty());
    // Holds no steps, so it records any window that would open; none is expected.
    ModalSteps none;
    for (QToolButton* door : {list.ToolButton8, list.ToolButton6, list.ToolButton9})
        door->click();
    EXPECT_TRUE(none.shown().isEmpty()) << none.shown().join(u',').toStdString();
    // No category was created without a sub-section.
    EXPECT_EQ(
        db::selectValue(dm->ftrService, QStringLiteral("SELECT COUNT(*) FROM \"ServiceCat\" WHERE "
                                                       "\"ID_ServiceList\" IS NULL"))
            .toInt(),
        0);
}

} // namespace

#include "CatalogueFixture.h"

#include "catalogue/EdServiceLnk.h"
#include "catalogue/EdServiceLst.h"
#include "catalogue/LstService.h"
#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstServiceLst.h"
#include "catalogue/NotePane.h"
#include "data/cipher/Notes.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/HtmlText.h"
#include "platform/ui/DbControls.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kPlainNote =
    QStringLiteral("Перший рядок приміток\nдругий, з цифрами 1,5 %\n\nчетвертий після порожнього");
const QString kHtmlNote =
    QStringLiteral("<HTML><body>\n<p>Ціни таблиці <b>1</b></p>\n</body></html>");

// Collection 1 with three sections: 10 with a plain note and the sub-sections 11 (plain note,
// with its own sub-section 13) and 12 (a document), 20 with a document and no sub-sections, 30
// without a note. The notes are stored enciphered with a key of the case's own.
class Sections : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        savedKey = NoteKey;
        NoteKey = QStringLiteral("ключ приміток");
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник', DATE '2024-01-01')"));
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (2, 'Інший збірник', DATE '2025-01-01')"));
        section(10, QVariant(), 1, QStringLiteral("Загальні положення"), kPlainNote);
        section(11, 10, 1, QStringLiteral("Організація робіт"),
                QStringLiteral("Витрати на організацію"));
        section(12, 10, 2, QStringLiteral("Транспорт"), kHtmlNote);
        section(13, 11, 1, QStringLiteral("Підпункт організації"), QString());
        section(20, QVariant(), 2, QStringLiteral("Топографічні роботи"), kHtmlNote);
        section(30, QVariant(), 3, QStringLiteral("Землевпорядні роботи"), QString());
        reread();
        dm->TbService.locate(QStringLiteral("ID_Service"), 1);
    }
    void TearDown() override {
        CatalogueWindows::TearDown();
        NoteKey = savedKey;
    }

    void section(int id, const QVariant& parent, int number, const QString& name,
                 const QString& note) {
        db::Statement s(
            dm->ftrService,
            QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                           "\"ID_ServiceLnk\", \"ID_ServiceType\", \"Number\", \"Name\", \"Note\") "
                           "VALUES (:Id, 1, :Parent, 0, :Number, :Name, :Note)"));
        s.setParam(QStringLiteral("Id"), id);
        s.setParam(QStringLiteral("Parent"), parent);
        s.setParam(QStringLiteral("Number"), number);
        s.setParam(QStringLiteral("Name"), name);
        s.setParam(QStringLiteral("Note"),
                   note.isNull() ? QVariant() : QVariant(cipher::StoreNote(note, NoteKey)));
        s.execute();
    }
    // A column of a catalogue row as the database holds it, read through the given transaction.
    static QVariant stored(db::Transaction& tr, int id, const QString& column) {
        db::Statement s(
            tr, QStringLiteral("SELECT \"%1\" FROM \"ServiceList\" WHERE \"ID_ServiceList\" = %2")
                    .arg(column)
                    .arg(id));
        s.execute();
        const QVariant v = s.fetch() ? s.value(0) : QVariant(QStringLiteral("<no row>"));
        s.close();
        return v;
    }
    QVariant stored(int id, const QString& column) { return stored(dm->ftrService, id, column); }
    static QByteArray bytes(const QVariant& v) {
        return v.typeId() == QMetaType::QString ? sys::toCp1251(v.toString()) : v.toByteArray();
    }
    void openSubSections(const QVariant& parent) {
        dm->TbServiceLnk.close();
        dm->TbServiceLnk.setParam(QStringLiteral("idServiceList"), parent);
        dm->TbServiceLnk.open();
    }
    QString boxText() const { return boxes.join(u'\n'); }

    QString savedKey;
};

// The note goes into the BLOB enciphered and comes back with its lines, as plain text and as a
// document; the memo of a row without a note is emptied, whatever it showed before.
TEST_F(Sections, NotesTravelThroughTheCipherAndComeBackWithTheirLines) {
    TListServiceLst& list = ui::formInstance(ListServiceLst, *dm, owner.get());
    ASSERT_EQ(dm->TbServiceLst.recordCount(), 3);
    const auto createWith = [this](const QString& name, const QString& note) {
        return [this, name, note](QWidget& w) {
            auto& edit = static_cast<TNewServiceLst&>(w);
            EXPECT_TRUE(edit.Memo1->toPlainText().isEmpty());
            type(edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1")), name);
            edit.Memo1->setPlainText(note);
            edit.Save();
            EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
        };
    };
    ModalSteps steps;
    QList<int> keys;
    steps.then("TListServiceLst", [&](QWidget&) {
        for (int i = 0; i < 2; ++i) {
            list.Create();
            keys << dm->TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt();
        }
        list.close();
    });
    steps.then("TNewServiceLst", createWith(QStringLiteral("Простий"), kPlainNote))
        .then("TNewServiceLst", createWith(QStringLiteral("Документ"), kHtmlNote));
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    ASSERT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    ASSERT_EQ(keys.size(), 2);

    for (const auto& [key, note] :
         {std::pair{keys[0], kPlainNote}, std::pair{keys[1], kHtmlNote}}) {
        const QByteArray blob = bytes(stored(key, QStringLiteral("Note")));
        QString crlf = note;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        EXPECT_EQ(blob.size(), sys::toCp1251(crlf).size());
        EXPECT_NE(blob, sys::toCp1251(crlf)) << "stored as plain text";
        EXPECT_EQ(cipher::LoadNote(blob, NoteKey), note);
        EXPECT_NE(cipher::LoadNote(blob, QStringLiteral("інший ключ")), note);
    }

    // Each row opened again in the editor: the memo holds the note's lines; the row without a
    // note, opened after them, leaves the memo empty.
    QStringList memos;
    ModalSteps again;
    again.then("TListServiceLst", [&](QWidget&) {
        for (int key : {keys[0], keys[1], 30}) {
            ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), key));
            list.Change();
        }
        list.close();
    });
    for (int i = 0; i < 3; ++i)
        again.then("TNewServiceLst", [&](QWidget& w) {
            auto& edit = static_cast<TNewServiceLst&>(w);
            memos << edit.Memo1->toPlainText();
            edit.Cancel();
        });
    list.ShowModal();
    EXPECT_TRUE(again.finished()) << again.unexpected().join(u',').toStdString();
    EXPECT_EQ(memos, QStringList({kPlainNote, kHtmlNote, QString()}));
    EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();
}

// A note with a character the stored code page lacks is refused with a message naming it, rather
// than stored with a question mark in its place; the window stays open with the text as typed.
TEST_F(Sections, ANoteThatCannotBeStoredAsTypedIsRefused) {
    TListServiceLst& list = ui::formInstance(ListServiceLst, *dm, owner.get());
    ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 10));
    const QString typed =
        QStringLiteral("Площа ≥ 5 га\nтемпература 20 ℃ 🙂, ≥ 3");
    const QByteArray before = bytes(stored(10, QStringLiteral("Note")));
    ModalSteps steps;
    steps.then("TListServiceLst", [&](QWidget&) {
        list.Change();
        list.close();
    });
    steps.then("TNewServiceLst", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLst&>(w);
        edit.Memo1->setPlainText(typed);
        edit.Save();
        EXPECT_TRUE(edit.isVisible());
        EXPECT_NE(edit.Hint, QStringLiteral("Ok"));
        EXPECT_EQ(edit.Memo1->toPlainText(), typed);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.front().contains(QStringLiteral(": ≥ ℃ 🙂.")))
            << boxText().toStdString();
        EXPECT_EQ(bytes(stored(10, QStringLiteral("Note"))), before);
        // Written otherwise, it is stored.
        edit.Memo1->setPlainText(QStringLiteral("Площа не менше 5 га"));
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok"));
        if (edit.isVisible()) edit.Cancel();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(cipher::LoadNote(bytes(stored(10, QStringLiteral("Note"))), NoteKey),
              QStringLiteral("Площа не менше 5 га"));
    // The preview shows the note saved by the change command.
    EXPECT_EQ(list.Panel2->Memo1->toPlainText(), QStringLiteral("Площа не менше 5 га"));
}

// The preview takes the first line alone to tell a document from plain text.
TEST_F(Sections, ThePreviewShowsADocumentOnlyByItsFirstLine) {
    const struct {
        const char* note;
        bool document;
    } cases[] = {
        {"<html><body>Ціни</body></html>", true},
        {"<HTML>\n<p>великими літерами</p>", true},
        {"  Вступ <Html> тут\nдалі", true},
        {"Перший рядок\n<html><body>нижче</body></html>", false},
        {"просто текст", false},
        {"", false},
    };
    NotePane pane;
    for (const auto& c : cases) {
        const QString note = QString::fromUtf8(c.note);
        pane.showText(note);
        EXPECT_EQ(pane.showsDocument(), c.document) << c.note;
        EXPECT_EQ(pane.Memo1->isHidden(), c.document) << c.note;
        EXPECT_EQ(pane.Memo1->toPlainText(), note);
    }
}

// The preview follows the row moved to with the keyboard while the list is the active window,
// and stays as it is while another window is.
TEST_F(Sections, ThePreviewFollowsTheKeyboardOnlyWhileTheListIsActive) {
    TListServiceLst& list = ui::formInstance(ListServiceLst, *dm, owner.get());
    QStringList seen;
    QList<bool> documents;
    QString whileAway;
    ModalSteps steps;
    steps.then("TListServiceLst", [&](QWidget&) {
        QApplication::setActiveWindow(&list);
        NotePane& pane = *list.Panel2;
        dm->TbServiceLst.first();
        QCoreApplication::processEvents();
        seen << pane.Memo1->toPlainText();
        documents << pane.showsDocument();
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(list.DBGrid1, Qt::Key_Down);
            seen << pane.Memo1->toPlainText();
            documents << pane.showsDocument();
        }
        EXPECT_TRUE(list.DBGrid1->hasFocus());

        // Another window is active: the rows move, the preview does not.
        QDialog other(&list);
        other.setObjectName(QStringLiteral("Other"));
        steps.then("Other", [&](QWidget&) {
            QApplication::setActiveWindow(&other);
            EXPECT_EQ(QApplication::activeWindow(), &other);
            dm->TbServiceLst.first();
            QCoreApplication::processEvents();
            whileAway = pane.Memo1->toPlainText();
            other.accept();
        });
        other.exec();
        list.close();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(seen, QStringList({kPlainNote, kHtmlNote, QString()}));
    EXPECT_EQ(documents, QList<bool>({false, true, false}));
    EXPECT_EQ(whileAway, QString())
        << "the preview followed a row moved while another window was active";
}

// The delete question is a window of its own: while it is up the list is not active, so the row
// that becomes current by the delete must still reach the preview.
TEST_F(Sections, AfterADeleteThePreviewShowsTheNewCurrentRow) {
    TListServiceLst& list = ui::formInstance(ListServiceLst, *dm, owner.get());
    QDialog question(&list);
    ui::ScopedMessageBoxHandler asked{[&](ui::MessageBoxKind, const QString&) {
        question.show();
        QApplication::setActiveWindow(&question);
        return 1024; // QMessageBox::Ok
    }};
    ModalSteps steps;
    steps.then("TListServiceLst", [&](QWidget&) {
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 20));
        QCoreApplication::processEvents();
        NotePane& pane = *list.Panel2;
        ASSERT_TRUE(pane.showsDocument());
        list.nDelete->trigger();
        ASSERT_EQ(stored(20, QStringLiteral("Name")), QVariant(QStringLiteral("<no row>")));
        const int current = dm->TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt();
        const QString note = current == 10 ? kPlainNote : QString(); // 10 and 30 are left
        EXPECT_EQ(pane.Memo1->toPlainText(), note) << "current row " << current;
        EXPECT_FALSE(pane.showsDocument()) << "the deleted row's document is still shown";
        question.hide();
        list.close();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
}

// After a click into the document view, a click on the grid gives the grid the focus again, and
// the arrow keys move the rows.
TEST_F(Sections, AClickOnTheGridTakesTheFocusBackFromTheDocument) {
    TListServiceLst& list = ui::formInstance(ListServiceLst, *dm, owner.get());
    ModalSteps steps;
    steps.then("TListServiceLst", [&](QWidget&) {
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(dm->TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 20));
        QCoreApplication::processEvents();
        NotePane& pane = *list.Panel2;
        ASSERT_TRUE(pane.showsDocument());
        QTest::mouseClick(pane.WebBrowser->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(pane.WebBrowser->hasFocus());
        const QRect cell = list.DBGrid1->visualRect(list.DBGrid1->model()->index(1, 1));
        QTest::mouseClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(list.DBGrid1->hasFocus());
        EXPECT_EQ(dm->TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt(), 20);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(dm->TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInt(), 30);
        EXPECT_FALSE(pane.showsDocument());
        list.close();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
}

// A section without sub-sections opens its list straight into the create window; the new row
// belongs to the list's parent and collection and is of the first kind.
TEST_F(Sections, AnEmptySubSectionListCreatesARowOfItsParent) {
    openSubSections(20);
    TListServiceLnk& list = ui::formInstance(ListServiceLnk, *dm, owner.get());
    int key = 0;
    ModalSteps steps;
    steps.then("TListServiceLnk", [](QWidget&) {}).then("TNewServiceLnk", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLnk&>(w);
        EXPECT_EQ(edit.DBEdit6->text(), QStringLiteral("1"));
        EXPECT_EQ(edit.DBEdit8->text(), QStringLiteral("20"));
        EXPECT_EQ(edit.DBRadioGroup1->itemIndex(), 0);
        type(edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1")), QStringLiteral("Знімання"));
        key = edit.DBEdit7->text().toInt();
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
        QTimer::singleShot(0, &list, [&list] { list.close(); });
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_GT(key, 30);
    EXPECT_EQ(stored(key, QStringLiteral("ID_ServiceLnk")).toInt(), 20);
    EXPECT_EQ(stored(key, QStringLiteral("ID_Service")).toInt(), 1);
    EXPECT_EQ(stored(key, QStringLiteral("ID_ServiceType")).toInt(), 0);
    EXPECT_EQ(dm->TbServiceLnk.recordCount(), 1);
}

// The percents and the kind chosen in the editor are stored with the row, and the editor shows
// them when it is opened on the row again.
TEST_F(Sections, PercentsAndTheKindAreStoredAndShownAgain) {
    openSubSections(10);
    ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 11));
    TListServiceLnk& list = ui::formInstance(ListServiceLnk, *dm, owner.get());
    QString shownPercent;
    int shownKind = -1;
    ModalSteps steps;
    steps.then("TListServiceLnk", [&](QWidget&) {
        list.Change();
        list.Change();
        list.close();
    });
    steps.then("TNewServiceLnk", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLnk&>(w);
        auto* field = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit9"));
        field->selectAll();
        type(field, QStringLiteral("12,5"));
        auto* cameral2 = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit12"));
        type(cameral2, QStringLiteral("40"));
        edit.DBRadioGroup1->button(2)->click();
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
    });
    steps.then("TNewServiceLnk", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLnk&>(w);
        shownPercent = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit9"))->text();
        shownKind = edit.DBRadioGroup1->itemIndex();
        edit.Cancel();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_DOUBLE_EQ(stored(11, QStringLiteral("Per_Field")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(stored(11, QStringLiteral("Per_Cameral2")).toDouble(), 40);
    EXPECT_EQ(stored(11, QStringLiteral("ID_ServiceType")).toInt(), 2);
    EXPECT_EQ(shownPercent, QStringLiteral("12,5"));
    EXPECT_EQ(shownKind, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();
}

// The row's own key cannot be typed; a collection or parent code is taken only when it names a
// row that exists and, for the parent, is neither the row itself nor below it (which would cut
// both off from the lists); a refused code leaves the window open and the row as it was stored.
TEST_F(Sections, TheCodesOfASubSectionMustNameRowsThatExist) {
    openSubSections(10);
    ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 11));
    TListServiceLnk& list = ui::formInstance(ListServiceLnk, *dm, owner.get());
    const struct {
        const char* box; // DBEdit6 or DBEdit8
        const char* typed;
        const char* message; // the start of the refusal, or empty when the code is taken
    } cases[] = {
        {"DBEdit6", "99", "Збірника цін з кодом \"99\" немає."},
        {"DBEdit6", "", "Збірника цін з кодом \"\" немає."},
        {"DBEdit8", "999", "Розділу з кодом \"999\" немає."},
        {"DBEdit8", "абв", "'абв' не є цілим числом"},
        {"DBEdit8", "11", "Розділ не може бути пунктом самого себе."},
        {"DBEdit8", "13", "Розділ не може бути пунктом власного підрозділу."},
        {"DBEdit8", "20", ""},
        {"DBEdit8", "", ""},
    };
    ModalSteps steps;
    steps.then("TListServiceLnk", [&](QWidget&) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            list.Change();
        list.close();
    });
    for (const auto& c : cases)
        steps.then("TNewServiceLnk", [&, c](QWidget& w) {
            auto& edit = static_cast<TNewServiceLnk&>(w);
            SCOPED_TRACE(std::string(c.box) + " " + c.typed);
            boxes.clear();
            // The key shows, is not typed over.
            EXPECT_EQ(edit.DBEdit7->text(), QStringLiteral("11"));
            EXPECT_TRUE(edit.DBEdit7->isReadOnly());
            type(edit.DBEdit7, QStringLiteral("5"));
            EXPECT_EQ(edit.DBEdit7->text(), QStringLiteral("11"));

            auto* box = edit.findChild<ui::DbEdit*>(QString::fromLatin1(c.box));
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            type(box, QString::fromUtf8(c.typed));
            edit.Save();
            const QString message = QString::fromUtf8(c.message);
            if (message.isEmpty()) {
                EXPECT_EQ(edit.Hint, QStringLiteral("Ok"));
                EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();
            } else {
                EXPECT_TRUE(edit.isVisible());
                EXPECT_NE(edit.Hint, QStringLiteral("Ok"));
                EXPECT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxText().startsWith(message)) << boxText().toStdString();
                EXPECT_EQ(stored(11, QStringLiteral("ID_Service")).toInt(), 1);
                EXPECT_EQ(stored(11, QStringLiteral("ID_ServiceLnk")).toInt(), 10);
            }
            if (edit.isVisible()) edit.Cancel();
        });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    // The parent 20 was taken, then the empty parent.
    EXPECT_TRUE(stored(11, QStringLiteral("ID_ServiceLnk")).isNull());
    EXPECT_EQ(stored(11, QStringLiteral("ID_ServiceList")).toInt(), 11);
}

// "Зберегти" commits the catalogue, so that another connection sees the new row, and reads the
// datasets again from the database.
TEST_F(Sections, TheSaveButtonCommitsTheCatalogueAndRereadsItsLists) {
    openSubSections(10);
    TListServiceLnk& list = ui::formInstance(ListServiceLnk, *dm, owner.get());
    int key = 0;
    ModalSteps steps;
    steps.then("TListServiceLnk", [&](QWidget&) {
        list.Create();
        // A row written past the datasets, in the same transaction: the save shows it.
        sql(dm->ftrService, QStringLiteral("UPDATE \"ServiceList\" SET \"Name\" = 'Перейменовано' "
                                           "WHERE \"ID_ServiceList\" = 12"));
        list.ToolButton10->click();
        // The catalogue goes on being edited after the commit.
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 11));
        list.Change();
        list.close();
    });
    steps.then("TNewServiceLnk", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLnk&>(w);
        type(edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1")),
             QStringLiteral("Новий підрозділ"));
        edit.Memo1->setPlainText(kPlainNote);
        key = edit.DBEdit7->text().toInt();
        edit.Save();
    });
    steps.then("TNewServiceLnk", [&](QWidget& w) {
        auto& edit = static_cast<TNewServiceLnk&>(w);
        edit.Memo1->setPlainText(QStringLiteral("Після збереження"));
        edit.Save();
        EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxText().toStdString();
        if (edit.isVisible()) edit.Cancel();
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxText().toStdString();
    ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 12));
    EXPECT_EQ(dm->TbServiceLnk.fieldByName(QStringLiteral("Name")).asString(),
              QStringLiteral("Перейменовано"));
    EXPECT_EQ(cipher::LoadNote(bytes(stored(11, QStringLiteral("Note"))), NoteKey),
              QStringLiteral("Після збереження"));

    // A fresh data module sees the committed row and its note.
    dm->TbServiceLnk.close();
    TDM4 other;
    start(other);
    EXPECT_EQ(stored(other.ftrService, key, QStringLiteral("Name")).toString(),
              QStringLiteral("Новий підрозділ"));
    EXPECT_EQ(
        cipher::LoadNote(bytes(stored(other.ftrService, key, QStringLiteral("Note"))), NoteKey),
        kPlainNote);
    EXPECT_EQ(stored(other.ftrService, 12, QStringLiteral("Name")).toString(),
              QStringLiteral("Перейменовано"));
}

// A collection, section or sub-section with rows under it asks a question that names them and the
// estimate lines using them (one, on the sub-section 13); Cancel keeps everything, OK takes the
// whole branch and the list shows what is left. A row with nothing under it keeps the plain
// question.
TEST_F(Sections, DeletingARowWithDependantsTakesItsBranchAfterSayingWhat) {
    sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", "
                                       "\"ID_ServiceList\", \"Number\") VALUES (1, 13, 1)"));
    sql(dm->ftrService,
        QStringLiteral("INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", "
                       "\"Name\") VALUES (1, 1, 'Індекс')"));
    sql(dm->ftrNorel,
        QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", "
                       "\"ID_Service\", \"ID_ServiceList\", \"Number\") VALUES (1, 1, 1, 13, 1)"));
    const auto rows = [this](const QString& table) {
        return db::selectValue(dm->ftrService,
                               QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table))
            .toInt();
    };
    const QString lines = QStringLiteral(
        "\n\nРядків кошторисів, що використовують видалені записи: 1.\nКошторисів, які не "
        "обчислюватимуться, доки з них не буде видалено такі рядки: 1.");

    struct Case {
        const char* what;
        std::function<TCatalogueList&()> list;
        db::DataSet* rows;
        int key;
        QString question;
        int sectionsLeft, paramsLeft, collectionsLeft;
        std::vector<int> shownAfter; // the keys the list shows afterwards
    };
    const QString listed = QStringLiteral("ID_ServiceList");
    const Case cases[] = {
        {"sub-section",
         [&]() -> TCatalogueList& {
             openSubSections(10);
             return ui::formInstance(ListServiceLnk, *dm, owner.get());
         },
         &dm->TbServiceLnk,
         11,
         QStringLiteral("Бажаєте видалити розділ збірника цін - Організація робіт ?\n\nРазом з ним "
                        "буде видалено:\n- підрозділів: 1\n- параметрів: 1") +
             lines,
         4,
         0,
         2,
         {12}},
        {"section",
         [&]() -> TCatalogueList& { return ui::formInstance(ListServiceLst, *dm, owner.get()); },
         &dm->TbServiceLst,
         10,
         QStringLiteral("Бажаєте видалити підрозділ збірника цін - Загальні положення ?\n\nРазом з "
                        "ним буде видалено:\n- підрозділів: 3\n- параметрів: 1") +
             lines,
         2,
         0,
         2,
         {20, 30}},
        {"collection",
         [&]() -> TCatalogueList& { return ui::formInstance(ListService, *dm, owner.get()); },
         &dm->TbService,
         1,
         QStringLiteral("Бажаєте видалити збірник цін - Збірник ?\n\nРазом з ним буде видалено:"
                        "\n- розділів: 3\n- підрозділів: 3\n- коефіцієнтів індексації: 1\n- "
                        "параметрів: 1") +
             lines,
         0,
         0,
         1,
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Savepoint undo(dm->ftrService);
        TCatalogueList& list = c.list();
        const bool collection = c.rows == &dm->TbService;
        const QString key = collection ? QStringLiteral("ID_Service") : listed;
        ASSERT_TRUE(c.rows->locate(key, c.key));
        boxes.clear();
        answer = QMessageBox::Cancel;
        list.Delete();
        EXPECT_EQ(boxes, QStringList{c.question});
        EXPECT_EQ(rows(QStringLiteral("ServiceList")), 6);
        EXPECT_EQ(rows(QStringLiteral("ServiceParam")), 1);
        EXPECT_EQ(rows(QStringLiteral("ServiceKof")), 1);

        answer = QMessageBox::Ok;
        list.Delete();
        EXPECT_EQ(rows(QStringLiteral("ServiceList")), c.sectionsLeft);
        EXPECT_EQ(rows(QStringLiteral("ServiceParam")), c.paramsLeft);
        EXPECT_EQ(rows(QStringLiteral("Service")), c.collectionsLeft);
        EXPECT_EQ(rows(QStringLiteral("ServiceKof")), collection ? 0 : 1);
        EXPECT_EQ(db::selectValue(dm->ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\""))
                      .toInt(),
                  1);
        std::vector<int> shown;
        for (int r = 0; r < c.rows->recordCount(); ++r)
            shown.push_back(c.rows->valueAt(r, c.rows->fieldByName(key).index()).toInt());
        EXPECT_EQ(shown, c.shownAfter);

        // Nothing under the row now shown: the plain question, and the row alone goes.
        if (!collection) {
            boxes.clear();
            const QString name = c.rows->fieldByName(QStringLiteral("Name")).asString();
            list.Delete();
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(list.pair.deleteQuestion) + name +
                                         QStringLiteral(" ?")});
            EXPECT_EQ(rows(QStringLiteral("ServiceList")), c.sectionsLeft - 1);
        }
        undo.rollback();
        reread();
        dm->TbService.locate(QStringLiteral("ID_Service"), 1);
    }
}

// Deleting what estimate lines use stops those estimates calculating: the question says how many
// estimates, for a row alone as well, and Enter answers Cancel. Without such lines the question
// is the ordinary one.
TEST_F(Sections, DeletingWhatEstimateLinesUseSaysHowManyEstimatesStopCalculating) {
    const auto used = [](int lines, int estimates) {
        return QStringLiteral("\n\nРядків кошторисів, що використовують видалені записи: %1.\n"
                              "Кошторисів, які не обчислюватимуться, доки з них не буде видалено "
                              "такі рядки: %2.")
            .arg(lines)
            .arg(estimates);
    };
    const QString transport = QStringLiteral("Бажаєте видалити розділ збірника цін - Транспорт ?");
    const QString general =
        QStringLiteral("Бажаєте видалити підрозділ збірника цін - Загальні положення ?\n\nРазом з "
                       "ним буде видалено:\n- підрозділів: 3");
    struct Line {
        int estimate, section;
    };
    struct Case {
        const char* what;
        bool subSections; // the sub-section list of 10, else the section list
        int key;
        std::vector<Line> lines;
        QString question;
        ui::MessageBoxKind kind;
    };
    const Case cases[] = {
        {"a sub-section no line uses",
         true,
         12,
         {{1, 20}},
         transport,
         ui::MessageBoxKind::OkCancel},
        {"a sub-section two lines of one estimate use",
         true,
         12,
         {{1, 12}, {1, 12}},
         transport + used(2, 1),
         ui::MessageBoxKind::OkCancelDefaultCancel},
        {"a section no line uses",
         false,
         10,
         {{3, 20}},
         general + QStringLiteral("\n\nРядків кошторисів, що використовують видалені записи: 0."),
         ui::MessageBoxKind::OkCancel},
        {"a section lines of two estimates use",
         false,
         10,
         {{1, 11}, {2, 13}, {2, 12}, {3, 20}},
         general + used(3, 2),
         ui::MessageBoxKind::OkCancelDefaultCancel},
    };
    const auto sections = [this] {
        return db::selectValue(dm->ftrService,
                               QStringLiteral("SELECT COUNT(*) FROM \"ServiceList\""))
            .toInt();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Savepoint undo(dm->ftrNorel);
        int id = 0;
        for (const Line& l : c.lines)
            sql(dm->ftrNorel,
                QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", "
                               "\"ID_Service\", \"ID_ServiceList\", \"Number\") VALUES (%1, %2, "
                               "1, %3, %1)")
                    .arg(++id)
                    .arg(l.estimate)
                    .arg(l.section));
        if (c.subSections) openSubSections(10);
        TCatalogueList& list =
            c.subSections
                ? static_cast<TCatalogueList&>(ui::formInstance(ListServiceLnk, *dm, owner.get()))
                : ui::formInstance(ListServiceLst, *dm, owner.get());
        ASSERT_TRUE((c.subSections ? dm->TbServiceLnk : dm->TbServiceLst)
                        .locate(QStringLiteral("ID_ServiceList"), c.key));
        boxes.clear();
        boxKinds.clear();
        answer = QMessageBox::Cancel;
        list.Delete();
        EXPECT_EQ(boxes, QStringList{c.question});
        EXPECT_EQ(boxKinds, QList<ui::MessageBoxKind>{c.kind});
        EXPECT_EQ(sections(), 6);
        undo.rollback();
    }
}

} // namespace

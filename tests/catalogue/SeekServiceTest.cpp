// The section search over every collection.

#include "CatalogueFixture.h"

#include "catalogue/SeekService.h"
#include "platform/ui/DbGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture with two collections and five sections. Section 3 has no table and section 4 has no
// item, so blank-only criteria can be checked against NULL columns. The names hold an apostrophe,
// "%" and "_" so that quoting and wildcard escaping can be tested.
class SectionSearch : public CatalogueWindows {
protected:
    // All rows are inserted before reread() and before the window is created.
    void SetUp() override {
        CatalogueWindows::SetUp();
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник топографічних робіт', '2023-01-01')"));
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (2, 'Збірник обстежень', '2024-01-01')"));
        // Key, collection, number, name, table, item.
        const char* const sections[] = {
            "(1, 1, 1, 'Зйомка топографічного плану', 'Т-1', '1')",
            "(2, 1, 2, 'Обстеження об''єкта', 'Т-2', '2')",
            "(3, 1, 3, 'Зйомка 100% площі', NULL, '3')",
            "(4, 2, 1, 'Зйомка_плану', 'Т-1', NULL)",
            "(5, 2, 2, 'Кадастрова зйомка', 'Т-5', '5')",
        };
        // Each literal is appended after VALUES as it stands, so the doubled apostrophe in section
        // 2 is stored as a single one.
        for (const char* s : sections)
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                               "\"Number\", \"Name\", \"Table\", \"Small\") VALUES ") +
                    QString::fromUtf8(s));
        reread();
        seek = &ui::formInstance(SeekService, *dm, owner.get());
    }

    // This only fills the four combo boxes. Nothing is searched until sbSeekClick, a button click
    // or searchStatement reads them.
    void criteria(const char* service, const char* name, const char* table, const char* item) {
        seek->cbService->setCurrentText(QString::fromUtf8(service));
        seek->cbName->setCurrentText(QString::fromUtf8(name));
        seek->cbTable->setCurrentText(QString::fromUtf8(table));
        seek->cbSmall->setCurrentText(QString::fromUtf8(item));
    }
    // The sections found, by their names, in the order of the result.
    QStringList found() {
        QStringList names;
        db::DataSet& q = *seek->QbSelect;
        if (!q.isActive()) return {QStringLiteral("<closed>")};
        for (int row = 0; row < q.recordCount(); ++row)
            names << q.valueAt(row, q.fieldByName(QStringLiteral("Name_1")).index()).toString();
        return names;
    }
    // The platform activates a window after it is shown; the window's activation steps run then.
    static bool activated(QWidget& w) {
        // Returns false if the window is not the active one within 2000 ms.
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000);
    }
    // The section name of the record the result's cursor stands on. It is used to follow FindNext.
    QString current() { return seek->QbSelect->fieldByName(QStringLiteral("Name_1")).asString(); }

    TSeekService* seek = nullptr;
};

TEST_F(SectionSearch, TheTypedTextsTravelAsParametersNeverInTheStatement) {
    // The outer blanks of "  Збірник " are dropped, giving "%Збірник%". The apostrophes of
    // "об'єкт" and "Т'-1'" stay inside the parameters.
    criteria("  Збірник ", "об'єкт", "Т'-1'", "1");
    QVariantMap params;
    EXPECT_EQ(seek->searchStatement(params),
              QStringLiteral("Select S.\"ID_Service\", S.\"Date\", S.\"Name\", L.\"Number\", "
                             "L.\"Name\", L.\"Table\"\r\n"
                             "From \"ServiceList\" L, \"Service\" S\r\n"
                             "Where L.\"ID_Service\" = S.\"ID_Service\"\r\n"
                             " And S.\"Name\" LIKE CAST(:Seek1 AS VARCHAR(32765)) ESCAPE '\\'\r\n"
                             " And L.\"Name\" LIKE CAST(:Seek2 AS VARCHAR(32765)) ESCAPE '\\'\r\n"
                             " And L.\"Small\" LIKE CAST(:Seek3 AS VARCHAR(32765)) ESCAPE '\\'\r\n"
                             " And L.\"Table\" LIKE CAST(:Seek4 AS VARCHAR(32765)) ESCAPE '\\'\r\n"
                             "ORDER BY S.\"ID_Service\", L.\"Number\""));
    // The parameters are numbered in the statement's order: collection, section name, item
    // (Small), table. This is not the order of the criteria.
    EXPECT_EQ(params, (QVariantMap{{QStringLiteral("Seek1"), QStringLiteral("%Збірник%")},
                                   {QStringLiteral("Seek2"), QStringLiteral("%об'єкт%")},
                                   {QStringLiteral("Seek3"), QStringLiteral("%1%")},
                                   {QStringLiteral("Seek4"), QStringLiteral("%Т'-1'%")}}));
    // Empty criteria add no LIKE line, leaving only the join and the ordering.
    criteria("", "", "", "");
    EXPECT_EQ(seek->searchStatement(params),
              QStringLiteral("Select S.\"ID_Service\", S.\"Date\", S.\"Name\", L.\"Number\", "
                             "L.\"Name\", L.\"Table\"\r\n"
                             "From \"ServiceList\" L, \"Service\" S\r\n"
                             "Where L.\"ID_Service\" = S.\"ID_Service\"\r\n"
                             "ORDER BY S.\"ID_Service\", L.\"Number\""));
}

// Every expected list follows the result order, collection key then number. all[0] to all[2] are
// in collection 1, and all[3] and all[4] are in collection 2.
TEST_F(SectionSearch, CriteriaFindTheSectionsContainingThem) {
    const QString all[] = {QStringLiteral("Зйомка топографічного плану"),
                           QStringLiteral("Обстеження об'єкта"),
                           QStringLiteral("Зйомка 100% площі"), QStringLiteral("Зйомка_плану"),
                           QStringLiteral("Кадастрова зйомка")};
    // The injection-shaped names find nothing. The count at the end shows that the table still
    // holds all five rows afterwards.
    const struct {
        const char* service;
        const char* name;
        const char* table;
        const char* item;
        QStringList expected;
    } cases[] = {
        {"", "", "", "", {all[0], all[1], all[2], all[3], all[4]}},
        {"", "об'єкт", "", "", {all[1]}},
        {"", "'", "", "", {all[1]}},
        {"", "''", "", "", {}},
        {"", "' OR 1=1 --", "", "", {}},
        {"", "'; DELETE FROM \"ServiceList\"; --", "", "", {}},
        {"", "  плану  ", "", "", {all[0], all[3]}},
        // "%", "_" and the escape character are looked for as typed, not as wildcards.
        {"", "Зйомка%плану", "", "", {}},
        {"", "Зйомка_", "", "", {all[3]}},
        {"", "_", "", "", {all[3]}},
        {"", "100%", "", "", {all[2]}},
        {"", "%", "", "", {all[2]}},
        {"", "\\", "", "", {}},
        // Blanks only: filled, and every row with a value in the column matches.
        {"", "", "   ", "", {all[0], all[1], all[3], all[4]}},
        {"", "", "", " ", {all[0], all[1], all[2], all[4]}},
        {"обстежень", "", "", "", {all[3], all[4]}},
        {"Збірник", "", "", "2", {all[1]}},
        {"", "плану", "Т-1", "", {all[0], all[3]}},
        {"", "плану", "Т-1", "1", {all[0]}},
        {"", "Межування", "", "", {}},
        // Longer than the column: matches nothing, and the database takes it.
        {"", "", "", "12345678901234567890123456789012345678901234567890", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.service + "' '" + c.name + "' '" + c.table + "' '" +
                     c.item + "'");
        criteria(c.service, c.name, c.table, c.item);
        seek->sbSeekClick();
        // A search that raises any message box fails the case. The list is cleared so that the
        // next case starts empty.
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        boxes.clear();
        EXPECT_EQ(found(), c.expected);
        // FindNext is enabled exactly when a result is open, including an open result with no
        // rows.
        EXPECT_EQ(seek->FindNext->isEnabled(), seek->QbSelect->isActive());
    }
    QStringList sections;
    dm->FillStrings(QStringLiteral("Select \"Name\" From \"ServiceList\""), sections);
    EXPECT_EQ(sections.size(), 5);
}

TEST_F(SectionSearch, FindNextStepsThroughTheHitsAndBackToTheFirst) {
    ModalSteps steps;
    QStringList cursor;
    int heightFound = 0, heightNone = 0, heightOne = 0;
    steps.then("TSeekService", [&](QWidget&) {
        // Enter released in a criterion searches.
        seek->cbName->setCurrentText(QStringLiteral("Зйомка"));
        seek->cbName->lineEdit()->setFocus();
        QTest::keyClick(seek->cbName->lineEdit(), Qt::Key_Return);
        // The three hits, in result order, are sections 1, 3 and 4. The expected cursor list shows
        // that after the search the cursor is already on the second hit, "Зйомка 100% площі". Two
        // FindNext clicks then reach "Зйомка_плану" and wrap to the first hit.
        EXPECT_EQ(found().size(), 3);
        cursor << current();
        QTest::mouseClick(seek->FindNext, Qt::LeftButton);
        cursor << current();
        QTest::mouseClick(seek->FindNext, Qt::LeftButton);
        cursor << current();
        // Queued events are processed before the height is read.
        QCoreApplication::processEvents();
        heightFound = seek->height();

        seek->cbName->setCurrentText(QStringLiteral("об'єкт"));
        QTest::mouseClick(seek->sbSeek, Qt::LeftButton);
        cursor << current();
        // With one hit, FindNext wraps back onto that same row.
        QTest::mouseClick(seek->FindNext, Qt::LeftButton);
        cursor << current();
        QCoreApplication::processEvents();
        heightOne = seek->height();

        seek->cbName->setCurrentText(QStringLiteral("Межування"));
        QTest::mouseClick(seek->sbSeek, Qt::LeftButton);
        QTest::mouseClick(seek->FindNext, Qt::LeftButton); // nothing to step through
        QCoreApplication::processEvents();
        heightNone = seek->height();
        QTest::mouseClick(seek->SpeedButton2, Qt::LeftButton);
    });
    seek->ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_EQ(
        cursor,
        QStringList({QStringLiteral("Зйомка 100% площі"), QStringLiteral("Зйомка_плану"),
                     QStringLiteral("Зйомка топографічного плану"),
                     QStringLiteral("Обстеження об'єкта"), QStringLiteral("Обстеження об'єкта")}));
    EXPECT_EQ(heightFound, TSeekService::kHeightFound);
    EXPECT_EQ(heightOne, TSeekService::kHeightFound);
    // The window is only as tall as the criteria when nothing is found. It takes kHeightFound for
    // one hit as well as for several.
    EXPECT_EQ(heightNone, TSeekService::kHeightCriteria);
    EXPECT_TRUE(seek->FindNext->isEnabled());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The collection names are listed by name, not by key: collection 2 comes before collection 1.
TEST_F(SectionSearch, EachShowingRefillsTheCollectionNamesAndKeepsWhatWasTyped) {
    QStringList first, second;
    QString typed;
    int height = 0;
    bool findNext = true;
    ModalSteps steps;
    steps.then("TSeekService", [&](QWidget& w) {
        // Activation must finish before focus and the list are read, since those are set up then.
        EXPECT_TRUE(activated(w));
        for (int i = 0; i < seek->cbService->count(); ++i)
            first << seek->cbService->itemText(i);
        // On each showing, focus starts on the collection box.
        EXPECT_EQ(QApplication::focusWidget(), seek->cbService);
        findNext = seek->FindNext->isEnabled();
        height = seek->height();
        seek->cbService->setCurrentText(QStringLiteral("Збірник"));
        seek->sbSeek->click();
        w.close();
    });
    steps.then("TSeekService", [&](QWidget& w) {
        EXPECT_TRUE(activated(w));
        for (int i = 0; i < seek->cbService->count(); ++i)
            second << seek->cbService->itemText(i);
        typed = seek->cbService->currentText();
        w.close();
    });
    seek->ShowModal();
    // This collection is added between the two showings without reread(). The second list
    // therefore shows that each showing reads the collections again.
    sql(dm->ftrService,
        QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                       "VALUES (3, 'Збірник геодезичних робіт', '2025-01-01')"));
    seek->ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_FALSE(findNext);
    EXPECT_EQ(height, TSeekService::kHeightCriteria);
    EXPECT_EQ(first, QStringList({QStringLiteral("Збірник обстежень"),
                                  QStringLiteral("Збірник топографічних робіт")}));
    EXPECT_EQ(second, QStringList({QStringLiteral("Збірник геодезичних робіт"),
                                   QStringLiteral("Збірник обстежень"),
                                   QStringLiteral("Збірник топографічних робіт")}));
    // The text typed in the first showing stays, even though the list behind it is refilled.
    EXPECT_EQ(typed, QStringLiteral("Збірник"));
    // The result stays between showings.
    EXPECT_EQ(found().size(), 5);
    EXPECT_TRUE(seek->FindNext->isEnabled());
}

} // namespace

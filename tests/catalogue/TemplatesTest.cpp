#include "CatalogueFixture.h"

#include "catalogue/EdTemplateLst.h"
#include "catalogue/LstTemplate.h"
#include "platform/ui/DbControls.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class Templates : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        fill(*dm);
        sql(dm->ftrService,
            QStringLiteral(
                "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (2, 'Другий')"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", "
                                           "\"ID_Service\", \"ID_ServiceType\", \"Number\", "
                                           "\"Name\") VALUES (10, 1, 1, 1, 'Розділ А')"));
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", "
                                           "\"ID_Service\", \"ID_ServiceType\", \"Number\", "
                                           "\"Name\") VALUES (20, 2, 2, 1, 'Розділ Б')"));
        sql(dm->ftrNorel,
            QStringLiteral(
                "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (1, 'Шаблон')"));
        for (db::DataSet* ds : {&dm->TbService, &dm->TbListService})
            ds->fullRefresh();
        dm->TbService.first(); // the catalogue stands on the first collection
    }

    // A new line through the line editor: the collection and section chosen, the number typed
    // when given, saved.
    static void newLine(TNewTemplateLst& edit, int collection, int sectionRow,
                        const QString& number) {
        ui::DbLookupCombo* combo = edit.DBLookupComboBox1;
        const int index = combo->findData(collection);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        edit.DBLookupListBox1->setCurrentRow(sectionRow);
        if (!number.isEmpty()) type(edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1")), number);
        edit.Save();
    }

    struct Line {
        int number;
        QString name;
        int kind;
    };
    std::vector<Line> storedLines() {
        std::vector<Line> lines;
        db::Statement s(dm->ftrNorel,
                        QStringLiteral("SELECT \"Number\", \"Name\", \"ID_ServiceType\" FROM "
                                       "\"ListServiceLnk\" ORDER BY \"ID_ListServiceLnk\""));
        s.execute();
        while (s.fetch())
            lines.push_back({s.value(0).toInt(), s.value(1).toString(), s.value(2).toInt()});
        return lines;
    }
};

TEST_F(Templates, NewLinesAreNumberedNamedAndTakeTheKindOfTheirOwnCollection) {
    TListTemplate& list = ui::formInstance(ListTemplate, *dm, owner.get());
    ModalSteps steps;
    steps.then("TListTemplate", [](QWidget&) {})
        .then("TNewTemplateLst",
              [](QWidget& w) { newLine(static_cast<TNewTemplateLst&>(w), 2, 0, {}); })
        .then("TNewTemplateLst",
              [](QWidget& w) {
                  newLine(static_cast<TNewTemplateLst&>(w), 1, 0, QStringLiteral("7"));
              })
        .then("TNewTemplateLst",
              [](QWidget& w) { newLine(static_cast<TNewTemplateLst&>(w), 1, 0, {}); });
    // Whenever the template list is back on top: a click into the line grid and "Створити", three
    // times, then the list is closed.
    int created = 0;
    int waited = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The focus moves only inside the active window: under load the platform may activate the
        // list a little after showing it (two seconds at most are waited for).
        if (QApplication::activeModalWidget() != &list ||
            (!list.isActiveWindow() && ++waited < 100))
            return;
        waited = 0;
        if (created++ < 3) {
            list.DBGridList->setFocus();
            list.tbAppend->click();
        } else {
            list.close();
        }
    });
    driver.start(20);
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    driver.stop();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const std::vector<Line> lines = storedLines();
    ASSERT_EQ(lines.size(), 3u);
    // The first line: number 1, the section's name, the kind of its own collection's section.
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].name, QStringLiteral("Розділ Б"));
    EXPECT_EQ(lines[0].kind, 2);
    // A typed number is kept; the next untyped one follows the greatest.
    EXPECT_EQ(lines[1].number, 7);
    EXPECT_EQ(lines[1].kind, 1);
    EXPECT_EQ(lines[2].number, 8);
}

TEST_F(Templates, TheToolBarActsOnTheGridThatLastHadTheFocus) {
    sql(dm->ftrNorel,
        QStringLiteral("INSERT INTO \"ListServiceLnk\" (\"ID_ListServiceLnk\", \"ID_ListService\", "
                       "\"Number\", \"ID_Service\", \"ID_ServiceList\", \"Name\") "
                       "VALUES (1, 1, 1, 1, 10, 'Рядок')"));
    sql(dm->ftrNorel,
        QStringLiteral(
            "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (2, 'Порожній')"));
    dm->TbListService.fullRefresh();
    dm->TbListService.locate(QStringLiteral("ID_ListService"), QVariant(1));
    TListTemplate& list = ui::formInstance(ListTemplate, *dm, owner.get());
    ModalSteps steps;
    steps.then(
        "TListTemplate",
        [&](QWidget&) {
            // Delete after a click into the line grid: the line is asked about and deleted.
            list.DBGridList->setFocus();
            EXPECT_EQ(list.DBNavigator1->dataSource(), &dm->DbListServiceLnk);
            list.tbDelete->click();
            // Back in the template grid, the commands act on the templates again; then the empty
            // template's line grid, double-clicked, offers a new line of that template.
            list.DBGridService->setFocus();
            EXPECT_EQ(list.DBNavigator1->dataSource(), &dm->DbListService);
            dm->TbListService.locate(QStringLiteral("ID_ListService"), QVariant(2));
            list.DBGridListDblClick();
        },
        true);
    steps.then("TNewTemplateLst", [&](QWidget& w) {
        auto& edit = static_cast<TNewTemplateLst&>(w);
        EXPECT_EQ(edit.Hint, QStringLiteral("New"));
        EXPECT_EQ(dm->TbListServiceLnk.fieldByName(QStringLiteral("ID_ListService")).asInt(), 2);
        edit.Cancel();
        QTimer::singleShot(0, &list, [&list] { list.close(); });
    });
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Бажаєте видалити розділ - Рядок ?")});
    db::Statement count(dm->ftrNorel,
                        QStringLiteral("SELECT (SELECT COUNT(*) FROM \"ListServiceLnk\"), (SELECT "
                                       "COUNT(*) FROM \"ListService\") FROM RDB$DATABASE"));
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 0); // the line went
    EXPECT_EQ(count.value(1).toInt(), 2); // both templates stay
}

} // namespace

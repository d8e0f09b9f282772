#include "CatalogueFixture.h"

#include "catalogue/LstSrvTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The catalogue's columns of a table row, in the grid's order.
const QStringList kColumns{
    QStringLiteral("Number"),     QStringLiteral("ID_Unit"),    QStringLiteral("ID_Category"),
    QStringLiteral("Parameter1"), QStringLiteral("Parameter2"), QStringLiteral("Parameter3"),
    QStringLiteral("Parameter4"), QStringLiteral("Parameter5"), QStringLiteral("Parameter6"),
    QStringLiteral("A"),          QStringLiteral("DaysA"),      QStringLiteral("B"),
    QStringLiteral("DaysB")};

// Collection 1, section 10 with the sub-sections 11 and 12; the sub-section list is opened on
// section 10 and stands on the sub-section whose table a case works on.
class SrvTable : public CatalogueWindows {
protected:
    void SetUp() override {
        CatalogueWindows::SetUp();
        sql(dm->ftrService,
            QStringLiteral("INSERT INTO \"Service\" (\"ID_Service\", \"Name\", \"Date\") "
                           "VALUES (1, 'Збірник', DATE '2024-01-01')"));
        for (const char* row : {"10, 1, NULL, 1, 'Розділ'", "11, 1, 10, 1, 'Перший підрозділ'",
                                "12, 1, 10, 2, 'Другий підрозділ'"})
            sql(dm->ftrService,
                QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                               "\"ID_ServiceLnk\", \"Number\", \"Name\") VALUES (%1)")
                    .arg(QString::fromUtf8(row)));
        reread();
        dm->TbService.locate(QStringLiteral("ID_Service"), 1);
        dm->TbServiceLnk.close();
        dm->TbServiceLnk.setParam(QStringLiteral("idServiceList"), 10);
        dm->TbServiceLnk.open();
        onSection(12);
    }
    void onSection(int id) {
        ASSERT_TRUE(dm->TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), id));
    }

    // A row of sub-section 11; `values` lists the columns of kColumns from "Number" on, "" for
    // an empty value.
    void row(int id, const QStringList& values, int section = 11) {
        QStringList names{QStringLiteral("\"ID_ServiceTbl\""),
                          QStringLiteral("\"ID_ServiceList\"")};
        QStringList literals{QString::number(id), QString::number(section)};
        for (qsizetype i = 0; i < values.size(); ++i) {
            names << (kColumns[i].size() == 1 ? kColumns[i] : u'"' + kColumns[i] + u'"');
            literals << (values[i].isEmpty() ? QStringLiteral("NULL") : values[i]);
        }
        sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceTbl\" (%1) VALUES (%2)")
                                .arg(names.join(u','), literals.join(u',')));
    }

    // The rows of a sub-section's table as the database holds them, by "Number": the values of
    // kColumns joined by ";", "" for an empty value, numbers in C notation.
    QStringList stored(int section) {
        QStringList quoted;
        for (const QString& c : kColumns)
            quoted << (c.size() == 1 ? c : u'"' + c + u'"');
        db::Statement s(
            dm->ftrService,
            QStringLiteral("SELECT %1 FROM \"ServiceTbl\" WHERE \"ID_ServiceList\" = %2 "
                           "ORDER BY \"Number\", \"ID_ServiceTbl\"")
                .arg(quoted.join(u','))
                .arg(section));
        s.execute();
        QStringList rows;
        while (s.fetch()) {
            QStringList values;
            for (int i = 0; i < kColumns.size(); ++i)
                values << (s.value(i).isNull() ? QString()
                                               : QString::number(s.value(i).toDouble()));
            rows << values.join(u';');
        }
        s.close();
        return rows;
    }

    TListSrvTable& window() { return ui::formInstance(ListSrvTable, *dm, owner.get()); }
    static void toClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    // Writes the text into a cell of the grid, as typing it there does.
    static void typeInto(TListSrvTable& w, int row, const QString& field, const QString& text) {
        const int column = static_cast<int>(kColumns.indexOf(field));
        auto* model = w.DBGrid1->dataModel();
        ASSERT_TRUE(model->setData(model->index(row, column), text, Qt::EditRole));
    }
    void clearTable(int section) {
        sql(dm->ftrService,
            QStringLiteral("DELETE FROM \"ServiceTbl\" WHERE \"ID_ServiceList\" = %1")
                .arg(section));
        dm->TbSrvTable.fullRefresh();
    }
};

} // namespace

// Two selected rows go to the clipboard as 13 TAB-ended values a line, the lines joined by
// CR LF; pasted into another sub-section they come back as rows of the same numbers and values,
// empty numbers as 0 except an empty price.
TEST_F(SrvTable, TwoRowsCopiedAndPastedBack) {
    row(1, {"1", "", "", "", "", "", "", "", "", "100", "", "", ""});
    row(2, {"2", "", "", "", "", "", "", "", "", "250.5", "", "", ""});
    row(3, {"3", "", "", "", "", "", "", "", "", "999", "", "", ""});
    onSection(11);
    TListSrvTable& w = window();
    ASSERT_EQ(dm->TbSrvTable.recordCount(), 3);
    auto* selection = w.DBGrid1->selectionModel();
    selection->clearSelection();
    for (int r : {0, 1})
        selection->select(w.DBGrid1->model()->index(r, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    toClipboard(QStringLiteral("старе"));
    w.N6Click();
    const QString expected = QStringLiteral("1\t\t\t\t\t\t\t\t\t100\t\t\t\t\r\n"
                                            "2\t\t\t\t\t\t\t\t\t250,5\t\t\t\t");
    EXPECT_EQ(clipboard(), expected);
    EXPECT_EQ(dm->TbSrvTable.fieldByName(QStringLiteral("Number")).asInt(), 2)
        << "on the last row copied";

    onSection(12);
    ASSERT_TRUE(dm->TbSrvTable.isEmpty());
    w.N2Click();
    EXPECT_EQ(stored(12), QStringList({QStringLiteral("1;0;0;0;0;0;0;0;0;100;0;;0"),
                                       QStringLiteral("2;0;0;0;0;0;0;0;0;250.5;0;;0")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // No row selected: the clipboard is emptied.
    selection->clearSelection();
    w.N6Click();
    EXPECT_TRUE(clipboard().isEmpty());
}

// Every layout of pasted text: the slash items, each field count of the column layout (9 fields
// leave empty fields empty, the others store them as 0, a zero price is made empty), a line of a
// field count without a layout skipped while the lines around it are added, and text that fits
// no layout adding nothing. Lines end with CR LF or LF alone.
TEST_F(SrvTable, PastedLayouts) {
    TListSrvTable& w = window();
    const struct {
        const char* text;
        QStringList rows; // Number;ID_Unit;ID_Category;P1..P6;A;DaysA;B;DaysB
    } cases[] = {
        {"1/250|2/300", {"1;;;;;;;;;;;250;1", "2;;;;;;;;;;;300;2"}},
        {"текст|0,5/120,5|без риски", {"1;;;;;;;;;;;120.5;0.5"}},
        {"75\t", {"1;;;;;;;;;75;;;"}},
        {"0\t120", {"1;;;;;;;;;;;120;"}},
        {"5\t100\t200\t", {"1;;;;5;;;;;100;;200;"}},
        {"10\t20\t100\t200", {"1;;;;;10;20;;;100;;200;"}},
        {"1\t10\t20\t150\t200", {"1;;1;;;10;20;;;150;;200;"}},
        {"2\t5\t10\t20\t150\t0", {"1;;2;;5;10;20;;;150;;;"}},
        {"2\t5\t10\t20\t30\t150\t200", {"1;;2;;5;10;20;30;;150;;200;"}},
        {"1\t5\t\t7\t8\t9\t100\t200", {"1;;1;;5;0;7;8;9;100;;200;"}},
        {"2\t\t3\t4\t5\t6\t7\t100\t\t", {"1;;2;;3;4;5;6;7;100;;;"}},
        {"2\t1\t3\t4\t5\t6\t7\t\t200", {"1;;2;1;3;4;5;6;7;;;200;"}},
        {"3\t7\t2\t1\t2\t3\t4\t5\t6\t10\t0,5\t20\t1,5\t", {"3;7;2;1;2;3;4;5;6;10;0.5;20;1.5"}},
        {"1\t2\t3\t4\t5\t6\t7\t8\t9\t10\r\n0\t120\r\n\r\n40\t50",
         {"1;;;;;;;;;;;120;", "2;;;;;;;;;40;;50;"}},
        {"1\t100\n2\t200", {"1;;;;;;;;;1;;100;", "2;;;;;;;;;2;;200;"}},
        {"12  345\r\n2,5", {"1;;;;;;;;;12345;;;", "2;;;;;;;;;2.5;;;"}},
        {"просто текст", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clearTable(12);
        toClipboard(QString::fromUtf8(c.text));
        w.N2Click();
        EXPECT_EQ(stored(12), c.rows);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Browse);
    }
}

// A slash item that is not a number stops the paste: the rows before it stay, the row it was
// filling stays open with the price read so far and is kept or dropped as the window closes.
TEST_F(SrvTable, ASlashPasteStopsAtTheFirstTextThatIsNoNumber) {
    TListSrvTable& w = window();
    for (const auto& [text, message, rows] :
         {std::tuple{
              "1/250|x/300|3/400", "'x' не є числом",
              QStringList{QStringLiteral("1;;;;;;;;;;;250;1"), QStringLiteral("2;;;;;;;;;;;300;")}},
          std::tuple{"1,5/десять|3/400", "'десять' не є числом", QStringList{}}}) {
        SCOPED_TRACE(text);
        clearTable(12);
        boxes.clear();
        toClipboard(QString::fromUtf8(text));
        w.N2Click();
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Insert);
        w.done(QDialog::Rejected);
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Browse);
        EXPECT_EQ(stored(12), rows);
    }
}

// Swap and the two shifts change every row after a Yes, nothing after a No; empty values take
// part as 0 and zeros come out empty. The table ends on its last row.
TEST_F(SrvTable, SwapAndShiftEveryRow) {
    row(1, {"1", "", "0", "1", "2", "3", "4", "5", "6", "100", "2", "", ""});
    row(2, {"2", "", "3", "5", "10", "", "", "", "", "50", "1", "70", "0.5"});
    onSection(11);
    TListSrvTable& w = window();
    const auto run = [&](void (TListSrvTable::*command)(), int button) {
        boxes.clear();
        answer = button;
        dm->TbSrvTable.first();
        (w.*command)();
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_EQ(dm->TbSrvTable.fieldByName(QStringLiteral("Number")).asInt(),
                  button == QMessageBox::Yes ? 2 : 1);
    };
    const QStringList before = stored(11);
    for (auto command : {&TListSrvTable::ToolButton5Click, &TListSrvTable::ToolButton8Click,
                         &TListSrvTable::ToolButton9Click})
        run(command, QMessageBox::No);
    EXPECT_EQ(stored(11), before);

    run(&TListSrvTable::ToolButton5Click, QMessageBox::Yes);
    EXPECT_EQ(boxes.value(0), QStringLiteral("Поміняти місцями показники А та В ?"));
    EXPECT_EQ(stored(11), QStringList({QStringLiteral("1;;0;1;2;3;4;5;6;;;100;2"),
                                       QStringLiteral("2;;3;5;10;;;;;70;0.5;50;1")}));
    run(&TListSrvTable::ToolButton8Click, QMessageBox::Yes);
    EXPECT_EQ(boxes.value(0), QStringLiteral("Зсунути параметри вліво ?"));
    EXPECT_EQ(stored(11), QStringList({QStringLiteral("1;;0;2;3;4;5;6;1;;;100;2"),
                                       QStringLiteral("2;;3;10;;;;;5;70;0.5;50;1")}));
    run(&TListSrvTable::ToolButton9Click, QMessageBox::Yes);
    EXPECT_EQ(boxes.value(0), QStringLiteral("Зсунути параметри вправо ?"));
    run(&TListSrvTable::ToolButton9Click, QMessageBox::Yes);
    EXPECT_EQ(stored(11), QStringList({QStringLiteral("1;;0;6;1;2;3;4;5;;;100;2"),
                                       QStringLiteral("2;;3;;5;10;;;;70;0.5;50;1")}));
}

// Clearing empties the parameter columns no parameter of the section fills, whatever they hold,
// and a category column no parameter fills where it holds 0; the prices are never touched.
TEST_F(SrvTable, ClearEmptiesTheColumnsNoParameterFills) {
    const auto parameters = [this](QList<int> codes) {
        sql(dm->ftrService, QStringLiteral("DELETE FROM \"ServiceParam\""));
        int id = 0;
        for (int code : codes) {
            ++id;
            sql(dm->ftrService, QStringLiteral("INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", "
                                               "\"ID_ServiceList\", \"ID_TypeValue\", \"Number\") "
                                               "VALUES (%1, 11, %2, %1)")
                                    .arg(id)
                                    .arg(code));
        }
        dm->TbSrvParam.fullRefresh();
    };
    const QStringList rows{"1;1;0;1;2;3;4;5;6;100;2;0;", "2;1;3;7;8;9;10;11;12;50;1;70;0.5"};
    const auto fill = [&] {
        clearTable(11);
        int id = 0;
        for (const QString& r : rows)
            row(++id, r.split(u';'));
        dm->TbSrvTable.fullRefresh();
    };
    const struct {
        QList<int> codes;
        QStringList after;
    } cases[] = {
        {{0, 9}, {"1;1;0;1;;;;;;100;2;0;", "2;1;3;7;;;;;;50;1;70;0.5"}},
        {{1, 8, 4}, {"1;1;;;2;;;;6;100;2;0;", "2;1;3;;8;;;;12;50;1;70;0.5"}},
        {{}, {"1;1;;;;;;;;100;2;0;", "2;1;3;;;;;;;50;1;70;0.5"}},
    };
    onSection(11);
    TListSrvTable& w = window();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        parameters(c.codes);
        fill();
        boxes.clear();
        answer = QMessageBox::Cancel;
        w.ToolButton10Click();
        EXPECT_EQ(stored(11), rows);
        answer = QMessageBox::Ok;
        w.ToolButton10Click();
        EXPECT_EQ(boxes.value(1), QStringLiteral("Очистить нулеве значеня полей ?"));
        EXPECT_EQ(stored(11), c.after);
        if (!c.codes.isEmpty()) {
            EXPECT_EQ(dm->TbSrvParam.recNo(), dm->TbSrvParam.recordCount()) << "on its last row";
        }
    }
}

// Closing keeps a new row only with a price, and always keeps a correction of a stored row,
// also of one without a price; a new row nobody touched is dropped when the user clicks another
// row; a double click puts the row into edit state. The window answers "Cancel".
TEST_F(SrvTable, ClosingKeepsPricedNewRowsAndEveryCorrection) {
    row(1, {"1", "", "1", "", "", "", "", "", "", "", "1", "", ""});
    onSection(11);
    TListSrvTable& w = window();
    const auto show = [&](ModalSteps::Act act) {
        ModalSteps steps;
        steps.then("TListSrvTable", [act](QWidget& window) {
            act(window);
            static_cast<QDialog&>(window).close();
        });
        w.Hint.clear();
        w.ShowModal();
        EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
        EXPECT_EQ(w.Hint, QStringLiteral("Cancel"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Browse);
    };
    show([&](QWidget&) {
        typeInto(w, 0, QStringLiteral("DaysA"), QStringLiteral("2,5"));
        typeInto(w, 0, QStringLiteral("Parameter1"), QStringLiteral("100"));
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Edit);
    });
    EXPECT_EQ(stored(11), QStringList{QStringLiteral("1;;1;100;;;;;;;2.5;;")});

    show([&](QWidget&) {
        w.ToolButton3Click();
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2) << "the new row is shown";
        typeInto(w, 1, QStringLiteral("DaysA"), QStringLiteral("3"));
        typeInto(w, 1, QStringLiteral("Parameter1"), QStringLiteral("7"));
    });
    EXPECT_EQ(stored(11).size(), 1);

    show([&](QWidget&) {
        w.ToolButton3Click();
        typeInto(w, 1, QStringLiteral("B"), QStringLiteral("50"));
    });
    EXPECT_EQ(stored(11).value(1), QStringLiteral("2;;;;;;;;;;;50;"));

    show([&](QWidget&) {
        w.ToolButton3Click();
        ASSERT_EQ(dm->TbSrvTable.state(), db::DataSetState::Insert);
        QWidget* cells = w.DBGrid1->viewport();
        QTest::mouseClick(cells, Qt::LeftButton, {},
                          w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 1)).center());
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Browse);
        EXPECT_EQ(dm->TbSrvTable.recordCount(), 2);
        EXPECT_EQ(dm->TbSrvTable.recNo(), 1);
        QTest::mouseDClick(cells, Qt::LeftButton, {},
                           w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1)).center());
        EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Edit);
        EXPECT_EQ(dm->TbSrvTable.recNo(), 2);
    });
    EXPECT_EQ(stored(11).size(), 2);

    // An empty table opens with a new row, dropped again when nothing is priced.
    onSection(12);
    show([&](QWidget&) { EXPECT_EQ(dm->TbSrvTable.state(), db::DataSetState::Insert); });
    EXPECT_TRUE(stored(12).isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

#include "DemoMainWindow.h"
#include "ModalSteps.h"
#include "ShownMessages.h"

#include "app/Program.h"
#include "calc/TCostCalc.h"
#include "catalogue/TCatalogueList.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"
#include "workspace/EdCost.h"
#include "workspace/EditParam.h"
#include "workspace/TMain.h"
#include "workspace/TSeekCost.h"
#include "workspace/TSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <unistd.h>

namespace {

class MainWindow : public DemoMainWindow {
protected:
    QStringList numbers() {
        QStringList out;
        db::DataSet& cost = dm->TbCost;
        const db::Bookmark b = cost.bookmark();
        for (cost.first(); !cost.eof(); cost.next())
            out << cost.fieldByName(QStringLiteral("Cost_Number")).asString();
        if (b) cost.gotoBookmark(b);
        return out;
    }
};

} // namespace

TEST_F(MainWindow, ShowsTheEstimatesSortsFiltersAndKeepsItsLayout) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ЛІНВО 2.0.0.0 LT"));
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 2);
    EXPECT_TRUE(main->sbSortDate->isChecked());
    EXPECT_FALSE(main->PanelBottom->isVisible());
    // Every sort button orders the list by its column; the current estimate stays current.
    dm->TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("2/2026"));
    for (QToolButton* b : {main->sbSortID, main->sbSortNumber, main->sbSortDate, main->sbSortName,
                           main->sbSortAddress, main->sbSortArea, main->sbSortSum}) {
        b->click();
        EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(),
                  QStringLiteral("2/2026"))
            << b->objectName().toStdString();
        EXPECT_TRUE(dm->TbCost.selectSQL.endsWith(QLatin1Char('"')));
    }
    main->sbSortName->click();
    EXPECT_EQ(numbers().size(), 2);
    // Filters: the finished estimate, then back to all.
    main->cbFilter->setCurrentIndex(2);
    main->cbFilterSelect();
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("2/2026")}));
    main->sbSortArea->click(); // re-sorting keeps the filter
    EXPECT_EQ(numbers(), QStringList({QStringLiteral("2/2026")}));
    main->cbFilter->setCurrentIndex(0);
    main->cbFilterSelect();
    EXPECT_EQ(numbers().size(), 2);

    // Layout kept across runs.
    main->tbShowDownTable->trigger();
    EXPECT_TRUE(main->PanelBottom->isVisible());
    main->DBGridCost->setColumnWidth(2, 222);
    dm->TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026"));
    const int selected = dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt();
    stop();
    const sys::IniFile ini(QStringLiteral("norel.ini"));
    EXPECT_EQ(
        ini.readInteger(QStringLiteral("Интерфейс"), QStringLiteral("Сортировка записей"), -1), 5);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"),
                              QStringLiteral("Таблица смет - ширина поля 3"), -1),
              222);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"), QStringLiteral("Код записи"), -1),
              selected);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Интерфейс"),
                             QStringLiteral("Отображение нижней панели"), false));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Интерфейс"),
                                QStringLiteral("Таблица значений - ширина поля 10")));
    start();
    EXPECT_TRUE(main->sbSortArea->isChecked());
    EXPECT_EQ(main->DBGridCost->givenColumnWidth(2), 222);
    EXPECT_TRUE(main->PanelBottom->isVisible());
    EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt(), selected);
}

TEST_F(MainWindow, ColourMarksOnSeveralRowsSurviveARestart) {
    main->DBGridCost->selectAll();
    main->chooseColor = [] { return QColor(0x20, 0x40, 0x60); };
    main->N32Click();
    stop();
    start();
    for (dm->TbCost.first(); !dm->TbCost.eof(); dm->TbCost.next())
        EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Color")).asInt(), 0x604020);
    QColor background, text;
    main->costCellColors(0, 0, QStyle::State_None, background, text);
    EXPECT_EQ(background, QColor(0x20, 0x40, 0x60));
    main->costCellColors(0, 2, QStyle::State_Selected, background = QColor(), text);
    EXPECT_EQ(background, QColor(0xA6, 0xCE, 0xFF)); // a selected unmarked cell: light blue
    dm->TbCost.first();
    main->DBGridCost->clearSelection();
    main->N33Click();
    EXPECT_TRUE(dm->TbCost.fieldByName(QStringLiteral("Color")).isNull());
}

TEST_F(MainWindow, RowColoursFollowTheDates) {
    // A day of its own, so that a run across midnight reads the same day as the list does.
    const QDate today(2026, 12, 31);
    main->today = [today] { return today; };
    struct {
        QVariant last, finish;
        QColor text;
    } cases[] = {
        {today.addDays(7), QVariant(), QColor(0xFF, 0x80, 0x00)},
        {today.addDays(8), QVariant(), QColor(0x44, 0x79, 0xD0)},
        {today, QVariant(), QColor(0xFF, 0x00, 0x00)},
        {today.addDays(30), today, QColor(0x00, 0x80, 0x00)},
        {QVariant(), QVariant(), QColor()},
    };
    for (const auto& c : cases) {
        dm->TbCost.first();
        dm->TbCost.edit();
        dm->TbCost.fieldByName(QStringLiteral("DateLast")).setValue(c.last);
        dm->TbCost.fieldByName(QStringLiteral("DateFinish")).setValue(c.finish);
        dm->TbCost.post();
        QColor background, text;
        main->costCellColors(dm->TbCost.recNo() - 1, 3, QStyle::State_None, background, text);
        EXPECT_EQ(text, c.text) << c.last.toString().toStdString();
    }
}

TEST_F(MainWindow, SearchByNumberAndByDatesWithTotalsAndFindNext) {
    TSeekCost* seek = main->seekWindow();
    seek->setCriterion(1, QStringLiteral("2026"));
    seek->setCriterion(2, QStringLiteral("o'brien"));
    QVariantMap params;
    const QString sql = seek->searchStatement(params);
    EXPECT_TRUE(sql.contains(QStringLiteral(
        "Where (1=1) And \"Cost_Number\" LIKE CAST(:Seek1 AS VARCHAR(32765)) ESCAPE '\\'\r\n"
        " And \"Cust_Name\" LIKE CAST(:Seek2 AS VARCHAR(32765)) ESCAPE '\\'")))
        << sql.toStdString();
    EXPECT_EQ(params.value(QStringLiteral("Seek2")), QStringLiteral("%o'brien%"));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("Order BY \"Cust_Name\"")));
    seek->setCriterion(2, QString());

    seek->sbFindClick();
    EXPECT_EQ(seek->StatusBar1[0]->text(), QStringLiteral("Кількість: 2"));
    EXPECT_EQ(seek->StatusBar1[1]->text().left(11), QStringLiteral("Площа, га: "));
    // F3 cycles through the results.
    const QString first = dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    main->N20Click();
    const QString second = dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    main->N20Click();
    EXPECT_NE(first, second);
    EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(), first);

    // Dates: a range with blanks around the dash, inclusive; areas as numeric parameters.
    seek->setCriterion(1, QString());
    const QString date =
        db::selectValue(dm->ftrNorel, QStringLiteral("SELECT MIN(\"Cost_Date\") FROM \"Cost\""))
            .toDate()
            .toString(QStringLiteral("dd.MM.yyyy"));
    seek->setCriterion(6, date + QStringLiteral(" - ") + date);
    seek->setCriterion(7, QStringLiteral("1000 - 3000"));
    seek->sbFindClick();
    EXPECT_EQ(seek->StatusBar1[0]->text(), QStringLiteral("Кількість: 1"));
    EXPECT_EQ(seek->StatusBar1[1]->text(), QStringLiteral("Площа, га: 0.25"));
    seek->setCriterion(7, QStringLiteral("; drop table"));
    ui::ScopedMessageBoxHandler quiet(
        [](ui::MessageBoxKind, const QString&) { return int(QMessageBox::Ok); });
    seek->sbFindClick();
    EXPECT_FALSE(seek->QbSelect->isActive());
}

// The result's titles whole, its amounts with kopecks and the decimal comma of the Ukrainian
// format the program starts with on any machine.
TEST_F(MainWindow, TheSearchWindowShowsWholeTitlesAndUkrainianAmounts) {
    const sys::PinnedFormatSettings ukrainian(
        sys::FormatSettings::fromLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)));
    TSeekCost* seek = main->seekWindow();
    seek->show();
    QApplication::processEvents();
    ui::DbGrid* grid = seek->DBGrid1;
    int columns = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        columns += grid->columnWidth(c);
    }
    EXPECT_LE(columns, grid->viewport()->width());

    main->tbCalc->trigger(); // a sum with kopecks for the current estimate
    seek->sbFindClick();
    ASSERT_EQ(seek->StatusBar1[0]->text(), QStringLiteral("Кількість: 2"));
    static const QRegularExpression amount(QStringLiteral("^Сума, грн: [1-9][0-9]*,[0-9]{2}$"));
    EXPECT_TRUE(amount.match(seek->StatusBar1[2]->text()).hasMatch())
        << seek->StatusBar1[2]->text().toStdString();
    static const QRegularExpression money(QStringLiteral("^[0-9]+,[0-9]{2}$"));
    int amounts = 0;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        for (int column : {4, 5, 6}) {
            const QString cell = grid->model()->index(row, column).data().toString();
            if (cell.isEmpty()) continue; // no amount agreed yet
            ++amounts;
            EXPECT_TRUE(money.match(cell).hasMatch()) << column << " " << cell.toStdString();
        }
    }
    EXPECT_GE(amounts, 3);
    // A wider window gives its width to the customer and the address.
    const int customer = grid->columnWidth(2), address = grid->columnWidth(3);
    seek->resize(seek->width() + 400, seek->height());
    QApplication::processEvents();
    EXPECT_GT(grid->columnWidth(2), customer);
    EXPECT_GT(grid->columnWidth(3), address);
    EXPECT_EQ(grid->columnWidth(2) + grid->columnWidth(3), customer + address + 400);
    seek->hide();
}

// The long texts of each grid fill the width the other columns leave; those columns, and the
// widths the user left, stay as they are.
TEST_F(MainWindow, FreeWidthGoesToTheNamesAndRememberedWidthsWin) {
    main->tbShowDownTable->setChecked(true);
    main->tbShowDownTableClick();
    struct Stretching {
        ui::DbGrid* grid;
        std::vector<int> columns;
    };
    // The window's grids, also after a restart.
    auto stretching = [this] {
        return std::vector<Stretching>{{main->DBGridCost, {2, 3}},
                                       {main->DBGridCostSrv, {1}},
                                       {main->DBGridCostLnk, {1}},
                                       {main->DBGridCostParam, {1}},
                                       {main->DBGridCostValue, {0}}};
    };
    const std::vector<Stretching> grids = stretching();
    auto showAt = [&](int width) {
        main->showNormal();
        main->resize(width, 1000);
        QApplication::processEvents();
        std::map<ui::DbGrid*, std::vector<int>> widths;
        for (const Stretching& s : stretching()) {
            int total = 0;
            for (int c = 0; c < s.grid->model()->columnCount(); ++c) {
                widths[s.grid].push_back(s.grid->columnWidth(c));
                total += s.grid->columnWidth(c);
            }
            // Nothing left over, nothing beyond the edge when the given widths fit.
            int given = 0;
            for (int c = 0; c < s.grid->model()->columnCount(); ++c)
                given += s.grid->givenColumnWidth(c);
            if (given <= s.grid->viewport()->width()) {
                EXPECT_EQ(total, s.grid->viewport()->width()) << s.grid->objectName().toStdString();
            }
            for (int c : s.columns)
                EXPECT_GE(s.grid->columnWidth(c),
                          std::min(s.grid->givenColumnWidth(c),
                                   s.grid->horizontalHeader()->sectionSizeHint(c)));
        }
        return widths;
    };
    auto narrow = showAt(1280);
    auto wide = showAt(1920);
    for (const Stretching& s : grids) {
        if (s.grid == main->DBGridCostSrv || s.grid == main->DBGridCostParam)
            continue; // their panels keep their widths: the section grid takes the rest
        const std::string name = s.grid->objectName().toStdString();
        int grown = 0;
        for (int c = 0; c < s.grid->model()->columnCount(); ++c) {
            const bool stretches =
                std::find(s.columns.begin(), s.columns.end(), c) != s.columns.end();
            if (stretches) {
                EXPECT_GT(wide[s.grid][c], narrow[s.grid][c]) << name << " " << c;
                grown += wide[s.grid][c] - narrow[s.grid][c];
            } else {
                EXPECT_EQ(wide[s.grid][c], narrow[s.grid][c]) << name << " " << c;
            }
        }
        EXPECT_GT(grown, 0) << name;
    }
    // The parameter's value is not cut on a 1280-pixel screen: its name gives way.
    showAt(1280);
    ui::DbGrid* params = main->DBGridCostParam;
    EXPECT_LE(params->columnWidth(0) + params->columnWidth(1) + params->columnWidth(2),
              params->viewport()->width());
    EXPECT_GE(params->columnWidth(2), params->horizontalHeader()->sectionSizeHint(2));
    // A smaller window narrows the names towards their titles, the other columns not at all.
    showAt(800);
    for (int c : {2, 3}) {
        EXPECT_LT(main->DBGridCost->columnWidth(c), main->DBGridCost->givenColumnWidth(c));
        EXPECT_GE(main->DBGridCost->columnWidth(c),
                  main->DBGridCost->horizontalHeader()->sectionSizeHint(c));
    }
    for (int c : {0, 1, 4, 5})
        EXPECT_EQ(main->DBGridCost->columnWidth(c), narrow[main->DBGridCost][c]);

    // Widths the user sets win, also after a restart on a wide screen.
    showAt(1920);
    main->DBGridCost->setColumnWidth(2, 250);
    main->DBGridCost->setColumnWidth(4, 111);
    EXPECT_GE(main->DBGridCost->columnWidth(2), 250);
    // A drag of a stretching column's edge: the width it was given grows by as much as the edge
    // moved, its share of the free width not counted in.
    const int addressGiven = main->DBGridCost->givenColumnWidth(3);
    main->DBGridCost->horizontalHeader()->resizeSection(3, main->DBGridCost->columnWidth(3) + 40);
    EXPECT_EQ(main->DBGridCost->givenColumnWidth(3), addressGiven + 40);
    EXPECT_EQ(main->DBGridCost->givenColumnWidth(2), 250);
    stop();
    const sys::IniFile ini(QStringLiteral("norel.ini"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"),
                              QStringLiteral("Таблица смет - ширина поля 3"), -1),
              250);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"),
                              QStringLiteral("Таблица смет - ширина поля 5"), -1),
              111);
    start();
    showAt(1920);
    EXPECT_EQ(main->DBGridCost->columnWidth(4), 111);
    EXPECT_EQ(main->DBGridCost->givenColumnWidth(2), 250);
    EXPECT_GT(main->DBGridCost->columnWidth(2), 250);
    EXPECT_EQ(main->DBGridCost->givenColumnWidth(3), addressGiven + 40);
}

TEST_F(MainWindow, CalculateFillsTheGridsAndKeepsTheirPlace) {
    dm->TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026"));
    dm->TbCostLnk.last();
    const QVariant line = dm->TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).value();
    main->tbCalc->trigger();
    EXPECT_EQ(dm->TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).value(), line);
    const double total = dm->TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat();
    EXPECT_GT(total, 0);
    // The list shows the amount to pay, the section grid every line's sum.
    const int row = dm->TbCost.recNo() - 1;
    EXPECT_EQ(main->DBGridCost->model()->index(row, 5).data().toString(),
              dm->TbCost.fieldByName(QStringLiteral("Sum")).displayText());
    for (int r = 0; r < main->DBGridCostLnk->model()->rowCount(); ++r)
        EXPECT_FALSE(main->DBGridCostLnk->model()->index(r, 2).data().toString().isEmpty()) << r;

    // A failing calculation shows its message and leaves the estimate as it was.
    db::executeImmediate(dm->ftrService,
                         QStringLiteral("UPDATE \"ServiceNote\" SET \"Formula\" = '1/0', "
                                        "\"ID_TypeKof\" = 0 WHERE \"Formula\" IS NOT NULL"));
    ShownMessages messages;
    QStringList& shown = messages.shown;
    main->tbCalc->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].isEmpty());
    EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat(), total);
    EXPECT_EQ(
        db::selectValue(
            dm->ftrNorel,
            QStringLiteral("SELECT \"Sum_Full\" FROM \"Cost\" WHERE \"Cost_Number\" = '1/2026'"))
            .toDouble(),
        total);
}

// The second demo estimate for 50 ha: no row of either area table reaches that far. Calculate
// prices both lines at 0 as ever, and says so once, in the user's format; the recalculation after
// a delete says nothing.
TEST_F(MainWindow, CalculateTellsOfTheLinesThatFoundNoPrice) {
    const sys::PinnedFormatSettings ukrainian(
        sys::FormatSettings::fromLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)));
    db::executeImmediate(dm->ftrNorel, QStringLiteral("UPDATE \"Cost\" SET \"Area\" = 500000 WHERE "
                                                      "\"Cost_Number\" = '2/2026'"));
    ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("2/2026")));
    ShownMessages messages;
    QStringList& shown = messages.shown;
    main->tbCalc->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].toStdString(),
              QStringLiteral(
                  "Для розділу 1.1 «Проект землеустрою щодо відведення земельної ділянки» у "
                  "таблиці значень немає рядка для: Категорія складності робіт — II; Площа "
                  "земельної ділянки, га — 50 га. Розділ оцінено в 0,00 — змініть параметри або "
                  "ціну вручну.\n\n"
                  "Для розділу 2.1 «Технічна документація з нормативної грошової оцінки "
                  "земельної ділянки» у таблиці значень немає рядка для: Категорія складності "
                  "робіт — I; Площа земельної ділянки, га — 50 га. Розділ оцінено в 0,00 — "
                  "змініть параметри або ціну вручну.")
                  .toStdString());
    const double total = dm->TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat();
    EXPECT_GT(total, 0); // the setting-out line is priced

    const QString calculated = shown.value(0);
    shown.clear();
    ASSERT_TRUE(dm->TbCostSrv.locate(QStringLiteral("Number"), 1));
    ASSERT_TRUE(dm->TbCostLnk.locate(QStringLiteral("Number"), 2));
    main->N6Click();
    // The delete of the priced line prices the estimate again and tells of the lines still
    // without a price, as Calculate does.
    EXPECT_EQ(shown, QStringList{calculated});
    EXPECT_LT(dm->TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat(), total);
}

// Pictures on every action, the tool bar within a 1280-pixel screen, nothing of the grids cut
// and Qt's own buttons in Ukrainian.
TEST_F(MainWindow, ActionsHavePicturesAndNothingIsCut) {
    for (QAction* a : main->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty() || a == main->nCalc)
            continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        EXPECT_FALSE(a->icon().pixmap(32, 32).isNull()) << a->objectName().toStdString();
    }
    EXPECT_LE(main->ToolBar2->sizeHint().width(), 1280);

    QMessageBox question(QMessageBox::Question, QString(), QString(),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Скасувати"));

    // After a calculation the sums are the widest values the lower grids show.
    main->tbCalc->trigger();
    for (ui::DbGrid* grid : {main->DBGridCost, main->DBGridCostSrv, main->DBGridCostLnk,
                             main->DBGridCostParam, main->DBGridCostValue}) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
                << grid->objectName().toStdString() << " " << c;
        }
    }
    const QString sum = main->DBGridCostSrv->model()->index(0, 2).data().toString();
    EXPECT_FALSE(sum.isEmpty());
    EXPECT_GT(main->DBGridCostSrv->columnWidth(2),
              main->DBGridCostSrv->fontMetrics().horizontalAdvance(sum));
}

TEST_F(MainWindow, CancellingTheExitQuestionKeepsTheWindowAndWritesNothing) {
    const QByteArray before = [] {
        QFile f(QStringLiteral("norel.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        ui::ScopedMessageBoxHandler cancel([](ui::MessageBoxKind kind, const QString& text) {
            EXPECT_EQ(kind, ui::MessageBoxKind::OkCancel);
            EXPECT_EQ(text, QStringLiteral("Бажаєте вийти з програми ?"));
            return int(QMessageBox::Cancel);
        });
        EXPECT_FALSE(main->close());
    }
    EXPECT_TRUE(main->isVisible());
    QFile f(QStringLiteral("norel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(MainWindow, TheSettingsAndSearchWindowsOpenOverTheMainWindow) {
    main->showNormal();
    main->setGeometry(20, 30, 760, 560);
    QApplication::processEvents();
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{main->setupWindow(), main->seekWindow()}) {
        dialog->show();
        QApplication::processEvents();
        // Placed by the window it belongs to; the small offscreen screen pushes a large window
        // back inside it, so the place is checked where the window fits.
        ASSERT_TRUE(dialog->windowHandle());
        EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle());
        const QRect screen = dialog->screen()->availableGeometry();
        if (screen.contains(dialog->frameGeometry().translated(main->frameGeometry().center() -
                                                               dialog->frameGeometry().center()))) {
            EXPECT_LE((dialog->frameGeometry().center() - main->frameGeometry().center())
                          .manhattanLength(),
                      8)
                << dialog->objectName().toStdString();
        }
        dialog->hide();
    }
}

TEST_F(MainWindow, LowerPanelSizesSurviveRunsWhetherShownOrNot) {
    auto sizes = [] {
        const sys::IniFile ini(QStringLiteral("norel.ini"));
        QList<int> out;
        for (const char* key :
             {"Высота нижней панели", "Высота панели значений", "Ширина панели сборников",
              "Ширина панели разделов", "Ширина панели параметров"})
            out << ini.readInteger(QStringLiteral("Интерфейс"), QString::fromUtf8(key), -1);
        return out;
    };
    stop(); // hidden all the run: the sizes read at start are written back unchanged
    EXPECT_EQ(sizes(), QList<int>({253, 120, 342, 465, 340}));
    start();
    main->resize(1280, 900);
    main->tbShowDownTable->setChecked(true);
    main->tbShowDownTableClick();
    QApplication::processEvents();
    EXPECT_EQ(main->PanelBottom->height(), 253);
    EXPECT_EQ(main->DBGridCostSrv->width(), 342);
    stop();
    // Shown, they are measured: the fixed panels come back as they were (the section grid takes
    // whatever width is left).
    const QList<int> measured = sizes();
    EXPECT_EQ(measured.at(0), 253);
    EXPECT_EQ(measured.at(1), 120);
    EXPECT_EQ(measured.at(2), 342);
    EXPECT_EQ(measured.at(4), 340);
}

// The session's work reaches the databases however the program is left: with a settings file
// that cannot be written, and when the system asks the program to end.
class SessionEnd : public MainWindow {
protected:
    void markAll() {
        main->DBGridCost->selectAll();
        main->chooseColor = [] { return QColor(0x20, 0x40, 0x60); };
        main->N32Click();
    }
    void expectMarked() {
        ASSERT_TRUE(main);
        for (dm->TbCost.first(); !dm->TbCost.eof(); dm->TbCost.next())
            EXPECT_EQ(dm->TbCost.fieldByName(QStringLiteral("Color")).asInt(), 0x604020);
    }
    // Drops the program without committing anything more, as a crash would.
    void drop() {
        main = nullptr;
        dm = nullptr;
        program.reset();
    }
};

TEST_F(SessionEnd, ASettingsFileThatCannotBeWrittenCostsOnlyTheLayout) {
    markAll();
    QFile::remove(QStringLiteral("norel.ini"));
    QDir().mkdir(QStringLiteral("norel.ini"));
    QStringList errors;
    {
        ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind kind, const QString& text) {
            if (kind == ui::MessageBoxKind::Error) errors << text;
            return int(QMessageBox::Ok);
        });
        EXPECT_TRUE(main->close());
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("розташування вікон не збережено")))
        << errors[0].toStdString();
    drop();
    QDir().rmdir(QStringLiteral("norel.ini"));
    start();
    expectMarked();
}

TEST_F(SessionEnd, ARowStillBeingEditedInAGridIsPostedBeforeTheCommit) {
    dm->TbCostParam.first();
    const QVariant key = dm->TbCostParam.fieldByName(QStringLiteral("ID_CostParam")).value();
    // As the grid leaves a row whose cell was changed: in edit state, not posted.
    dm->TbCostParam.edit();
    dm->TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(QStringLiteral("7"));
    stop();
    start();
    EXPECT_EQ(db::selectValue(
                  dm->ftrNorel,
                  QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = %1")
                      .arg(key.toInt()))
                  .toString(),
              QStringLiteral("7"));
}

TEST_F(SessionEnd, ASignalClosesWithoutTheQuestionCommitsAndWritesTheLayout) {
    sys::TerminationSignals endRequests;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QObject::connect(&endRequests, &sys::TerminationSignals::received, main,
                         &TMain::endSession);
        markAll();
        main->DBGridCost->setColumnWidth(2, 200 + signal);
        QStringList asked;
        {
            ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
                asked << text;
                return int(QMessageBox::Cancel);
            });
            ::kill(::getpid(), signal);
            for (int i = 0; i < 100 && main->isVisible(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(main->isVisible()) << signal;
        drop();
        start();
        expectMarked();
        EXPECT_EQ(main->DBGridCost->givenColumnWidth(2), 200 + signal);
        main->N33Click();
    }
}

TEST_F(SessionEnd, ASignalWhileTheExitQuestionIsOpenAnswersIt) {
    sys::TerminationSignals endRequests;
    QObject::connect(&endRequests, &sys::TerminationSignals::received, main, &TMain::endSession);
    markAll();
    int asked = 0;
    {
        // The signal comes while the user looks at the question; nobody answers it.
        ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString&) {
            ++asked;
            ::kill(::getpid(), SIGTERM);
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            return int(QMessageBox::Cancel);
        });
        main->close();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->sessionEnded());
    drop();
    start();
    expectMarked();
}

TEST_F(SessionEnd, TheDesktopSessionSavingItselfKeepsTheWorkAndTheRun) {
    markAll();
    main->saveSession();
    EXPECT_TRUE(main->isVisible());
    drop();
    start();
    expectMarked();
}

// Hands every window shown to `act`, inside the loop that shows it.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(std::function<void(QWidget&)> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        QPointer<QWidget> guard(window);
        QTimer::singleShot(0, window, [this, guard] {
            if (guard && guard->isVisible()) act_(*guard);
        });
        return false;
    }

private:
    std::function<void(QWidget&)> act_;
};

// A request to end while windows are open over the main one: every loop over them ends, what
// they hold is kept whole or not at all, no box waits for an answer and the run ends. A regression
// would hang, so an alarm ends the test run instead.
class QuitRequest : public SessionEnd {
protected:
    void SetUp() override {
        SessionEnd::SetUp();
        ::alarm(120);
    }
    void TearDown() override {
        ::alarm(0);
        SessionEnd::TearDown();
        loopsMayRunAgain();
    }
    // The run that ended told every message loop to stop; a new run's loops may run again.
    static void loopsMayRunAgain() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
    void restart() {
        drop();
        loopsMayRunAgain();
        start();
    }
    // The current estimate's stored column, read afresh after a restart.
    QString storedOf(const QString& number, const char* column) {
        return db::selectValue(
                   dm->ftrNorel,
                   QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"Cost_Number\" = '%2'")
                       .arg(QLatin1String(column), number))
            .toString();
    }
    QString log() {
        QFile file(QStringLiteral("norel.log"));
        return file.open(QIODevice::ReadOnly) ? sys::fromCp1251(file.readAll()) : QString();
    }
};

TEST_F(QuitRequest, EndsEveryLoopOverTheCatalogueWindows) {
    const struct {
        const char* command;
        void (TMain::*run)();
        QStringList windows; // the last one is open when the request comes
    } cases[] = {
        {"browse",
         &TMain::nListServiceClick,
         {QStringLiteral("TListService"), QStringLiteral("TListServiceLst")}},
        {"drill-down", &TMain::N5Click, {QStringLiteral("TListService")}},
        {"templates", &TMain::nListTemplateClick, {QStringLiteral("TListTemplate")}},
    };
    for (const auto& c : cases) {
        ModalSteps steps;
        for (qsizetype i = 0; i < c.windows.size(); ++i)
            steps.then(c.windows[i], [&, last = i + 1 == c.windows.size()](QWidget& w) {
                if (last)
                    main->endSession();
                else
                    static_cast<TCatalogueList&>(w).Choose();
            });
        (main->*c.run)();
        EXPECT_TRUE(steps.finished())
            << c.command << ": " << steps.shown().join(u',').toStdString();
        EXPECT_TRUE(main->sessionEnded()) << c.command;
        restart();
    }
}

TEST_F(QuitRequest, WithTheHeaderEditorOpenSavesAllOfTheRowOrNone) {
    const int estimates = dm->TbCost.recordCount();
    const struct {
        const char* what;
        void (TMain::*command)();
        QString number, customer, area;
        bool kept;
    } cases[] = {
        // A changed area and a customer typed into the drop-down are both kept.
        {"edit", &TMain::nCostEditClick, QStringLiteral("1/2026"), QStringLiteral("Нове ТОВ"),
         QStringLiteral("2500"), true},
        {"new, untouched", &TMain::nCostAppendClick, {}, {}, {}, false},
        {"new, number wiped",
         &TMain::nCostAppendClick,
         QStringLiteral(" "),
         QStringLiteral("Нове ТОВ"),
         {},
         false},
        {"new, whole",
         &TMain::nCostAppendClick,
         QStringLiteral("9/2026"),
         QStringLiteral("Нове ТОВ"),
         {},
         true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
        // Typed over what the box shows.
        const auto typeOver = [](QLineEdit* edit, const QString& text) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        QStringList told;
        ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
            told << text;
            return int(QMessageBox::Ok);
        });
        ModalSteps steps;
        steps.then(QStringLiteral("TNewCost"), [&](QWidget& w) {
            auto& editor = static_cast<TNewCost&>(w);
            if (!c.number.isEmpty()) typeOver(editor.DBEdit1, c.number);
            if (!c.customer.isEmpty()) editor.cbCust_Name->setEditText(c.customer);
            if (!c.area.isEmpty())
                typeOver(editor.findChild<QLineEdit*>(QStringLiteral("DBEdit11")), c.area);
            main->endSession();
        });
        (main->*c.command)();
        EXPECT_TRUE(steps.finished()) << c.what << ": " << steps.shown().join(u',').toStdString();
        EXPECT_TRUE(main->sessionEnded()) << c.what;
        restart();
        if (c.kept) {
            EXPECT_EQ(storedOf(c.number, "Cust_Name"), c.customer) << c.what;
            if (!c.area.isEmpty()) {
                EXPECT_EQ(storedOf(c.number, "Area").toDouble(), c.area.toDouble()) << c.what;
            }
        } else {
            EXPECT_EQ(dm->TbCost.recordCount(), estimates) << c.what;
            if (!c.customer.isEmpty()) {
                const QString said = told.join(u'\n');
                EXPECT_TRUE(said.contains(QStringLiteral("не збережено")))
                    << c.what << said.toStdString();
            }
        }
    }
    EXPECT_EQ(dm->TbCost.recordCount(), estimates + 1); // the one whole new estimate
}

// The parameter editor open with header values typed and not confirmed: a number is kept as
// Enter keeps it, a text that is no number is given up and said so, and the run ends.
TEST_F(QuitRequest, WithTheParameterEditorOpenKeepsTheHeaderValuesTyped) {
    const QString number = dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    const QString points = storedOf(number, "CountPoint");
    QStringList told;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
        told << text;
        return int(QMessageBox::Ok);
    });
    ModalSteps steps;
    steps.then(QStringLiteral("TEditParam"), [&](QWidget& w) {
        auto& editor = static_cast<TEditParam&>(w);
        editor.cbArea->setEditText(QStringLiteral("3000"));
        editor.cbCountPoint->setEditText(QStringLiteral("abc"));
        main->endSession();
    });
    main->tbEditParam->trigger();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(u',').toStdString();
    EXPECT_TRUE(main->sessionEnded());
    restart();
    EXPECT_EQ(storedOf(number, "Area").toDouble(), 3000);
    EXPECT_EQ(storedOf(number, "CountPoint"), points);
    EXPECT_EQ(
        told.filter(QStringLiteral("Програму закрито, а значення «Точок» не записано")).size(), 1)
        << told.join(u'\n').toStdString();
}

// Nobody is there to answer: a settings file that cannot be written is said in the log, not in a
// box, and the work is kept.
TEST_F(QuitRequest, NeverWaitsOnABox) {
    markAll();
    QFile::remove(QStringLiteral("norel.ini"));
    QDir().mkdir(QStringLiteral("norel.ini"));
    main->endSession(); // no answerer: a box shown would wait here until the alarm
    EXPECT_TRUE(main->sessionEnded());
    EXPECT_TRUE(log().contains(QStringLiteral("розташування вікон не збережено")))
        << log().toStdString();
    QDir().rmdir(QStringLiteral("norel.ini"));
    restart();
    expectMarked();
}

// Whatever window is open when the system asks the program to end, be it the program's own or
// Qt's (a file, print or page dialog, a plain box, the designer with unsaved changes), its loop
// ends with the cancelling answer, no box shown afterwards waits, and the run ends with status 0
// within seconds, the finished commands committed. A watchdog ends a run that hangs as failed.
TEST_F(QuitRequest, EndsWhateverWindowIsOpen) {
    // A dialog that asks before it lets itself be cancelled: its question comes after the
    // ending began.
    class Stubborn : public QDialog {
    public:
        using QDialog::QDialog;
        void reject() override {
            if (QMessageBox::question(this, QStringLiteral("Вихід"), QStringLiteral("Закрити?")) ==
                QMessageBox::Yes)
                QDialog::reject();
        }
    };
    const QString templateFile = QDir::current().absoluteFilePath(
        QDir::current().entryList({QStringLiteral("*.fr3")}, QDir::Files).value(0));
    ASSERT_TRUE(QFile::exists(templateFile));
    QFile original(templateFile);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = original.readAll();
    original.close();

    const auto preview = [this]() -> report::PreviewWindow* {
        main->nPrintNorelClick();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) return p;
        return nullptr;
    };
    const struct {
        const char* what;
        const char* shown; // the class of the window open when the request comes
        std::function<void()> open;
    } cases[] = {
        {"designer, changed", "report::DesignerWindow",
         [&] {
             main->chooseReportFile = [&](const QString&) { return templateFile; };
             main->nFREditClick();
         }},
        {"file dialog", "QFileDialog", [&] { main->nFROpenClick(); }},
        {"print dialog", "QPrintDialog",
         [&] {
             if (auto* p = preview()) p->action(report::PreviewWindow::Command::Print)->trigger();
         }},
        {"page setup", "report::PageSetupDialog",
         [&] {
             if (auto* p = preview())
                 p->action(report::PreviewWindow::Command::PageSetup)->trigger();
         }},
        {"message box", "QMessageBox",
         [&] { QMessageBox::question(main, QStringLiteral("Питання"), QStringLiteral("Так?")); }},
        {"dialog asking on cancel", "QDialog",
         [&] {
             Stubborn dialog(main);
             dialog.exec();
         }},
    };
    for (const auto& c : cases) {
        sys::TerminationSignals endRequests;
        QObject::connect(&endRequests, &sys::TerminationSignals::received, main,
                         &TMain::endSession);
        markAll();
        // The request comes once the window is up, inside its own loop.
        bool requested = false;
        ShownWindows windows([&](QWidget& w) {
            if (requested || !w.isModal() ||
                QString::fromLatin1(w.metaObject()->className()) != QString::fromLatin1(c.shown))
                return;
            requested = true;
            if (auto* designer = qobject_cast<report::DesignerWindow*>(&w))
                designer->addBand(report::BandType::ReportSummary);
            ::kill(::getpid(), SIGTERM);
        });
        bool hung = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            QCoreApplication::exit(1); // every loop running, and every loop to come, ends
        });
        watchdog.start(15000);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, main, c.open);
        const int status = QApplication::exec();
        watchdog.stop();
        EXPECT_TRUE(requested) << c.what;
        EXPECT_FALSE(hung) << c.what;
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        EXPECT_TRUE(main->sessionEnded()) << c.what;
        restart();
        expectMarked();
        main->N33Click();
    }
    // The designer's changes were given up, and the log names the template.
    QFile kept(templateFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), templateBytes);
    EXPECT_TRUE(
        log().contains(QDir::toNativeSeparators(templateFile) + QStringLiteral("» не збережено")))
        << log().toStdString();
}

TEST_F(MainWindow, SortingTheListPostsWhatIsTypedBelowIt) {
    dm->TbCostParam.first();
    const QVariant key = dm->TbCostParam.fieldByName(QStringLiteral("ID_CostParam")).value();
    dm->TbCostParam.edit();
    dm->TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(QStringLiteral("7"));
    main->sbSortNumber->click();
    EXPECT_EQ(db::selectValue(
                  dm->ftrNorel,
                  QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = %1")
                      .arg(key.toInt()))
                  .toString(),
              QStringLiteral("7"));
}

// Sorting puts the rows held in the order the server gives for the same ORDER BY, which the
// next re-read shows: texts by their Windows-1251 bytes (Cyrillic letters outside the main
// alphabet, case, trailing blanks, a tab at the end), NULLs, equal values, the key breaking ties.
TEST_F(MainWindow, SortingInMemoryKeepsTheServersOrder) {
    const QStringList texts{QStringLiteral("NULL"),
                            QStringLiteral("'їжак'"),
                            QStringLiteral("'Їжак'"),
                            QStringLiteral("'єнот'"),
                            QStringLiteral("'Єнот'"),
                            QStringLiteral("'іній'"),
                            QStringLiteral("'Іній'"),
                            QStringLiteral("'ґанок'"),
                            QStringLiteral("'Ґанок'"),
                            QStringLiteral("'ярок'"),
                            QStringLiteral("'Ярок'"),
                            QStringLiteral("'Иван'"),
                            QStringLiteral("'иван'"),
                            QStringLiteral("'Ivan'"),
                            QStringLiteral("'ivan'"),
                            QStringLiteral("'1/2026'"),
                            QStringLiteral("'10'"),
                            QStringLiteral("'9'"),
                            QStringLiteral("'a'"),
                            QStringLiteral("'a  '"),
                            QStringLiteral("'a' || ASCII_CHAR(9)"),
                            QStringLiteral("'ab'"),
                            QStringLiteral("'№ 5'"),
                            QStringLiteral("'«Межа»'"),
                            QStringLiteral("'їжак'"),
                            QStringLiteral("NULL"),
                            QStringLiteral("'ё'")};
    const QStringList dates{QStringLiteral("NULL"), QStringLiteral("'2026-01-05'"),
                            QStringLiteral("'1999-12-31'"), QStringLiteral("'2026-01-05'")};
    const QStringList numbers{QStringLiteral("NULL"),      QStringLiteral("0"),
                              QStringLiteral("-1.5"),      QStringLiteral("1e-9"),
                              QStringLiteral("12.25"),     QStringLiteral("0"),
                              QStringLiteral("100000.01"), QStringLiteral("-0e0")};
    const int size = int(texts.size());
    for (int i = 0; i < 3 * size; ++i)
        db::executeImmediate(
            dm->ftrNorel,
            QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", "
                           "\"Address\", \"Cost_Date\", \"Area\", \"Sum_Full\") "
                           "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                .arg(1000 - 7 * i)
                .arg(texts[i % size], texts[(i * 5 + 1) % size], texts[(i * 7 + 3) % size],
                     dates[i % dates.size()], numbers[i % numbers.size()],
                     numbers[(i / 2) % numbers.size()]));
    dm->TbCost.fullRefresh();
    const struct {
        QToolButton* button;
        const char* order;
    } sorts[] = {{main->sbSortID, "\"ID_Cost\""},
                 {main->sbSortNumber, "\"Cost_Number\", \"ID_Cost\""},
                 {main->sbSortDate, "\"Cost_Date\", \"ID_Cost\""},
                 {main->sbSortName, "\"Cust_Name\", \"ID_Cost\""},
                 {main->sbSortAddress, "\"Address\", \"ID_Cost\""},
                 {main->sbSortArea, "\"Area\", \"ID_Cost\""},
                 {main->sbSortSum, "\"Sum_Full\", \"ID_Cost\""}};
    for (const auto& sort : sorts) {
        sort.button->click();
        QList<int> shown;
        db::DataSet& cost = dm->TbCost;
        for (int row = 0; row < cost.recordCount(); ++row)
            shown << cost.valueAt(row, cost.fieldByName(QStringLiteral("ID_Cost")).index()).toInt();
        QList<int> stored;
        db::Statement select(dm->ftrNorel,
                             QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\" ORDER BY ") +
                                 QString::fromLatin1(sort.order));
        select.execute();
        while (select.fetch())
            stored << select.value(0).toInt();
        EXPECT_EQ(shown, stored) << sort.order;
        cost.fullRefresh();
        QList<int> reread;
        for (int row = 0; row < cost.recordCount(); ++row)
            reread
                << cost.valueAt(row, cost.fieldByName(QStringLiteral("ID_Cost")).index()).toInt();
        EXPECT_EQ(reread, stored) << sort.order;
    }
}

// Whichever sort button the settings remember, the list opens pressed on it and in its order,
// equal values by key, also when the rows are stored in no order at all; and the server reads
// each order through an index, giving the first rows without sorting the whole list first.
TEST_F(MainWindow, TheListOpensInThePressedButtonsOrder) {
    // Stored with the values scattered; each value twice, on keys stored falling; NULLs too.
    for (int i = 0; i < 12; ++i) {
        const int v = (i * 5) % 12 / 2;
        const QString value = v == 3 ? QStringLiteral("NULL") : QString::number(v);
        db::executeImmediate(
            dm->ftrNorel,
            QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cost_Date\", "
                           "\"Cust_Name\", \"Address\", \"Area\", \"Sum_Full\") VALUES (%1, "
                           "%2 || '/20', DATEADD(%2 YEAR TO DATE '2016-03-01'), 'Замовник ' || %2, "
                           "'Адреса ' || %2, %2 * 1000, %2 * 10.5)")
                .arg(300 - 7 * i)
                .arg(value));
    }
    dm->ftrNorel.commit();
    const char* const orders[] = {"\"ID_Cost\"",
                                  "\"Cost_Number\", \"ID_Cost\"",
                                  "\"Cost_Date\", \"ID_Cost\"",
                                  "\"Cust_Name\", \"ID_Cost\"",
                                  "\"Address\", \"ID_Cost\"",
                                  "\"Area\", \"ID_Cost\"",
                                  "\"Sum_Full\", \"ID_Cost\""};
    for (int code = 0; code < int(std::size(orders)); ++code) {
        SCOPED_TRACE(orders[code]);
        stop();
        sys::IniFile(QStringLiteral("norel.ini"))
            .writeInteger(QStringLiteral("Интерфейс"), QStringLiteral("Сортировка записей"), code);
        start();
        const QToolButton* const buttons[] = {
            main->sbSortID,      main->sbSortNumber, main->sbSortDate, main->sbSortName,
            main->sbSortAddress, main->sbSortArea,   main->sbSortSum};
        EXPECT_TRUE(buttons[code]->isChecked());
        db::DataSet& cost = dm->TbCost;
        QList<int> shown;
        for (int row = 0; row < cost.recordCount(); ++row)
            shown << cost.valueAt(row, cost.fieldByName(QStringLiteral("ID_Cost")).index()).toInt();
        QList<int> ordered;
        db::Statement select(dm->ftrNorel,
                             QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\" ORDER BY ") +
                                 QString::fromLatin1(orders[code]));
        select.execute();
        while (select.fetch())
            ordered << select.value(0).toInt();
        EXPECT_EQ(shown, ordered);
        const QString plan = db::Statement(dm->ftrNorel, cost.selectSQL).plan();
        EXPECT_TRUE(plan.contains(QStringLiteral(" ORDER ")) && !plan.contains(u"SORT"))
            << plan.toStdString();
    }
}

// A firm's long list: the window shows its first rows at once and reads the rest while the
// program is idle. The estimate remembered from the last session becomes current when it has
// been read, unless the user moved in the list first, and stays remembered when the program ends
// before it came.
TEST_F(MainWindow, ALongListShowsAtOnceAndTheRememberedEstimateBecomesCurrentWhenRead) {
    constexpr int kMany = 600;
    for (int i = 0; i < kMany; ++i)
        db::executeImmediate(dm->ftrNorel,
                             QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\") "
                                            "VALUES (%1, '%1/2025')")
                                 .arg(1000 + i));
    dm->ftrNorel.commit();
    const int total = kMany + 2, newest = 1000 + kMany - 1;
    db::DataSet* cost = nullptr;
    auto startRemembering = [&](int sort) {
        stop();
        sys::IniFile ini(QStringLiteral("norel.ini"));
        ini.writeInteger(QStringLiteral("Интерфейс"), QStringLiteral("Код записи"), newest);
        ini.writeInteger(QStringLiteral("Интерфейс"), QStringLiteral("Сортировка записей"), sort);
        start();
        cost = &dm->TbCost;
    };
    auto currentId = [&] { return cost->fieldByName(QStringLiteral("ID_Cost")).asInt(); };
    auto readTheRest = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return cost->allRead(); }, 10000));
        QCoreApplication::processEvents();
    };

    for (int sort : {0, 2, 3}) { // by creation, by date, by customer
        startRemembering(sort);
        EXPECT_LT(cost->recordCount(), total) << sort;
        EXPECT_NE(currentId(), newest);
        readTheRest();
        EXPECT_EQ(main->DBGridCost->model()->rowCount(), total);
        EXPECT_EQ(currentId(), newest) << sort;
        EXPECT_EQ(main->DBGridCost->currentIndex().row(), cost->recNo() - 1);
    }

    // Sorting while the rest is still coming gives the server's order from the first row.
    startRemembering(0);
    main->sbSortNumber->click();
    readTheRest();
    QStringList shown = numbers();
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted);

    // The user's move, an edit of the estimate shown, a row being typed in it, a click on the
    // row already current, a question open about the estimate shown (as deleting asks): each
    // wins, and the row being typed is not posted under the user.
    for (int step = 0; step < 5; ++step) {
        startRemembering(0);
        const int shown = currentId();
        if (step == 0) main->tbNextClick();
        if (step == 1) {
            cost->edit();
            cost->fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Коваль"));
            cost->post();
        }
        if (step == 2) dm->TbCostSrv.append();
        if (step == 3) {
            QWidget* rows = main->DBGridCost->viewport();
            QTest::mouseClick(
                rows, Qt::LeftButton, {},
                main->DBGridCost->visualRect(main->DBGridCost->currentIndex()).center());
        }
        if (step == 4) {
            QDialog question(main);
            QTimer::singleShot(0, &question, [&] {
                readTheRest();
                question.reject();
            });
            question.exec();
        }
        const int chosen = step >= 3 ? shown : currentId();
        readTheRest();
        EXPECT_EQ(currentId(), chosen) << step;
        if (step == 2) {
            EXPECT_EQ(dm->TbCostSrv.state(), db::DataSetState::Insert);
            dm->TbCostSrv.cancel();
        }
    }

    startRemembering(0);
    stop();
    EXPECT_EQ(sys::IniFile(QStringLiteral("norel.ini"))
                  .readInteger(QStringLiteral("Интерфейс"), QStringLiteral("Код записи"), -1),
              newest);
}

// What is typed in the lower grids is kept: "Зберегти" posts a row still being edited before it
// commits, and a row the grid posts as it is left is committed at once, as a command of its own.
// A row posted inside a running command is the command's: not committed before the command
// ends, and undone with a command that fails.
TEST_F(MainWindow, WhatIsTypedInTheLowerGridsIsCommittedWhenPostedAndBySave) {
    ShownMessages messages;
    QStringList& boxes = messages.shown;
    ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
    main->tbShowDownTable->trigger();
    const auto key = [](db::DataSet& ds, const char* field) {
        return ds.fieldByName(QString::fromLatin1(field)).asInt();
    };
    const QString param =
        QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = %1");
    dm->TbCostParam.first();
    const int first = key(dm->TbCostParam, "ID_CostParam");
    typeIntoCell(main->DBGridCostParam, 0, 2, QStringLiteral("7"));
    ASSERT_EQ(dm->TbCostParam.state(), db::DataSetState::Edit);
    EXPECT_EQ(committed(param.arg(first)).toDouble(), 3);
    main->tbSave->trigger();
    EXPECT_EQ(dm->TbCostParam.state(), db::DataSetState::Browse);
    EXPECT_EQ(committed(param.arg(first)).toDouble(), 7);

    // A line's coefficient, posted as the grid moves to the next line; no "Зберегти".
    ASSERT_GE(dm->TbCostLnk.recordCount(), 2);
    dm->TbCostLnk.first();
    const int line = key(dm->TbCostLnk, "ID_CostLnk");
    typeIntoCell(main->DBGridCostLnk, 0, 5, QStringLiteral("2"));
    main->DBGridCostLnk->setCurrentIndex(main->DBGridCostLnk->model()->index(1, 5));
    EXPECT_EQ(dm->TbCostLnk.state(), db::DataSetState::Browse);
    EXPECT_EQ(
        committed(
            QStringLiteral("SELECT \"Kof\" FROM \"CostLnk\" WHERE \"ID_CostLnk\" = %1").arg(line))
            .toDouble(),
        2);

    // Inside a command.
    dm->TbCostLnk.first();
    EXPECT_THROW(main->calculator->runCommand([&] {
        ASSERT_TRUE(dm->TbCostParam.locate(QStringLiteral("ID_CostParam"), first));
        dm->TbCostParam.edit();
        dm->TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(8);
        dm->TbCostParam.post();
        EXPECT_EQ(committed(param.arg(first)).toDouble(), 7);
        throw calc::CalcError(QStringLiteral("Перервано."));
    }),
                 calc::CalcError);
    EXPECT_EQ(committed(param.arg(first)).toDouble(), 7);
    EXPECT_EQ(db::selectValue(dm->ftrNorel, param.arg(first)).toDouble(), 7);
    // Category VII, which the table has no row for, was told once, after the post that priced it.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Категорія складності робіт — VII")))
        << boxes[0].toStdString();
}

// A commit the database refuses is said once; what was posted stays, for the next commit.
TEST_F(MainWindow, ACommitRefusedAfterAPostIsSaidAndLosesNothing) {
    ShownMessages messages;
    QStringList& boxes = messages.shown;
    db::executeImmediate(dm->ftrNorel,
                         QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'commit refused'"));
    db::executeImmediate(
        dm->ftrNorel,
        QStringLiteral("CREATE TRIGGER TEST_REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN IF "
                       "(RDB$GET_CONTEXT('USER_SESSION', 'REFUSE') = '1') THEN EXCEPTION "
                       "TEST_REFUSED; END"));
    dm->ftrNorel.commit();
    const auto refuse = [&](const char* value) {
        db::selectValue(dm->ftrNorel,
                        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'REFUSE', %1) FROM "
                                       "RDB$DATABASE")
                            .arg(QString::fromLatin1(value)));
    };
    ASSERT_TRUE(dm->TbCost.locate(QStringLiteral("ID_Cost"), 1));
    main->tbShowDownTable->trigger();
    dm->TbCostParam.first();
    const QString param =
        QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = %1")
            .arg(dm->TbCostParam.fieldByName(QStringLiteral("ID_CostParam")).asInt());
    refuse("'1'");
    typeIntoCell(main->DBGridCostParam, 0, 2, QStringLiteral("7"));
    main->DBGridCostParam->setCurrentIndex(main->DBGridCostParam->model()->index(1, 2));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes.front().startsWith(QStringLiteral("Зміну внесено, але не збережено в базі даних")))
        << boxes.front().toStdString();
    EXPECT_EQ(dm->TbCostParam.state(), db::DataSetState::Browse);
    EXPECT_EQ(committed(param).toDouble(), 3);
    EXPECT_EQ(db::selectValue(dm->ftrNorel, param).toDouble(), 7);
    refuse("NULL");
    main->tbSave->trigger();
    EXPECT_EQ(committed(param).toDouble(), 7);
    EXPECT_EQ(boxes.size(), 1);
}

// A crash or a power cut right after a finished command keeps what the command did. A child run
// of these tests does the command in the real windows and is then killed with SIGKILL.
namespace {

const char* const kKillFolder = "NOREL_KILL_FOLDER";
const char* const kKillStep = "NOREL_KILL_STEP";

} // namespace

TEST(KilledAfterACommand, DISABLED_Child) {
    const QString work = qEnvironmentVariable(kKillFolder);
    ASSERT_FALSE(work.isEmpty());
    sys::setRegistryFile(work + QStringLiteral("/registry.ini"));
    QDir::setCurrent(work);
    Program program(QStringLiteral("2.0.0.0"), QString());
    RecordingHost host;
    program.open(host);
    ASSERT_FALSE(host.failed);
    TMain& main = program.main();
    TDM4& dm = program.dm();
    main.show();
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 1));
    const QString step = qEnvironmentVariable(kKillStep);
    if (step == QLatin1String("calculate")) {
        main.tbCalc->trigger();
    } else {
        // Typed into the lower grid, ended with Enter but not posted, and into the catalogue;
        // then "Зберегти".
        main.tbShowDownTable->trigger();
        typeIntoCell(main.DBGridCostParam, 0, 2, QStringLiteral("7"));
        ASSERT_EQ(dm.TbCostParam.state(), db::DataSetState::Edit);
        dm.TbService.first();
        dm.TbService.edit();
        dm.TbService.fieldByName(QStringLiteral("Name"))
            .setValue(QStringLiteral("Збірник після збереження"));
        dm.TbService.post();
        main.tbSave->trigger();
    }
    std::fflush(nullptr);
    ::raise(SIGKILL);
}

TEST(KilledAfterACommand, KeepsWhatTheCommandDid) {
    for (const char* step : {"calculate", "save"}) {
        TempFolder folder;
        const QString work = folder.file(QStringLiteral("work"));
        admin::createDemo(work);
        sys::IniFile(work + QStringLiteral("/norel.ini"))
            .writeString(QStringLiteral("Организация"),
                         QStringLiteral("Название проектной организации"),
                         QStringLiteral("ТОВ Межа"));
        const QString norel = work + QStringLiteral("/norel.fdb");
        const QString firstParam = QStringLiteral(
            "SELECT FIRST 1 \"ID_CostParam\" FROM \"CostParam\" p JOIN \"CostLnk\" l ON "
            "l.\"ID_CostLnk\" = p.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = 1");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillFolder), work);
        env.insert(QString::fromLatin1(kKillStep), QString::fromLatin1(step));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=KilledAfterACommand.DISABLED_Child")});
        ASSERT_TRUE(child.waitForFinished(120000)) << step;
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << step << ": the child did not get to the kill";
        if (std::string(step) == "calculate") {
            EXPECT_DOUBLE_EQ(
                storedValue(norel, QStringLiteral(
                                       "SELECT \"Sum_Full\" FROM \"Cost\" WHERE \"ID_Cost\" = 1"))
                    .toDouble(),
                27770.7);
        } else {
            EXPECT_EQ(
                storedValue(
                    norel, QStringLiteral(
                               "SELECT \"PValue\" FROM \"CostParam\" WHERE \"ID_CostParam\" = (%1)")
                               .arg(firstParam))
                    .toString(),
                QStringLiteral("7"));
            EXPECT_EQ(storedValue(work + QStringLiteral("/service.fdb"),
                                  QStringLiteral("SELECT COUNT(*) FROM \"Service\" WHERE \"Name\" "
                                                 "= 'Збірник після збереження'"))
                          .toInt(),
                      1);
        }
    }
}

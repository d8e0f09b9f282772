// The main window's layout between runs (the settings file's interface keys), the lower-panel
// switch, the sort buttons' places, and what happens when the window is shown, activated and
// closed.

#include "TMain.h"

#include "TMainSortButtons.h"
#include "TSetup.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "platform/db/Error.h"
#include "platform/db/UserText.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/RunLog.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QToolButton>

namespace {

struct GridKeys {
    ui::DbGrid* grid;
    const settings::ColumnWidthKeys* keys;
};

} // namespace

void TMain::readLayout() {
    settings::SettingsFile file(StartPath);
    const QString reports = common::TrimPathDelimiter(file.read(
        settings::StringKey{settings::kFolders, settings::TemplateFolder.key, ReportPath}));
    if (!reports.isEmpty()) ReportPath = reports;
    panelSizes_ = {file.read(settings::BottomPanelHeight), file.read(settings::ValuesPanelHeight),
                   file.read(settings::CollectionsPanelWidth),
                   file.read(settings::SectionsPanelWidth), file.read(settings::ParamsPanelWidth)};
    SelectedCostID = file.read(settings::CurrentCost);
    setSortCode(file.read(settings::SortOrder));
    // The list is read in the pressed button's order from its first row: the order's index
    // gives a list of tens of thousands its first rows at once.
    if (DM4 && !DM4->TbCost.isActive())
        DM4->TbCost.selectSQL = mainwindow::orderedSelect(DM4->TbCost.selectSQL, sortCode());
    // A width the user left in the file stays; the others fit their titles and values when the
    // window is shown, no narrower than the width the window is designed with.
    columnsToFit_.clear();
    for (const GridKeys& g : {GridKeys{DBGridCost, &settings::CostColumns},
                              GridKeys{DBGridCostSrv, &settings::CostSrvColumns},
                              GridKeys{DBGridCostLnk, &settings::CostLnkColumns},
                              GridKeys{DBGridCostParam, &settings::CostParamColumns},
                              GridKeys{DBGridCostValue, &settings::CostValueColumns}}) {
        const int columns =
            g.grid->dataModel() ? static_cast<int>(g.grid->dataModel()->columns().size()) : 0;
        for (int n = 1; n <= columns; ++n) {
            const int designed = g.grid->dataModel()->columns()[n - 1].width;
            if (n <= static_cast<int>(g.keys->defaults.size()) && file.hasColumnWidth(*g.keys, n)) {
                g.grid->setColumnWidth(n - 1, file.columnWidth(*g.keys, n));
                continue;
            }
            g.grid->setColumnWidth(n - 1, designed > 0         ? designed
                                          : g.keys->def(n) > 0 ? g.keys->def(n)
                                                               : 64);
            columnsToFit_.push_back({g.grid, n - 1, designed});
        }
    }
    tbShowDownTable->setChecked(file.read(settings::ShowBottomPanel));
    PanelBottom->setVisible(tbShowDownTable->isChecked());
}

// Columns without a remembered width take what their title and values need, so that nothing is
// cut; numbers are measured against a sum of millions, which the rows shown may not hold yet.
void TMain::fitColumns() {
    for (const ColumnToFit& c : columnsToFit_) {
        if (!c.grid) continue;
        // A column designed with a width keeps it, widened only when its title would be cut.
        if (c.designed > 0) {
            c.grid->setColumnWidth(c.column, c.designed);
            c.grid->widenToTitle(c.column);
            continue;
        }
        c.grid->resizeColumnToContents(c.column); // the title and the rows shown
        int width = c.grid->columnWidth(c.column);
        const db::Field* field = c.grid->dataModel()->fieldOf(c.column);
        const db::FieldType type = field ? field->dataType() : db::FieldType::Text;
        if (type == db::FieldType::Float || type == db::FieldType::Integer) {
            const QString widest = type == db::FieldType::Float ? QStringLiteral("9999999.99")
                                                                : QStringLiteral("99999");
            width = std::max(width, c.grid->fontMetrics().horizontalAdvance(widest) + 12);
        }
        c.grid->setColumnWidth(c.column, width);
    }
    columnsToFit_.clear();
    AlignSortButtons();
}

// The panels take their remembered sizes once they are laid out and visible; the list above and
// the section grid take what is left.
void TMain::applyPanelSizes() {
    if (!PanelBottom->isVisible()) return;
    const int handle = Splitter3->handleWidth();
    Splitter3->setSizes(
        {std::max(1, Splitter3->height() - panelSizes_.bottom - handle), panelSizes_.bottom});
    Splitter1->setSizes(
        {std::max(1, Splitter1->height() - panelSizes_.values - handle), panelSizes_.values});
    const int middle = SplitterLower->width() - panelSizes_.collections - panelSizes_.params -
                       2 * SplitterLower->handleWidth();
    SplitterLower->setSizes({panelSizes_.collections, std::max(1, middle), panelSizes_.params});
}

// What the panels measure now, while they are shown; hidden, they keep what they had.
void TMain::takePanelSizes() {
    if (!PanelBottom->isVisible() || !shown_) return;
    panelSizes_ = {PanelBottom->height(), DBGridCostValue->height(), DBGridCostSrv->width(),
                   DBGridCostLnk->width(), DBGridCostParam->width()};
}

void TMain::saveLayout() {
    settings::SettingsFile file(StartPath);
    takePanelSizes();
    file.write(settings::BottomPanelHeight, panelSizes_.bottom);
    file.write(settings::ValuesPanelHeight, panelSizes_.values);
    file.write(settings::SectionsPanelWidth, panelSizes_.sections);
    file.write(settings::CollectionsPanelWidth, panelSizes_.collections);
    file.write(settings::ParamsPanelWidth, panelSizes_.params);
    if (awaitedCostID_ > 0)
        file.write(settings::CurrentCost, awaitedCostID_);
    else if (DM4 && DM4->fdbService.isConnected() && DM4->TbCost.isActive() &&
             !DM4->TbCost.isEmpty())
        file.write(settings::CurrentCost,
                   DM4->TbCost.fieldByName(QStringLiteral("ID_Cost")).asInt());
    file.write(settings::SortOrder, sortCode());
    file.write(settings::ShowBottomPanel, tbShowDownTable->isChecked());
    for (const GridKeys& g : {GridKeys{DBGridCost, &settings::CostColumns},
                              GridKeys{DBGridCostSrv, &settings::CostSrvColumns},
                              GridKeys{DBGridCostLnk, &settings::CostLnkColumns},
                              GridKeys{DBGridCostParam, &settings::CostParamColumns},
                              GridKeys{DBGridCostValue, &settings::CostValueColumns}}) {
        const int columns = g.grid->model() ? g.grid->model()->columnCount() : 0;
        for (int n = 1; n <= columns; ++n)
            file.setColumnWidth(*g.keys, n, g.grid->givenColumnWidth(n - 1));
    }
}

int TMain::sortCode() const {
    const int id = sortButtons->checkedId();
    return id < 0 ? 0 : id;
}

void TMain::setSortCode(int code) {
    if (QAbstractButton* b = sortButtons->button(code)) b->setChecked(true);
}

void TMain::AlignSortButtons() {
    int edge = 14;
    for (int visual = 0; visual < DBGridCost->horizontalHeader()->count(); ++visual) {
        const int logical = DBGridCost->horizontalHeader()->logicalIndex(visual);
        const QString field = DBGridCost->columnField(logical).toLower();
        QToolButton* b = nullptr;
        if (field == QLatin1String("cost_number"))
            b = sbSortNumber;
        else if (field == QLatin1String("cost_date"))
            b = sbSortDate;
        else if (field == QLatin1String("cust_name"))
            b = sbSortName;
        else if (field == QLatin1String("address"))
            b = sbSortAddress;
        else if (field == QLatin1String("area") || field == QLatin1String("s"))
            b = sbSortArea;
        else if (field == QLatin1String("sum"))
            b = sbSortSum;
        const int width = DBGridCost->columnWidth(logical);
        if (b) b->setGeometry(edge + 2, 0, std::max(0, width - 4), 10);
        edge += width + 1;
    }
}

void TMain::tbShowDownTableClick() {
    takePanelSizes(); // the sizes it had, before it is hidden
    PanelBottom->setVisible(tbShowDownTable->isChecked());
    applyPanelSizes();
}

// ---- showing, activation, closing -------------------------------------------------------------

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QMetaObject::invokeMethod(
            this, [this] { applyPanelSizes(); }, Qt::QueuedConnection);
        FormShow();
    }
}

void TMain::FormShow() {
    fitColumns();
    loadReportsList();
    if (DM4 && DM4->TbCost.isActive()) {
        // A list opened before the window was made is put in the pressed button's order now.
        if (DM4->TbCost.selectSQL != mainwindow::orderedSelect(DM4->TbCost.selectSQL, sortCode()))
            SortCostList(false);
        showRememberedCost();
    }
    if (DM4 && DM4->TbCost.isActive() && DM4->TbCost.isEmpty()) {
        const settings::SettingsFile file(StartPath);
        if (file.read(settings::FirmName).isEmpty()) setupWindow()->exec();
    }
}

void TMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && DM4 &&
        !DM4->fdbService.isConnected() && !(startFailed && startFailed()))
        QCoreApplication::exit(1);
}

void TMain::closeEvent(QCloseEvent* event) {
    if (startFailed && startFailed()) {
        event->accept();
        return;
    }
    closing_ = true;
    const bool confirmed =
        endRequested_ || ui::ConfirmOkCancel(QStringLiteral("Бажаєте вийти з програми ?"));
    // From here the exit is watched: a save that waits on a server that does not answer is cut
    // short in time.
    if ((confirmed || endRequested_) && leaving) leaving(true);
    // A request to end that came while the question was open answers it. It ends the run even
    // when something could not be saved: nobody is there to put it right, and the log says what.
    const bool left = (confirmed || endRequested_) && (leave() || endRequested_);
    closing_ = false;
    if (!left) {
        if (confirmed && leaving) leaving(false);
        event->ignore();
        return;
    }
    event->accept();
    if (endRequested_) {
        sessionEnded_ = true;
        // A dialog that was open keeps the program running; it ends here.
        QCoreApplication::exit(workLost_ ? 1 : 0);
    }
}

void TMain::endSession() {
    if (sessionEnded_) return;
    endRequested_ = true;
    // The windows open over this one keep what they can and close (the exit question among
    // them, when it is open), before the databases are committed; from now on no box waits for
    // an answer.
    ui::ModalForm::endAll();
    if (closing_) return; // the close under way goes on without an answer
    close();
}

void TMain::saveSession() {
    if (sessionEnded_ || (startFailed && startFailed())) return;
    // A layout that cannot be written is told at the exit; the work is what matters here.
    QString layoutError;
    saveWork(layoutError);
}

// What is still being typed in the lower grids, the layout and both databases; the databases are
// committed whatever becomes of the layout (its error comes back in layoutError). False when a
// row or a commit was refused (and shown).
bool TMain::saveWork(QString& layoutError) {
    // A row the database refuses keeps the window open; what was posted is committed all the same.
    const bool posted = ui::postRecord(this);
    try {
        saveLayout();
    } catch (const sys::FileError& e) {
        layoutError = e.message();
    }
    if (!DM4) return posted;
    const QStringList unsaved = uncommittedWork();
    const struct {
        db::Database* database;
        db::Transaction* transaction;
        QString unsaved;
    } databases[] = {
        {&DM4->fdbService, &DM4->ftrService, unsaved[0]},
        {&DM4->fdbNorel, &DM4->ftrNorel, unsaved[1]},
    };
    QStringList lost;
    bool refused = false;
    for (const auto& d : databases) {
        if (!d.database->isConnected()) continue;
        try {
            d.transaction->commit();
        } catch (const db::Error& e) {
            if (db::isConnectionLost(e)) {
                lost << d.unsaved;
                continue;
            }
            if (!endRequested_) {
                ui::ShowError(e);
                return false;
            }
            // Asked to end, the program goes on to the other database: nobody is there to put
            // this one right (a commit cut short because the end could not wait for it).
            ui::ErrorBox(db::userText(e) + QStringLiteral("\nНе збережено %1.").arg(d.unsaved));
            refused = workLost_ = true;
        }
    }
    if (lost.isEmpty()) return posted && !refused;
    workLost_ = true;
    // A broken connection stays broken, also once the server is back: there is nothing left to
    // wait for, and the program may close.
    const QString told =
        QStringLiteral("З'єднання з сервером бази даних розірвано, тому не збережено %1. Після "
                       "нового запуску програми перевірте ці зміни.")
            .arg(lost.join(QStringLiteral("; ")));
    // The log keeps it also when the user reads it: the changes are to be checked after the box
    // is gone. Once the run is ending the box itself goes there.
    if (!ui::ModalForm::ending()) sys::appendToLog(logFile(), told);
    ui::ErrorBox(told);
    return true;
}

QStringList TMain::uncommittedWork() {
    return {QStringLiteral("зміни в збірниках цін, зроблені після останнього збереження"),
            QStringLiteral("зміни в кошторисах, зроблені після останньої завершеної дії")};
}

// The session's work is committed whatever becomes of the layout: a settings file that cannot be
// written costs the layout only, and the user is told so.
bool TMain::leave() {
    QString layoutError;
    if (!saveWork(layoutError)) return false;
    if (!layoutError.isEmpty())
        ui::ErrorBox(QStringLiteral("Зміни збережено в базах даних, але розташування вікон не "
                                    "збережено.\n") +
                     layoutError);
    return true;
}

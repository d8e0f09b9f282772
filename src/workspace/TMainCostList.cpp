// The estimate list: sorting, the filter, colour marks and row colours, navigation and search.

#include "TMain.h"

#include "TMainSortButtons.h"
#include "TSeekCost.h"

#include "data/module/TDM4.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>

namespace mainwindow {

const SortButton kSortButtons[7] = {
    {"sbSortID", "Сортування по порядку створення", "ID_Cost"},
    {"sbSortNumber", "Сортування по номеру", "Cost_Number"},
    {"sbSortDate", "Сортування по даті", "Cost_Date"},
    {"sbSortName", "Сортування по замовнику", "Cust_Name"},
    {"sbSortAddress", "Сортування за адресою земельної ділянки", "Address"},
    {"sbSortArea", "Сортування за площею", "Area"},
    {"sbSortSum", "Сортування за сумою кошториса", "Sum_Full"},
};

QStringList sortOrder(int code) {
    const QString column = QString::fromLatin1(kSortButtons[code].column);
    const QString key = QString::fromLatin1(kSortButtons[0].column);
    // Equal values come in the order of their keys, on the server as in memory.
    return column == key ? QStringList{key} : QStringList{column, key};
}

QString orderedSelect(const QString& select, int code) {
    const qsizetype at = select.indexOf(QLatin1String("Order By"));
    QStringList quoted;
    for (const QString& column : sortOrder(code))
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    return (at >= 0 ? select.left(at) : select + QLatin1Char(' ')) + QStringLiteral("Order By ") +
           quoted.join(QStringLiteral(", "));
}

} // namespace mainwindow

namespace {

// Colours as the settings and the database store them: $BBGGRR, blue in the high byte.
QColor bgr(unsigned value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

void TMain::SortCostList(bool keepCurrent) {
    if (!DM4) return;
    db::DataSet& cost = DM4->TbCost;
    // Sorting moves the rows below the list's current one: what is typed there is posted first.
    if (!ui::postRecord(this)) return;
    const QStringList order = mainwindow::sortOrder(sortCode());
    // A re-read (a refresh after a failed calculation) gives the rows in the order shown.
    cost.selectSQL = mainwindow::orderedSelect(cost.selectSQL, sortCode());
    // Alone on its files the program holds every row as stored: they are put in order where they
    // are. On a server the list is read again, so that what others saved meanwhile shows; so is
    // a list still reading its rows, which then come in the new order from the first.
    if (cost.isActive() && cost.allRead() && !cost.transaction().database().isRemote()) {
        cost.sortRows(order);
    } else {
        const int remembered = keepCurrent && cost.isActive() && !cost.isEmpty()
                                   ? cost.fieldByName(QStringLiteral("ID_Cost")).asInt()
                                   : 0;
        cost.close();
        cost.open();
        if (remembered > 0)
            cost.locate(QStringLiteral("ID_Cost"), remembered, db::LocateOptions{true, false});
    }
    for (db::DataSet* d : {&DM4->TbCostSrv, &DM4->TbCostLnk, &DM4->TbCostParam, &DM4->TbCostValue})
        if (!d->isActive()) d->open();
}

void TMain::showRememberedCost() {
    // A list of tens of thousands shows its first rows at once: the estimate further down is
    // made current when it has been read, rather than the window waiting for it.
    awaitedCostID_ = std::max(SelectedCostID, 0);
    findAwaitedCost();
    // Until then the user may already be at work on the estimate shown without moving in the
    // list: a click on the row that is current, a command of the toolbar or the menu, a key.
    // Whatever the user does ends the wait, so that no question asked about that estimate, nor
    // any command on it, ends up on another one.
    if (awaitedCostID_ > 0) qApp->installEventFilter(this);
}

void TMain::stopAwaitingCost() {
    awaitedCostID_ = 0;
    qApp->removeEventFilter(this);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        stopAwaitingCost();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMain::findAwaitedCost(int first) {
    if (awaitedCostID_ <= 0 || !DM4) return;
    // A window over the main one (a question, an editor) is about the estimate shown.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        stopAwaitingCost();
        return;
    }
    db::DataSet& cost = DM4->TbCost;
    if (!cost.isActive() || cost.state() != db::DataSetState::Browse) return;
    const int key = cost.fieldByName(QStringLiteral("ID_Cost")).index();
    for (int row = std::max(first, 0); row < cost.recordCount(); ++row) {
        if (cost.valueAt(row, key).toInt() != awaitedCostID_) continue;
        stopAwaitingCost();
        movingToAwaited_ = true;
        cost.setRecNo(row + 1);
        movingToAwaited_ = false;
        return;
    }
    if (cost.allRead()) stopAwaitingCost();
}

void TMain::applyFilter(int code) {
    db::DataSet& cost = DM4->TbCost;
    switch (code) {
    case 1:
        cost.setFilter(QStringLiteral("DateFinish = Null And DateLast <> Null"));
        cost.setFiltered(true);
        break;
    case 2:
        cost.setFilter(QStringLiteral("DateFinish <> Null"));
        cost.setFiltered(true);
        break;
    default:
        cost.setFiltered(false);
        break;
    }
}

void TMain::cbFilterSelect() {
    if (!DM4) return;
    try {
        applyFilter(cbFilter->currentIndex());
    } catch (const db::Error& e) {
        ui::ShowError(e);
    }
}

void TMain::markSelected(const QVariant& color) {
    db::DataSet& cost = DM4->TbCost;
    if (cost.isEmpty()) return;
    auto mark = [&] {
        cost.edit();
        cost.fieldByName(QStringLiteral("Color")).setValue(color);
        cost.post();
    };
    try {
        const std::vector<db::Bookmark> rows = DBGridCost->selectedBookmarks();
        // One command: the rows marked are committed together, not each as it is posted.
        asOneCommand(
            [&] {
                if (rows.empty()) mark();
                for (db::Bookmark b : rows) {
                    if (!cost.bookmarkValid(b)) continue;
                    cost.gotoBookmark(b);
                    const QVariant id = cost.fieldByName(QStringLiteral("ID_Cost")).value();
                    if (cost.locate(QStringLiteral("ID_Cost"), id, db::LocateOptions{true, false}))
                        mark();
                }
            },
            QStringLiteral("Кольорову позначку не змінено."));
    } catch (const std::exception& e) {
        cost.cancel();
        ui::ShowError(e);
    }
}

void TMain::N32Click() {
    if (!DM4) return;
    const QColor c = chooseColor ? chooseColor() : QColor();
    if (!c.isValid()) return;
    // Stored as the colour value: blue in the high byte.
    const int value = c.red() | (c.green() << 8) | (c.blue() << 16);
    markSelected(value);
}

void TMain::N33Click() {
    if (DM4) markSelected(QVariant());
}

void TMain::costCellColors(int row, int column, QStyle::State state, QColor& background,
                           QColor& text) const {
    if (!DM4) return;
    const db::DataSet& cost = DM4->TbCost;
    auto value = [&](const char* field) {
        const db::Field* f = cost.findField(QString::fromLatin1(field));
        return f ? cost.valueAt(row, f->index()) : QVariant();
    };
    const QVariant color = value("Color");
    const bool selected = state & QStyle::State_Selected;
    const bool focused = state & QStyle::State_HasFocus;
    if (!color.isNull() && color.toLongLong() > 0 && (column == 0 || column == 1))
        background = bgr(static_cast<unsigned>(color.toLongLong()));
    else if (selected || focused)
        background = bgr(0xFFCEA6);
    const QVariant finish = value("DateFinish");
    const QVariant last = value("DateLast");
    if (!finish.isNull()) {
        text = bgr(0x008000);
    } else if (!last.isNull()) {
        const QDate day = today();
        const QDate end = last.toDate();
        if (day >= end)
            text = bgr(0x0000FF);
        else if (end.addDays(-7) <= day)
            text = bgr(0x0080FF);
        else
            text = bgr(0xD07944);
    }
}

void TMain::tbFirstClick() {
    if (DM4) DM4->TbCost.first();
}
void TMain::tbPriorClick() {
    if (DM4) DM4->TbCost.prior();
}
void TMain::tbNextClick() {
    if (DM4) DM4->TbCost.next();
}
void TMain::tbLastClick() {
    if (DM4) DM4->TbCost.last();
}

void TMain::DBGridCostDblClick() {
    if (!DM4) return;
    if (!DM4->TbCost.isEmpty())
        tbEditParam->trigger();
    else
        N16->trigger();
}

void TMain::N19Click() {
    seekWindow()->exec();
}

void TMain::N20Click() {
    if (seek_) seek_->findNext();
}

/*
 * Edits the sub-section's value table in place in a grid bound to dm.DbSrvTable, with no separate
 * edit form. A new row is tracked by untouched_: settle drops it if nothing was written into it
 * and posts it otherwise, and every command that moves the cursor or reads rows settles first.
 * Closing goes through done and closePending, which keep a new row only if it has a positive A or
 * B price. Copy writes the selected rows as TAB-separated lines. Paste picks either a '|'/'/' item
 * format or a TAB-column format whose layout depends on the field count. The bulk commands run
 * through everyRow.
 */
#include "LstSrvTable.h"

#include "ui_TListSrvTable.h"

#include "common/QirFunctions.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

QPointer<TListSrvTable> ListSrvTable;

namespace {

const QString kA = QStringLiteral("A");
const QString kB = QStringLiteral("B");
const QString kDaysA = QStringLiteral("DaysA");
const QString kDaysB = QStringLiteral("DaysB");
const QString kCategory = QStringLiteral("ID_Category");

// The grid's columns; a copied row holds their values in this order.
const std::vector<ui::GridColumn>& gridColumns() {
    // There are thirteen columns. The 13-field paste layout is built from this same list, so a
    // copied row pastes back column for column.
    static const std::vector<ui::GridColumn> columns{
        {QStringLiteral("Number"), QStringLiteral("Номер"), 56},
        {QStringLiteral("ID_Unit"), QStringLiteral("Вимірник"), 72},
        {kCategory, QStringLiteral("Категорія"), 76},
        {QStringLiteral("Parameter1"), QStringLiteral("Параметр 1(від)"), 104},
        {QStringLiteral("Parameter2"), QStringLiteral("Параметр 1(до)"), 104},
        {QStringLiteral("Parameter3"), QStringLiteral("Параметр 2 (від)"), 110},
        {QStringLiteral("Parameter4"), QStringLiteral("Параметр 2 (до)"), 110},
        {QStringLiteral("Parameter5"), QStringLiteral("Параметр 3 (від)"), 110},
        {QStringLiteral("Parameter6"), QStringLiteral("Параметр 3 (до)"), 110},
        {kA, kA, 82},
        {kDaysA, QStringLiteral("Чол./діб"), 66},
        {kB, kB, 82},
        {kDaysB, QStringLiteral("Чол./діб"), 66},
    };
    return columns;
}

// Yields Parameter1 to Parameter6 in order, and the shift commands rotate values along this order.
QStringList parameterColumns() {
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("Parameter%1").arg(i);
    return names;
}

// The columns a pasted line of so many TAB-separated fields fills, in field order.
const std::map<int, QStringList>& pasteLayouts() {
    // Built once, on first use. The key is a pasted line's field count. For example, 3 fields go
    // to Parameter2, A and B, and 5 fields go to ID_Category, Parameter3, Parameter4, A and B.
    // Counts with no entry, such as 10 to 12 or more than 13, have no layout.
    static const std::map<int, QStringList> layouts = [] {
        const QString p1 = QStringLiteral("Parameter1"), p2 = QStringLiteral("Parameter2"),
                      p3 = QStringLiteral("Parameter3"), p4 = QStringLiteral("Parameter4"),
                      p5 = QStringLiteral("Parameter5"), p6 = QStringLiteral("Parameter6");
        QStringList copied;
        for (const ui::GridColumn& c : gridColumns())
            copied << c.fieldName;
        return std::map<int, QStringList>{
            {1, {kA}},
            {2, {kA, kB}},
            {3, {p2, kA, kB}},
            {4, {p3, p4, kA, kB}},
            {5, {kCategory, p3, p4, kA, kB}},
            {6, {kCategory, p2, p3, p4, kA, kB}},
            {7, {kCategory, p2, p3, p4, p5, kA, kB}},
            {8, {kCategory, p2, p3, p4, p5, p6, kA, kB}},
            {9, {kCategory, p1, p2, p3, p4, p5, p6, kA, kB}},
            {13, copied},
        };
    }();
    return layouts;
}

// A number taken part in the bulk commands: an empty value counts as 0.
double numberOf(const db::Field& f) {
    return f.isNull() ? 0.0 : f.asFloat();
}

// Writes the value, or leaves the field empty where it is 0.
void setOrEmpty(db::Field& f, double value) {
    // The comparison is exact: only a zero empties the field, and any other value, however small,
    // is written.
    if (value == 0.0)
        f.clear();
    else
        f.setValue(value);
}

// The lines of pasted text. Text copied here, or from programs that follow the same custom,
// ends its lines with CR LF; text from the programs of this system ends them with LF alone.
QStringList pastedLines(const QString& text) {
    // Once the CR LF pairs are turned into LF, a text that ends in a line break yields a final
    // empty string. Both paste formats pass over that string.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.split(QLatin1Char('\n'));
}

} // namespace

TListSrvTable::TListSrvTable(TDM4& dm, QWidget* parent) : ui::ModalForm(parent), dm(dm) {
    setObjectName(QStringLiteral("TListSrvTable"));
    setWindowTitle(QStringLiteral("Таблиця значень розділу"));
    HelpContext = 84;

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    // Builds one tool bar button. No text makes it icon-only, text with an icon puts the text
    // beside the icon, and text without an icon (the '<>' swap button) shows text only.
    const auto button = [this](const char* name, const QString& text, const QString& hint,
                               const char* icon, void (TListSrvTable::*run)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setText(text);
        b->setToolTip(hint);
        if (icon) b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                              : icon         ? Qt::ToolButtonTextBesideIcon
                                             : Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, run);
        ToolBar1->addWidget(b);
        return b;
    };
    const QString del = QStringLiteral("Видалити"), create = QStringLiteral("Створити"),
                  change = QStringLiteral("Змінити"), choose = QStringLiteral("Обрати"),
                  save = QStringLiteral("Сохранить");
    ToolButton1 = button("ToolButton1", del, del, "edit-delete", &TListSrvTable::ToolButton1Click);
    ToolButton3 =
        button("ToolButton3", create, create, "document-new", &TListSrvTable::ToolButton3Click);
    ToolButton26 =
        button("ToolButton26", change, change, "document-edit", &TListSrvTable::ToolButton26Click);
    ToolButton2 =
        button("ToolButton2", choose, choose, "dialog-ok-apply", &TListSrvTable::ToolButton2Click);
    ToolButton7 =
        button("ToolButton7", save, save, "document-save", &TListSrvTable::ToolButton7Click);
    ToolBar1->addSeparator();
    ToolButton5 = button("ToolButton5", QStringLiteral("<>"),
                         QStringLiteral("Поміняти місцями показники А та В"), nullptr,
                         &TListSrvTable::ToolButton5Click);
    ToolButton8 = button("ToolButton8", QStringLiteral("Зсув вліво"),
                         QStringLiteral("Сдвинуть параметры влево"), "go-previous",
                         &TListSrvTable::ToolButton8Click);
    ToolButton9 = button("ToolButton9", QStringLiteral("Зсув вправо"),
                         QStringLiteral("Сдвинуть параметры вправо"), "go-next",
                         &TListSrvTable::ToolButton9Click);
    ToolButton10 = button("ToolButton10", QStringLiteral("Очистити"),
                          QStringLiteral("Очистить нулеве значеня полей"), "edit-clear-all",
                          &TListSrvTable::ToolButton10Click);
    ToolBar1->addSeparator();
    // The navigator shows only the four movement buttons. Insert, delete and post are left to the
    // tool bar and the menu.
    DBNavigator = new ui::DbNavigator(ToolBar1);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                    ui::NavigateButton::Next, ui::NavigateButton::Last});
    DBNavigator->setDataSource(&dm.DbSrvTable);
    ToolBar1->addWidget(DBNavigator);

    // The grid's context menu; its short-cuts act while the grid has the focus.
    const auto item = [this](const char* name, const QString& text, QKeySequence key,
                             void (TListSrvTable::*run)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    MenuItem4 = item("MenuItem4", create, QKeySequence(Qt::CTRL | Qt::Key_N),
                     &TListSrvTable::ToolButton3Click);
    MenuItem5 = item("MenuItem5", change, QKeySequence(Qt::CTRL | Qt::Key_E),
                     &TListSrvTable::ToolButton26Click);
    MenuItem6 = item("MenuItem6", del, QKeySequence(Qt::CTRL | Qt::Key_D),
                     &TListSrvTable::ToolButton1Click);
    N3 = item("N3", choose, {}, &TListSrvTable::ToolButton2Click);
    N6 = item("N6", QStringLiteral("Копиювати"), {}, &TListSrvTable::N6Click);
    N2 = item("N2", QStringLiteral("Вставити"), {}, &TListSrvTable::N2Click);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({MenuItem4, MenuItem5, MenuItem6, N3});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({N6, N2});

    // Ctrl+Delete in the grid deletes the current row after the grid's own short question.
    aDeleteRow = new QAction(this);
    aDeleteRow->setObjectName(QStringLiteral("aDeleteRow"));
    aDeleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aDeleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(aDeleteRow, &QAction::triggered, this, [this] {
        // An empty table still lets a new row that is being typed be removed. A closed table, or
        // an empty one with no open row, does nothing.
        if (!hasRows() && table().state() != db::DataSetState::Insert) return;
        if (ui::ConfirmOkCancel(QStringLiteral("Видалити запис?")))
            guarded([this] { table().remove(); });
    });

    // Esc closes the dialog through QDialog::close, which ends in done and so in closePending. The
    // ShortcutOverride check in eventFilter keeps the grid's own Esc from reaching this action.
    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(aExit, &QAction::triggered, this, &QDialog::close);
    addAction(aExit);

    auto* body = new QWidget(this);
    Ui::TListSrvTable().setupUi(body);
    DBGrid1 = body->findChild<ui::DbGrid*>(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.DbSrvTable, gridColumns());
    DBGrid1->setReadOnly(false, true);
    // Whole rows are selected (Ctrl or Shift click adds more) while single cells are edited.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->setPopupMenu(PopupMenu1);
    // Adding the keyed actions to the grid is what makes their WidgetShortcut keys work.
    // Ctrl+Delete exists only here, not in the menu.
    DBGrid1->addActions({MenuItem4, MenuItem5, MenuItem6, aDeleteRow});
    // Mouse presses arrive at the viewports, not at the grid itself. So the grid is watched for
    // keys, and the cell area and the row header viewports are watched for clicks.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->verticalHeader()->viewport()->installEventFilter(this);
    connect(DBGrid1, &ui::DbGrid::doubleClickedAnywhere, this, &TListSrvTable::DBGrid1DblClick);

    // Whatever is written into a new row makes it the user's work.
    connect(&dm.DbSrvTable, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // A change signalled without a field does not count as the user's work.
        if (f && table().state() == db::DataSetState::Insert) untouched_ = false;
    });
    connect(&dm.DbSrvTable, &db::DataSource::stateChanged, this, [this](db::DataSetState s) {
        // A post, a cancel or a switch to Edit ends the tracking of the new row. Entering Insert
        // leaves the flag for ToolButton3Click to set.
        if (s != db::DataSetState::Insert) untouched_ = false;
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(body, 1);
    resize(1200, 520);
}

bool TListSrvTable::hasRows() const {
    return table().isActive() && !table().isEmpty();
}

bool TListSrvTable::editing() const {
    return table().state() == db::DataSetState::Edit || table().state() == db::DataSetState::Insert;
}

// ConversionError is caught first, so its own message is shown; any other standard exception goes
// to ShowError. Returns true only when the command ran to its end.
bool TListSrvTable::guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const sys::ConversionError& e) {
        ui::ShowMessage(e.message());
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    return false;
}

// The text typed into the cell editor is written before the state is judged, so a value still
// being typed is settled along with the row.
bool TListSrvTable::settle() {
    if (!ui::updateRecord(this)) return false;
    if (!editing()) return true;
    if (table().state() == db::DataSetState::Insert && untouched_)
        return guarded([this] { table().cancel(); });
    return guarded([this] { table().post(); });
}

void TListSrvTable::ToolButton3Click() {
    if (!table().isActive()) return;
    // An open row is posted, or dropped if untouched, before the new row is appended at the end.
    if (!settle()) return;
    if (!guarded([this] { table().append(); })) return;
    // Set after append, because settling the previous row changed the state and cleared the flag.
    untouched_ = true;
    DBGrid1->setFocus();
}

void TListSrvTable::ToolButton26Click() {
    if (!table().isActive()) return;
    // An empty table with no open row has nothing to change, so the command creates a row instead.
    if (table().isEmpty() && !editing()) {
        ToolButton3Click();
        return;
    }
    if (guarded([this] { table().edit(); })) DBGrid1->setFocus();
}

void TListSrvTable::ToolButton1Click() {
    if (!hasRows()) return;
    // The question names the row by its Number, read before the question is asked.
    const QString number = table().fieldByName(QStringLiteral("Number")).asString();
    if (!ui::ConfirmOkCancel(QStringLiteral("Бажаєте видалити запис - ") + number +
                             QStringLiteral(" ?")))
        return;
    guarded([this] { table().remove(); });
}

void TListSrvTable::ToolButton2Click() {
    if (!hasRows()) return;
    // Ok is set before closing so that formClosing keeps it. The old value is saved because
    // closePending may refuse and keep the window open.
    const QString before = Hint;
    Hint = QStringLiteral("Ok");
    close();
    if (isVisible()) // the pending row was refused; the window stays, nothing is chosen
        Hint = before;
}

// Unlike settle, this posts a new row even if nothing was written into it.
void TListSrvTable::ToolButton7Click() {
    if (!ui::updateRecord(this)) return;
    if (editing()) guarded([this] { table().post(); });
}

// In Select mode a double click chooses the row; in any other mode it starts editing it.
void TListSrvTable::DBGrid1DblClick() {
    if (Hint == QLatin1String("Select"))
        ToolButton2Click();
    else
        ToolButton26Click();
}

void TListSrvTable::showEvent(QShowEvent* event) {
    ui::ModalForm::showEvent(event);
    DBGrid1->setFocus();
    // A table that opens empty starts with a new row ready for typing.
    if (table().isActive() && table().isEmpty() && !editing()) ToolButton3Click();
}

bool TListSrvTable::closePending() {
    if (!table().isActive()) return true;
    if (!ui::updateRecord(this)) return false;
    if (table().state() == db::DataSetState::Insert) {
        // A new row is kept only with a price; without one it was never a row of the table.
        const bool priced =
            numberOf(table().fieldByName(kA)) > 0 || numberOf(table().fieldByName(kB)) > 0;
        // A failed post returns false, which keeps the window open with the row still pending.
        return guarded([this, priced] { priced ? table().post() : table().cancel(); });
    }
    // A row that was already stored keeps every correction made to it.
    if (table().state() == db::DataSetState::Edit) return guarded([this] { table().post(); });
    return true;
}

// Accept, reject, close and Esc all end the dialog through done. Returning before the base call is
// how closePending keeps the window open.
void TListSrvTable::done(int result) {
    if (!closePending()) return;
    ui::ModalForm::done(result);
}

void TListSrvTable::formClosing() {
    // Only the choose command sets Ok, so any other way of closing leaves Cancel in Hint.
    if (Hint != QLatin1String("Ok")) Hint = QStringLiteral("Cancel");
}

bool TListSrvTable::eventFilter(QObject* watched, QEvent* event) {
    // A new row left untouched is dropped when the user moves away from it, as the grid does.
    const bool pending = table().state() == db::DataSetState::Insert && untouched_;
    if (watched == DBGrid1 && event->type() == QEvent::ShortcutOverride) {
        // Esc in the grid first undoes the row being edited; only then does it close the window.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override stops the window's Esc short-cut and lets the key reach the grid
        // as an ordinary key press.
        if (key->key() == Qt::Key_Escape && editing()) {
            event->accept();
            return true;
        }
    }
    // Only vertical moves drop the untouched row; Left, Right and typed keys stay in it. The
    // moving key is swallowed once the row is cancelled.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && pending) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            guarded([this] { table().cancel(); });
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && pending) {
        // A click on another row's cells or on its selector in the row header.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // -2 marks presses on objects other than the two viewports. A click on empty space below
        // the rows gives -1, which also differs from the new row and so drops it. The press is not
        // consumed here.
        int row = -2;
        if (watched == DBGrid1->viewport())
            row = DBGrid1->indexAt(at).row();
        else if (watched == DBGrid1->verticalHeader()->viewport())
            row = DBGrid1->verticalHeader()->logicalIndexAt(at.y());
        if (row != -2 && row != DBGrid1->dataModel()->insertingRow())
            guarded([this] { table().cancel(); });
    }
    return ui::ModalForm::eventFilter(watched, event);
}

// ---- clipboard --------------------------------------------------------------------------------

void TListSrvTable::N6Click() {
    if (!table().isActive()) return;
    // The selection as the grid shows it, taken before the pending row is settled.
    std::vector<int> rows;
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Sorting makes the lines follow the table's order, not the order in which the rows were
    // selected.
    std::sort(rows.begin(), rows.end());
    const int inserted = DBGrid1->dataModel()->insertingRow();
    const int before = table().recordCount();
    if (!settle()) return;
    if (inserted >= 0 && table().recordCount() == before) {
        // The new row was dropped: it is not copied, and the rows below it move up.
        std::vector<int> kept;
        // For example, with rows 2, 5 and 7 selected and row 5 being inserted, rows 2 and 6 are
        // copied.
        for (int r : rows)
            if (r != inserted) kept.push_back(r > inserted ? r - 1 : r);
        rows = std::move(kept);
    }
    QString text;
    const bool ok = guarded([&] {
        for (int r : rows) {
            if (r < 0 || r >= table().recordCount()) continue;
            // setRecNo counts from 1 and the grid counts from 0. Rows that fall out of range after
            // settling are skipped.
            table().setRecNo(r + 1);
            // Lines are joined with CR LF, and every field, the last one included, is followed by
            // a TAB. pasteColumns drops the closing TAB and reads the line back with the 13-field
            // layout.
            if (!text.isEmpty()) text += QLatin1String("\r\n");
            for (const ui::GridColumn& c : gridColumns())
                text += table().fieldByName(c.fieldName).asString() + QLatin1Char('\t');
        }
    });
    // The clipboard is written only when every row was read; after an error it is left as it was.
    if (ok) QGuiApplication::clipboard()->setText(text);
}

void TListSrvTable::N2Click() {
    if (!table().isActive()) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    // A '|' anywhere picks the slash format, even if the text also has TABs. Text with double
    // spaces but no TAB goes to pasteColumns, where each line is one field and so fills A alone.
    const bool slashes = text.contains(QLatin1Char('|'));
    if (!slashes && !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1String("  ")))
        return;
    // Settling comes before any append, so an open row is posted or dropped before the pasted rows
    // follow it.
    if (!settle()) return;
    if (slashes)
        pasteSlashes(pastedLines(text));
    else
        pasteColumns(pastedLines(text));
}

void TListSrvTable::pasteSlashes(const QStringList& lines) {
    // Items "man-days/price" of prices B; the first text that is not a number ends the paste,
    // leaving the row it was filling open with what was read so far.
    guarded([&] {
        for (const QString& line : lines)
            for (const QString& item : line.split(QLatin1Char('|'))) {
                // The part after the first '/' goes to B and the part before it to DaysB. For
                // example, '3/120|2/80' appends B 120 with DaysB 3, then B 80 with DaysB 2. Items
                // without a '/' are skipped.
                const qsizetype slash = item.indexOf(QLatin1Char('/'));
                if (slash < 0) continue;
                table().append();
                table().fieldByName(kB).setValue(sys::textToFloat(item.mid(slash + 1)));
                table().fieldByName(kDaysB).setValue(sys::textToFloat(item.left(slash)));
                // Each item is posted at once, so the rows already pasted stay stored if a later
                // item fails.
                table().post();
            }
    });
}

void TListSrvTable::pasteColumns(const QStringList& lines) {
    // These fields take whole numbers through TxtToInt, and anything it throws ends the paste
    // through guarded. All other fields are read as floats.
    const QStringList integers{QStringLiteral("Number"), QStringLiteral("ID_Unit"), kCategory};
    guarded([&] {
        for (const QString& line : lines) {
            if (line.isEmpty()) continue;
            QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.last().isEmpty()) // a closing TAB ends the last field, it adds none
                fields.removeLast();
            // For example, '5\t12\t30\t' loses its closing TAB and leaves 3 fields, which fill
            // Parameter2 with 5, A with 12 and B with 30. A line whose count has no layout is
            // skipped without appending.
            const auto layout = pasteLayouts().find(static_cast<int>(fields.size()));
            if (layout == pasteLayouts().end()) continue;
            const int n = layout->first;
            table().append();
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QString field = fields[i].left(255);
                db::Field& f = table().fieldByName(layout->second[i]);
                // Only in the 9-field layout does an empty field leave its column empty; in the
                // other layouts it goes through the conversions below.
                if (n == 9 && field.isEmpty()) continue;
                if (integers.contains(f.fieldName())) {
                    f.setValue(common::TxtToInt(field));
                } else {
                    double value = 0;
                    try {
                        value = common::TxtToFloat(field, 0);
                    } catch (const sys::ConversionError&) {
                        value = 0; // a text that only looks like a number reads as 0, as any other
                    }
                    f.setValue(value);
                }
            }
            // A price read as 0 is cleared, so the pasted row stores that price as empty rather
            // than 0.
            for (const QString& price : {kA, kB}) {
                db::Field& f = table().fieldByName(price);
                if (!f.isNull() && f.asFloat() == 0) f.clear();
            }
            // Each line is posted before the next is read, so a later failure leaves the earlier
            // lines stored and the failing row open.
            table().post();
        }
    });
}

// ---- bulk commands ----------------------------------------------------------------------------

void TListSrvTable::everyRow(const QString& question, bool yesNo,
                             const std::function<void(db::DataSet&)>& change,
                             const std::function<void()>& prepare) {
    if (!hasRows()) return;
    // yesNo picks a Yes/No question instead of OK/Cancel.
    if (!(yesNo ? ui::ConfirmYesNo(question) : ui::ConfirmOkCancel(question))) return;
    if (!settle()) return;
    db::DataSet& ds = table();
    // prepare runs inside guarded, so an error there is shown and stops the command before any row
    // changes.
    guarded([&] {
        if (prepare) prepare();
        ds.disableControls();
        // The guard re-enables the controls on every exit from this block, including an exception
        // from change or post.
        struct Enable {
            db::DataSet& ds;
            ~Enable() { ds.enableControls(); }
        } enable{ds};
        ds.first();
        // Each row is edited and posted on its own. If one fails, the rows before it keep their
        // change and the rest are not visited.
        while (!ds.eof()) {
            ds.edit();
            change(ds);
            ds.post();
            ds.next();
        }
    });
}

// For example, A 100 with DaysA 2 and B empty become A empty, DaysA empty, B 100 and DaysB 2.
void TListSrvTable::ToolButton5Click() {
    everyRow(QStringLiteral("Поміняти місцями показники А та В ?"), true, [](db::DataSet& ds) {
        db::Field &a = ds.fieldByName(kA), &b = ds.fieldByName(kB);
        db::Field &daysA = ds.fieldByName(kDaysA), &daysB = ds.fieldByName(kDaysB);
        const double oldA = numberOf(a), oldB = numberOf(b);
        const double oldDaysA = numberOf(daysA), oldDaysB = numberOf(daysB);
        setOrEmpty(a, oldB);
        setOrEmpty(b, oldA);
        setOrEmpty(daysA, oldDaysB);
        setOrEmpty(daysB, oldDaysA);
    });
}

// Rotates the six parameters left: Parameter1 takes Parameter2's value and Parameter6 takes
// Parameter1's. For example, 1,2,3,0,0,0 become 2,3,empty,empty,empty,1.
void TListSrvTable::ToolButton8Click() {
    everyRow(QStringLiteral("Зсунути параметри вліво ?"), true, [](db::DataSet& ds) {
        const QStringList names = parameterColumns();
        std::array<double, 6> old{};
        for (int i = 0; i < 6; ++i)
            old[i] = numberOf(ds.fieldByName(names[i]));
        for (int i = 0; i < 6; ++i)
            setOrEmpty(ds.fieldByName(names[i]), old[(i + 1) % 6]);
    });
}

// Rotates the six parameters right: each takes the value of the column before it, and Parameter1
// takes Parameter6's. For example, 1,2,3,0,0,0 become empty,1,2,3,empty,empty.
void TListSrvTable::ToolButton9Click() {
    everyRow(QStringLiteral("Зсунути параметри вправо ?"), true, [](db::DataSet& ds) {
        const QStringList names = parameterColumns();
        std::array<double, 6> old{};
        for (int i = 0; i < 6; ++i)
            old[i] = numberOf(ds.fieldByName(names[i]));
        for (int i = 0; i < 6; ++i)
            setOrEmpty(ds.fieldByName(names[i]), old[(i + 5) % 6]);
    });
}

void TListSrvTable::ToolButton10Click() {
    // The columns that the section's parameters fill; the parameter list is left on its last row.
    QSet<QString> used;
    // Runs as prepare, after the question and the settle. It maps each parameter's ID_TypeValue to
    // the value table column that parameter fills.
    const auto markUsed = [&] {
        db::DataSet& params = dm.TbSrvParam;
        if (!params.isActive()) return;
        params.first();
        while (!params.eof()) {
            used.insert(vocab::serviceTblColumn(
                params.fieldByName(QStringLiteral("ID_TypeValue")).asInt()));
            params.next();
        }
    };
    everyRow(
        QStringLiteral("Очистить нулеве значеня полей ?"), false,
        [&](db::DataSet& ds) {
            // ID_Category is cleared only when no parameter fills it and it holds 0 or nothing. A
            // parameter column that no parameter fills is cleared whatever it holds.
            db::Field& category = ds.fieldByName(kCategory);
            if (!used.contains(kCategory) && numberOf(category) == 0) category.clear();
            for (const QString& name : parameterColumns())
                if (!used.contains(name)) ds.fieldByName(name).clear();
        },
        markUsed);
}

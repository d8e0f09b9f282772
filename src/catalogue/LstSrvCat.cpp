/*
 * Lists a sub-section's categories in a read-only grid, with the current category's full name in a
 * read-only memo below. Copy writes the selected rows as text to the clipboard. Paste reads
 * categories back from clipboard text and refuses the whole paste when any name holds characters
 * the database cannot store; otherwise it appends and posts rows one by one. Both commands sit on
 * the grid's context menu and work as grid shortcuts.
 */
#include "LstSrvCat.h"

#include "CategoryText.h"
#include "EdSrvCat.h"

#include "ui_TListSrvCat.h"

#include "platform/sys/CodePage.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSplitter>

QPointer<TListSrvCat> ListSrvCat;

namespace {
const QString kNumber = QStringLiteral("Number");
const QString kName = QStringLiteral("Name");
} // namespace

TListSrvCat::TListSrvCat(TDM4& dm, QWidget* parent) : TCatalogueList(dm, "TListSrvCat", parent) {
    setWindowTitle(QStringLiteral("Список категорій розділу"));
    auto* body = new QWidget(this);
    Ui::TListSrvCat form;
    form.setupUi(body);
    setBody(body,
            {{kNumber, QStringLiteral("Номер"), 70}, {kName, QStringLiteral("Найменування"), 520}});
    DBGrid1->setReadOnly(true, true);
    DBMemo1 = form.DBMemo1;
    DBMemo1->setDataSource(&dm.DbSrvCat, kName);
    DBMemo1->setReadOnly(true);
    // The grid gets three shares of the splitter's space to the memo's one.
    form.Splitter1->setStretchFactor(0, 3);
    form.Splitter1->setStretchFactor(1, 1);

    const auto command = [this](const char* name, const QString& text, const char* icon,
                                QKeySequence key, void (TListSrvCat::*run)()) {
        auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // WidgetShortcut keeps Ctrl+C and Ctrl+V to the grid, so they act only while the grid has
        // focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, run);
        DBGrid1->addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    PopupMenu1->addSeparator();
    N2 = command("N2", QStringLiteral("Копіювати"), "edit-copy", QKeySequence(Qt::CTRL | Qt::Key_C),
                 &TListSrvCat::N2Click);
    N4 = command("N4", QStringLiteral("Вставити"), "edit-paste", QKeySequence(Qt::CTRL | Qt::Key_V),
                 &TListSrvCat::N4Click);
    resize(760, 520);
}

ui::ModalForm& TListSrvCat::editWindow() {
    return ui::formInstance(NewSrvCat, dm, this);
}

void TListSrvCat::N2Click() {
    db::DataSet& ds = dm.TbSrvCat;
    std::vector<catalogue::CategoryRow> rows;
    try {
        // Moving to each bookmark leaves the last selected row current. A failure shows the error
        // and puts nothing on the clipboard.
        for (db::Bookmark b : DBGrid1->selectedBookmarks()) {
            ds.gotoBookmark(b);
            rows.push_back({ds.fieldByName(kNumber).value(), ds.fieldByName(kName).asString()});
        }
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    QGuiApplication::clipboard()->setText(catalogue::categoryText(rows));
}

void TListSrvCat::N4Click() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) pasteText(text);
}

int TListSrvCat::pasteText(const QString& text) {
    const std::vector<catalogue::CategoryRow> categories = catalogue::categoriesOf(text);
    // A name would lose such characters on the way into the database: nothing is added.
    QString names;
    for (const catalogue::CategoryRow& row : categories)
        names += row.name;
    // All names are checked together before anything is appended, so a bad character in any one
    // name leaves the table unchanged.
    const QString lacking = sys::unstorableCharacters(names);
    if (!lacking.isEmpty()) {
        ui::ErrorBox(QStringLiteral("Назви категорій містять символи, яких не можна зберегти: %1. "
                                    "Замініть або вилучіть їх; категорії не вставлено.")
                         .arg(lacking));
        return 0;
    }
    db::DataSet& ds = dm.TbSrvCat;
    int added = 0;
    for (const catalogue::CategoryRow& row : categories) {
        try {
            ds.append();
            // A row read with no number leaves the number field as append set it.
            if (!row.number.isNull()) ds.fieldByName(kNumber).setValue(row.number);
            ds.fieldByName(kName).setAsString(row.name);
            ds.post();
            ++added;
        } catch (const std::exception& e) {
            // The rows already posted stay; the one refused goes.
            if (ds.state() == db::DataSetState::Insert) ds.cancel();
            ui::ShowError(e);
            break;
        }
    }
    return added;
}

/*
 * Lists the parameter kinds of dm.TbTypeParameter. On top of the common catalogue list it adds two
 * sort orders, a search window, a usage count and lookup by typed keys. Sorting reopens the
 * dataset with another statement and then finds the kind that was current. Searching goes through
 * the shared SeekParameter window, and whether that window's last search left a result decides
 * whether "Продовжити" is enabled. The usage button and the delete check both count references in
 * ServiceParam and ServiceNote through usage(). The event filter catches printable keys typed in
 * the grid and turns them into a lookup by code or by name.
 */
#include "LstTypeParameter.h"

#include "EdTypeParameter.h"
#include "NewForAll.h"
#include "SeekParameter.h"

#include "ui_TListTypeParameter.h"

#include "common/QirFunctions.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

QPointer<TListTypeParameter> ListTypeParameter;

namespace {

// The key column: it is the grid's first column, the value sortBy and the lookups locate by, and
// the value usage() counts.
const QString kKey = QStringLiteral("ID_TypeParameter");
const QString kOk = QStringLiteral("Ok");

// Qt::WidgetShortcut makes the key work only while a widget the action was added to has the focus.
QAction* menuAction(QWidget* owner, const char* name, const QString& text, const char* icon,
                    const QKeySequence& key) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(text);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

} // namespace

TListTypeParameter::TListTypeParameter(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListTypeParameter", parent) {
    setWindowTitle(QStringLiteral("Види параметрів"));
    auto* body = new QWidget(this);
    Ui::TListTypeParameter form;
    form.setupUi(body);
    sbSortScore = form.sbSortScore;
    sbSortID = form.sbSortID;
    setBody(body, {{kKey, QStringLiteral("Код"), 60},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 480}});
    connect(sbSortScore, &QToolButton::clicked, this, &TListTypeParameter::sbSortScoreClick);
    connect(sbSortID, &QToolButton::clicked, this, &TListTypeParameter::sbSortIDClick);

    tbSeek = addToolButton("tbSeek", QStringLiteral("Знайти ..."), "edit-find",
                           [this] { tbSeekClick(); });
    tbSQL = addToolButton("tbSQL", QStringLiteral("Використання"), "view-statistics",
                          [this] { tbSQLClick(); });
    tbSQL->setToolTip(QStringLiteral("Скільки параметрів і приміток розділів мають цей вид"));

    // The search commands of the grid's menu sit before its "Обрати".
    nSeek = menuAction(this, "nSeek", QStringLiteral("Знайти ..."), "edit-find",
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    nSeekNext = menuAction(this, "nSeekNext", QStringLiteral("Продовжити"), "go-down-search",
                           QKeySequence(Qt::Key_F3));
    connect(nSeek, &QAction::triggered, this, &TListTypeParameter::tbSeekClick);
    connect(nSeekNext, &QAction::triggered, this, &TListTypeParameter::nSeekNextClick);
    PopupMenu1->insertActions(nSelect, {nSeek, nSeekNext});
    // The actions are added to the grid as well, so Ctrl+F and F3 work while the grid has the
    // focus and not only from the menu.
    DBGrid1->addActions({nSeek, nSeekNext});
    // The search window can be used or closed without this list taking part, so F3's enabled state
    // is worked out again each time the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TListTypeParameter::updateSeekNext);

    aSelect = new QAction(this);
    aSelect->setObjectName(QStringLiteral("aSelect"));
    // Both Return keys choose the row; gridKeyPress lets these keys through so that they reach
    // this window action.
    aSelect->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(aSelect, &QAction::triggered, this, &TCatalogueList::Choose);
    addWindowAction(aSelect);

    // The filter sees the grid's key presses before the grid does, so a printable character opens
    // the lookup box instead.
    DBGrid1->installEventFilter(this);
    resize(640, 520);
}

ui::ModalForm& TListTypeParameter::editWindow() {
    return ui::formInstance(NewTypeParameter, dm, this);
}

// The current key is read before the close, because closing loses the row. The dataset is reopened
// with the new statement and the same kind is found again. A closed or empty dataset has no key to
// keep, so no row is looked for. Any database error is shown and ends the step.
void TListTypeParameter::sortBy(const QString& select) {
    db::DataSet& ds = dm.TbTypeParameter;
    try {
        const QVariant current =
            ds.isActive() && !ds.isEmpty() ? ds.fieldByName(kKey).value() : QVariant();
        ds.close();
        ds.selectSQL = select;
        ds.open();
        if (!current.isNull()) ds.locate(kKey, current);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TListTypeParameter::sbSortIDClick() {
    // The button is put down here as well, so a call from code also shows which order is in use.
    sbSortID->setChecked(true);
    sortBy(
        QStringLiteral("SELECT \"ID_TypeParameter\", \"Name\", \"ID_TypeValue\", \"ID_TypeUnit\" "
                       "FROM \"TypeParameter\" ORDER BY \"ID_TypeParameter\""));
}

void TListTypeParameter::sbSortScoreClick() {
    sbSortScore->setChecked(true);
    sortBy(
        QStringLiteral("SELECT \"ID_TypeParameter\", \"Name\", \"ID_TypeValue\", \"ID_TypeUnit\" "
                       "FROM \"TypeParameter\" ORDER BY \"Name\""));
}

// Once the search window closes, F3 is enabled only if that search left an open query.
void TListTypeParameter::tbSeekClick() {
    ui::formInstance(SeekParameter, dm, this).ShowModal();
    updateSeekNext();
}

void TListTypeParameter::updateSeekNext() {
    nSeekNext->setEnabled(SeekParameter && SeekParameter->hasResult());
}

void TListTypeParameter::nSeekNextClick() {
    if (!SeekParameter) return;
    // The window's own button is set from its result before stepping, the same state the window
    // sets when it is activated.
    SeekParameter->FindNext->setEnabled(SeekParameter->hasResult());
    SeekParameter->FindNextClick();
}

// Both counts use the same :Kind parameter. Because the four columns are joined with OR, a note
// that names the kind in ID_TypeParameter and again in ID_TypeParameter3 adds 1 to the count, not
// 2.
TListTypeParameter::Usage TListTypeParameter::usage(const QVariant& kind) const {
    const QVariantMap params{{QStringLiteral("Kind"), kind}};
    Usage u;
    u.parameters = db::selectValue(dm.ftrService,
                                   QStringLiteral("SELECT COUNT(*) FROM \"ServiceParam\" "
                                                  "WHERE \"ID_TypeParameter\" = :Kind"),
                                   params)
                       .toInt();
    u.notes = db::selectValue(dm.ftrService,
                              QStringLiteral("SELECT COUNT(*) FROM \"ServiceNote\" "
                                             "WHERE \"ID_TypeParameter\" = :Kind "
                                             "OR \"ID_TypeParameter2\" = :Kind "
                                             "OR \"ID_TypeParameter3\" = :Kind "
                                             "OR \"ID_TypeParameter4\" = :Kind"),
                              params)
                  .toInt();
    return u;
}

QString TListTypeParameter::usageText(const QString& name, const Usage& usage) {
    return name + QStringLiteral(" знайдено: параметрів ") + QString::number(usage.parameters) +
           QStringLiteral(", приміток ") + QString::number(usage.notes);
}

void TListTypeParameter::tbSQLClick() {
    // An empty list has no current kind to count.
    if (!hasRows()) return;
    try {
        const Usage u = usage(dataSet().fieldByName(kKey).value());
        // A kind that nothing uses gets no message at all; the message appears only when one of
        // the counts is above zero.
        if (u.any())
            ui::ShowMessage(usageText(dataSet().fieldByName(QStringLiteral("Name")).asString(), u));
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

bool TListTypeParameter::mayDelete() {
    // The check returns an empty string when nothing uses the kind. Otherwise it returns the usage
    // text followed by the reason the delete is refused.
    return unlessInUse([this] {
        const Usage u = usage(dataSet().fieldByName(kKey).value());
        if (!u.any()) return QString();
        return usageText(dataSet().fieldByName(QStringLiteral("Name")).asString(), u) +
               QStringLiteral("\n\nВид параметру використовується в розділах збірників цін, "
                              "тому видалити його не можна.");
    });
}

void TListTypeParameter::gridKeyPress(QChar key) {
    if (key == QLatin1Char('\x1b') || key == QLatin1Char('\r') || key == QLatin1Char('\n'))
        return; // Esc and Enter belong to the window's actions
    // The typed character is put into the box, where the caret stays after it, so the user goes on
    // typing the rest of the code or name.
    TNewForAll& box = ui::formInstance(NewForAll, this);
    // The first character alone decides between code and name, whatever is typed after it.
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    box.setWindowTitle(digit ? QStringLiteral("Знайти код запису")
                             : QStringLiteral("Знайти за назвою"));
    box.Edit->setText(QString(key));
    box.ShowModal();
    // Only a box closed with Enter leads to a lookup; Esc or closing the window does nothing.
    if (box.Hint != kOk) return;
    const QString text = box.Edit->text();
    try {
        if (digit) {
            if (!dm.TbTypeParameter.locate(kKey, common::TxtToInt(text),
                                           db::LocateOptions{false, true})) {
                QApplication::beep();
                // A code that is not found beeps and is named in the message; the list stays on
                // its row.
                ui::ShowMessage(QStringLiteral("Код запису ") + text +
                                QStringLiteral(" не знайдено !"));
            }
            return;
        }
        // A name is looked up through the search window without showing it. The window's query
        // therefore keeps the hits, and F3 can go on to the next one.
        TSeekParameter& seek = ui::formInstance(SeekParameter, dm, this);
        seek.edSeek->setText(text);
        seek.sbSeekClick();
        updateSeekNext();
        // A closed query means the statement failed, and runSearch has already shown that error.
        // An empty query means no name matched. In both cases the user hears a beep and gets the
        // message.
        if (!seek.QbSelect->isActive() || seek.QbSelect->isEmpty()) {
            QApplication::beep();
            ui::ShowMessage(QStringLiteral("Назва запису ") + text +
                            QStringLiteral(" не знайдено !"));
        }
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

bool TListTypeParameter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Shift is not among the excluded modifiers, so capital letters and shifted symbols still
        // start a lookup.
        const bool plain =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Arrows, Tab and similar keys carry no printable text, so they fall through to the grid.
        if (plain && text.size() == 1 && text[0].isPrint()) {
            gridKeyPress(text[0]);
            // Returning true keeps the grid from also acting on the key.
            return true;
        }
    }
    return TCatalogueList::eventFilter(watched, event);
}

/*
 * Widgets that show and write one field of a dataset through a DataSource. FieldLink follows the
 * source's scroll, layout, field and state signals and calls the widget's refresh callback.
 * TextLink adds typing state for text editors: the first keystroke puts the dataset into edit, and
 * a commit writes the text. The lookup widgets take their choices from LookupRows over a second
 * source. updateRecord and postRecord commit the editors under a window, bindDataControls wires
 * widgets by their dataField property, and DbNavigator runs dataset commands from a row of tool
 * buttons.
 */
#include "DbControls.h"

#include "DbGrid.h"
#include "MessageBox.h"

#include "platform/db/Error.h"
#include "platform/sys/ConversionError.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

// Runs a dataset command; a refusal of the dataset or of a value is shown, not thrown into the
// event loop.
bool guarded(const std::function<void()>& command) {
    // Exceptions of other types pass on to the caller.
    try {
        command();
        return true;
    } catch (const db::Error& e) {
        ShowError(e);
    } catch (const sys::ConversionError& e) {
        ShowMessage(e.message());
    }
    // Reached only after a refusal has been shown, so callers can stop whatever should follow the
    // command.
    return false;
}

bool isEditing(const db::DataSet* ds) {
    // A null dataset counts as not editing, as do Browse, Inactive and any other state.
    return ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
}

} // namespace

// ---- field link -------------------------------------------------------------------------------

FieldLink::FieldLink(QObject* owner, std::function<void()> changed)
    : QObject(owner), changed_(std::move(changed)) {}

void FieldLink::bind(db::DataSource* source, const QString& fieldName) {
    // The old source's connections go first, so after a rebind only the new source calls the
    // widget.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    fieldName_ = fieldName;
    if (source_) {
        connect(source_, &db::DataSource::scrolled, this, [this] { changed_(); });
        connect(source_, &db::DataSource::layoutChanged, this, [this] { changed_(); });
        connect(source_, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
            // A null field pointer is taken as "some field changed". Otherwise the pointer is
            // compared with the field found by name right now.
            if (!f || f == field()) changed_();
        });
        // Entering the edit state changes no value (an insert reports its new row itself); the
        // end of an edit may have brought the stored values back.
        connect(source_, &db::DataSource::stateChanged, this, [this](db::DataSetState s) {
            if (s == db::DataSetState::Browse || s == db::DataSetState::Inactive) changed_();
        });
    }
    // The widget is refreshed at once, so it shows the new field without waiting for a signal.
    changed_();
}

db::DataSet* FieldLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

db::Field* FieldLink::field() const {
    db::DataSet* ds = dataSet();
    // An inactive dataset gives no field, so the widgets show empty values and refuse to write.
    return ds && ds->isActive() ? ds->findField(fieldName_) : nullptr;
}

bool FieldLink::editing() const {
    return isEditing(dataSet());
}

bool FieldLink::canModify() const {
    const db::Field* f = field();
    // A missing field cannot be modified.
    return f && !f->readOnly && !f->isCalculated();
}

bool FieldLink::modify(const std::function<void(db::Field&)>& write) {
    db::Field* f = field();
    if (!f) return false;
    db::DataSet& ds = f->dataSet();
    // ds.edit() and the write both run inside guarded, so a refused edit or value is shown and
    // reported as false. With an empty write, as typed passes, only the edit state begins.
    return guarded([&] {
        ds.edit();
        write(*f);
    });
}

// ---- typing -----------------------------------------------------------------------------------

TextLink::TextLink(QObject* owner, Hooks hooks)
    : FieldLink(owner, [this] { refresh(); }), hooks_(std::move(hooks)) {}

void TextLink::refresh() {
    // What is typed stays while the row is being edited; anything else shows the field anew.
    if (modified_ && editing()) return;
    // The shown text becomes the field's value again, so no earlier refusal applies to it.
    modified_ = false;
    refused_.reset();
    const db::Field* f = field();
    const QString text = f ? hooks_.shown(*f) : QString();
    // showing_ marks the change as the link's own: typed returns early while it is set, because
    // text-changed signals fire for setText too.
    showing_ = true;
    if (hooks_.text() != text) // keeps the cursor where it is when nothing changed
        hooks_.show(text);
    // The widget is read-only when its own flag says so or when the field cannot take a value.
    hooks_.setReadOnly(ownReadOnly || !canModify());
    showing_ = false;
}

// Only the first keystroke of a change acts. It starts the dataset's edit; if the dataset refuses,
// reset shows the field's value again and the keystroke is lost.
void TextLink::typed() {
    if (showing_ || modified_) return;
    modified_ = true;
    if (!modify([](db::Field&) {})) reset();
}

bool TextLink::commit() {
    if (!modified_) return true;
    // The message of a refusal takes the focus away, which would commit once more.
    if (committing_) return false;
    const QString shown = hooks_.text();
    // written turns the shown text into its stored form; the memo turns its line feeds back into
    // CR LF.
    const QString text = hooks_.written(shown);
    committing_ = true;
    // committing_ stays set while modify runs, so reset and a second commit set off by a shown
    // message do nothing.
    const bool ok = modify([&](db::Field& f) { f.setAsString(text); });
    committing_ = false;
    if (!ok) {
        // The field keeps its value; the text stays for the user to correct.
        refused_ = shown;
        return false;
    }
    modified_ = false;
    refresh(); // the stored value as the field writes it
    return true;
}

// Leaving the widget with the refused text unchanged does not show the same refusal again. For
// example, if "abc" was refused and focus leaves while it still reads "abc", nothing is written;
// after a change to "abd", commit tries once more.
void TextLink::commitOnLeave() {
    if (modified_ && refused_ && hooks_.text() == *refused_) return;
    commit();
}

void TextLink::reset() {
    // A reset arriving while commit is inside modify would drop modified_ and the text being
    // written, so it is ignored until the commit ends.
    if (committing_) return;
    modified_ = false;
    refresh();
}

bool updateRecord(QWidget* root) {
    bool ok = true;
    if (root) {
        for (TextLink* link : root->findChildren<TextLink*>())
            ok = link->commit() && ok;
        // Grids write their open cell editors too.
        for (DbGrid* grid : root->findChildren<DbGrid*>())
            ok = grid->commitEditor() && ok;
    }
    return ok;
}

// Everything is committed first. Then each dataset reached through a grid and still editing is
// posted; the first refused post stops the rest.
bool postRecord(QWidget* root) {
    if (!updateRecord(root)) return false;
    // Without a root there is nothing to post, which counts as success.
    if (!root) return true;
    for (DbGrid* grid : root->findChildren<DbGrid*>()) {
        db::DataSet* ds = grid->dataSet();
        if (isEditing(ds) && !guarded([ds] { ds->post(); })) return false;
    }
    return true;
}

// ---- edit -------------------------------------------------------------------------------------

DbEdit::DbEdit(QWidget* parent) : DbTextEditor(parent) {
    // The hooks are, in order: read the text, show a text, format the field for showing, convert
    // typed text for writing, and set read-only. Here the formatting hook also sets the length
    // limit each time the field is shown.
    link_ = new TextLink(
        this, {
                  [this] { return text(); },
                  [this](const QString& t) { setText(t); },
                  [this](const db::Field& f) {
                      // A text column holds no more than its size; the server would refuse the
                      // whole row at save.
                      setMaxLength(f.dataType() == db::FieldType::Text && f.size() > 0 ? f.size()
                                                                                       : 32767);
                      // With focus the field's edit text is shown, otherwise its display text; the
                      // focus handlers reset the link to switch between them.
                      return focused_ ? f.editText() : f.displayText();
                  },
                  [](const QString& t) { return t; },
                  [this](bool readOnly) { QLineEdit::setReadOnly(readOnly); },
              });
    // textEdited fires only for the user's edits, not for setText.
    connect(this, &QLineEdit::textEdited, link_, &TextLink::typed);
    connect(this, &QLineEdit::returnPressed, link_, &TextLink::commit);
}

void DbEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // focused_ is set before reset, so the formatting hook picks the edit text.
    focused_ = true;
    // The edit text in place of the display text.
    if (!link_->isModified()) link_->reset();
}

void DbEdit::focusOutEvent(QFocusEvent* event) {
    // focused_ is cleared before the base handler, so any refresh from here on shows the display
    // text.
    focused_ = false;
    DbTextEditor::focusOutEvent(event);
    // The display text again, unless a refused text waits to be corrected.
    if (!link_->isModified()) link_->reset();
}

// ---- memo -------------------------------------------------------------------------------------

DbMemo::DbMemo(QWidget* parent) : DbTextEditor(parent) {
    link_ = new TextLink(
        this, {
                  [this] { return toPlainText(); },
                  [this](const QString& t) { setPlainText(t); },
                  [](const db::Field& f) {
                      // QPlainTextEdit works with line feeds. Both CR LF and a lone CR become LF,
                      // so "a\r\nb\rc" shows as "a\nb\nc" and is written back as "a\r\nb\r\nc".
                      QString t = f.editText();
                      t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                      t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                      return t;
                  },
                  [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1String("\r\n")); },
                  [this](bool readOnly) { QPlainTextEdit::setReadOnly(readOnly); },
              });
    // textChanged also fires for setPlainText; the link's showing_ flag filters those out.
    connect(this, &QPlainTextEdit::textChanged, link_, &TextLink::typed);
}

// ---- label ------------------------------------------------------------------------------------

DbLabel::DbLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText); // a stored text is never taken for markup
    link_ = new FieldLink(this, [this] { showField(); });
}

void DbLabel::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbLabel::showField() {
    const db::Field* f = link_->field();
    // With no field the label is empty.
    setText(f ? f->displayText() : QString());
}

// ---- check box --------------------------------------------------------------------------------

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent) {
    link_ = new FieldLink(this, [this] { showField(); });
}

void DbCheckBox::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbCheckBox::setValueChecked(const QString& value) {
    valueChecked_ = value;
    showField();
}

void DbCheckBox::setValueUnchecked(const QString& value) {
    valueUnchecked_ = value;
    showField();
}

void DbCheckBox::showField() {
    const db::Field* f = link_->field();
    // Checked only for a non-null value whose trimmed string matches valueChecked_ regardless of
    // case, so " y " matches "Y". Any other value, including valueUnchecked_, leaves the box
    // unchecked.
    setChecked(f && !f->isNull() &&
               f->asString().trimmed().compare(valueChecked_, Qt::CaseInsensitive) == 0);
}

// A click does not toggle the box itself: the box shows what the field took.
void DbCheckBox::nextCheckState() {
    // The opposite of what is shown is written; showField then sets the box from the field, so a
    // refused write leaves the box as it was.
    if (!isReadOnly()) {
        const QString value = isChecked() ? valueUnchecked_ : valueChecked_;
        link_->modify([&](db::Field& f) { f.setAsString(value); });
    }
    showField();
}

// ---- look-up box ------------------------------------------------------------------------------

LookupRows::LookupRows(QObject* owner) : QObject(owner) {}

void LookupRows::setListSource(db::DataSource* list, const QString& keyField,
                               const QString& listField) {
    // As in FieldLink::bind, the old list's connections go first.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    if (list_) {
        connect(list_, &db::DataSource::layoutChanged, this, &LookupRows::changed);
        connect(list_, &db::DataSource::fieldChanged, this, &LookupRows::changed);
        connect(list_, &db::DataSource::stateChanged, this, [this](db::DataSetState s) {
            if (s == db::DataSetState::Browse || s == db::DataSetState::Inactive) emit changed();
        });
    }
    // Emitted at once, so the widget refills its list from the new source.
    emit changed();
}

// Gives one item per row of the list dataset: the text as the list field formats it, and the key's
// raw value. The result is empty when the dataset is inactive or either field is missing.
std::vector<LookupRows::Item> LookupRows::items() const {
    std::vector<Item> items;
    db::DataSet* ds = list_ ? list_->dataSet() : nullptr;
    const db::Field* key = ds && ds->isActive() ? ds->findField(keyField_) : nullptr;
    const db::Field* text = ds && ds->isActive() ? ds->findField(listField_) : nullptr;
    if (key && text)
        for (int row = 0; row < ds->recordCount(); ++row)
            items.push_back(
                {text->textOf(ds->valueAt(row, text->index())), ds->valueAt(row, key->index())});
    return items;
}

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent) {
    link_ = new FieldLink(this, [this] { showField(); });
    rows_ = new LookupRows(this);
    connect(rows_, &LookupRows::changed, this, &DbLookupCombo::fillList);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::choose);
}

void DbLookupCombo::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbLookupCombo::setListSource(db::DataSource* list, const QString& keyField,
                                  const QString& listField) {
    rows_->setListSource(list, keyField, listField);
}

void DbLookupCombo::fillList() {
    {
        // Signals are blocked while the list is rebuilt, so clearing and adding items reach no
        // listener as index changes.
        const QSignalBlocker blocker(this);
        clear();
        for (const LookupRows::Item& item : rows_->items())
            addItem(item.text, item.key);
    }
    // The refilled list selects the field's value again.
    showField();
}

void DbLookupCombo::showField() {
    const db::Field* f = link_->field();
    int index = -1;
    if (f && !f->isNull()) {
        const QVariant value = f->value();
        // The first item whose key equals the field's value is chosen; a null value or no match
        // gives -1, an empty selection.
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i) == value) index = i;
    }
    // Setting the index under the blocker keeps the widget's own display from counting as a
    // change.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void DbLookupCombo::choose(int index) {
    // In read-only mode nothing is written, and showField puts the selection back to the field's
    // value.
    if (!isReadOnly() && index >= 0) {
        const QVariant key = itemData(index);
        link_->modify([&](db::Field& f) { f.setValue(key); });
    }
    showField();
}

// A read-only box never opens its list, so no choice can be made.
void DbLookupCombo::showPopup() {
    if (!isReadOnly()) QComboBox::showPopup();
}

DbLookupListBox::DbLookupListBox(QWidget* parent) : QListWidget(parent) {
    link_ = new FieldLink(this, [this] { showField(); });
    rows_ = new LookupRows(this);
    connect(rows_, &LookupRows::changed, this, &DbLookupListBox::fillList);
    // A row reached by click or by the keys is chosen at once; the list's own refills are not.
    connect(this, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { choose(current); });
}

void DbLookupListBox::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbLookupListBox::setListSource(db::DataSource* list, const QString& keyField,
                                    const QString& listField) {
    rows_->setListSource(list, keyField, listField);
}

void DbLookupListBox::fillList() {
    {
        // As in the combo, blocked so that rebuilding emits nothing.
        const QSignalBlocker blocker(this);
        clear();
        for (const LookupRows::Item& item : rows_->items()) {
            auto* row = new QListWidgetItem(item.text, this);
            row->setData(Qt::UserRole, item.key);
        }
    }
    showField();
}

void DbLookupListBox::showField() {
    const db::Field* f = link_->field();
    QListWidgetItem* current = nullptr;
    if (f && !f->isNull())
        for (int i = 0; i < count() && !current; ++i)
            if (item(i)->data(Qt::UserRole) == f->value()) current = item(i);
    const QSignalBlocker blocker(this);
    setCurrentItem(current);
    // The shown row is scrolled into view; with no match, no row stays selected.
    if (current)
        scrollToItem(current);
    else
        clearSelection();
}

void DbLookupListBox::choose(QListWidgetItem* chosen) {
    if (chosen && !isReadOnly()) {
        const QVariant key = chosen->data(Qt::UserRole);
        link_->modify([&](db::Field& f) { f.setValue(key); });
    }
    // The list then shows what the field holds, whether or not the write was taken.
    showField();
}

// ---- editable drop-down -------------------------------------------------------------------------

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent) {
    // NoInsert keeps typed text from being added to the list as a new item.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    link_ = new TextLink(this, {
                                   [this] { return lineEdit()->text(); },
                                   [this](const QString& t) { lineEdit()->setText(t); },
                                   [](const db::Field& f) { return f.editText(); },
                                   [](const QString& t) { return t; },
                                   [this](bool readOnly) { lineEdit()->setReadOnly(readOnly); },
                               });
    connect(lineEdit(), &QLineEdit::textEdited, link_, &TextLink::typed);
    connect(lineEdit(), &QLineEdit::returnPressed, link_, &TextLink::commit);
    // A choice from the list starts the edit and writes the chosen text. typed does nothing if a
    // change is already under way, but commit still writes the current text.
    connect(this, &QComboBox::activated, this, [this] {
        link_->typed();
        link_->commit();
    });
    // Focus may leave through the inner line edit, so both it and the box call commitOnLeave. A
    // second call does no harm: after a successful write modified_ is false, and after a refusal
    // the unchanged text is skipped.
    lineEdit()->installEventFilter(this);
}

void DbComboBox::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus for a moment; the choice there writes the field.
    if (!view()->isVisible()) link_->commitOnLeave();
}

bool DbComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::FocusOut && !view()->isVisible())
        link_->commitOnLeave();
    return QComboBox::eventFilter(watched, event);
}

// ---- radio group ------------------------------------------------------------------------------

DbRadioGroup::DbRadioGroup(QWidget* parent) : QGroupBox(parent) {
    link_ = new FieldLink(this, [this] { showField(); });
    group_ = new QButtonGroup(this);
    group_->setExclusive(false); // so that no button is checked when the value has none
    layout_ = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    layout_->addLayout(grid_);
    connect(group_, &QButtonGroup::idClicked, this, &DbRadioGroup::choose);
}

void DbRadioGroup::setDataSource(db::DataSource* source, const QString& fieldName) {
    link_->bind(source, fieldName);
}

void DbRadioGroup::setItems(const QStringList& captions) {
    setItems(captions, {});
}

void DbRadioGroup::setItems(const QStringList& captions, const QList<int>& values) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        // Each old button is taken out of the group and then deleted.
        delete b;
    }
    // Values count only when there is one for each caption. For example, three captions with
    // values {10, 20} ignore the values and use 0, 1 and 2.
    values_ = values.size() == captions.size() ? values : QList<int>{};
    for (int i = 0; i < captions.size(); ++i)
        group_->addButton(new QRadioButton(captions[i], this), i);
    placeButtons();
    showField();
}

void DbRadioGroup::setColumns(int columns) {
    columns_ = std::max(1, columns);
    placeButtons();
}

void DbRadioGroup::placeButtons() {
    const QList<QAbstractButton*> buttons = group_->buttons();
    // rows is the caption count divided by columns, rounded up. With 5 buttons in 2 columns, rows
    // is 3: buttons 0 to 2 fill column 0 and buttons 3 and 4 fill column 1.
    const int rows = (static_cast<int>(buttons.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < buttons.size(); ++i) {
        // Each button is removed before it is added, so placing the buttons again after setColumns
        // moves them rather than adding a second entry.
        grid_->removeWidget(buttons[i]);
        grid_->addWidget(buttons[i], i % std::max(1, rows), i / std::max(1, rows));
    }
}

int DbRadioGroup::valueAt(int index) const {
    // An index past the values gives -1, which QList::value returns for a missing entry.
    return values_.isEmpty() ? index : values_.value(index, -1);
}

QStringList DbRadioGroup::items() const {
    QStringList captions;
    for (QAbstractButton* b : group_->buttons())
        captions << b->text();
    return captions;
}

int DbRadioGroup::itemIndex() const {
    return group_->checkedId();
}

QRadioButton* DbRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

void DbRadioGroup::showField() {
    const db::Field* f = link_->field();
    const bool has = f && !f->isNull();
    // For a null value, has stays false, so no button is checked even when a stored value is -1.
    const int value = has ? f->asInt() : -1;
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(has && valueAt(group_->id(b)) == value);
}

void DbRadioGroup::choose(int index) {
    // In a non-exclusive group a click also unchecks; showField then sets every button from the
    // field again, so clicking the checked button leaves it checked.
    if (link_->canModify()) link_->modify([&](db::Field& f) { f.setValue(valueAt(index)); });
    showField();
}

// ---- binding by the form ------------------------------------------------------------------------

QString labelOf(const QWidget* root, const QWidget* control) {
    // The text of the first label whose buddy is the control, or an empty string if none is.
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text();
    return {};
}

void bindDataControls(QWidget* root, db::DataSource* source) {
    // findChildren walks all descendants. Widgets without a dataField property are skipped.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString field = w->property("dataField").toString();
        if (field.isEmpty()) continue;
        // A message about the field calls it as the window does.
        if (source && source->dataSet())
            source->dataSet()->setFieldCaption(field, labelOf(root, w));
        // The first matching type wins. A widget of another type that has a dataField only gets
        // its caption set.
        if (auto* e = dynamic_cast<DbEdit*>(w))
            e->setDataSource(source, field);
        else if (auto* m = dynamic_cast<DbMemo*>(w))
            m->setDataSource(source, field);
        else if (auto* l = qobject_cast<DbLabel*>(w))
            l->setDataSource(source, field);
        else if (auto* c = qobject_cast<DbCheckBox*>(w))
            c->setDataSource(source, field);
        else if (auto* r = qobject_cast<DbRadioGroup*>(w))
            r->setDataSource(source, field);
        else if (auto* k = qobject_cast<DbLookupCombo*>(w))
            k->setDataSource(source, field);
        else if (auto* b = qobject_cast<DbLookupListBox*>(w))
            b->setDataSource(source, field);
        else if (auto* d = qobject_cast<DbComboBox*>(w))
            d->setDataSource(source, field);
    }
}

// ---- navigator --------------------------------------------------------------------------------

namespace {

// How one navigator button looks; looks holds one entry for each button.
struct ButtonLook {
    const char* glyph; // when the icon theme has no picture for the button
    const char* hint;
    const char* icon;
};

// In the order of NavigateButton.
constexpr ButtonLook looks[] = {
    {"|◀", "Перший запис", "go-first"},        {"◀", "Попередній запис", "go-previous"},
    {"▶", "Наступний запис", "go-next"},       {"▶|", "Останній запис", "go-last"},
    {"+", "Додати запис", "list-add"},         {"−", "Видалити запис", "list-remove"},
    {"▲", "Змінити запис", "document-edit"},   {"✔", "Зберегти зміни", "dialog-ok-apply"},
    {"✖", "Скасувати зміни", "dialog-cancel"}, {"↻", "Оновити дані", "view-refresh"},
};

// SQL that is empty or only whitespace counts as absent, and the command it would serve is
// disabled.
bool has(const QString& sql) {
    return !sql.trimmed().isEmpty();
}

} // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Position i in the table becomes NavigateButton i, so the enum and the table must keep the
    // same order.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(looks[i].glyph));
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(looks[i].icon));
        // Without a theme icon the button shows only its glyph text.
        if (!icon.isNull()) b->setIcon(icon);
        b->setToolTip(QString::fromUtf8(looks[i].hint));
        b->setAutoRaise(true);
        // The focus stays in the edit being typed into, which writes its text before the command.
        b->setFocusPolicy(Qt::NoFocus);
        const auto which = static_cast<NavigateButton>(i);
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    updateButtons();
}

void DbNavigator::setDataSource(db::DataSource* source) {
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &db::DataSource::scrolled, this, &DbNavigator::scheduleUpdate);
        connect(source_, &db::DataSource::layoutChanged, this, &DbNavigator::scheduleUpdate);
        connect(source_, &db::DataSource::stateChanged, this, &DbNavigator::scheduleUpdate);
    }
    updateButtons();
}

// Buttons missing from the list are hidden; this does not touch whether a button is enabled.
void DbNavigator::setVisibleButtons(std::initializer_list<NavigateButton> visible) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(std::find(visible.begin(), visible.end(),
                                          static_cast<NavigateButton>(i)) != visible.end());
}

void DbNavigator::run(NavigateButton which) {
    db::DataSet* ds = source_ ? source_->dataSet() : nullptr;
    if (!ds) return;
    using B = NavigateButton;
    // Moving, inserting and posting end the edit of the row: what is still being typed goes into
    // it first, and a text the field refuses stops the command.
    const bool endsEdit = which <= B::Insert || which == B::Post;
    // Every text link and grid in the navigator's window is committed; if any refuses, the command
    // does not run.
    if (endsEdit && isEditing(ds) && !updateRecord(window())) return;
    guarded([&] {
        switch (which) {
        case B::First:
            ds->first();
            break;
        case B::Prior:
            ds->prior();
            break;
        case B::Next:
            ds->next();
            break;
        case B::Last:
            ds->last();
            break;
        case B::Insert:
            ds->insert();
            break;
        case B::Delete:
            // A confirmation is asked only when confirmDelete is set; Cancel skips the delete.
            if (!confirmDelete || ConfirmOkCancel(QStringLiteral("Видалити запис?"))) ds->remove();
            break;
        case B::Edit:
            ds->edit();
            break;
        case B::Post:
            ds->post();
            break;
        case B::Cancel:
            ds->cancel();
            break;
        case B::Refresh:
            ds->fullRefresh();
            break;
        }
    });
    // The buttons are updated after the command, whether or not it succeeded.
    updateButtons();
}

// The dataset tells of a move before it has set its bof and eof marks: the buttons are decided
// now and once more when the move is over.
void DbNavigator::scheduleUpdate() {
    // The buttons are set once now and once more from a queued call, which runs after the dataset
    // has finished the move.
    updateButtons();
    if (updatePending_) return;
    updatePending_ = true;
    QMetaObject::invokeMethod(this, &DbNavigator::updateButtons, Qt::QueuedConnection);
}

void DbNavigator::updateButtons() {
    updatePending_ = false;
    const db::DataSet* ds = source_ ? source_->dataSet() : nullptr;
    const bool active = ds && ds->isActive();
    const bool editing = isEditing(ds);
    const auto enable = [this](NavigateButton b, bool on) { button(b)->setEnabled(on); };
    using B = NavigateButton;
    // ds is dereferenced only when active is true. At the first row bof disables First and Prior;
    // at the last row eof disables Next and Last.
    enable(B::First, active && !ds->bof());
    enable(B::Prior, active && !ds->bof());
    enable(B::Next, active && !ds->eof());
    enable(B::Last, active && !ds->eof());
    enable(B::Insert, active && has(ds->insertSQL));
    // Deleting needs at least one row and a delete statement.
    enable(B::Delete, active && !ds->isEmpty() && has(ds->deleteSQL));
    // Editing an empty dataset inserts.
    enable(B::Edit, active && !editing && has(ds->isEmpty() ? ds->insertSQL : ds->updateSQL));
    // Post and Cancel are enabled only while a row is being edited or inserted, and Refresh only
    // while none is.
    enable(B::Post, active && editing);
    enable(B::Cancel, active && editing);
    enable(B::Refresh, active && !editing);
}

} // namespace ui

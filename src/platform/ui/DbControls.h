#pragma once
// Widgets bound to one field of a data source (edit, memo, label, check box, look-up box) and the
// navigator bound to a data source: they show the current row, follow every scroll and change,
// and write what the user enters into the field in the dataset's edit state. None of them posts or
// moves the dataset, except the navigator, whose buttons exist to do just that.

#include "platform/db/DataSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QToolButton;

namespace ui {

// The tie of a widget to one field of a data source. It calls back whenever what the widget shows
// may have changed: a scroll, new rows, a change of the field (or of the whole row), the end of
// an edit. Entering the edit state is no such change and is not passed on.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* owner, std::function<void()> changed);

    void bind(db::DataSource* source, const QString& fieldName);
    db::DataSource* dataSource() const { return source_; }
    const QString& fieldName() const { return fieldName_; }
    db::DataSet* dataSet() const;
    // The field while the dataset is open and has it.
    db::Field* field() const;
    bool editing() const;
    // The field can take a value from the user: it exists, is neither read-only nor calculated.
    bool canModify() const;
    // Puts the dataset into its edit state (an empty one inserts) and lets write set the field.
    // A refusal (a value the field cannot take, the dataset's own error) shows its message and
    // gives false.
    bool modify(const std::function<void(db::Field&)>& write);

private:
    std::function<void()> changed_;
    QPointer<db::DataSource> source_;
    QString fieldName_;
};

// The typing side of an edit or a memo: typing puts the dataset into its edit state, the text
// reaches the field when editing ends. A refused text stays in the widget for the user to correct
// while the field keeps its value; Esc or the end of the row's edit brings the value back.
class TextLink : public FieldLink {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> text;                  // what the widget holds
        std::function<void(const QString&)> show;       // puts a text into the widget
        std::function<QString(const db::Field&)> shown; // the field's text as the widget shows it
        std::function<QString(const QString&)> written; // the widget's text as the field takes it
        std::function<void(bool)> setReadOnly;
    };
    TextLink(QObject* owner, Hooks hooks);

    bool ownReadOnly = false;
    bool isModified() const { return modified_; }
    // The user changed the text.
    void typed();
    // Writes a typed text to the field; false when the field refused it, which is said.
    bool commit();
    // The same as the focus leaves: a text refused already and not changed since is not said
    // again, so that moving about the window does not repeat the message.
    void commitOnLeave();
    // Shows the field's value again, forgetting what was typed.
    void reset();

private:
    void refresh();
    Hooks hooks_;
    bool modified_ = false;
    bool showing_ = false;
    bool committing_ = false;
    std::optional<QString> refused_; // the text last refused, while it is still shown
};

// Writes into their fields what the user typed in the data-aware edits, memos and grid cells
// inside root and has not left yet, as a save must before it posts; false when a field refused
// its text.
bool updateRecord(QWidget* root);

// A window's own post of what its grids hold: writes what is still being typed (updateRecord),
// then posts each grid's dataset that is being edited. A refusal is shown and stops it, the row
// keeping its edits; false then. A window calls it before it saves or commits.
bool postRecord(QWidget* root);

// What an edit and a memo share: the binding, the read-only switch, and Esc bringing back the
// field's value in place of what was typed.
template <class Editor> class DbTextEditor : public Editor {
public:
    using Editor::Editor;
    void setDataSource(db::DataSource* source, const QString& fieldName) {
        link_->bind(source, fieldName);
    }
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    db::Field* field() const { return link_->field(); }
    // The widget's own switch; a field that cannot be modified keeps it read-only anyway.
    void setReadOnly(bool readOnly) {
        link_->ownReadOnly = readOnly;
        Editor::setReadOnly(readOnly || !link_->canModify());
    }
    // Writes what was typed into the field; false when the field refused it.
    bool updateRecord() { return link_->commit(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && link_->isModified()) {
            link_->reset();
            event->accept();
            return;
        }
        Editor::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        Editor::focusOutEvent(event);
        link_->commitOnLeave();
    }

    TextLink* link_ = nullptr;
};

// A one-line edit of a field: its display text, or its edit text while it has the focus. The text
// reaches the field when the focus leaves or Enter is pressed.
class DbEdit : public DbTextEditor<QLineEdit> {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool focused_ = false;
};

// A memo of a text or memo field, the whole text with its lines. Lines are written with CR LF
// between them, as the memos stored in the databases have them; an empty memo is NULL.
class DbMemo : public DbTextEditor<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
};

// A label showing a field's display text.
class DbLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbLabel(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }

private:
    void showField();
    FieldLink* link_;
};

// A check box over a flag field: checked when the field holds valueChecked (in any case), and a
// click writes valueChecked or valueUnchecked.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    void setValueChecked(const QString& value);
    void setValueUnchecked(const QString& value);
    const QString& valueChecked() const { return valueChecked_; }
    const QString& valueUnchecked() const { return valueUnchecked_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_ || !link_->canModify(); }

protected:
    void nextCheckState() override;

private:
    void showField();
    FieldLink* link_;
    QString valueChecked_ = QStringLiteral("T");
    QString valueUnchecked_ = QStringLiteral("F");
    bool readOnly_ = false;
};

// The rows of another data source as a look-up list: each row's key and the text shown for it,
// read afresh whenever that source's rows change.
class LookupRows : public QObject {
    Q_OBJECT
public:
    explicit LookupRows(QObject* owner);
    void setListSource(db::DataSource* list, const QString& keyField, const QString& listField);
    struct Item {
        QString text;
        QVariant key;
    };
    // Read by place, so that the list's dataset stays on its row.
    std::vector<Item> items() const;

signals:
    void changed();

private:
    QPointer<db::DataSource> list_;
    QString keyField_, listField_;
};

// A drop-down list of the rows of another data source: it shows the list field of the row whose
// key equals this field's value (nothing when none does) and writes the chosen row's key.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    void setListSource(db::DataSource* list, const QString& keyField, const QString& listField);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_ || !link_->canModify(); }
    void showPopup() override;

private:
    void fillList();
    void showField();
    void choose(int index);
    FieldLink* link_;
    LookupRows* rows_;
    bool readOnly_ = false;
};

// The same look-up as a list box showing every row at once.
class DbLookupListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DbLookupListBox(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    void setListSource(db::DataSource* list, const QString& keyField, const QString& listField);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    bool isReadOnly() const { return !link_->canModify(); }

private:
    void fillList();
    void showField();
    void choose(QListWidgetItem* item);
    FieldLink* link_;
    LookupRows* rows_;
};

// An editable drop-down over a field: the line shows the field's text and takes typing as an
// edit does; the list offers texts to choose from. What is typed or chosen reaches the field when
// an item is chosen, Enter is pressed or the focus leaves.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    // Writes what was typed into the field; false when the field refused it.
    bool updateRecord() { return link_->commit(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextLink* link_;
};

// A group of radio buttons over an integer field: the button at the position equal to the field's
// value is checked (none when no button has it), and choosing a button writes its position; a
// group given values with its captions checks and writes the button's value instead.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DbRadioGroup(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source, const QString& fieldName);
    db::DataSource* dataSource() const { return link_->dataSource(); }
    QString fieldName() const { return link_->fieldName(); }
    // One button a caption, in the order of the values they stand for.
    void setItems(const QStringList& captions);
    // One button a caption, each standing for the value at the same place.
    void setItems(const QStringList& captions, const QList<int>& values);
    // The buttons in that many columns, filled top to bottom one column after the other.
    void setColumns(int columns);
    QStringList items() const;
    // The position of the checked button, -1 when none is.
    int itemIndex() const;
    QRadioButton* button(int index) const;

private:
    void showField();
    void choose(int index);
    void placeButtons();
    // The value a button at that position stands for.
    int valueAt(int index) const;
    FieldLink* link_;
    QButtonGroup* group_;
    QVBoxLayout* layout_;
    QGridLayout* grid_;
    QList<int> values_; // empty: the positions are the values
    int columns_ = 1;
};

// Binds every data control inside root that names its field in the dynamic property "dataField"
// (set in the window's form) to the source; a control's label gives its field's caption.
void bindDataControls(QWidget* root, db::DataSource* source);
// The text of the label in root whose buddy the control is; empty when it has none.
QString labelOf(const QWidget* root, const QWidget* control);

enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// Tool buttons that move and edit the dataset of a data source, each enabled only where it can act.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbNavigator(QWidget* parent = nullptr);
    // Another source may be bound at any time; the buttons then act on its dataset.
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    // Shows only the buttons listed, in their fixed order.
    void setVisibleButtons(std::initializer_list<NavigateButton> buttons);
    QToolButton* button(NavigateButton which) const { return buttons_[static_cast<size_t>(which)]; }
    // The delete button asks first.
    bool confirmDelete = true;
    // Runs a button's command, as a click does.
    void run(NavigateButton which);
    void updateButtons();

private:
    void scheduleUpdate();
    QPointer<db::DataSource> source_;
    std::array<QToolButton*, 10> buttons_{};
    bool updatePending_ = false;
};

} // namespace ui

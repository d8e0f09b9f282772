#include "ValueListEditor.h"

#include "MessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ui {

namespace {

// The item of a list that a typed text names, letter case and outer blanks aside; null for none.
QString listedItem(const QStringList& items, const QString& typed) {
    const QString wanted = typed.trimmed();
    for (const QString& item : items)
        if (item.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return item;
    return {};
}

// A value longer than the cell is read in full in the drop-down: the list is as wide as its
// longest item, within the screen, and an item still cut off there shows whole as its tool tip.
void fitListToItems(QComboBox& combo) {
    QAbstractItemView* view = combo.view();
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i) {
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(combo.itemText(i)));
        combo.setItemData(i, combo.itemText(i), Qt::ToolTipRole);
    }
    // Room for the item's margins and the list's scroll bar and frame.
    const int margins =
        4 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) +
        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) +
        2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view) + 8;
    const QScreen* screen = combo.screen();
    const int room = screen ? screen->availableGeometry().width() : widest + margins;
    view->setMinimumWidth(std::min(widest + margins, room));
}

// Captions refuse the equals sign; a value cell with a pick list is an editable drop-down, and a
// cell that takes only its list's values is given the item typed or keeps its value.
class ValueListDelegate : public QStyledItemDelegate {
public:
    explicit ValueListDelegate(ValueListEditor* list) : QStyledItemDelegate(list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == 1) {
            const QStringList picks = list_->pickList(index.row());
            if (!picks.isEmpty()) {
                auto* combo = new QComboBox(parent);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->addItems(picks);
                combo->setFrame(false);
                combo->setMaxVisibleItems(list_->dropDownRows());
                fitListToItems(*combo);
                return combo;
            }
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == 0)
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=]*")), line));
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (index.column() != 1 || !combo || !list_->listedOnly(index.row())) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString typed = combo->currentText();
        const QString current = index.data(Qt::EditRole).toString();
        const QStringList items = list_->pickList(index.row());
        const QString item = typed == current ? current : listedItem(items, typed);
        if (!item.isNull()) {
            model->setData(index, item, Qt::EditRole);
            return;
        }
        // Shown once the editor has closed: a box raised here takes the focus from the editor,
        // which would hand in its text a second time.
        const QString message = QStringLiteral("Значення «%1» немає серед можливих (%2). "
                                               "Залишено попереднє: «%3».")
                                    .arg(typed, items.join(QStringLiteral(", ")), current);
        QMetaObject::invokeMethod(
            list_, [message] { ErrorBox(message); }, Qt::QueuedConnection);
    }

private:
    ValueListEditor* list_;
};

} // namespace

ValueListEditor::ValueListEditor(QWidget* parent) : CellEditingView(0, 2, parent) {
    setItemDelegate(new ValueListDelegate(this));
    verticalHeader()->hide();
    // One line a row, as a list of settings reads.
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTitles(QString(), QString());
}

void ValueListEditor::setTitles(const QString& keyTitle, const QString& valueTitle) {
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

void ValueListEditor::setKeysEditable(bool editable) {
    keysEditable_ = editable;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, 0))
            it->setFlags(editable ? it->flags() | Qt::ItemIsEditable
                                  : it->flags() & ~Qt::ItemIsEditable);
}

void ValueListEditor::setRows(const Rows& rows) {
    setRowCount(0);
    pickLists_.clear();
    for (const auto& [key, value] : rows)
        appendRow(key, value);
}

ValueListEditor::Rows ValueListEditor::rows() const {
    Rows out;
    for (int r = 0; r < rowCount(); ++r)
        out.emplace_back(key(r), value(r));
    return out;
}

void ValueListEditor::appendRow(const QString& key, const QString& value) {
    const int r = rowCount();
    insertRow(r);
    setText(r, 0, key);
    setText(r, 1, value);
    pickLists_.resize(static_cast<size_t>(rowCount()));
}

QString ValueListEditor::key(int row) const {
    return text(row, 0);
}
QString ValueListEditor::value(int row) const {
    return text(row, 1);
}
void ValueListEditor::setValue(int row, const QString& value) {
    setText(row, 1, value);
}

void ValueListEditor::setPickList(int row, const QStringList& values, bool listedOnly) {
    if (row < 0 || row >= rowCount()) return;
    pickLists_.resize(static_cast<size_t>(rowCount()));
    pickLists_[static_cast<size_t>(row)] = {values, listedOnly && !values.isEmpty()};
}

const ValueListEditor::PickList* ValueListEditor::pick(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= pickLists_.size()) return nullptr;
    return &pickLists_[static_cast<size_t>(row)];
}

QStringList ValueListEditor::pickList(int row) const {
    const PickList* p = pick(row);
    return p ? p->values : QStringList();
}

bool ValueListEditor::listedOnly(int row) const {
    const PickList* p = pick(row);
    return p && p->listedOnly;
}

void ValueListEditor::commitEdit() {
    const QModelIndex current = currentIndex();
    if (state() != QAbstractItemView::EditingState || !current.isValid()) return;
    if (QWidget* editor = indexWidget(current)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QString ValueListEditor::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void ValueListEditor::setText(int row, int column, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        if (column == 0 && !keysEditable_) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        setItem(row, column, it);
    }
    it->setText(text);
    it->setToolTip(text); // a long value is cut short in its cell
}

} // namespace ui

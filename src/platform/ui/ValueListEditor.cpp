#include "ValueListEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace ui {

namespace {

// Captions refuse the equals sign; a value cell with a pick list is an editable drop-down.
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
                return combo;
            }
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == 0)
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=]*")), line));
        return editor;
    }

private:
    ValueListEditor* list_;
};

} // namespace

ValueListEditor::ValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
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

void ValueListEditor::setPickList(int row, const QStringList& values) {
    if (row < 0 || row >= rowCount()) return;
    pickLists_.resize(static_cast<size_t>(rowCount()));
    pickLists_[static_cast<size_t>(row)] = values;
}

QStringList ValueListEditor::pickList(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= pickLists_.size()) return {};
    return pickLists_[static_cast<size_t>(row)];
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

/*
 * Builds the designer's tree of datasets with their fields, variables, and functions grouped by
 * category, keeping each item's kind, expression and, for fields and functions, the dataset and
 * field names or a description in custom roles of column 0. fill rebuilds the whole tree;
 * expressionOf and descriptionOf read those roles back; find walks captions down from the top
 * level. A double click emits expressionChosen only for items with an expression. A drag carries
 * one field, packed under fieldMimeType as "dataset\nfield" along with a bracketed expression as
 * plain text.
 */
#include "DataTree.h"

#include "DesignerScene.h"
#include "DesignerWindow.h"

#include <QHeaderView>
#include <QMimeData>

#include <map>

namespace report {

namespace {

// The roles begin at Qt::UserRole so they do not collide with Qt's own item roles; all of them are
// set and read in column 0.
enum Role { KindRole = Qt::UserRole, ExpressionRole, DatasetRole, FieldRole, DescriptionRole };
enum ItemKind { Group, Field, Variable, Function };

// A caption item: enabled but neither selectable nor draggable, and top-level when parent is null.
// It gets no ExpressionRole, so expressionOf returns empty for it and a double click on it emits
// nothing.
QTreeWidgetItem* group(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& caption) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    item->setData(0, KindRole, Group);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

DataTree::DataTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("dataTree"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expression = expressionOf(item);
        if (!expression.isEmpty()) emit expressionChosen(expression);
    });
}

void DataTree::fill(const std::vector<DesignerDataset>& datasets, const QStringList& variables,
                    const std::vector<DesignerFunction>& functions) {
    // Clearing first means each call replaces the tree rather than adding to it.
    clear();
    QTreeWidgetItem* data = group(this, nullptr, QStringLiteral("Дані"));
    for (const DesignerDataset& ds : datasets) {
        QTreeWidgetItem* set = group(this, data, ds.name);
        for (const QString& field : ds.fields) {
            auto* item = new QTreeWidgetItem(set);
            item->setText(0, field);
            item->setData(0, KindRole, Field);
            item->setData(0, DatasetRole, ds.name);
            item->setData(0, FieldRole, field);
            // For example, dataset frxCost and field Name give frxCost."Name".
            item->setData(0, ExpressionRole, QStringLiteral("%1.\"%2\"").arg(ds.name, field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    QTreeWidgetItem* vars = group(this, nullptr, QStringLiteral("Змінні"));
    for (const QString& name : variables) {
        auto* item = new QTreeWidgetItem(vars);
        item->setText(0, name);
        item->setData(0, KindRole, Variable);
        item->setData(0, ExpressionRole, name);
        // Variables and functions are not drag-enabled, so only field items can start a drag.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    QTreeWidgetItem* funcs = group(this, nullptr, QStringLiteral("Функції"));
    std::map<QString, QTreeWidgetItem*> categories;
    for (const DesignerFunction& f : functions) {
        // The map hands back a null reference the first time a category is seen; the group is
        // created then, under Функції, so categories appear in the order they are first met.
        QTreeWidgetItem*& category = categories[f.category];
        if (!category) category = group(this, funcs, f.category);
        auto* item = new QTreeWidgetItem(category);
        // With no signature, the caption is the bare name and the expression adds empty
        // parentheses: a function Sum gives Sum().
        item->setText(0, f.signature.isEmpty() ? f.name : f.signature);
        item->setData(0, KindRole, Function);
        item->setData(0, ExpressionRole,
                      f.signature.isEmpty() ? f.name + QStringLiteral("()") : f.signature);
        item->setData(0, DescriptionRole, f.description);
        item->setToolTip(0, f.description);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // Only Дані and Змінні open; the function groups and each dataset's own group stay collapsed.
    data->setExpanded(true);
    vars->setExpanded(true);
}

QString DataTree::expressionOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

QString DataTree::descriptionOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, DescriptionRole).toString() : QString();
}

// Matches one caption per level, starting from the top-level items and taking the first child
// whose text is equal. An empty path returns null, as does any caption with no match; {"Дані",
// "frxCost", "Name"} reaches that field's item.
QTreeWidgetItem* DataTree::find(const QStringList& path) const {
    QTreeWidgetItem* found = nullptr;
    for (const QString& caption : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = found ? found->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = found ? found->child(i) : topLevelItem(i);
            if (child->text(0) == caption) next = child;
        }
        if (!next) return nullptr;
        found = next;
    }
    return found;
}

QStringList DataTree::mimeTypes() const {
    return {QLatin1String(fieldMimeType)};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Returning null refuses the drag: it is allowed only for exactly one field item.
    if (items.size() != 1 || items.front()->data(0, KindRole).toInt() != Field) return nullptr;
    auto* mime = new QMimeData;
    const QTreeWidgetItem* item = items.front();
    // For frxCost and Name the bytes are "frxCost\nName" in UTF-8, and the text is
    // [frxCost."Name"], the same [expression] form a text object uses.
    mime->setData(QLatin1String(fieldMimeType),
                  (item->data(0, DatasetRole).toString() + QLatin1Char('\n') +
                   item->data(0, FieldRole).toString())
                      .toUtf8());
    mime->setText(QLatin1Char('[') + expressionOf(item) + QLatin1Char(']'));
    return mime;
}

} // namespace report

#pragma once
// The designer's tree of what a report may print: the datasets with their fields, the variables
// and the functions (grouped, each with its description). A field is dragged onto a band; a
// double click hands the item's expression to whoever listens (the text editor inserts it).

#include <QStringList>
#include <QTreeWidget>

#include <vector>

class QLabel;

namespace report {

struct DesignerDataset;
struct DesignerFunction;

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataTree(QWidget* parent = nullptr);

    void fill(const std::vector<DesignerDataset>& datasets, const QStringList& variables,
              const std::vector<DesignerFunction>& functions);
    // The expression an item stands for: frxCost."Name", a variable's name, a function's call
    // with its parameters; empty for a group.
    static QString expressionOf(const QTreeWidgetItem* item);
    // The item of a field, a variable or a function by its caption path ("Дані/frxCost/Name").
    QTreeWidgetItem* find(const QStringList& path) const;
    // What a function does (shown under the tree); empty for other items.
    static QString descriptionOf(const QTreeWidgetItem* item);

signals:
    void expressionChosen(const QString& expression);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

} // namespace report

#pragma once
// A list of captions and their values in two columns: the values are edited in place, the
// captions too when allowed, and a row may offer values to pick from in a drop-down of its value
// cell while free typing stays possible, or only those values. Rows come only from the program,
// never from the user.

#include "CellEditing.h"

#include <QStringList>
#include <QTableWidget>

#include <utility>
#include <vector>

namespace ui {

class ValueListEditor : public CellEditingView<QTableWidget> {
    Q_OBJECT
public:
    explicit ValueListEditor(QWidget* parent = nullptr);

    void setTitles(const QString& keyTitle, const QString& valueTitle);
    // Captions edited in place; a caption cannot take an equals sign, which ends it in the files
    // that keep such lists.
    void setKeysEditable(bool editable);
    bool keysEditable() const { return keysEditable_; }

    using Rows = std::vector<std::pair<QString, QString>>;
    // Replaces every row; the pick lists go with the rows.
    void setRows(const Rows& rows);
    Rows rows() const;
    void appendRow(const QString& key, const QString& value);
    QString key(int row) const;
    QString value(int row) const;
    void setValue(int row, const QString& value);

    // The values a row's value cell offers; an empty list offers none. A cell whose list is
    // `listedOnly` takes nothing else: a typed text is the item it names (letter case aside), and
    // any other text is refused with a message, the cell keeping its value.
    void setPickList(int row, const QStringList& values, bool listedOnly = false);
    QStringList pickList(int row) const;
    bool listedOnly(int row) const;
    // How many items a drop-down shows before it scrolls.
    void setDropDownRows(int rows) { dropDownRows_ = rows; }
    int dropDownRows() const { return dropDownRows_; }

    // Writes what is being typed in a cell into the list, as a save must first.
    void commitEdit();

private:
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    struct PickList {
        QStringList values;
        bool listedOnly = false;
    };
    const PickList* pick(int row) const;
    bool keysEditable_ = false;
    int dropDownRows_ = 10;
    std::vector<PickList> pickLists_;
};

} // namespace ui

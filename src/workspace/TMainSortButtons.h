#pragma once
// The sort buttons over the estimate list: their names, hints and the column each orders by.

#include <QStringList>

namespace mainwindow {

struct SortButton {
    const char* name;
    const char* hint;
    const char* column;
};

// In the order of their codes 0..6.
extern const SortButton kSortButtons[7];

// The columns the list is ordered by for a button's code: its own, then the key.
QStringList sortOrder(int code);
// The list's select ordered for a button's code, in place of any order it had.
QString orderedSelect(const QString& select, int code);

} // namespace mainwindow

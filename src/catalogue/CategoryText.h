#pragma once
// Categories as the clipboard carries them: a row a line, the number and the name each followed
// by a TAB, the lines of a name joined by "&&".

#include <QString>
#include <QVariant>

#include <vector>

namespace catalogue {

struct CategoryRow {
    QVariant number; // NULL: the category has none
    QString name;    // its lines separated by CR LF
};

// The rows as one text, separated by CR LF, with none after the last.
QString categoryText(const std::vector<CategoryRow>& rows);

// The categories of a pasted text: a line of exactly two fields is one; empty lines and lines of
// any other number of fields are left out. A first field that is no number above 0 gives none.
std::vector<CategoryRow> categoriesOf(const QString& text);

} // namespace catalogue

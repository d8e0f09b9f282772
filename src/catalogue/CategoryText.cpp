#include "CategoryText.h"

#include "common/QirFunctions.h"

#include <QRegularExpression>
#include <QStringList>

namespace catalogue {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kJoin = QStringLiteral("&&");
} // namespace

QString categoryText(const std::vector<CategoryRow>& rows) {
    QString text;
    for (const CategoryRow& row : rows) {
        if (!text.isEmpty()) text += kCrLf;
        // A name's line breaks must not end the row; a bare LF or CR counts as one as well.
        QString name = row.name;
        name.replace(kCrLf, kJoin);
        name.replace(QRegularExpression(QStringLiteral("[\r\n]")), kJoin);
        const QString number =
            row.number.isNull() ? QString() : QString::number(row.number.toLongLong());
        text += number + u'\t' + name + u'\t';
    }
    return text;
}

std::vector<CategoryRow> categoriesOf(const QString& text) {
    std::vector<CategoryRow> rows;
    // Lines end with CR LF, or with LF alone as other programs of this system write them.
    QString lines = text;
    lines.replace(kCrLf, QStringLiteral("\n"));
    for (const QString& line : lines.split(u'\n')) {
        if (line.isEmpty()) continue;
        QStringList fields = line.split(u'\t');
        if (fields.last().isEmpty())
            fields.removeLast(); // a TAB ends a field; nothing after the last one is no field
        if (fields.size() != 2) continue;
        const int number = common::TxtToInt(fields[0]);
        QString name = fields[1];
        name.replace(kJoin, kCrLf);
        rows.push_back({number > 0 ? QVariant(number) : QVariant(), name});
    }
    return rows;
}

} // namespace catalogue

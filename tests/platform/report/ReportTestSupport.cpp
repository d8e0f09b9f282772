/*
 * Implements the test helpers declared in ReportTestSupport.h. text and band set only the fields
 * they take and leave the rest at their defaults. dump and texts turn a prepared report into
 * strings that tests compare whole.
 */
#include "ReportTestSupport.h"

#include <cmath>

namespace reporttest {

report::ReportObject text(const QString& name, double left, double top, double width, double height,
                          const QString& content) {
    report::ReportObject o;
    o.kind = report::ReportObject::Kind::Text;
    o.name = name;
    o.rect = QRectF(left, top, width, height);
    o.text = content;
    return o;
}

report::Band band(report::BandType type, const QString& name, double height,
                  std::vector<report::ReportObject> objects) {
    report::Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

QString dump(const report::PreparedReport& report) {
    QString out;
    // Rounds to a tenth before formatting: 12.34 becomes round(123.4) / 10 = 12.3, and 0.05
    // becomes round(0.5) / 10 = 0.1.
    const auto n = [](double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); };
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const auto& page = report.pages[p];
        // Pages are numbered from 1 in the output, while the loop index starts at 0.
        out += QStringLiteral("page %1 %2x%3\n")
                   .arg(p + 1)
                   .arg(n(page.size.width()), n(page.size.height()));
        for (const auto& item : page.items)
            out += QStringLiteral("  %1 %2 %3 %4 %5 |%6|\n")
                       .arg(item.name, n(item.rect.x()), n(item.rect.y()), n(item.rect.width()),
                            n(item.rect.height()), item.text);
    }
    return out;
}

// An empty prefix matches every item, since every name starts with the empty string.
QStringList texts(const report::PreparedPage& page, const QString& prefix) {
    QStringList out;
    for (const auto& item : page.items)
        if (item.name.startsWith(prefix)) out << item.text;
    return out;
}

} // namespace reporttest

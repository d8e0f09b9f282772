/*
 * Builds the two-page sample report that the export tests feed to every exporter, plus a helper
 * that reads a written file back. The first page mixes bold centred, italic and right-aligned
 * numeric text, a framed and filled cell, a zero-height line and a picture. The second page holds
 * a wide line of words and a two-line signature framed only on top. Most text is non-Latin, and
 * some of it contains characters that output formats treat specially. Items are copied into their
 * pages and pages into the report.
 */
#include "ExportTestReport.h"

#include <QFile>
#include <QPainter>

using report::PreparedItem;

namespace {

// Builds a plain text item; callers adjust style, frame, fill or value on the returned copy.
PreparedItem text(const char* name, QRectF rect, const QString& text) {
    PreparedItem item;
    item.name = QString::fromLatin1(name);
    item.rect = rect;
    item.text = text;
    return item;
}

} // namespace

report::PreparedReport sampleReport() {
    report::PreparedReport out;
    out.title = QStringLiteral("Кошторис №7");

    report::PreparedPage first;
    PreparedItem title =
        text("Title", {10, 10, 190, 10}, QStringLiteral("Кошторис на топографо-геодезичні роботи"));
    title.style.bold = true;
    title.style.pointSize = 14;
    title.style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    first.items.push_back(title);

    PreparedItem caption =
        text("Caption", {10, 25, 100, 8}, QStringLiteral("Разом: <сума> & \"ПДВ\""));
    caption.style.italic = true;
    caption.style.family = QStringLiteral("Times New Roman");
    first.items.push_back(caption);

    PreparedItem total = text("Total", {110, 25, 40, 8}, QStringLiteral("22 468,20"));
    // The text keeps the formatted string while value holds the number 22468.2, so exporters can
    // choose either form.
    total.value = 22468.2;
    total.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    first.items.push_back(total);

    // A cell with a frame on all sides and a fill, two columns wide.
    PreparedItem framed = text("Framed", {10, 40, 140, 8}, QStringLiteral("Польові роботи {1}\\"));
    framed.frame.sides = report::AllSides;
    framed.frame.width = 0.5;
    framed.fill = QColor(255, 255, 200);
    first.items.push_back(framed);

    PreparedItem line;
    line.kind = PreparedItem::Kind::Line;
    line.name = QStringLiteral("Rule");
    // A zero height makes the line horizontal along y = 50.
    line.rect = QRectF(10, 50, 140, 0);
    first.items.push_back(line);

    PreparedItem picture;
    picture.kind = PreparedItem::Kind::Picture;
    picture.name = QStringLiteral("Stamp");
    picture.rect = QRectF(150, 40, 20, 20);
    // The 40×40 pixel image is placed in a 20×20 rectangle, so it must be scaled on output.
    picture.picture = QImage(40, 40, QImage::Format_RGB32);
    picture.picture.fill(Qt::blue);
    first.items.push_back(picture);
    out.pages.push_back(first);

    report::PreparedPage second;
    second.items.push_back(
        text("Words", {10, 10, 190, 8},
             QStringLiteral("Двадцять дві тисячі чотириста шістдесят вісім грн.")));
    PreparedItem signature =
        text("Signature", {10, 280, 90, 8}, QStringLiteral("Виконавець\nІваненко І. І."));
    signature.frame.sides = report::Top;
    second.items.push_back(signature);
    out.pages.push_back(second);
    return out;
}

QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    // An unopenable file yields an empty array, so callers cannot tell a missing file from an
    // empty one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

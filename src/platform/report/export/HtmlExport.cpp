/*
 * Builds one HTML document from a prepared report: a style sheet first, then one relatively
 * positioned block for each page, holding every item as an absolutely positioned element measured
 * in millimetres. Text becomes a flex div styled from its TextStyle, lines become small SVGs,
 * rectangles become empty divs and pictures become PNG data URIs. Rich text is parsed by
 * QTextDocument, stripped of non-web links and outside images, and written out again. Plain text
 * and the title go through escaped(). exportHtml encodes the result as UTF-8 and writes it in one
 * go.
 */
#include "HtmlExport.h"

#include "ExportFile.h"
#include "platform/report/Prepared.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace report {

namespace {

using exportfile::cssColor;
using exportfile::mm;

// Text keeps off the frame lines as on the printed page.
constexpr double PaddingX = 0.5, PaddingY = 0.25; // mm

// Escapes the five characters that carry meaning in markup, so the result fits both element
// content and quoted attribute values. Carriage returns are dropped, while newlines and tabs are
// kept because the white-space:pre or pre-wrap set by fontCss shows them as written.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '\r':
            break;
        case '\n':
        case '\t':
            out += c;
            break;
        default:
            // Control characters are not allowed in HTML; a stray one must not spoil the file.
            if (c.unicode() >= 0x20) out += c;
        }
    }
    return out;
}

// CSS has no dash-dot border, so every dash variant becomes "dashed" and any other style becomes
// "solid".
QString borderStyle(Qt::PenStyle style) {
    switch (style) {
    case Qt::DashLine:
    case Qt::DashDotLine:
    case Qt::DashDotDotLine:
        return QStringLiteral("dashed");
    case Qt::DotLine:
        return QStringLiteral("dotted");
    default:
        return QStringLiteral("solid");
    }
}

// The coordinates are relative to the page block, which is position:relative.
QString boxCss(const QRectF& r) {
    return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

QString frameCss(const Frame& frame, const QColor& fill) {
    QString css;
    // A frame is drawn only when it has both sides and a pen; each chosen side gets its own border
    // property, all sharing the same line.
    if (frame.sides != NoSides && frame.style != Qt::NoPen) {
        // Widths below 0.1 mm are raised to 0.1 mm so a hairline frame still shows: a black frame
        // of width 0 gives "0.1mm solid #000000".
        const QString line = QStringLiteral("%1mm %2 %3")
                                 .arg(mm(std::max(frame.width, 0.1)), borderStyle(frame.style),
                                      cssColor(frame.color));
        const std::pair<FrameSide, const char*> sides[] = {
            {Left, "left"}, {Top, "top"}, {Right, "right"}, {Bottom, "bottom"}};
        for (const auto& [side, name] : sides)
            if (frame.sides & side)
                css += QStringLiteral("border-%1:%2;").arg(QLatin1String(name), line);
    }
    // A fill that is invalid or fully transparent adds nothing, so the box stays see-through.
    if (fill.isValid() && fill.alpha() > 0)
        css += QStringLiteral("background-color:%1;").arg(cssColor(fill));
    return css;
}

QString fontCss(const TextStyle& style) {
    QString family = style.family;
    // The family is placed inside single quotes within a style attribute, so quotes, the
    // backslash, the semicolon and angle brackets are removed: any of them could end the quoted
    // name or the attribute.
    family.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    family.remove(QLatin1Char(';')).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    // The metric-compatible font stands next to the named one, so that a machine without the
    // latter still breaks the lines where the printed page does.
    QString fallback = QStringLiteral("sans-serif");
    // The checks run in order and the first match wins, so "Courier" and any "Mono" family get the
    // monospace fallback even when the name also contains "Serif". A family that matches none of
    // them gets plain sans-serif.
    if (family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
        family.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        fallback = QStringLiteral("'Liberation Mono',monospace");
    else if (family.contains(QLatin1String("Times"), Qt::CaseInsensitive) ||
             family.contains(QLatin1String("Serif"), Qt::CaseInsensitive))
        fallback = QStringLiteral("'Liberation Serif',serif");
    else if (family.contains(QLatin1String("Arial"), Qt::CaseInsensitive) ||
             family.contains(QLatin1String("Helvetica"), Qt::CaseInsensitive))
        fallback = QStringLiteral("'Liberation Sans',sans-serif");
    // pointSize goes through mm() only for its short number format; the unit stays pt.
    QString css = QStringLiteral("font-family:'%1',%2;font-size:%3pt;color:%4;")
                      .arg(family, fallback, mm(style.pointSize), cssColor(style.color));
    if (style.bold) css += QLatin1String("font-weight:bold;");
    if (style.italic) css += QLatin1String("font-style:italic;");
    if (style.underline) css += QLatin1String("text-decoration:underline;");
    const Qt::Alignment h = style.alignment & Qt::AlignHorizontal_Mask;
    // Centre is tested before right and justify; left alignment is the browser default and adds
    // nothing.
    if (h & Qt::AlignHCenter)
        css += QLatin1String("text-align:center;");
    else if (h & Qt::AlignRight)
        css += QLatin1String("text-align:right;");
    else if (h & Qt::AlignJustify)
        css += QLatin1String("text-align:justify;");
    // .t is a flexbox laid out as a column, so justify-content moves the text down inside its box,
    // to the middle or to the bottom; top is the default.
    const Qt::Alignment v = style.alignment & Qt::AlignVertical_Mask;
    if (v & Qt::AlignVCenter)
        css += QLatin1String("justify-content:center;");
    else if (v & Qt::AlignBottom)
        css += QLatin1String("justify-content:flex-end;");
    css +=
        style.wordWrap ? QLatin1String("white-space:pre-wrap;") : QLatin1String("white-space:pre;");
    return css;
}

QString textItem(const PreparedItem& item) {
    const TextStyle& style = item.style;
    const QString box = boxCss(item.rect) + frameCss(item.frame, item.fill);
    // Rotation is rounded to whole degrees and brought into the range 0 to 359, so -90 becomes 270
    // and 450 becomes 90. Only quarter and half turns are handled; any other angle is drawn
    // unrotated.
    const int turn = (((qRound(style.rotation) % 360) + 360) % 360);
    if (turn == 90 || turn == 270) {
        // The text runs across the box: lay it out in a box of swapped sides and turn that.
        const QString inner =
            QStringLiteral("width:%1mm;height:%2mm;transform:translate(-50%,-50%) rotate(%3deg);")
                .arg(mm(item.rect.height()), mm(item.rect.width()), QString::number(-turn));
        // The outer box keeps the frame and the fill. .t.r puts the inner box's top-left corner at
        // the outer box's centre, and translate(-50%,-50%) moves the inner box's own centre there,
        // so the rotation turns it about the shared centre. Example: a 10×40 mm box holds a 40×10
        // mm inner box.
        return QStringLiteral("<div class=\"b\" style=\"%1\"><div class=\"t r\" style=\"%2%3\">"
                              "%4</div></div>\n")
            .arg(box, inner, fontCss(style), escaped(item.text));
    }
    QString css = box + fontCss(style);
    // A half turn keeps the same box, so that box is turned in place.
    if (turn == 180) css += QLatin1String("transform:rotate(180deg);");
    return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(css, escaped(item.text));
}

QString lineItem(const PreparedItem& item) {
    // A line with no pen produces nothing.
    if (item.frame.style == Qt::NoPen) return {};
    // The picture box holds the whole line with its width around it; a box of no height would
    // not be drawn at all.
    const QPointF a = item.rect.topLeft(), b = item.rect.bottomRight();
    // Example: a line from (10,20) to (50,20) of width 0.3 gives a box at 9.7, 19.7 measuring
    // 40.6×0.6 mm. The viewBox uses the same numbers, so the line's own coordinates stay in page
    // millimetres. min and abs let the end point lie left of or above the start.
    const double width = std::max(item.frame.width, 0.1);
    const double left = std::min(a.x(), b.x()) - width, top = std::min(a.y(), b.y()) - width;
    const double w = std::abs(b.x() - a.x()) + 2 * width, h = std::abs(b.y() - a.y()) + 2 * width;
    QString dash;
    // A dash is four line widths long and a dot one line width; any other style is drawn solid.
    if (item.frame.style == Qt::DashLine)
        dash = QStringLiteral(" stroke-dasharray=\"%1\"").arg(mm(width * 4));
    else if (item.frame.style == Qt::DotLine)
        dash = QStringLiteral(" stroke-dasharray=\"%1\"").arg(mm(width));
    // The first arg call fills %1 to %9; the second one then takes the lowest markers left, %10 to
    // %12.
    return QStringLiteral("<svg class=\"l\" style=\"%1\" viewBox=\"%2 %3 %4 %5\">"
                          "<line x1=\"%6\" y1=\"%7\" x2=\"%8\" y2=\"%9\" stroke=\"%10\" "
                          "stroke-width=\"%11\"%12/></svg>\n")
        .arg(boxCss(QRectF(left, top, w, h)), mm(left), mm(top), mm(w), mm(h), mm(a.x()), mm(a.y()),
             mm(b.x()), mm(b.y()))
        .arg(cssColor(item.frame.color), mm(width), dash);
}

QString pictureItem(const PreparedItem& item) {
    // Without an image only the frame and the fill are drawn.
    if (item.picture.isNull())
        return QStringLiteral("<div class=\"b\" style=\"%1\"></div>\n")
            .arg(boxCss(item.rect) + frameCss(item.frame, item.fill));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is embedded as a base64 PNG data URI, so the HTML file needs nothing stored
    // beside it.
    item.picture.save(&buffer, "PNG");
    return QStringLiteral(
               "<img class=\"b\" alt=\"\" style=\"%1\" src=\"data:image/png;base64,%2\"/>\n")
        .arg(boxCss(item.rect) + frameCss(item.frame, item.fill),
             QString::fromLatin1(png.toBase64()));
}

// Links that open a web or mail address stay; any other (a script's, a file's) is dropped, and
// so is a picture that the page would fetch from somewhere.
void keepSafeLinksOnly(QTextDocument& document) {
    // The changes are collected first and applied afterwards, because editing the document while
    // walking its fragments would disturb the walk.
    struct Range {
        int from, to;
        QTextCharFormat format;
        bool remove;
    };
    std::vector<Range> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat format = f.charFormat();
            // Only images embedded as data: URIs stay, since any other image name points the
            // browser to something it would load.
            if (format.isImageFormat() &&
                !format.toImageFormat().name().startsWith(QLatin1String("data:"))) {
                // An image is removed outright, and continue skips the link check, so a linked
                // outside image just disappears.
                changes.push_back({f.position(), f.position() + f.length(), format, true});
                continue;
            }
            if (format.isAnchor()) {
                // The scheme is compared without regard to case. A relative link has an empty
                // scheme, so it loses its link as well.
                const QString scheme = QUrl(format.anchorHref()).scheme().toLower();
                if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                    scheme != QLatin1String("mailto")) {
                    // Only the link is dropped; the text and the rest of its formatting stay.
                    format.setAnchor(false);
                    format.setAnchorHref(QString());
                    changes.push_back({f.position(), f.position() + f.length(), format, false});
                }
            }
        }
    }
    // From the end, so that removing a picture does not move the ranges still to change.
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        QTextCursor cursor(&document);
        cursor.setPosition(c->from);
        cursor.setPosition(c->to, QTextCursor::KeepAnchor);
        // A range marked for removal loses its text; any other range only gets its unlinked format
        // back.
        if (c->remove)
            cursor.removeSelectedText();
        else
            cursor.setCharFormat(c->format);
    }
}

// Rich text comes from templates and data alike: it is read as a text document and written
// again, so that only formatted text reaches the file and never a script or a stray tag.
QString richTextItem(const PreparedItem& item) {
    QTextDocument document;
    // The item's text is parsed as HTML here.
    document.setHtml(item.text);
    keepSafeLinksOnly(document);
    // toHtml writes a complete document of its own, and only the content of its body is kept.
    QString html = document.toHtml();
    const qsizetype open = html.indexOf(QLatin1String("<body"));
    // The body content starts after the '>' that closes the opening body tag, because that tag
    // carries attributes.
    const qsizetype start = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    // When either tag is missing, none of the rich text is written, only its box.
    const QString body =
        start >= 0 && end > start ? html.mid(start + 1, end - start - 1) : QString();
    // .x gives padding and clips overflow. fontCss sets the item's font as the inherited default,
    // and the rich text's own inline styles override it.
    return QStringLiteral("<div class=\"x\" style=\"%1\">%2</div>\n")
        .arg(boxCss(item.rect) + frameCss(item.frame, item.fill) + fontCss(item.style), body);
}

QString pageSize(const PreparedPage& page) {
    return QStringLiteral("%1mm %2mm").arg(mm(page.size.width()), mm(page.size.height()));
}

} // namespace

QString htmlDocument(const PreparedReport& report) {
    QString html;
    html += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n");
    html += QStringLiteral("<title>%1</title>\n").arg(escaped(report.title));
    html += QLatin1String("<style>\n");
    // Printed pages all take the first page's size, while each page block on screen keeps its own
    // size.
    if (!report.pages.empty())
        html +=
            QStringLiteral("@page { size: %1; margin: 0; }\n").arg(pageSize(report.pages.front()));
    // %1 is the horizontal padding and %2 the vertical one, so padding reads "0.25mm 0.5mm". The
    // last-child rule stops a blank page after the last one, and the screen rule adds a gap and an
    // outline that do not print.
    html += QStringLiteral(
                "body { margin: 0; }\n"
                ".page { position: relative; overflow: hidden; page-break-after: always; "
                "break-after: page; }\n"
                ".page:last-child { page-break-after: auto; break-after: auto; }\n"
                "@media screen { .page { margin-bottom: 4mm; outline: 1px solid #c0c0c0; } }\n"
                ".t, .b, .x, .l { position: absolute; box-sizing: border-box; margin: 0; }\n"
                ".t { display: flex; flex-direction: column; overflow: hidden; "
                "padding: %2mm %1mm; line-height: 1.15; }\n"
                ".t.r { left: 50%; top: 50%; }\n"
                ".x { overflow: hidden; padding: %2mm %1mm; }\n"
                ".l { overflow: visible; }\n")
                .arg(mm(PaddingX), mm(PaddingY));
    html += QLatin1String("</style>\n</head>\n<body>\n");
    for (const PreparedPage& page : report.pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n")
                    .arg(mm(page.size.width()), mm(page.size.height()));
        // Items are written in page order, so a later item is painted over an earlier one.
        for (const PreparedItem& item : page.items) {
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                html += textItem(item);
                break;
            case PreparedItem::Kind::Line:
                html += lineItem(item);
                break;
            case PreparedItem::Kind::Rect:
                // A rectangle is nothing but its frame and fill.
                html += QStringLiteral("<div class=\"b\" style=\"%1\"></div>\n")
                            .arg(boxCss(item.rect) + frameCss(item.frame, item.fill));
                break;
            case PreparedItem::Kind::Picture:
                html += pictureItem(item);
                break;
            case PreparedItem::Kind::RichText:
                html += richTextItem(item);
                break;
            }
        }
        html += QLatin1String("</div>\n");
    }
    html += QLatin1String("</body>\n</html>\n");
    return html;
}

void exportHtml(const PreparedReport& report, const QString& fileName) {
    // The whole document is built in memory and then written once.
    exportfile::writeAll(fileName, htmlDocument(report).toUtf8());
}

} // namespace report

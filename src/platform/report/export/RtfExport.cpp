/*
 * Builds an RTF document from a prepared report, one section for each page with zero margins and
 * that page's size. Text, rich text, rectangles and pictures each become a frame placed in twips
 * from the page edges, and a shared Tables numbers fonts and colours as they are met. Lines become
 * drawing objects, collected for each page and hung on a tiny frame in the page's corner. The font
 * and colour tables are complete only once every item has been visited, so the body is built first
 * and the header with the tables is put in front of it.
 */
#include "RtfExport.h"

#include "ExportFile.h"
#include "platform/report/Prepared.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// An inch is 1440 twips and 25.4 mm, so 10 mm gives 567 twips.
int twips(double mm) {
    return int(std::lround(mm * 1440.0 / 25.4));
}

// Text for RTF: the control characters escaped, everything beyond ASCII as \uN with "?" for
// readers that know no Unicode.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The backslash and both braces are control characters in RTF and get a backslash in
        // front.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

// Numbers fonts and colours in the order they are first asked for, gives back the existing number
// for one already seen, and writes the matching \fonttbl and \colortbl groups.
class Tables {
public:
    int font(const QString& family) {
        // emplace keeps an entry that already exists, so a repeated family returns its first
        // number; new fonts are numbered from 0.
        const auto [it, added] = fonts_.emplace(family, int(fonts_.size()));
        if (added) fontOrder_.push_back(family);
        return it->second;
    }
    int color(const QColor& color) {
        // Alpha is dropped, so colours that differ only in transparency share one entry. Colour
        // numbers start at 1 because entry 0 of the table is the empty auto entry.
        const QRgb rgb = color.rgb() & 0xffffff;
        const auto [it, added] = colors_.emplace(rgb, int(colors_.size()) + 1);
        if (added) colorOrder_.push_back(rgb);
        return it->second;
    }
    QByteArray header() const {
        QByteArray out = "{\\fonttbl";
        for (int i = 0; i < int(fontOrder_.size()); ++i) {
            const QString& family = fontOrder_[i];
            // Families with Times or Serif in the name are marked roman, and all others swiss.
            const bool serif = family.contains(QLatin1String("Times"), Qt::CaseInsensitive) ||
                               family.contains(QLatin1String("Serif"), Qt::CaseInsensitive);
            out += "{\\f" + QByteArray::number(i) + (serif ? "\\froman" : "\\fswiss") +
                   "\\fcharset204 " + rtfText(family) + ";}";
        }
        // The ";" straight after \colortbl is the empty entry 0.
        out += "}\n{\\colortbl;";
        for (QRgb rgb : colorOrder_)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        out += "}\n";
        return out;
    }

private:
    std::map<QString, int> fonts_;
    std::vector<QString> fontOrder_;
    std::map<QRgb, int> colors_;
    std::vector<QRgb> colorOrder_;
};

// Opens a new paragraph in a frame placed from the page edges (\pvpg\phpg), with no distance to
// the surrounding text and no text wrapping around it. Both width and height are at least one
// twip.
QByteArray frameStart(const QRectF& r) {
    // Exact height (negative \absh): the frame keeps the item's size whatever it holds.
    return "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" +
           QByteArray::number(twips(r.top())) + "\\absw" +
           QByteArray::number(std::max(twips(r.width()), 1)) + "\\absh-" +
           QByteArray::number(std::max(twips(r.height()), 1)) +
           "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\nowrap";
}

QByteArray borders(const Frame& frame, const QColor& fill, Tables& tables) {
    QByteArray out;
    if (frame.sides != NoSides && frame.style != Qt::NoPen) {
        // Single lines are the default, and both dash-dot styles share one RTF dash kind.
        QByteArray kind = "\\brdrs";
        if (frame.style == Qt::DashLine)
            kind = "\\brdrdash";
        else if (frame.style == Qt::DotLine)
            kind = "\\brdrdot";
        else if (frame.style == Qt::DashDotLine || frame.style == Qt::DashDotDotLine)
            kind = "\\brdrdashd";
        // The width is clamped to 1 to 75 twips: 0.5 mm gives 28 twips, while 3 mm would give 170
        // and is cut to 75.
        const QByteArray line =
            kind + "\\brdrw" + QByteArray::number(std::clamp(twips(frame.width), 1, 75)) +
            "\\brdrcf" + QByteArray::number(tables.color(frame.color)) + "\\brsp0";
        const std::pair<FrameSide, const char*> sides[] = {
            {Left, "\\brdrl"}, {Top, "\\brdrt"}, {Right, "\\brdrr"}, {Bottom, "\\brdrb"}};
        for (const auto& [side, word] : sides)
            if (frame.sides & side) out += word + line;
    }
    // The fill is given as the paragraph's background pattern colour.
    if (fill.isValid() && fill.alpha() > 0)
        out += "\\cbpat" + QByteArray::number(tables.color(fill));
    return out;
}

QByteArray alignment(Qt::Alignment a) {
    // Centre is tested before right and justify, and anything else is left aligned.
    if (a & Qt::AlignHCenter) return "\\qc";
    if (a & Qt::AlignRight) return "\\qr";
    if (a & Qt::AlignJustify) return "\\qj";
    return "\\ql";
}

QByteArray characterFormat(const TextStyle& style, Tables& tables) {
    // \fs counts half points, so 10 pt gives 20 and anything under 0.75 pt gives 1.
    QByteArray out = "\\f" + QByteArray::number(tables.font(style.family)) + "\\fs" +
                     QByteArray::number(std::max(1L, std::lround(style.pointSize * 2)));
    if (style.bold) out += "\\b";
    if (style.italic) out += "\\i";
    if (style.underline) out += "\\ul";
    // The trailing space ends the last control word, so the text that follows is not read as part
    // of it.
    out += "\\cf" + QByteArray::number(tables.color(style.color)) + ' ';
    return out;
}

// A frame cannot centre its text vertically: the space above the first line stands in for it.
// Lines are counted generously (a wide average letter), so that the space never pushes a line
// of a wrapped text out of its frame.
QByteArray spaceBefore(const PreparedItem& item) {
    // Only middle and bottom alignment need space; top alignment returns nothing.
    const Qt::Alignment v = item.style.alignment & Qt::AlignVertical_Mask;
    if (!(v & (Qt::AlignVCenter | Qt::AlignBottom))) return {};
    // The frame width in millimetres becomes points: 50 mm is about 141.7 pt.
    const double widthPt = item.rect.width() / 25.4 * 72;
    const double size = std::max(item.style.pointSize, 1.0);
    // An average letter is taken to be 0.6 of the font size wide: at 10 pt, 141.7 pt holds 23
    // letters a line.
    const int perLine = std::max(1, int(widthPt / (size * 0.6)));
    int lines = 0;
    for (const QString& paragraph : item.text.split(QLatin1Char('\n')))
        lines += item.style.wordWrap
                     ? std::max<int>(1, int((paragraph.size() + perLine - 1) / perLine))
                     : 1;
    // Lines are 1.15 times the font size, at 20 twips a point: 230 twips at 10 pt.
    const double lineHeight = size * 1.15 * 20; // twips
    double free = twips(item.rect.height()) - lines * lineHeight;
    if (v & Qt::AlignVCenter) free /= 2;
    // Example: 50 wrapped letters at 23 a line make 3 lines, or 690 twips, in a 20 mm (1134 twip)
    // frame, leaving 444 twips; centred text gets half of that, \sb222. When the text is estimated
    // to fill the frame, no space is added.
    return free >= 1 ? "\\sb" + QByteArray::number(int(free)) : QByteArray();
}

QByteArray textItem(const PreparedItem& item, Tables& tables) {
    QByteArray out = frameStart(item.rect) + borders(item.frame, item.fill, tables) +
                     alignment(item.style.alignment);
    // The same normalising as in the HTML export: -90 becomes 270.
    const int turn = ((qRound(item.style.rotation) % 360) + 360) % 360;
    // Quarter turns set the frame's text direction, and rotated text gets no vertical space.
    if (turn == 90)
        out += "\\frmtxbtlr";
    else if (turn == 270)
        out += "\\frmtxtbrl";
    else
        out += spaceBefore(item);
    out += "{" + characterFormat(item.style, tables) + rtfText(item.text) + "}\\par\n";
    return out;
}

QByteArray richTextItem(const PreparedItem& item, Tables& tables) {
    // Rich text keeps its words and line breaks; its own formatting gives way to the item's.
    QTextDocument document;
    document.setHtml(item.text);
    PreparedItem plain = item;
    plain.kind = PreparedItem::Kind::Text;
    // toPlainText turns paragraph ends and line breaks into newlines, which rtfText then writes as
    // \line.
    plain.text = document.toPlainText();
    return textItem(plain, tables);
}

QByteArray boxItem(const PreparedItem& item, Tables& tables) {
    // The empty paragraph is set in 1 pt type, so the frame shows just its borders and fill.
    return frameStart(item.rect) + borders(item.frame, item.fill, tables) + "{\\fs2 }\\par\n";
}

QByteArray pictureItem(const PreparedItem& item, Tables& tables) {
    if (item.picture.isNull()) return boxItem(item, tables);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    item.picture.save(&buffer, "PNG");
    QByteArray out = frameStart(item.rect) + borders(item.frame, item.fill, tables);
    // \picw and \pich give the bitmap's size in pixels and \picwgoal and \pichgoal the shown size
    // in twips, so the picture is scaled to the item's box.
    out += "{\\fs2 {\\pict\\pngblip\\picw" + QByteArray::number(item.picture.width()) + "\\pich" +
           QByteArray::number(item.picture.height()) + "\\picwgoal" +
           QByteArray::number(twips(item.rect.width())) + "\\pichgoal" +
           QByteArray::number(twips(item.rect.height())) + '\n';
    // The hex digits are written in lines of 128 characters.
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    out += "}}\\par\n";
    return out;
}

QByteArray lineItem(const PreparedItem& item) {
    if (item.frame.style == Qt::NoPen) return {};
    const QPointF a = item.rect.topLeft(), b = item.rect.bottomRight();
    // The object is anchored at the top-left corner of the line's box, measured from the page, and
    // the end points are given relative to that corner. Example: a line from (10,20) to (50,30) mm
    // gives the anchor 567, 1134 and the points 0,0 and 2268,567.
    const int x = twips(std::min(a.x(), b.x())), y = twips(std::min(a.y(), b.y()));
    const int x1 = twips(a.x()) - x, y1 = twips(a.y()) - y;
    const int x2 = twips(b.x()) - x, y2 = twips(b.y()) - y;
    // Alpha is ignored and the line is always written solid, at least one twip wide.
    const QColor c = item.frame.color;
    return "{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx" + QByteArray::number(x1) + "\\dppty" +
           QByteArray::number(y1) + "\\dpptx" + QByteArray::number(x2) + "\\dppty" +
           QByteArray::number(y2) + "\\dpx" + QByteArray::number(x) + "\\dpy" +
           QByteArray::number(y) + "\\dpxsize" + QByteArray::number(std::abs(x2 - x1)) +
           "\\dpysize" + QByteArray::number(std::abs(y2 - y1)) + "\\dplinew" +
           QByteArray::number(std::max(twips(item.frame.width), 1)) + "\\dplinecor" +
           QByteArray::number(c.red()) + "\\dplinecog" + QByteArray::number(c.green()) +
           "\\dplinecob" + QByteArray::number(c.blue()) + "\\dplinesolid}";
}

QByteArray section(const PreparedPage& page) {
    // Each section starts on a new page, with the page's own size and orientation, zero margins,
    // and header and footer at the paper's edges.
    return "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.size.width())) + "\\pghsxn" +
           QByteArray::number(twips(page.size.height())) + (page.landscape ? "\\lndscpsxn" : "") +
           "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery0\\footery0\n";
}

} // namespace

QByteArray rtfDocument(const PreparedReport& report) {
    Tables tables;
    // These are registered first so that Arial is font 0, the default named by \deff0, and black
    // is colour 1.
    tables.font(QStringLiteral("Arial"));
    tables.color(Qt::black);
    QByteArray body;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const PreparedPage& page = report.pages[p];
        // \sect closes the previous page's section before the next section's properties are given.
        if (p > 0) body += "\\sect\n";
        body += section(page);
        QByteArray lines;
        // anything records whether the page got at least one frame; a page with none still gets
        // the corner frame, so it holds a paragraph.
        bool anything = false;
        for (const PreparedItem& item : page.items) {
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                body += textItem(item, tables);
                break;
            case PreparedItem::Kind::RichText:
                body += richTextItem(item, tables);
                break;
            case PreparedItem::Kind::Rect:
                body += boxItem(item, tables);
                break;
            case PreparedItem::Kind::Picture:
                body += pictureItem(item, tables);
                break;
            case PreparedItem::Kind::Line:
                lines += lineItem(item);
                continue;
            }
            anything = true;
        }
        // The drawing objects are placed on the page; they hang on a tiny frame in its corner,
        // which keeps them on this page whatever the word processor does with the flow.
        if (!lines.isEmpty() || !anything)
            body += frameStart(QRectF(0, 0, 0.5, 0.5)) + "{\\fs2 " + lines + "}\\par\n";
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n";
    out += tables.header();
    out += "{\\info{\\title " + rtfText(report.title) + "}}\n";
    // The document's paper size and orientation come from the first page, and each section then
    // sets its own.
    if (!report.pages.empty()) {
        const PreparedPage& first = report.pages.front();
        out += "\\paperw" + QByteArray::number(twips(first.size.width())) + "\\paperh" +
               QByteArray::number(twips(first.size.height())) + "\\margl0\\margr0\\margt0\\margb0" +
               (first.landscape ? "\\landscape" : "") + '\n';
    }
    out += body;
    out += "}\n";
    return out;
}

void exportRtf(const PreparedReport& report, const QString& fileName) {
    exportfile::writeAll(fileName, rtfDocument(report));
}

} // namespace report

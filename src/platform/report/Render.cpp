/*
 * Measures and draws prepared items in a fixed unit of 1/720 inch, so the same text breaks into
 * the same lines on the screen, the printer and in PDF. layoutText turns a text into positioned
 * lines. textHeight uses it to size objects, and drawText calls it again to paint them, so
 * measuring and drawing agree. Fonts come from layoutFont, which installs substitute families
 * first. renderPage paints a page's items in order at a given number of device units per
 * millimetre, and exportPdf runs it over every page into an in-memory PDF that is then written to
 * the file.
 */
#include "Render.h"

#include "platform/sys/FileWrite.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace report {

namespace {

// Text is measured and drawn in units of 1/720 inch with fonts sized in those units, so that its
// layout does not depend on the screen's or the printer's resolution.
constexpr double unitsPerMm = 720.0 / 25.4;
// The room between an object's frame and its text.
constexpr double padX = 0.5, padY = 0.25; // mm

// A quarter turn swaps the direction the text runs in, so width and height trade places in layout
// and drawing.
bool isVertical(const TextStyle& s) {
    return s.rotation == 90 || s.rotation == 270;
}

QPaintDevice* layoutDevice();
void setupDocument(QTextDocument& doc, const QString& html, const TextStyle& style, double widthMm);

} // namespace

// Runs once per process. Each listed family that the font database lacks is mapped to the given
// Liberation family, so templates naming it are drawn with that face rather than an arbitrary
// default.
void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::pair<const char*, const char*> pairs[] = {
            {"Arial", "Liberation Sans"},
            {"Helvetica", "Liberation Sans"},
            {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},
            {"Courier New", "Liberation Mono"},
        };
        const QStringList installed = QFontDatabase::families();
        for (const auto& [from, to] : pairs)
            if (!installed.contains(QLatin1String(from), Qt::CaseInsensitive))
                QFont::insertSubstitution(QLatin1String(from), QLatin1String(to));
    });
}

QFont layoutFont(const TextStyle& style) {
    installFontSubstitutions();
    QFont f(style.family);
    // The size is in layout units: pointSize 10 gives 100 units of 1/720 inch, which is 10/72
    // inch, exactly 10 points. The minimum of 1 keeps very small sizes valid.
    f.setPixelSize(std::max(1, int(std::lround(style.pointSize * 10))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Hinting would snap glyphs to a device's pixel grid and make advances vary with resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// Whether the paragraph holds a long run of characters with no place to break it that is wider
// than the line. The layout breaks such a run anywhere, but finds that out anew for every line
// by looking for the run's end, which makes a long run quadratic.
bool hasLongRun(const QString& paragraph, const QFontMetricsF& fm, double inner) {
    // Runs shorter than this are skipped without being measured.
    constexpr qsizetype longRun = 64;
    for (qsizetype i = 0; i < paragraph.size();) {
        qsizetype end = i;
        while (end < paragraph.size() && !paragraph.at(end).isSpace())
            ++end;
        if (end - i >= longRun && fm.horizontalAdvance(paragraph.mid(i, end - i)) > inner)
            return true;
        // Skips the one blank that ended the run; further blanks become runs of length zero.
        i = end + 1;
    }
    return false;
}

// Breaks such a paragraph line by line, measuring each line as it grows: words as they fit, a
// word wider than the line from a line of its own, cut where the line ends. Each line's text
// fits its width measured alone, so that it stays one line when laid out again.
template <class Take>
void breakGreedily(const QString& paragraph, const QFontMetricsF& fm, double inner, Take take) {
    QString line;
    const auto fits = [&](const QString& text) { return fm.horizontalAdvance(text) <= inner; };
    for (qsizetype i = 0; i < paragraph.size();) {
        qsizetype j = i;
        while (j < paragraph.size() && paragraph.at(j).isSpace())
            ++j;
        qsizetype k = j;
        while (k < paragraph.size() && !paragraph.at(k).isSpace())
            ++k;
        const QString blanks = paragraph.mid(i, j - i), word = paragraph.mid(j, k - j);
        i = k;
        // Blanks travel with the word that follows them, so a line that takes the word also takes
        // the blanks before it.
        if (fits(line + blanks + word)) {
            line += blanks + word;
            continue;
        }
        if (!line.isEmpty()) {
            // The blanks end the old line rather than start the new one; lineOf leaves trailing
            // blanks out of the width.
            take(line + blanks);
            line.clear();
        }
        if (fits(word)) {
            line = word;
            continue;
        }
        // A word too wide on its own is cut piece by piece, and a new line starts whenever the
        // next piece would overflow. A single piece wider than the line still goes onto a line by
        // itself.
        for (qsizetype q = 0; q < word.size();) {
            // A character with its low surrogate and combining marks.
            qsizetype next = q + 1;
            while (next < word.size() && (word.at(next).isLowSurrogate() || word.at(next).isMark()))
                ++next;
            const QString piece = word.mid(q, next - q);
            if (!line.isEmpty() && !fits(line + piece)) {
                take(line);
                line.clear();
            }
            line += piece;
            q = next;
        }
    }
    if (!line.isEmpty()) take(line);
}

} // namespace

// Lines are worked out in layout units and returned in millimetres inside the object's rectangle,
// in the rotated frame for vertical text.
std::vector<TextLine> layoutText(const QString& text, const TextStyle& style, double widthMm,
                                 double heightMm) {
    // Vertical text runs along the height, so the two are swapped and every later measure is in
    // the rotated frame.
    if (isVertical(style)) std::swap(widthMm, heightMm);
    const QFont font = layoutFont(style);
    const QFontMetricsF fm(font);
    // The width left for text inside the padding, in layout units: a 20 mm object gives 19 mm,
    // about 538.6 units.
    const double inner = std::max(0.0, widthMm - 2 * padX) * unitsPerMm;
    const bool justify = (style.alignment & Qt::AlignJustify) && style.wordWrap;
    struct Raw {
        QString text;
        double width;
        bool paragraphEnd;
    };
    std::vector<Raw> raw;
    QString all = text;
    // Folding \r\n first keeps a stray \r off the end of each paragraph once the text is split on
    // \n.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        const double whole = fm.horizontalAdvance(paragraph);
        // One that fits (as every line of a text continued from the page before does) needs no
        // breaking.
        if (!style.wordWrap || paragraph.isEmpty() || whole <= inner) {
            qsizetype end = paragraph.size();
            // With wrapping, trailing blanks are left out of the width, as they are for broken
            // lines; without wrapping they count.
            while (style.wordWrap && end > 0 && paragraph.at(end - 1).isSpace())
                --end;
            raw.push_back(
                {paragraph,
                 end == paragraph.size() ? whole : fm.horizontalAdvance(paragraph.left(end)),
                 true});
            continue;
        }
        const auto lineOf = [&](const QString& part) {
            // Trailing blanks do not count in the line's width.
            qsizetype end = part.size();
            while (end > 0 && part.at(end - 1).isSpace())
                --end;
            raw.push_back({part, fm.horizontalAdvance(part.left(end)), false});
        };
        // Such paragraphs bypass QTextLayout. Their last line is marked as the paragraph's end so
        // that justification leaves it alone.
        if (hasLongRun(paragraph, fm, inner)) {
            breakGreedily(paragraph, fm, inner, lineOf);
            raw.back().paragraphEnd = true;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Breaks at word boundaries, or anywhere when a single word exceeds the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(inner);
            lineOf(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (!raw.empty()) raw.back().paragraphEnd = true;
    }
    // Line pitch and ascent in millimetres; every line takes the same pitch.
    const double spacing = fm.lineSpacing() / unitsPerMm;
    const double ascent = fm.ascent() / unitsPerMm;
    const double total = spacing * double(raw.size());
    const double room = heightMm - 2 * padY;
    double top = padY;
    // Example: height 20 mm gives a room of 19.5 mm; three 5 mm lines total 15 mm, so centring
    // puts the first line's top at 0.25 + 2.25 = 2.5 mm. With too little room the offset turns
    // negative and the text starts above the padding.
    if (style.alignment & Qt::AlignVCenter)
        top += (room - total) / 2;
    else if (style.alignment & Qt::AlignBottom)
        top += room - total;
    std::vector<TextLine> out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        TextLine line;
        line.text = raw[i].text;
        line.width = raw[i].width / unitsPerMm;
        // Example: with 50 mm inside the padding, a 40 mm line with 4 blanks gets a wordGap of 2.5
        // mm and a width of 50 mm. Only ' ' counts as a blank, matching drawText, which splits on
        // ' '.
        if (justify && !raw[i].paragraphEnd) {
            // The blanks between the words share the room the line leaves; the paragraph's
            // last line keeps its own length.
            qsizetype end = line.text.size();
            while (end > 0 && line.text.at(end - 1).isSpace())
                --end;
            const qsizetype blanks = QStringView(line.text).left(end).count(QLatin1Char(' '));
            const double spare = std::max(0.0, inner / unitsPerMm - line.width);
            if (blanks > 0) {
                line.wordGap = spare / double(blanks);
                line.width += spare;
            }
        }
        // Centring uses the whole width, so both sides get the same share; right alignment keeps
        // padX from the right edge.
        if (style.alignment & Qt::AlignHCenter)
            line.x = (widthMm - line.width) / 2;
        else if (style.alignment & Qt::AlignRight)
            line.x = widthMm - padX - line.width;
        else
            line.x = padX;
        // Measured from the rectangle's top: the block's top, plus whole line pitches, plus the
        // ascent.
        line.baseline = top + double(i) * spacing + ascent;
        out.push_back(std::move(line));
    }
    return out;
}

double textHeight(const QString& text, const TextStyle& style, double widthMm) {
    if (text.isEmpty()) return 0;
    const QFontMetricsF fm(layoutFont(style));
    // Vertical text is measured as one unwrapped run: its full advance plus the padding at both
    // ends.
    if (isVertical(style)) return fm.horizontalAdvance(text) / unitsPerMm + 2 * padX;
    // The height passed is 0 because only the number of lines is used here.
    return linesHeight(qsizetype(layoutText(text, style, widthMm, 0).size()), style);
}

// Example: 3 lines of 4.2 mm give 12.6 + 0.5 = 13.1 mm.
double linesHeight(qsizetype lines, const TextStyle& style) {
    return double(lines) * lineHeight(style) + 2 * padY;
}

double lineHeight(const TextStyle& style) {
    return QFontMetricsF(layoutFont(style)).lineSpacing() / unitsPerMm;
}

namespace {

// Rich text is measured against a device of the layout's resolution, so that point sizes in
// the HTML mean the same everywhere.
QPaintDevice* layoutDevice() {
    // The image only carries a resolution: about 28.35 units per mm gives 28346 dots per metre,
    // that is 720 dpi. It is made once, on first use.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(std::lround(unitsPerMm * 1000)));
        image.setDotsPerMeterY(int(std::lround(unitsPerMm * 1000)));
        return image;
    }();
    return &device;
}

void setupDocument(QTextDocument& doc, const QString& html, const TextStyle& style,
                   double widthMm) {
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDefaultFont(layoutFont(style));
    // No margin: the padding comes from the width below and from the caller's translation.
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // Width minus the side padding in layout units, the same inner width layoutText uses.
    doc.setTextWidth(std::max(0.0, widthMm - 2 * padX) * unitsPerMm);
}

// The width stays in millimetres under the painter's scale, which is device units per millimetre.
QPen framePen(const Frame& frame, double scale) {
    QPen pen(frame.color);
    pen.setStyle(frame.style);
    // Thinner than a device pixel: one pixel, so that hairlines do not vanish on the screen.
    if (frame.width * scale < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    } else {
        pen.setWidthF(frame.width);
    }
    // Square caps extend each side by half the pen width, so adjoining sides meet at the corners.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, const Frame& frame, double scale) {
    if (frame.sides == NoSides || frame.width <= 0) return;
    p.setPen(framePen(frame, scale));
    if (frame.sides & Left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.sides & Top) p.drawLine(r.topLeft(), r.topRight());
    if (frame.sides & Right) p.drawLine(r.topRight(), r.bottomRight());
    if (frame.sides & Bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawText(QPainter& p, const PreparedItem& item) {
    const QRectF& r = item.rect;
    const TextStyle& style = item.style;
    p.save();
    // Intersected with any clip already set, so text never spills outside its rectangle.
    p.setClipRect(r, Qt::IntersectClip);
    // Rotation turns about the rectangle's centre. Afterwards the origin moves to the rotated
    // frame's top left corner, whose sides are the rectangle's height and width for vertical text.
    p.translate(r.center());
    p.rotate(-style.rotation);
    const double w = isVertical(style) ? r.height() : r.width();
    const double h = isVertical(style) ? r.width() : r.height();
    p.translate(-w / 2, -h / 2);
    // layoutText gets the unrotated size and swaps it itself, so its lines arrive in the rotated
    // frame.
    const auto lines = layoutText(item.text, style, r.width(), r.height());
    // From here on, coordinates are layout units, matching the font size from layoutFont.
    p.scale(1 / unitsPerMm, 1 / unitsPerMm);
    p.setFont(layoutFont(style));
    p.setPen(style.color);
    const QFontMetricsF fm(p.font());
    const double blank = fm.horizontalAdvance(QLatin1Char(' '));
    for (const TextLine& line : lines) {
        const QPointF at(line.x * unitsPerMm, line.baseline * unitsPerMm);
        if (line.wordGap <= 0) {
            p.drawText(at, line.text);
            continue;
        }
        // Justified: word by word, each blank widened.
        double x = at.x();
        for (const QString& word : line.text.split(QLatin1Char(' '))) {
            if (!word.isEmpty()) p.drawText(QPointF(x, at.y()), word);
            x += fm.horizontalAdvance(word) + blank + line.wordGap * unitsPerMm;
        }
    }
    p.restore();
}

void drawRichText(QPainter& p, const PreparedItem& item) {
    // setupDocument lays the HTML out at the item's width exactly as richTextHeight does, so the
    // drawn height matches the measured one.
    QTextDocument doc;
    setupDocument(doc, item.text, item.style, item.rect.width());
    p.save();
    p.setClipRect(item.rect, Qt::IntersectClip);
    // The padding shifts the origin in millimetres before the scale switches to layout units.
    p.translate(item.rect.left() + padX, item.rect.top() + padY);
    p.scale(1 / unitsPerMm, 1 / unitsPerMm);
    QAbstractTextDocumentLayout::PaintContext context;
    // Sets the default text colour; colours given in the HTML still apply.
    context.palette.setColor(QPalette::Text, item.style.color);
    doc.documentLayout()->draw(&p, context);
    p.restore();
}

} // namespace

double richTextHeight(const QString& html, const TextStyle& style, double widthMm) {
    QTextDocument doc;
    setupDocument(doc, html, style, widthMm);
    // The document's height in layout units, back in millimetres, plus the top and bottom padding.
    return doc.size().height() / unitsPerMm + 2 * padY;
}

void renderPage(QPainter& painter, const PreparedPage& page, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Every item's millimetre coordinates now map onto the device.
    painter.scale(scale, scale);
    for (const PreparedItem& item : page.items) {
        const QRectF& r = item.rect;
        // A line uses only its pen: no fill and no frame, even when the item has them.
        if (item.kind == PreparedItem::Kind::Line) {
            Frame line = item.frame;
            painter.setPen(framePen(line, scale));
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue;
        }
        // Fully transparent fills are skipped.
        if (item.fill.isValid() && item.fill.alpha() > 0) painter.fillRect(r, item.fill);
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            if (!item.text.isEmpty()) drawText(painter, item);
            break;
        case PreparedItem::Kind::RichText:
            if (!item.text.isEmpty()) drawRichText(painter, item);
            break;
        case PreparedItem::Kind::Picture:
            if (!item.picture.isNull()) painter.drawImage(r, item.picture);
            break;
        // A Rect item gets only its fill and its frame.
        default:
            break;
        }
        // The frame is drawn last, so it lies over the fill and the content.
        drawFrame(painter, r, item.frame, scale);
    }
    painter.restore();
}

bool exportPdf(const PreparedReport& report, const QString& fileName, QString* error) {
    const auto failed = [&](const QString& why) {
        if (error) *error = QStringLiteral("Не вдається записати файл %1: %2").arg(fileName, why);
        return false;
    };
    // An empty document is refused before any writer is made.
    if (report.pages.empty()) return failed(QStringLiteral("у документі немає сторінок"));
    // The whole document is made in memory: the file takes it at once or not at all.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 1200 dots per inch, renderPage's scale becomes 1200/25.4, about 47.2 device units per
        // millimetre.
        constexpr int dpi = 1200;
        writer.setResolution(dpi);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("norel"));
        const auto setSize = [&](const PreparedPage& page) {
            writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            // Zero margins make page coordinates start at the paper's corner, as prepared pages
            // assume.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        };
        // The first page's size is set before painting begins; each later page sets its size
        // before newPage, which starts that page.
        setSize(report.pages.front());
        QPainter painter;
        if (!painter.begin(&writer)) return failed(QStringLiteral("не вдається почати друк у PDF"));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                setSize(report.pages[i]);
                writer.newPage();
            }
            renderPage(painter, report.pages[i], dpi / 25.4);
        }
        // Ends the PDF; leaving the block then destroys the writer and the buffer before the bytes
        // are used.
        painter.end();
    }
    if (const auto why = sys::tryWriteFile(fileName, pdf)) return failed(*why);
    return true;
}

} // namespace report

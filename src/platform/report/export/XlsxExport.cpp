/*
 * Turns a prepared report into an .xlsx workbook with one worksheet, using libxlsxwriter, and lays
 * all pages out one below another. Column boundaries come from the left and right edges of the
 * items on every page, so all pages share one column grid. Row boundaries come from each page's
 * own items, and a horizontal page break goes between pages. On each page, texts become styled
 * cells or merged ranges, rectangles become fills and borders, straight lines become cell borders,
 * and pictures are embedded as PNG. Cells are collected in a per-page map and written by
 * writeCells, and identical styles share one cached workbook format. The workbook is built in a
 * temporary folder, checked for a complete archive, and only then copied to the target file.
 */
#include "XlsxExport.h"

#include "ExportError.h"
#include "ExportFile.h"
#include "platform/report/Prepared.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace report {

namespace {

// Edges closer than this make one boundary: a column a fraction of a millimetre wide helps no
// one and breaks the merged cells apart.
constexpr double Snap = 0.5; // mm
// The longest string a cell takes; cellText cuts every written text to this length.
constexpr int MaxStringLength = 32767;

// Millimetres to pixels at 96 per inch: 25.4 mm gives 96 px.
double pixels(double mm) {
    return mm / 25.4 * 96.0;
}
// Millimetres to points at 72 per inch: 25.4 mm gives 72 pt.
double points(double mm) {
    return mm / 25.4 * 72.0;
}

// Sorts the edges and keeps an edge only if it lies more than Snap past the last edge kept, not
// the last edge seen. For example, {10, 10.3, 10.6, 20} gives {10, 10.6, 20}. Empty input gives an
// empty result.
std::vector<double> boundaries(std::vector<double> edges) {
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    for (double e : edges)
        if (out.empty() || e - out.back() > Snap) out.push_back(e);
    return out;
}

// The boundary nearest to x.
// XML has no place for control characters: a stray one would make the whole file unreadable.
QString cellText(const QString& text) {
    // Keeps every character from U+0020 up, plus newline and tab; carriage returns and other
    // controls are dropped.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\t')) out += c;
    return out.left(MaxStringLength);
}

// lower_bound finds the first boundary not below x, and the one before it wins only if strictly
// closer. With {0, 10, 20}, x = 14 gives 1, and x = 15 ties and gives 2. An x past the end gives
// the last index. Callers pass at least two boundaries.
int nearest(const std::vector<double>& bounds, double x) {
    const auto it = std::lower_bound(bounds.begin(), bounds.end(), x);
    if (it == bounds.end()) return int(bounds.size()) - 1;
    const int i = int(it - bounds.begin());
    return i > 0 && x - bounds[i - 1] < *it - x ? i - 1 : i;
}

// A colour of 0 is treated as "not set" by format(), which then writes only the style.
struct Border {
    uint8_t style = LXW_BORDER_NONE;
    QRgb color = 0;
};

// The whole look of one cell. format() turns it into a libxlsxwriter format, and key() lets equal
// looks share one. Font, size, alignment, wrap and rotation are applied only when text is set.
struct CellStyle {
    bool text = false; // font and alignment set by a text
    QString font;
    double size = 10;
    bool bold = false, italic = false, underline = false, wrap = false;
    QRgb fontColor = 0;
    uint8_t hAlign = LXW_ALIGN_NONE, vAlign = LXW_ALIGN_NONE;
    int16_t rotation = 0;
    std::optional<QRgb> fill;
    Border left, top, right, bottom;
    QString numberFormat;

    // Joins every field with '|' separators, so two styles get the same key only if all fields
    // match. A missing fill is encoded as -1, which keeps it apart from a black fill (0).
    QByteArray key() const {
        QByteArray k;
        auto add = [&k](const auto& v) { k += QByteArray::number(v) + '|'; };
        k += font.toUtf8() + '|' + numberFormat.toUtf8() + '|';
        add(int(text));
        add(size);
        add(int(bold) | int(italic) << 1 | int(underline) << 2 | int(wrap) << 3);
        add(fontColor);
        add(hAlign);
        add(vAlign);
        add(rotation);
        add(fill ? qint64(*fill) : qint64(-1));
        for (const Border& b : {left, top, right, bottom}) {
            add(b.style);
            add(b.color);
        }
        return k;
    }
    // A cell whose style equals a fresh CellStyle gets no format: format() returns nullptr and an
    // empty cell is not written at all.
    bool isDefault() const { return key() == CellStyle().key(); }
};

// kind decides which worksheet call writeCells makes. anchorRow and anchorCol point at the
// top-left cell of the range that holds the text.
struct Cell {
    enum class Kind { Empty, Text, Number, Date } kind = Kind::Empty;
    QString text;
    double number = 0;
    QDateTime date;
    CellStyle style;
    bool claimed = false; // holds a text's content, itself or as part of a merged range
    int anchorRow = -1, anchorCol = -1;
};

// Rows are sheet rows, already shifted by the page's first row; columns are grid indices.
struct Range {
    int r0, c0, r1, c1; // end exclusive
};

// Dashed and dotted pens keep their pattern. Any other pen is graded by width: below 0.4 thin,
// below 0.8 medium, otherwise thick, so a width of 0.5 gives medium. Alpha is dropped from the
// colour.
Border border(const Frame& frame) {
    Border b;
    if (frame.style == Qt::NoPen) return b;
    if (frame.style == Qt::DashLine)
        b.style = LXW_BORDER_DASHED;
    else if (frame.style == Qt::DotLine)
        b.style = LXW_BORDER_DOTTED;
    else if (frame.style == Qt::DashDotLine)
        b.style = LXW_BORDER_DASH_DOT;
    else if (frame.style == Qt::DashDotDotLine)
        b.style = LXW_BORDER_DASH_DOT_DOT;
    else
        b.style = frame.width < 0.4   ? LXW_BORDER_THIN
                  : frame.width < 0.8 ? LXW_BORDER_MEDIUM
                                      : LXW_BORDER_THICK;
    b.color = frame.color.rgb() & 0xffffff;
    return b;
}

// Quotes a prefix or suffix for a number format: "kg" becomes "\"kg\"". A text holding a double
// quote returns the "\x01" marker, which xlsxNumberFormat checks to drop both literals.
QString literal(const QString& text) {
    if (text.isEmpty()) return {};
    if (text.contains(QLatin1Char('"')))
        return QStringLiteral("\x01"); // cannot be written: the caller leaves the literals out
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Plain space, no-break space and narrow no-break space count as thousands separators.
bool isGroupSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Only numeric variant types make a number cell, so a string of digits stays text. NaN and
// infinities give nullopt and are written as text too.
std::optional<double> numberOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const double v = value.toDouble();
        if (std::isfinite(v)) return v;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Writes the report onto one worksheet. columns_ and formats_ hold across all pages. rows_,
// rowOffset_, cells_ and merges_ are reset by page_ for each page. pictures_ keeps every encoded
// PNG for as long as the Sheet lives.
class Sheet {
public:
    Sheet(lxw_workbook* workbook, lxw_worksheet* sheet) : workbook_(workbook), sheet_(sheet) {}

    // Columns are fixed before any page is laid out, because every page maps its items onto the
    // same grid. Column counts above LXW_COL_MAX and row counts above LXW_ROW_MAX throw
    // std::length_error, which exportXlsx turns into an ExportError.
    void write(const PreparedReport& report) {
        std::vector<double> xs;
        for (const PreparedPage& page : report.pages)
            for (const PreparedItem& item : page.items)
                if (takesPlace(item)) {
                    xs.push_back(item.rect.left());
                    xs.push_back(item.rect.right());
                }
        columns_ = boundaries(xs);
        // With no placed items at all, the sheet still gets one 10 mm column, so range() and
        // nearest() always have two boundaries.
        if (columns_.size() < 2) columns_ = {0, 10};
        const int columnCount = int(columns_.size()) - 1;
        if (columnCount > LXW_COL_MAX) throw std::length_error("too many columns");
        for (int c = 0; c < columnCount; ++c)
            worksheet_set_column_pixels(
                sheet_, lxw_col_t(c), lxw_col_t(c),
                uint32_t(std::lround(pixels(columns_[c + 1] - columns_[c]))), nullptr);

        // A break goes before each page's first row except the first page's, and at most 1023
        // breaks are listed. The trailing 0 ends the array that worksheet_set_h_pagebreaks reads.
        std::vector<lxw_row_t> breaks;
        int firstRow = 0;
        for (const PreparedPage& page : report.pages) {
            if (firstRow > 0 && breaks.size() < 1023) breaks.push_back(lxw_row_t(firstRow));
            firstRow += page_(page, firstRow);
            if (firstRow > LXW_ROW_MAX) throw std::length_error("too many rows");
        }
        if (!breaks.empty()) {
            breaks.push_back(0);
            worksheet_set_h_pagebreaks(sheet_, breaks.data());
        }
        // Paper and orientation follow the first page only. A page within 2 mm of 210 × 297 in
        // either orientation selects paper 9; any other size keeps the default paper.
        if (!report.pages.empty()) {
            const PreparedPage& first = report.pages.front();
            const QSizeF portrait(std::min(first.size.width(), first.size.height()),
                                  std::max(first.size.width(), first.size.height()));
            if (std::abs(portrait.width() - 210) < 2 && std::abs(portrait.height() - 297) < 2)
                worksheet_set_paper(sheet_, 9);
            if (first.size.width() > first.size.height()) worksheet_set_landscape(sheet_);
        }
        worksheet_set_margins(sheet_, 0.4, 0.4, 0.4, 0.4);
        // Width 1 and height 0: the sheet is scaled to one page wide and runs over as many pages
        // as it needs.
        worksheet_fit_to_pages(sheet_, 1, 0);
    }

private:
    // Lines and items with no area add no boundaries; lines are drawn on the boundaries other
    // items make.
    static bool takesPlace(const PreparedItem& item) {
        return item.kind != PreparedItem::Kind::Line && item.rect.width() > 0 &&
               item.rect.height() > 0;
    }

    // Each edge snaps to its nearest boundary. The start is capped so a range keeps at least one
    // row and one column, and the end is pushed past the start for the same reason. With columns
    // {0, 10, 20, 30}, a rect from 9 to 21 gives c0 = 1 and c1 = 2. Rows are page-relative here.
    Range range(const QRectF& r, const std::vector<double>& rows) const {
        Range out;
        out.c0 = std::min(nearest(columns_, r.left()), int(columns_.size()) - 2);
        out.c1 = std::max(nearest(columns_, r.right()), out.c0 + 1);
        out.r0 = std::min(nearest(rows, r.top()), int(rows.size()) - 2);
        out.r1 = std::max(nearest(rows, r.bottom()), out.r0 + 1);
        return out;
    }

    // operator[] creates a default cell when none exists, so text() uses count() where it must not
    // create one.
    Cell& cell(int row, int col) { return cells_[{row, col}]; }

    // The fill goes on every cell of the range, unless the colour is invalid or fully transparent.
    // Borders go only on the range's outer cells. Later items overwrite the fill and borders that
    // earlier items set on the same cells.
    void box(const Range& r, const Frame& frame, const QColor& fill) {
        if (fill.isValid() && fill.alpha() > 0)
            for (int row = r.r0; row < r.r1; ++row)
                for (int col = r.c0; col < r.c1; ++col)
                    cell(row, col).style.fill = fill.rgb() & 0xffffff;
        if (frame.sides == NoSides) return;
        const Border b = border(frame);
        if (b.style == LXW_BORDER_NONE) return;
        for (int row = r.r0; row < r.r1; ++row) {
            if (frame.sides & Left) cell(row, r.c0).style.left = b;
            if (frame.sides & Right) cell(row, r.c1 - 1).style.right = b;
        }
        for (int col = r.c0; col < r.c1; ++col) {
            if (frame.sides & Top) cell(r.r0, col).style.top = b;
            if (frame.sides & Bottom) cell(r.r1 - 1, col).style.bottom = b;
        }
    }

    // A horizontal or vertical line becomes the border of the cells along it.
    void line(const PreparedItem& item) {
        // A line less than Snap tall is horizontal: it becomes the top border of the row below its
        // nearest boundary. On the last boundary there is no row below, so it becomes the bottom
        // border of the row above. With rows {0, 5, 12}, a line at 12 borders row 1's bottom.
        // Vertical lines work the same way with columns. Lines that are neither are dropped.
        const std::vector<double>& rows = rows_;
        const Border b = border(item.frame);
        if (b.style == LXW_BORDER_NONE) return;
        const QRectF r = item.rect.normalized();
        const int rowCount = int(rows.size()) - 1, columnCount = int(columns_.size()) - 1;
        if (r.height() < Snap) {
            const int edge = nearest(rows, r.top());
            const int c0 = nearest(columns_, r.left()), c1 = nearest(columns_, r.right());
            for (int col = c0; col < c1; ++col) {
                if (edge < rowCount)
                    cell(rowOffset_ + edge, col).style.top = b;
                else
                    cell(rowOffset_ + edge - 1, col).style.bottom = b;
            }
        } else if (r.width() < Snap) {
            const int edge = nearest(columns_, r.left());
            const int r0 = nearest(rows, r.top()), r1 = nearest(rows, r.bottom());
            for (int row = r0; row < r1; ++row) {
                if (edge < columnCount)
                    cell(rowOffset_ + row, edge).style.left = b;
                else
                    cell(rowOffset_ + row, edge - 1).style.right = b;
            }
        }
    }

    // box runs first so the fill and borders exist before the text style is copied over them. An
    // empty text leaves only the box.
    void text(const PreparedItem& item, const QString& text, const Range& r) {
        box(r, item.frame, item.fill);
        if (text.isEmpty()) return;
        bool free = true;
        for (int row = r.r0; row < r.r1 && free; ++row)
            for (int col = r.c0; col < r.c1 && free; ++col)
                free = !cells_.count({row, col}) || !cells_[{row, col}].claimed;
        Range own = r;
        // If any cell is already taken, the text shrinks to its top-left cell. If that cell is
        // taken too, the text is appended to the one that holds it. The holder then becomes text
        // with wrapping and no number format, even if it held a number.
        if (!free) {
            own = {r.r0, r.c0, r.r0 + 1, r.c0 + 1};
            Cell& anchor = cell(r.r0, r.c0);
            if (anchor.claimed) {
                // Two texts on one cell: the later one is added to the earlier so that nothing
                // printed is missing from the sheet.
                Cell& holder = cell(anchor.anchorRow, anchor.anchorCol);
                holder.kind = Cell::Kind::Text;
                holder.text += QLatin1Char('\n') + text;
                holder.style.wrap = true;
                holder.style.numberFormat.clear();
                return;
            }
        }
        // A merge is recorded only for a range of more than one cell.
        if (own.r1 - own.r0 > 1 || own.c1 - own.c0 > 1) merges_.push_back(own);

        CellStyle style;
        const TextStyle& ts = item.style;
        style.text = true;
        style.font = ts.family;
        style.size = ts.pointSize;
        style.bold = ts.bold;
        style.italic = ts.italic;
        style.underline = ts.underline;
        style.wrap = ts.wordWrap || text.contains(QLatin1Char('\n'));
        style.fontColor = ts.color.rgb() & 0xffffff;
        const Qt::Alignment a = ts.alignment;
        // Horizontal centre is checked before right and justify; an alignment with none of them is
        // left-aligned. Vertically, top is the default.
        style.hAlign = a & Qt::AlignHCenter   ? LXW_ALIGN_CENTER
                       : a & Qt::AlignRight   ? LXW_ALIGN_RIGHT
                       : a & Qt::AlignJustify ? LXW_ALIGN_JUSTIFY
                                              : LXW_ALIGN_LEFT;
        style.vAlign = a & Qt::AlignVCenter  ? LXW_ALIGN_VERTICAL_CENTER
                       : a & Qt::AlignBottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                             : LXW_ALIGN_VERTICAL_TOP;
        // Normalises the angle to 0..359: -90 gives 270, which is written as -90. Only quarter
        // turns to 90 and 270 are kept; any other angle is written flat.
        const int turn = ((qRound(ts.rotation) % 360) + 360) % 360;
        style.rotation = turn == 90 ? 90 : turn == 270 ? -90 : 0;

        Cell& anchor = cell(own.r0, own.c0);
        // A numeric value is written as a number, with a format derived from its printed text.
        // Dates at midnight, and QDate values, which convert to midnight, get a date-only format.
        // An invalid date falls back to its printed text.
        if (const auto number = numberOf(item.value)) {
            anchor.kind = Cell::Kind::Number;
            anchor.number = *number;
            style.numberFormat = xlsxNumberFormat(text, *number);
        } else if (item.value.typeId() == QMetaType::QDate ||
                   item.value.typeId() == QMetaType::QDateTime) {
            const QDateTime when = item.value.toDateTime();
            anchor.kind = when.isValid() ? Cell::Kind::Date : Cell::Kind::Text;
            anchor.date = when;
            style.numberFormat = when.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy")
                                                            : QStringLiteral("dd.mm.yyyy hh:mm");
        } else {
            anchor.kind = Cell::Kind::Text;
        }
        // The printed text is stored for every kind, so a later text appended to this cell starts
        // from what was printed.
        anchor.text = text;
        for (int row = own.r0; row < own.r1; ++row)
            for (int col = own.c0; col < own.c1; ++col) {
                Cell& c = cell(row, col);
                c.claimed = true;
                c.anchorRow = own.r0;
                c.anchorCol = own.c0;
                // Each cell in the range takes the text style but keeps the fill and borders that
                // box and earlier items gave it.
                const CellStyle kept = c.style;
                c.style = style;
                c.style.fill = kept.fill;
                c.style.left = kept.left;
                c.style.top = kept.top;
                c.style.right = kept.right;
                c.style.bottom = kept.bottom;
            }
    }

    // A null or zero-sized picture still gets its frame and fill from box.
    void picture(const PreparedItem& item, const Range& r) {
        box(r, item.frame, item.fill);
        if (item.picture.isNull() || item.picture.width() == 0 || item.picture.height() == 0)
            return;
        QImage image = item.picture;
        // libxlsxwriter sizes a picture by the resolution stored in the PNG: keep it at 96 dpi.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures_.push_back(png);
        lxw_image_options options{};
        // Offsets run from the top-left cell's boundaries. r.r0 is a sheet row, so rowOffset_ is
        // subtracted to index this page's rows_.
        options.x_offset = int32_t(std::lround(pixels(item.rect.left() - columns_[r.c0])));
        options.y_offset = int32_t(std::lround(pixels(item.rect.top() - rows_[r.r0 - rowOffset_])));
        // Target size in pixels over the size the library derives from the image. For example, 30
        // mm is 113.4 px, so a 100 px image scales by about 1.134.
        options.x_scale = pixels(item.rect.width()) / (image.width() * 96.0 / 96.012);
        options.y_scale = pixels(item.rect.height()) / (image.height() * 96.0 / 96.012);
        // The picture moves and resizes with the cells under it.
        options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        worksheet_insert_image_buffer_opt(
            sheet_, lxw_row_t(r.r0), lxw_col_t(r.c0),
            reinterpret_cast<const unsigned char*>(pictures_.back().constData()),
            size_t(pictures_.back().size()), &options);
    }

    // Lays one page out from firstRow on; returns the rows it took.
    int page_(const PreparedPage& page, int firstRow) {
        // Row boundaries come only from this page's items. A page with none returns 0 rows and
        // writes nothing, its lines included.
        std::vector<double> ys;
        for (const PreparedItem& item : page.items)
            if (takesPlace(item)) {
                ys.push_back(item.rect.top());
                ys.push_back(item.rect.bottom());
            }
        rows_ = boundaries(ys);
        if (rows_.size() < 2) return 0;
        // rowOffset_ must be set before line() runs, since line() adds it to the rows it computes.
        rowOffset_ = firstRow;
        cells_.clear();
        merges_.clear();
        auto shifted = [&](Range r) {
            r.r0 += firstRow;
            r.r1 += firstRow;
            return r;
        };
        // Items are handled in page order, so a later item overwrites the styles of an earlier one
        // and appends to its texts.
        for (const PreparedItem& item : page.items) {
            if (item.kind == PreparedItem::Kind::Line) {
                line(item);
                continue;
            }
            if (!takesPlace(item)) continue;
            const Range r = shifted(range(item.rect, rows_));
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                text(item, item.text, r);
                break;
            case PreparedItem::Kind::RichText: {
                QTextDocument document;
                document.setHtml(item.text);
                text(item, document.toPlainText(), r);
                break;
            }
            case PreparedItem::Kind::Rect:
                box(r, item.frame, item.fill);
                break;
            case PreparedItem::Kind::Picture:
                picture(item, r);
                break;
            case PreparedItem::Kind::Line:
                break;
            }
        }
        // Row heights are in points and capped at 409, the tallest row a worksheet row takes.
        for (std::size_t i = 0; i + 1 < rows_.size(); ++i)
            worksheet_set_row(sheet_, lxw_row_t(firstRow + int(i)),
                              std::min(points(rows_[i + 1] - rows_[i]), 409.0), nullptr);
        writeCells();
        return int(rows_.size()) - 1;
    }

    lxw_format* format(const CellStyle& style) {
        // Styles are cached by key across the whole workbook, so equal styles on different pages
        // share one format.
        if (style.isDefault()) return nullptr;
        const QByteArray key = style.key();
        if (const auto it = formats_.find(key); it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(workbook_);
        if (style.text) {
            format_set_font_name(f, style.font.toUtf8().constData());
            format_set_font_size(f, style.size);
            if (style.bold) format_set_bold(f);
            if (style.italic) format_set_italic(f);
            if (style.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
            // Font colour 0 is not written, so the default font colour stays.
            if (style.fontColor != 0) format_set_font_color(f, style.fontColor);
            format_set_align(f, style.hAlign);
            format_set_align(f, style.vAlign);
            if (style.wrap) format_set_text_wrap(f);
            if (style.rotation != 0) format_set_rotation(f, style.rotation);
        }
        if (!style.numberFormat.isEmpty())
            format_set_num_format(f, style.numberFormat.toUtf8().constData());
        if (style.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // Black (0) is written as 0x000001, one step off black, rather than as 0, the value
            // this code uses elsewhere for "no colour".
            format_set_bg_color(f, *style.fill == 0 ? 0x000001 : *style.fill);
        }
        // Each side's Border is paired with its setter, so the loop below writes the style of
        // every bordered side and, when set, its colour.
        const std::pair<const Border*, void (*)(lxw_format*, uint8_t)> sides[] = {
            {&style.left, format_set_left},
            {&style.top, format_set_top},
            {&style.right, format_set_right},
            {&style.bottom, format_set_bottom}};
        const std::pair<const Border*, void (*)(lxw_format*, lxw_color_t)> colors[] = {
            {&style.left, format_set_left_color},
            {&style.top, format_set_top_color},
            {&style.right, format_set_right_color},
            {&style.bottom, format_set_bottom_color}};
        for (int i = 0; i < 4; ++i)
            if (sides[i].first->style != LXW_BORDER_NONE) {
                sides[i].second(f, sides[i].first->style);
                if (sides[i].first->color != 0) colors[i].second(f, colors[i].first->color);
            }
        formats_.emplace(key, f);
        return f;
    }

    void writeCells() {
        // Merges are written first, with an empty string and the anchor's format. The loop below
        // then writes the anchor's real content into the range's top-left cell, and blanks with
        // the format into the rest, so the borders show.
        for (const Range& m : merges_)
            worksheet_merge_range(sheet_, lxw_row_t(m.r0), lxw_col_t(m.c0), lxw_row_t(m.r1 - 1),
                                  lxw_col_t(m.c1 - 1), "", format(cell(m.r0, m.c0).style));
        for (const auto& [at, c] : cells_) {
            const auto row = lxw_row_t(at.first);
            const auto col = lxw_col_t(at.second);
            lxw_format* f = format(c.style);
            switch (c.kind) {
            case Cell::Kind::Number:
                worksheet_write_number(sheet_, row, col, c.number, f);
                break;
            case Cell::Kind::Date: {
                // Seconds carry the milliseconds as a fraction.
                lxw_datetime when{c.date.date().year(),
                                  uint8_t(c.date.date().month()),
                                  uint8_t(c.date.date().day()),
                                  uint8_t(c.date.time().hour()),
                                  uint8_t(c.date.time().minute()),
                                  c.date.time().second() + c.date.time().msec() / 1000.0};
                worksheet_write_datetime(sheet_, row, col, &when, f);
                break;
            }
            case Cell::Kind::Text:
                if (!c.text.isEmpty()) {
                    worksheet_write_string(sheet_, row, col, cellText(c.text).toUtf8().constData(),
                                           f);
                    break;
                }
                // An empty text cell is handled like an empty one: written as a blank only if it
                // has a format.
                [[fallthrough]];
            case Cell::Kind::Empty:
                if (f) worksheet_write_blank(sheet_, row, col, f);
                break;
            }
        }
    }

    lxw_workbook* workbook_;
    lxw_worksheet* sheet_;
    std::vector<double> columns_, rows_;
    int rowOffset_ = 0;
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Range> merges_;
    std::map<QByteArray, lxw_format*> formats_;
    std::vector<QByteArray> pictures_;
};

QString sheetName(const QString& title) {
    // Removes the characters a sheet name cannot hold, cuts it to 31 characters, trims it, and
    // strips leading and trailing apostrophes. If nothing is left, a fixed default name is used.
    QString name = title;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.remove(bad);
    name = name.left(31).trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Аркуш1") : name;
}

// Closes the workbook on every way out: libxlsxwriter frees it only there.
struct WorkbookCloser {
    lxw_workbook* workbook;
    // exportXlsx sets workbook to null after closing explicitly, so the book is not closed twice.
    ~WorkbookCloser() {
        if (workbook) workbook_close(workbook);
    }
};

} // namespace

// Builds a number format that shows value the way text printed it. Example: "$1,234.50" with
// 1234.5 has prefix "$" and core "1,234.50". The last '.' or ',' is taken as a decimal point,
// since 123450 / 100 matches the value, and the comma marks grouping, giving "\"$\"#,##0.00". By
// the same rule, "1,234" with 1234 gives "#,##0", because 1.234 does not match.
QString xlsxNumberFormat(const QString& text, double value) {
    const QString general = QStringLiteral("General");
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isDigit() && text[i].unicode() < 0x80) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return general;
    QString prefix = text.left(first);
    const QString core = text.mid(first, last - first + 1);
    const QString suffix = text.mid(last + 1);
    bool minus = false;
    // A minus sign just before the digits is part of the number, not of the prefix. It marks the
    // value as printed with its sign.
    if (prefix.endsWith(QLatin1Char('-')) || prefix.endsWith(QChar(0x2212))) {
        prefix.chop(1);
        minus = true;
    }
    // Between the first and last digit, only digits, '.', ',' and group spaces are allowed;
    // anything else gives General.
    for (QChar c : core)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
            c != QLatin1Char(',') && !isGroupSpace(c))
            return general;

    QString digits;
    for (QChar c : core)
        if (c.isDigit()) digits += c;
    int decimals = 0;
    QString integer = core;
    const qsizetype point =
        std::max(core.lastIndexOf(QLatin1Char('.')), core.lastIndexOf(QLatin1Char(',')));
    if (point >= 0) {
        const int after = int(core.size() - point - 1);
        const double asDecimal = digits.toDouble() / std::pow(10.0, after);
        // The separator counts as a decimal point only if the value matches within half a unit of
        // the last digit.
        if (std::abs(std::abs(value) - asDecimal) <= 0.5 * std::pow(10.0, -after) + 1e-9) {
            decimals = after;
            integer = core.left(point);
        }
    }
    const double shown = digits.toDouble() / std::pow(10.0, decimals);
    if (std::abs(std::abs(value) - shown) >
        0.5 * std::pow(10.0, -decimals) + 1e-9 * std::abs(value))
        return general; // the text says something else than the value: let the sheet decide

    bool grouped = false;
    for (QChar c : integer)
        grouped = grouped || !c.isDigit();
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));

    // A prefix or suffix that is only whitespace adds no literal; otherwise it is quoted
    // untrimmed, so its spaces stay.
    QString before = literal(prefix.trimmed().isEmpty() ? QString() : prefix);
    QString after = literal(suffix.trimmed().isEmpty() ? QString() : suffix);
    // A negative number written without its sign (in brackets, say) or literals that cannot be
    // kept: the number alone, as the sheet shows numbers.
    const bool fits = before != QStringLiteral("\x01") && after != QStringLiteral("\x01") &&
                      (before + format + after).toUtf8().size() < 120;
    if (fits && (value >= 0 || minus)) format = before + format + after;
    return format;
}

void exportXlsx(const PreparedReport& report, const QString& fileName) {
    // The temporary folder holds both the book and the library's own scratch files, and it is
    // removed when the function returns.
    QTemporaryDir folder;
    if (!folder.isValid()) throw ExportError(exportfile::cannotWrite(fileName));
    const QString built = folder.filePath(QStringLiteral("export.xlsx"));
    const QByteArray builtName = QFile::encodeName(built);
    // options.tmpdir takes a non-const char*. The encoded path is kept in this array, which lives
    // until the function returns.
    QByteArray tmp = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    options.tmpdir = tmp.data();
    WorkbookCloser closer{workbook_new_opt(builtName.constData(), &options)};
    if (!closer.workbook) throw ExportError(exportfile::cannotWrite(fileName));
    lxw_worksheet* sheet =
        workbook_add_worksheet(closer.workbook, sheetName(report.title).toUtf8().constData());
    // If the cleaned title is refused, the library's default sheet name is used.
    if (!sheet) sheet = workbook_add_worksheet(closer.workbook, nullptr);
    try {
        // Only std::length_error is turned into a too-large message. Any other exception leaves
        // through WorkbookCloser, which closes the book.
        Sheet(closer.workbook, sheet).write(report);
    } catch (const std::length_error&) {
        throw ExportError(
            QStringLiteral("Документ надто великий для аркуша: файл \"%1\" не записано")
                .arg(fileName));
    }
    // The book is closed here to get its error code; the closer is then cleared so its destructor
    // does nothing.
    const lxw_error error = workbook_close(closer.workbook);
    closer.workbook = nullptr;
    QFile result(built);
    if (error != LXW_NO_ERROR || !result.open(QIODevice::ReadOnly))
        throw ExportError(exportfile::cannotWrite(fileName));
    // The book is built on the temporary disk, which may fill up as well: only a whole one, read
    // back whole and closed by the archive's end record, goes to the user's file.
    const QByteArray book = result.readAll();
    constexpr qsizetype endRecord = 22; // a book's archive carries no comment after it
    // A size differing from the file's catches a short read. The last 22 bytes must start with the
    // archive's end-record signature.
    if (book.size() != result.size() || book.size() < endRecord ||
        !book.sliced(book.size() - endRecord).startsWith("PK\x05\x06"))
        throw ExportError(exportfile::cannotWrite(fileName));
    exportfile::writeAll(fileName, book);
}

} // namespace report

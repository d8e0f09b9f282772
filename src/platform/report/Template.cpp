/*
 * Reads and writes report templates as XML, and gives each part a template is built from (page,
 * band, object) a table of named, typed properties with a getter, a setter and a test for which
 * kinds or types the property applies to. Writing walks pages, bands and objects, and
 * writeProperties emits through the getters only the values that differ from a freshly made
 * element of the same type. Reading goes through Reader, which parses each attribute by the
 * property's type, checks its range and passes it to the setter. A setter that refuses a value
 * throws std::invalid_argument, which Reader turns into a TemplateError with line and column.
 * After the whole file is parsed, Reader checks that band names are unique, that bands fit on
 * their page and that master chains do not loop; load and save wrap fromXml and toXml with file
 * access.
 */
#include "Template.h"

#include "platform/sys/FileWrite.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace report {

namespace {
// No length of a template is longer (mm); the printable part of a page is at least this wide and
// high.
constexpr double kLargestLength = 10000;
// readPage rejects margins that leave less than this on either axis of the printed page.
constexpr double kSmallestPrintable = 10;
} // namespace

// Builds the message once: with a positive line it names the file, line, column and cause,
// otherwise only the file and cause. An empty file name is replaced by a fixed placeholder, and a
// UTF-8 copy of the message is stored next to it.
TemplateError::TemplateError(const QString& fileName, const QString& cause, int line, int column)
    : fileName_(fileName), cause_(cause), line_(line), column_(column) {
    const QString file = fileName.isEmpty() ? QStringLiteral("(без назви)") : fileName;
    message_ = line > 0 ? QStringLiteral("Шаблон звіту %1, рядок %2, позиція %3: %4")
                              .arg(file)
                              .arg(line)
                              .arg(column)
                              .arg(cause)
                        : QStringLiteral("Шаблон звіту %1: %2").arg(file, cause);
    utf8_ = message_.toUtf8();
}

// Landscape swaps the stored paper dimensions, so a 210×297 page prints as 297×210. Margin and
// band-height checks use this size.
QSizeF TemplatePage::printedSize() const {
    return landscape ? paperSize.transposed() : paperSize;
}

// Case-insensitive, first match in band order; nullptr when no band of this page has the name.
const Band* TemplatePage::band(const QString& name) const {
    for (const Band& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

// Searches the pages in order and returns the first band found, or nullptr.
const Band* Template::band(const QString& name) const {
    for (const TemplatePage& p : pages)
        if (const Band* b = p.band(name)) return b;
    return nullptr;
}

namespace {

using Kind = ReportObject::Kind;

// The element name of each object kind, used both for writing and for recognising child elements
// of a band when reading.
const std::pair<Kind, const char*> kindNames[] = {{Kind::Text, "text"},
                                                  {Kind::Line, "line"},
                                                  {Kind::Rect, "rect"},
                                                  {Kind::Picture, "picture"},
                                                  {Kind::RichText, "richText"}};

// The values of a band's type attribute; reading accepts exactly these spellings.
const std::pair<BandType, const char*> bandNames[] = {
    {BandType::ReportTitle, "reportTitle"},   {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::DataHeader, "dataHeader"},
    {BandType::MasterData, "masterData"},     {BandType::DetailData, "detailData"},
    {BandType::GroupHeader, "groupHeader"},   {BandType::GroupFooter, "groupFooter"},
    {BandType::DataFooter, "dataFooter"},     {BandType::ReportSummary, "reportSummary"},
    {BandType::PageFooter, "pageFooter"}};

// Only one name can be written, so the flags are tested in a fixed order and the first set flag
// wins. Left, or no horizontal flag, gives "left".
QString alignName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    return QStringLiteral("left");
}

// No vertical flag, or AlignTop, gives "top".
QString valignName(Qt::Alignment a) {
    if (a & Qt::AlignVCenter) return QStringLiteral("center");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("top");
}

// A null string leaves that axis as it was, so the align setter can change only the horizontal
// part and valign only the vertical one. An unknown name returns false before a is touched; for
// example setAlign(a, "right", QString()) keeps a's vertical bits and replaces the horizontal
// ones.
bool setAlign(Qt::Alignment& a, const QString& h, const QString& v) {
    Qt::Alignment horizontal = a & Qt::AlignHorizontal_Mask;
    Qt::Alignment vertical = a & Qt::AlignVertical_Mask;
    if (!h.isNull()) {
        if (h == QLatin1String("left"))
            horizontal = Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (h == QLatin1String("justify"))
            horizontal = Qt::AlignJustify;
        else
            return false;
    }
    if (!v.isNull()) {
        if (v == QLatin1String("top"))
            vertical = Qt::AlignTop;
        else if (v == QLatin1String("center"))
            vertical = Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else
            return false;
    }
    // Any flags outside the two masks are dropped here.
    a = horizontal | vertical;
    return true;
}

// This order fixes the order of names in a written frame attribute.
const std::pair<FrameSide, const char*> sideNames[] = {
    {Left, "left"}, {Top, "top"}, {Right, "right"}, {Bottom, "bottom"}};

// AllSides is written as "all", anything else as a comma list in left, top, right, bottom order;
// NoSides gives an empty string, which parseSides reads back as NoSides.
QString sidesName(unsigned sides) {
    if (sides == AllSides) return QStringLiteral("all");
    QStringList out;
    for (const auto& [side, name] : sideNames)
        if (sides & side) out << QLatin1String(name);
    return out.join(QLatin1Char(','));
}

// Parts are split on commas, empty parts are skipped and each part is trimmed, so " top , left"
// gives Left|Top and repeats are harmless. "all" counts only as the whole text, so "left,all" is
// refused; an empty text gives NoSides.
std::optional<unsigned> parseSides(const QString& text) {
    if (text == QLatin1String("all")) return AllSides;
    unsigned sides = NoSides;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        for (const auto& [side, name] : sideNames)
            if (part.trimmed() == QLatin1String(name)) {
                sides |= side;
                known = true;
            }
        if (!known) return std::nullopt;
    }
    return sides;
}

// Pen styles without a name of their own are written as "solid".
QString penStyleName(Qt::PenStyle s) {
    switch (s) {
    case Qt::DashLine:
        return QStringLiteral("dash");
    case Qt::DotLine:
        return QStringLiteral("dot");
    case Qt::DashDotLine:
        return QStringLiteral("dashDot");
    default:
        return QStringLiteral("solid");
    }
}

// Names are matched exactly, case included; anything else gives nullopt, which the frameStyle
// setter turns into a refused value.
std::optional<Qt::PenStyle> parsePenStyle(const QString& s) {
    if (s == QLatin1String("solid")) return Qt::SolidLine;
    if (s == QLatin1String("dash")) return Qt::DashLine;
    if (s == QLatin1String("dot")) return Qt::DotLine;
    if (s == QLatin1String("dashDot")) return Qt::DashDotLine;
    return std::nullopt;
}

// Text and rich text share the text and style properties; the predicates below are used as the
// applies tests of the property table.
bool isTextual(const ReportObject& o) {
    return o.kind == Kind::Text || o.kind == Kind::RichText;
}
bool isText(const ReportObject& o) {
    return o.kind == Kind::Text;
}
// Among the listed kinds, only lines and pictures have no frame sides or fill.
bool hasFill(const ReportObject& o) {
    return o.kind != Kind::Line && o.kind != Kind::Picture;
}

// Without a test, the property applies to every element.
template <class T>
Property<T> prop(const char* name, QMetaType::Type type, std::function<QVariant(const T&)> get,
                 std::function<void(T&, const QVariant&)> set,
                 std::function<bool(const T&)> applies = {}) {
    if (!applies) applies = [](const T&) { return true; };
    return {name, type, std::move(get), std::move(set), std::move(applies)};
}

// The setters receive values already converted to the property's type; those that can still
// refuse a value (names out of a fixed list) throw std::invalid_argument.
[[noreturn]] void badValue() {
    throw std::invalid_argument("value");
}

} // namespace

// Empty for a kind that has no entry in kindNames.
QString kindName(ReportObject::Kind kind) {
    for (const auto& [k, name] : kindNames)
        if (k == kind) return QLatin1String(name);
    return {};
}

QString bandTypeName(BandType type) {
    for (const auto& [t, name] : bandNames)
        if (t == type) return QLatin1String(name);
    return {};
}

// Built once, on the first call. The order of the list is the order in which attributes are
// written; when reading, attributes are applied in the file's order. left and top move the
// rectangle and keep its size, while width and height resize it and keep its top left corner, so
// any order of the four gives the same rectangle.
const std::vector<Property<ReportObject>>& objectProperties() {
    using O = ReportObject;
    using M = QMetaType;
    static const std::vector<Property<O>> list = {
        prop<O>(
            "name", M::QString, [](const O& o) { return QVariant(o.name); },
            [](O& o, const QVariant& v) { o.name = v.toString(); }),
        prop<O>(
            "left", M::Double, [](const O& o) { return QVariant(o.rect.left()); },
            [](O& o, const QVariant& v) { o.rect.moveLeft(v.toDouble()); }),
        prop<O>(
            "top", M::Double, [](const O& o) { return QVariant(o.rect.top()); },
            [](O& o, const QVariant& v) { o.rect.moveTop(v.toDouble()); }),
        prop<O>(
            "width", M::Double, [](const O& o) { return QVariant(o.rect.width()); },
            [](O& o, const QVariant& v) { o.rect.setWidth(v.toDouble()); }),
        prop<O>(
            "height", M::Double, [](const O& o) { return QVariant(o.rect.height()); },
            [](O& o, const QVariant& v) { o.rect.setHeight(v.toDouble()); }),
        prop<O>(
            "text", M::QString, [](const O& o) { return QVariant(o.text); },
            [](O& o, const QVariant& v) { o.text = v.toString(); }, isTextual),
        prop<O>(
            "format", M::QString, [](const O& o) { return QVariant(o.displayFormat); },
            [](O& o, const QVariant& v) { o.displayFormat = v.toString(); }, isText),
        prop<O>(
            "hideZeros", M::Bool, [](const O& o) { return QVariant(o.hideZeros); },
            [](O& o, const QVariant& v) { o.hideZeros = v.toBool(); }, isText),
        prop<O>(
            "stretch", M::Bool, [](const O& o) { return QVariant(o.stretch); },
            [](O& o, const QVariant& v) { o.stretch = v.toBool(); }, isTextual),
        prop<O>(
            "font", M::QString, [](const O& o) { return QVariant(o.style.family); },
            [](O& o, const QVariant& v) { o.style.family = v.toString(); }, isTextual),
        prop<O>(
            "fontSize", M::Double, [](const O& o) { return QVariant(o.style.pointSize); },
            [](O& o, const QVariant& v) {
                // Font size must lie in (0, 500]; 0 or a negative size is refused.
                if (v.toDouble() <= 0 || v.toDouble() > 500) badValue();
                o.style.pointSize = v.toDouble();
            },
            isTextual),
        prop<O>(
            "bold", M::Bool, [](const O& o) { return QVariant(o.style.bold); },
            [](O& o, const QVariant& v) { o.style.bold = v.toBool(); }, isTextual),
        prop<O>(
            "italic", M::Bool, [](const O& o) { return QVariant(o.style.italic); },
            [](O& o, const QVariant& v) { o.style.italic = v.toBool(); }, isTextual),
        prop<O>(
            "underline", M::Bool, [](const O& o) { return QVariant(o.style.underline); },
            [](O& o, const QVariant& v) { o.style.underline = v.toBool(); }, isTextual),
        prop<O>(
            "color", M::QColor, [](const O& o) { return QVariant(o.style.color); },
            [](O& o, const QVariant& v) { o.style.color = v.value<QColor>(); }, isTextual),
        prop<O>(
            "align", M::QString, [](const O& o) { return QVariant(alignName(o.style.alignment)); },
            [](O& o, const QVariant& v) {
                // The null second argument keeps the vertical alignment, so align and valign can
                // appear in either order.
                if (!setAlign(o.style.alignment, v.toString(), QString())) badValue();
            },
            isTextual),
        prop<O>(
            "valign", M::QString,
            [](const O& o) { return QVariant(valignName(o.style.alignment)); },
            [](O& o, const QVariant& v) {
                if (!setAlign(o.style.alignment, QString(), v.toString())) badValue();
            },
            isTextual),
        prop<O>(
            "wordWrap", M::Bool, [](const O& o) { return QVariant(o.style.wordWrap); },
            [](O& o, const QVariant& v) { o.style.wordWrap = v.toBool(); }, isTextual),
        prop<O>(
            "rotation", M::Double, [](const O& o) { return QVariant(o.style.rotation); },
            [](O& o, const QVariant& v) {
                const double r = v.toDouble();
                // Only quarter turns are accepted, and only on plain text items.
                if (r != 0 && r != 90 && r != 180 && r != 270) badValue();
                o.style.rotation = r;
            },
            isText),
        prop<O>(
            "frame", M::QString, [](const O& o) { return QVariant(sidesName(o.frame.sides)); },
            [](O& o, const QVariant& v) {
                // Unknown side names come back as nullopt and are refused.
                const auto sides = parseSides(v.toString());
                if (!sides) badValue();
                o.frame.sides = *sides;
            },
            hasFill),
        prop<O>(
            "frameWidth", M::Double, [](const O& o) { return QVariant(o.frame.width); },
            [](O& o, const QVariant& v) {
                // Frame width must lie in [0, 50]; this property has no applies test, so lines
                // carry it too.
                if (v.toDouble() < 0 || v.toDouble() > 50) badValue();
                o.frame.width = v.toDouble();
            }),
        prop<O>(
            "frameColor", M::QColor, [](const O& o) { return QVariant(o.frame.color); },
            [](O& o, const QVariant& v) { o.frame.color = v.value<QColor>(); }),
        prop<O>(
            "frameStyle", M::QString,
            [](const O& o) { return QVariant(penStyleName(o.frame.style)); },
            [](O& o, const QVariant& v) {
                // Refuses any style name parsePenStyle does not know.
                const auto s = parsePenStyle(v.toString());
                if (!s) badValue();
                o.frame.style = *s;
            }),
        prop<O>(
            "fill", M::QColor, [](const O& o) { return QVariant(o.fill); },
            [](O& o, const QVariant& v) { o.fill = v.value<QColor>(); }, hasFill),
        prop<O>(
            "file", M::QString, [](const O& o) { return QVariant(o.pictureFile); },
            [](O& o, const QVariant& v) { o.pictureFile = v.toString(); },
            [](const O& o) { return o.kind == Kind::Picture; }),
        prop<O>(
            "keepAspectRatio", M::Bool, [](const O& o) { return QVariant(o.keepAspectRatio); },
            [](O& o, const QVariant& v) { o.keepAspectRatio = v.toBool(); },
            [](const O& o) { return o.kind == Kind::Picture; }),
    };
    return list;
}

// dataBand and pageBand are applies tests shared by several properties below; the static list
// copies them in on the first call.
const std::vector<Property<Band>>& bandProperties() {
    using B = Band;
    using M = QMetaType;
    const auto dataBand = [](const B& b) {
        return b.type == BandType::MasterData || b.type == BandType::DetailData;
    };
    const auto pageBand = [](const B& b) {
        return b.type == BandType::PageHeader || b.type == BandType::PageFooter;
    };
    static const std::vector<Property<B>> list = {
        prop<B>(
            "name", M::QString, [](const B& b) { return QVariant(b.name); },
            [](B& b, const QVariant& v) { b.name = v.toString(); }),
        prop<B>(
            "height", M::Double, [](const B& b) { return QVariant(b.height); },
            [](B& b, const QVariant& v) {
                // Only negative heights are refused here. Reading also caps the value at
                // kLargestLength, and checkBands compares it with the page height.
                if (v.toDouble() < 0) badValue();
                b.height = v.toDouble();
            }),
        prop<B>(
            "dataset", M::QString, [](const B& b) { return QVariant(b.dataset); },
            [](B& b, const QVariant& v) { b.dataset = v.toString(); }, dataBand),
        prop<B>(
            "filter", M::QString, [](const B& b) { return QVariant(b.filter); },
            [](B& b, const QVariant& v) { b.filter = v.toString(); }, dataBand),
        prop<B>(
            "master", M::QString, [](const B& b) { return QVariant(b.master); },
            [](B& b, const QVariant& v) { b.master = v.toString(); },
            [](const B& b) { return b.type == BandType::DetailData; }),
        prop<B>(
            "data", M::QString, [](const B& b) { return QVariant(b.data); },
            [](B& b, const QVariant& v) { b.data = v.toString(); },
            [](const B& b) {
                // data applies to data and group headers, data footers and column headers.
                return b.type == BandType::DataHeader || b.type == BandType::DataFooter ||
                       b.type == BandType::GroupHeader || b.type == BandType::ColumnHeader;
            }),
        prop<B>(
            "group", M::QString, [](const B& b) { return QVariant(b.group); },
            [](B& b, const QVariant& v) { b.group = v.toString(); },
            [](const B& b) { return b.type == BandType::GroupFooter; }),
        prop<B>(
            "condition", M::QString, [](const B& b) { return QVariant(b.condition); },
            [](B& b, const QVariant& v) { b.condition = v.toString(); },
            [](const B& b) { return b.type == BandType::GroupHeader; }),
        prop<B>(
            "stretch", M::Bool, [](const B& b) { return QVariant(b.stretch); },
            [](B& b, const QVariant& v) { b.stretch = v.toBool(); }),
        prop<B>(
            "allowSplit", M::Bool, [](const B& b) { return QVariant(b.allowSplit); },
            [](B& b, const QVariant& v) { b.allowSplit = v.toBool(); }),
        prop<B>(
            "startNewPage", M::Bool, [](const B& b) { return QVariant(b.startNewPage); },
            [](B& b, const QVariant& v) { b.startNewPage = v.toBool(); }),
        prop<B>(
            "keepTogether", M::Bool, [](const B& b) { return QVariant(b.keepTogether); },
            [](B& b, const QVariant& v) { b.keepTogether = v.toBool(); }),
        prop<B>(
            "keepWithPrevious", M::Bool, [](const B& b) { return QVariant(b.keepWithPrevious); },
            [](B& b, const QVariant& v) { b.keepWithPrevious = v.toBool(); }),
        prop<B>(
            "printIfEmpty", M::Bool, [](const B& b) { return QVariant(b.printIfEmpty); },
            [](B& b, const QVariant& v) { b.printIfEmpty = v.toBool(); }, dataBand),
        prop<B>(
            "printOnFirstPage", M::Bool, [](const B& b) { return QVariant(b.printOnFirstPage); },
            [](B& b, const QVariant& v) { b.printOnFirstPage = v.toBool(); }, pageBand),
        prop<B>(
            "printOnLastPage", M::Bool, [](const B& b) { return QVariant(b.printOnLastPage); },
            [](B& b, const QVariant& v) { b.printOnLastPage = v.toBool(); }, pageBand),
        prop<B>(
            "outline", M::QString, [](const B& b) { return QVariant(b.outline); },
            [](B& b, const QVariant& v) { b.outline = v.toString(); }),
    };
    return list;
}

// Paper width and height are held to 10…5000 by their setters. Margins are not checked here;
// readPage checks them against the printed size once all attributes are read.
const std::vector<Property<TemplatePage>>& pageProperties() {
    using P = TemplatePage;
    using M = QMetaType;
    static const std::vector<Property<P>> list = {
        prop<P>(
            "name", M::QString, [](const P& p) { return QVariant(p.name); },
            [](P& p, const QVariant& v) { p.name = v.toString(); }),
        prop<P>(
            "width", M::Double, [](const P& p) { return QVariant(p.paperSize.width()); },
            [](P& p, const QVariant& v) {
                // The width setter rejects widths outside 10…5000, so a 5 mm wide page fails.
                if (v.toDouble() < 10 || v.toDouble() > 5000) badValue();
                p.paperSize.setWidth(v.toDouble());
            }),
        prop<P>(
            "height", M::Double, [](const P& p) { return QVariant(p.paperSize.height()); },
            [](P& p, const QVariant& v) {
                if (v.toDouble() < 10 || v.toDouble() > 5000) badValue();
                p.paperSize.setHeight(v.toDouble());
            }),
        prop<P>(
            "landscape", M::Bool, [](const P& p) { return QVariant(p.landscape); },
            [](P& p, const QVariant& v) { p.landscape = v.toBool(); }),
        prop<P>(
            "marginLeft", M::Double, [](const P& p) { return QVariant(p.margins.left()); },
            [](P& p, const QVariant& v) { p.margins.setLeft(v.toDouble()); }),
        prop<P>(
            "marginTop", M::Double, [](const P& p) { return QVariant(p.margins.top()); },
            [](P& p, const QVariant& v) { p.margins.setTop(v.toDouble()); }),
        prop<P>(
            "marginRight", M::Double, [](const P& p) { return QVariant(p.margins.right()); },
            [](P& p, const QVariant& v) { p.margins.setRight(v.toDouble()); }),
        prop<P>(
            "marginBottom", M::Double, [](const P& p) { return QVariant(p.margins.bottom()); },
            [](P& p, const QVariant& v) { p.margins.setBottom(v.toDouble()); }),
    };
    return list;
}

// ---- writing ----

namespace {

// Ten significant digits keep numbers short: 210.0 is written "210", 12.5 stays "12.5".
QString numberText(double v) {
    return QString::number(v, 'g', 10);
}

// An invalid colour is written as an empty string, which reading turns back into an invalid
// colour. An opaque colour is written as #RRGGBB, and any other alpha as #AARRGGBB.
QString colorText(const QColor& c) {
    if (!c.isValid()) return {};
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Formats a property value the way readProperties parses it back, by the property's declared type.
QString attributeText(const QVariant& v, QMetaType::Type type) {
    switch (type) {
    case QMetaType::Double:
        return numberText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QColor:
        return colorText(v.value<QColor>());
    default:
        return v.toString();
    }
}

// Writes only what differs from a default-made T, so that files stay short and readable.
template <class T>
void writeProperties(QXmlStreamWriter& w, const std::vector<Property<T>>& props, const T& value,
                     const T& defaults, const QSet<QString>& skip) {
    // Skips names in skip and properties whose applies test fails for value. The comparison is on
    // the written text, so a value that formats like the default is left out too; name is always
    // written, even when empty.
    for (const Property<T>& p : props) {
        const QString name = QLatin1String(p.name);
        if (skip.contains(name) || !p.applies(value)) continue;
        const QString text = attributeText(p.get(value), p.type);
        if (name != QLatin1String("name") && text == attributeText(p.get(defaults), p.type))
            continue;
        w.writeAttribute(name, text);
    }
}

} // namespace

// Writes the report element with its format version and, if set, its title; then the script as
// element text, the variables, and each page with its bands and their objects in order.
QByteArray Template::toXml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(formatVersion));
    if (!title.isEmpty()) w.writeAttribute(QStringLiteral("title"), title);
    if (!script.isEmpty()) w.writeTextElement(QStringLiteral("script"), script);
    if (!variables.empty()) {
        w.writeStartElement(QStringLiteral("variables"));
        for (const TemplateVariable& v : variables) {
            w.writeEmptyElement(QStringLiteral("variable"));
            w.writeAttribute(QStringLiteral("name"), v.name);
            w.writeAttribute(QStringLiteral("expression"), v.expression);
        }
        w.writeEndElement();
    }
    for (const TemplatePage& page : pages) {
        w.writeStartElement(QStringLiteral("page"));
        writeProperties(w, pageProperties(), page, TemplatePage{}, {});
        for (const Band& band : page.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("type"), bandTypeName(band.type));
            // The default band carries the written band's type, so its value is compared against a
            // fresh band of that same type.
            Band defaults;
            defaults.type = band.type;
            writeProperties(w, bandProperties(), band, defaults, {});
            for (const ReportObject& o : band.objects) {
                w.writeStartElement(kindName(o.kind));
                ReportObject d;
                d.kind = o.kind;
                // Text goes into the element's content rather than an attribute, so line breaks
                // and long text survive. A picture's data is written as Base64 content; objects of
                // other kinds get no content.
                writeProperties(w, objectProperties(), o, d, {QStringLiteral("text")});
                if (o.kind == Kind::Picture && !o.pictureData.isEmpty())
                    w.writeCharacters(QString::fromLatin1(o.pictureData.toBase64()));
                else if (isTextual(o))
                    w.writeCharacters(o.text);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// tryWriteFile yields a reason only on failure; that reason becomes a TemplateError without a line
// or column.
void Template::save(const QString& file) const {
    if (const auto why = sys::tryWriteFile(file, toXml()))
        throw TemplateError(file, QStringLiteral("не вдається записати файл (%1)").arg(*why));
}

// ---- reading ----

namespace {

// Parses one template from XML. Each error is thrown as a TemplateError carrying the reader's
// current line and column. run consumes the stream, so one Reader serves a single run.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName) : r_(xml), file_(fileName) {}

    Template run() {
        Template t;
        t.fileName = file_;
        // The first start element must be <report>; an empty or non-XML input fails here.
        if (!r_.readNextStartElement()) fail(QStringLiteral("файл не містить звіту"));
        if (r_.name() != QLatin1String("report"))
            fail(QStringLiteral("очікується елемент <report>, а знайдено <%1>").arg(r_.name()));
        const QString version = r_.attributes().value(QLatin1String("version")).toString();
        bool ok = false;
        const int v = version.toInt(&ok);
        // The version must be a positive integer. Versions newer than formatVersion are refused,
        // while older ones are read with the same rules.
        if (!ok || v < 1) fail(QStringLiteral("не вказано версію формату (version)"));
        if (v > Template::formatVersion)
            fail(QStringLiteral("версія формату %1 новіша за ту, яку знає програма (%2)")
                     .arg(v)
                     .arg(Template::formatVersion));
        t.title = r_.attributes().value(QLatin1String("title")).toString();
        // readNextStartElement returns false at the closing </report> or on a parser error; check
        // then tells the two apart.
        while (r_.readNextStartElement()) {
            const auto name = r_.name();
            if (name == QLatin1String("script")) {
                t.script = readText();
            } else if (name == QLatin1String("variables")) {
                // Each child must be <variable> with a non-empty name; expression may be absent
                // and then stays empty.
                while (r_.readNextStartElement()) {
                    if (r_.name() != QLatin1String("variable")) unknown();
                    TemplateVariable var;
                    var.name = requiredName();
                    var.expression = r_.attributes().value(QLatin1String("expression")).toString();
                    t.variables.push_back(var);
                    // Moves past the variable's closing tag and ignores its content, so the next
                    // readNextStartElement sees the following sibling.
                    r_.skipCurrentElement();
                }
            } else if (name == QLatin1String("page")) {
                t.pages.push_back(readPage());
            } else {
                unknown();
            }
        }
        check();
        checkBands(t);
        return t;
    }

private:
    // Bands are found by name: two of one name, or details whose masters lead back to
    // themselves, would make the report print without end.
    void checkBands(const Template& t) {
        // Names are compared case-sensitively here and unnamed bands are left out. Heights are
        // measured against the whole printed page, not its printable part.
        QSet<QString> names;
        for (const TemplatePage& page : t.pages) {
            for (const Band& band : page.bands) {
                if (band.name.isEmpty()) continue;
                if (names.contains(band.name))
                    throw TemplateError(
                        file_, QStringLiteral("дві смуги мають назву «%1»").arg(band.name));
                names.insert(band.name);
                if (band.height > page.printedSize().height())
                    throw TemplateError(
                        file_, QStringLiteral("смуга «%1» вища за сторінку").arg(band.name));
            }
        }
        // Follows each band's master through Template::band, which matches names
        // case-insensitively across all pages. For example, with A whose master is B and B whose
        // master is A: chain {A}, A names B, which is added; B names A, already in chain, so it
        // throws. A master name that matches no band ends the walk.
        for (const TemplatePage& page : t.pages) {
            for (const Band& band : page.bands) {
                QSet<QString> chain{band.name};
                for (const Band* b = &band; b && !b->master.isEmpty(); b = t.band(b->master)) {
                    if (chain.contains(b->master))
                        throw TemplateError(
                            file_,
                            QStringLiteral("смуга «%1» є головною сама для себе").arg(band.name));
                    chain.insert(b->master);
                }
            }
        }
    }

    // The position is wherever the reader stands, usually just after the element or attribute
    // being handled.
    [[noreturn]] void fail(const QString& cause) {
        throw TemplateError(file_, cause, int(r_.lineNumber()), int(r_.columnNumber()));
    }
    [[noreturn]] void unknown() { fail(QStringLiteral("невідомий елемент <%1>").arg(r_.name())); }

    // Raises the parser's own error when the XML is broken.
    void check() {
        // A cut-off file gets its own message; other XML errors pass on the parser's text.
        if (r_.hasError()) {
            const QString cause = r_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                      ? QStringLiteral("файл обривається")
                                      : QStringLiteral("помилка XML: %1").arg(r_.errorString());
            fail(cause);
        }
    }

    // A child element inside text content raises a parser error, which check turns into a
    // TemplateError. Afterwards the reader stands on the element's end.
    QString readText() {
        const QString text = r_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
        return text;
    }

    QString requiredName() {
        const QString name = r_.attributes().value(QLatin1String("name")).toString();
        if (name.isEmpty()) fail(QStringLiteral("не вказано назву (name)"));
        return name;
    }

    // Attributes named in known are handled by the caller and skipped. Any other name must be a
    // property of T, even one whose applies test fails for this element. Values are parsed by the
    // property's type: numbers must be finite with magnitude at most kLargestLength, booleans
    // exactly "true" or "false", and colours empty (no colour) or parseable. Attributes left out
    // keep target's defaults.
    template <class T>
    void readProperties(T& target, const std::vector<Property<T>>& props,
                        const QSet<QString>& known) {
        for (const QXmlStreamAttribute& a : r_.attributes()) {
            const QString name = a.name().toString();
            if (known.contains(name)) continue;
            const Property<T>* p = nullptr;
            for (const Property<T>& candidate : props)
                if (name == QLatin1String(candidate.name)) p = &candidate;
            if (!p) fail(QStringLiteral("невідома властивість %1").arg(name));
            const QString text = a.value().toString();
            QVariant value;
            bool ok = true;
            switch (p->type) {
            case QMetaType::Double: {
                // Lengths in millimetres: a finite number no larger than a paper roll.
                const double d = text.toDouble(&ok);
                ok = ok && std::isfinite(d) && std::abs(d) <= kLargestLength;
                value = d;
                break;
            }
            case QMetaType::Bool:
                ok = text == QLatin1String("true") || text == QLatin1String("false");
                value = text == QLatin1String("true");
                break;
            case QMetaType::QColor: {
                const QColor c = text.isEmpty() ? QColor() : QColor::fromString(text);
                ok = text.isEmpty() || c.isValid();
                value = c;
                break;
            }
            default:
                value = text;
            }
            // The setter may still refuse a parsed value; fontSize="0", for example, parses as 0
            // but the setter throws. The invalid_argument is caught here and reported as an
            // invalid value of that property.
            if (ok) {
                try {
                    p->set(target, value);
                } catch (const std::invalid_argument&) {
                    ok = false;
                }
            }
            if (!ok)
                fail(QStringLiteral("неприпустиме значення властивості %1: «%2»").arg(name, text));
        }
    }

    // Margins are checked only after all attributes are read, so their order in the file does not
    // matter. For example, an A4 portrait page 210 mm wide with left and right margins of 100 and
    // 105 leaves 5 mm, which is below the 10 mm minimum and fails.
    TemplatePage readPage() {
        TemplatePage page;
        readProperties(page, pageProperties(), {});
        const QMarginsF& m = page.margins;
        const QSizeF size = page.printedSize();
        if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0 ||
            size.width() - m.left() - m.right() < kSmallestPrintable ||
            size.height() - m.top() - m.bottom() < kSmallestPrintable)
            fail(QStringLiteral("поля сторінки «%1» не лишають місця для друку").arg(page.name));
        // A page may contain only bands; any other child element fails.
        while (r_.readNextStartElement()) {
            if (r_.name() != QLatin1String("band")) unknown();
            page.bands.push_back(readBand());
        }
        check();
        return page;
    }

    Band readBand() {
        Band band;
        // A missing type attribute reads as an empty string, which matches no band name and fails
        // below.
        const QString type = r_.attributes().value(QLatin1String("type")).toString();
        bool found = false;
        for (const auto& [t, name] : bandNames)
            if (type == QLatin1String(name)) {
                band.type = t;
                found = true;
            }
        if (!found) fail(QStringLiteral("невідомий тип смуги «%1»").arg(type));
        // type is passed as known, since it was handled above and is not in the property table.
        readProperties(band, bandProperties(), {QStringLiteral("type")});
        // Each child's element name selects its kind; unknown names fail.
        while (r_.readNextStartElement()) {
            ReportObject o;
            bool known = false;
            for (const auto& [k, name] : kindNames)
                if (r_.name() == QLatin1String(name)) {
                    o.kind = k;
                    known = true;
                }
            if (!known) unknown();
            readProperties(o, objectProperties(), {});
            // Content is read for every kind, so that the reader moves past the element's end.
            // Lines and rectangles ignore it; text and rich text take it as is.
            const QString content = readText();
            if (o.kind == Kind::Picture) {
                // Surrounding whitespace is trimmed; any invalid Base64 character makes decoding
                // fail instead of being skipped.
                const auto decoded = QByteArray::fromBase64Encoding(
                    content.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) fail(QStringLiteral("зображення «%1» пошкоджене").arg(o.name));
                o.pictureData = *decoded;
            } else if (isTextual(o)) {
                o.text = content;
            }
            band.objects.push_back(std::move(o));
        }
        check();
        return band;
    }

    QXmlStreamReader r_;
    QString file_;
};

} // namespace

// The file name is used only in error messages and is stored in the template.
Template Template::fromXml(const QByteArray& xml, const QString& fileName) {
    return Reader(xml, fileName).run();
}

// A file that cannot be opened gives an error without a position; parse errors come from fromXml
// with line and column.
Template Template::load(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(fileName,
                            QStringLiteral("не вдається відкрити файл (%1)").arg(f.errorString()));
    return fromXml(f.readAll(), fileName);
}

} // namespace report

#pragma once
// Prepared pages: what a report comes out as once its data is filled in. Every item is finished
// (positioned, its text final); the screen, the printer, the PDF writer and every export work on
// these pages and on nothing else. Lengths are millimetres from the page's top left corner.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <vector>

namespace report {

// Which sides of an item's rectangle carry a line.
enum FrameSide : unsigned { NoSides = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };

struct Frame {
    unsigned sides = NoSides;
    double width = 0.2; // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    double rotation = 0; // degrees, counter-clockwise; 0, 90, 180 or 270
};

struct PreparedItem {
    enum class Kind {
        Text,    // text in a rectangle, with fill and frame
        Line,    // from rect.topLeft() to rect.bottomRight()
        Rect,    // a rectangle: fill and frame only
        Picture, // an image scaled into the rectangle
        RichText // HTML text in a rectangle
    };
    Kind kind = Kind::Text;
    QString name;          // the template object's name, for finding and tests
    QRectF rect;           // mm
    QString text;          // Text: the final text; RichText: HTML
    QVariant value;        // Text: the value behind the text when it is one number or date, so
                           // that spreadsheets keep numbers as numbers; invalid otherwise
    QString displayFormat; // the format the text was made with, for exports that can keep it
    TextStyle style;
    Frame frame;
    QColor fill;    // invalid: no fill
    QImage picture; // Picture
};

struct PreparedPage {
    QSizeF size{210, 297}; // mm, as printed (orientation applied)
    bool landscape = false;
    std::vector<PreparedItem> items; // in drawing order
};

struct PreparedReport {
    QString title;
    std::vector<PreparedPage> pages;
    // An entry of the preview's outline: a caption and the page it points at (from 0).
    struct OutlineEntry {
        QString caption;
        int page = 0;
        int level = 0;
    };
    std::vector<OutlineEntry> outline;
};

} // namespace report

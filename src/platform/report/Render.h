#pragma once
// Draws prepared pages: one renderer for the screen, the printer and PDF.

#include "Prepared.h"

#include <QFont>
#include <QString>

#include <vector>

class QPainter;

namespace report {

// Maps the families templates name (Arial, Times New Roman, Courier New) to the metric-
// compatible Liberation fonts when those are not installed, so that text takes the same room
// on every machine. Called by the engine and the renderer; safe to call again.
void installFontSubstitutions();

// The font an item's text is measured and drawn with, sized in the layout's units (1/720 in).
QFont layoutFont(const TextStyle& style);

// One line of a text item, laid out in its rectangle: the text, and the baseline's start in mm
// from the rectangle's top left corner.
struct TextLine {
    QString text;
    double x = 0, baseline = 0, width = 0; // mm
    double wordGap = 0;                    // mm added to each blank between words (justified text)
};
// Lays out a text item's text the way the renderer draws it: word wrap, alignment (justified
// lines reach both sides but a paragraph's last) and line spacing from its style. Rotated text is
// laid out in the rotated rectangle.
std::vector<TextLine> layoutText(const QString& text, const TextStyle& style, double widthMm,
                                 double heightMm);
// The height (mm) the text needs at that width, inner padding included.
double textHeight(const QString& text, const TextStyle& style, double widthMm);

// The height (mm) that many lines of text take, inner padding included.
double linesHeight(qsizetype lines, const TextStyle& style);
// The distance (mm) between the baselines of two lines of text in that style.
double lineHeight(const TextStyle& style);
// The height (mm) an HTML text needs at that width, inner padding included.
double richTextHeight(const QString& html, const TextStyle& style, double widthMm);

// Draws a page with its top left corner at the painter's origin, scale device pixels to one mm
// (a screen at 100 %: logicalDpiX / 25.4; a printer: resolution / 25.4).
void renderPage(QPainter& painter, const PreparedPage& page, double scale);

// Writes the report as PDF: each page its own size, text kept as text in embedded fonts. False
// (with error, in Ukrainian) when the file cannot be written.
bool exportPdf(const PreparedReport& report, const QString& fileName, QString* error = nullptr);

} // namespace report

#pragma once
// A report template: pages of bands of objects, as the designer edits them and the engine fills
// them. Kept in ".fr3" files as readable XML; the format is described in TemplateFormat.md here.

#include "Prepared.h"

#include <QByteArray>
#include <QMarginsF>
#include <QMetaType>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <vector>

namespace report {

// A template that cannot be read or written: the file and, when the XML is at fault, the line
// and column (1-based; 0 when the fault has no place in the text).
class TemplateError : public std::exception {
public:
    TemplateError(const QString& fileName, const QString& cause, int line = 0, int column = 0);
    const QString& fileName() const { return fileName_; }
    const QString& cause() const { return cause_; }
    int line() const { return line_; }
    int column() const { return column_; }
    // The full message for the user, in Ukrainian, naming the file and the place.
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString fileName_, cause_, message_;
    int line_, column_;
    QByteArray utf8_;
};

// One object on a band. Which members count depends on the kind; the rest keep their defaults.
struct ReportObject {
    enum class Kind { Text, Line, Rect, Picture, RichText };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect{0, 0, 50, 5}; // mm, from the band's top left corner. Line: from topLeft to
                              // bottomRight (a zero width or height gives a straight line)

    // Text and RichText: the text, with [expression] parts filled in when the band prints.
    QString text;
    QString displayFormat;  // see TemplateFormat.md: "%2.2n", "#,##0.00", "dd.mm.yyyy"...
    bool hideZeros = false; // a value of 0 prints as nothing
    bool stretch = false;   // the height grows to hold the whole text (band stretch allowing)
    TextStyle style;
    Frame frame; // Rect: its lines; Line: width, colour and style of the line
    QColor fill; // invalid: none

    // Picture: the image's bytes kept in the template (PNG, JPEG...), or a file read when the
    // report prepares (an [expression] in it is filled in first). Embedded data wins.
    QByteArray pictureData;
    QString pictureFile;
    bool keepAspectRatio = true;
};

enum class BandType {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // at the top of every page
    ColumnHeader,  // under the page header on every page
    DataHeader,    // before the rows of its data band
    MasterData,    // once for each row of its dataset
    DetailData,    // once for each row of its dataset, under each row of its master band
    GroupHeader,   // when its condition changes between rows of its data band
    GroupFooter,   // closes its group header's group
    DataFooter,    // after the rows of its data band; aggregates over them
    ReportSummary, // once, after all data
    PageFooter     // at the bottom of every page
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10; // mm
    // MasterData, DetailData: the dataset's name ("frxCost"), and optionally a condition a row
    // must meet to print (an expression; empty: every row).
    QString dataset;
    QString filter;
    QString master;    // DetailData: the name of its master (or outer detail) band
    QString data;      // DataHeader, DataFooter, GroupHeader: the name of the data band it serves;
                       // ColumnHeader: the band whose rows (details, headers and footers
                       // included) it heads on pages after the first (empty: every data band)
    QString group;     // GroupFooter: the name of its group header
    QString condition; // GroupHeader: the expression whose change starts a new group
    bool stretch = false;          // grows with its stretching objects
    bool allowSplit = false;       // may be cut across pages instead of moving whole to the next
    bool startNewPage = false;     // starts a new page before it prints (not before the first)
    bool keepTogether = false;     // data and group headers: keeps the row with its details (the
                                   // group with its rows) on one page when they fit on one
    bool keepWithPrevious = false; // does not begin a page alone: when it does not fit under the
                                   // band printed before it, that band moves on with it
    bool printIfEmpty = false;     // data bands: prints once with empty fields when there is no row
    bool printOnFirstPage = true;  // page header and footer
    bool printOnLastPage = true;   // page header and footer
    QString outline; // an expression: when not empty, each printing adds an outline entry
    std::vector<ReportObject> objects;
};

struct TemplatePage {
    QString name;
    QSizeF paperSize{210, 297}; // mm, portrait
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10}; // mm
    std::vector<Band> bands;           // in the order they appear in the designer

    // The page as it prints (landscape swaps the sides).
    QSizeF printedSize() const;
    const Band* band(const QString& name) const;
};

// A variable of the report script: its name and the expression that gives its value (a text
// value is written in quotes: "'20'"). Values the program passes for preparing take the place
// of the template's.
struct TemplateVariable {
    QString name;
    QString expression;
};

class Template {
public:
    static constexpr int formatVersion = 1;

    QString title;
    QString script; // kept with the template; the engine evaluates expressions only
    std::vector<TemplateVariable> variables;
    std::vector<TemplatePage> pages;
    QString fileName; // where it was loaded from or last saved to; empty for a new one

    // Reads a ".fr3" file; raises TemplateError naming the file (and the line) when it cannot.
    static Template load(const QString& fileName);
    // Reads the XML text; fileName only names the source in messages.
    static Template fromXml(const QByteArray& xml, const QString& fileName = {});
    // Writes the file (the whole file or nothing); raises TemplateError when it cannot.
    void save(const QString& fileName) const;
    QByteArray toXml() const;

    const Band* band(const QString& name) const;
};

// The declared properties of objects and bands: their names as the file and the designer's
// property editor show them, read and written as QVariant. Saving and loading walk these same
// lists, so a property shown in the designer is always one that is kept.
template <class T> struct Property {
    const char* name;
    QMetaType::Type type;
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> set;
    // Whether the property means anything for this object or band (a text's font, not a
    // line's).
    std::function<bool(const T&)> applies;
};
const std::vector<Property<ReportObject>>& objectProperties();
const std::vector<Property<Band>>& bandProperties();
const std::vector<Property<TemplatePage>>& pageProperties();

// The names of kinds and band types as the file writes them ("text", "masterData").
QString kindName(ReportObject::Kind kind);
QString bandTypeName(BandType type);

} // namespace report

#pragma once
// "reports.lst": the documents a firm adds to the print menu, one line each, and the rule that
// turns an item's document name into the template file it opens.

#include <QString>

#include <optional>
#include <vector>

namespace printing {

inline const QString kReportsListFile = QStringLiteral("reports.lst");

// One menu item of the file.
struct ReportsListItem {
    QString caption;
    QString document;
    // The short-cut as written; the window turns it into a key (a text that is not one gives
    // none).
    QString shortcut;
    // A caption "-" makes a separator, which has no command.
    bool isSeparator() const { return caption == QLatin1String("-"); }
};

// The items of the file's text, in file order. Each line is trimmed, loses everything from "//"
// on, and when anything is left makes one item from its "name=value" fields separated by ";".
std::vector<ReportsListItem> parseReportsList(const QString& text);

// The items of "reports.lst" in the start folder (Windows-1251); none when there is no file.
std::vector<ReportsListItem> readReportsList(const QString& startPath);

// The document name as an item keeps it: lower-cased.
QString documentName(const QString& document);

// The template file an item opens, or nothing when its document is not a template: the name
// lower-cased must end in "fr3" and hold no earlier "fr3". A name with a folder in it is the path
// itself ("\" separating folders as well as "/"), a bare name lies in the template folder. The
// letter case of the folders and the file is found on the disk, so that a name lower-cased still
// finds "Смета.fr3"; a file that is not there keeps the lower-cased path, for the message.
std::optional<QString> documentFile(const QString& document, const QString& reportPath);

} // namespace printing

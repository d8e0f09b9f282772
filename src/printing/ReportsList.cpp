#include "ReportsList.h"

#include "platform/sys/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace printing {

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 32;
}

// Trims characters up to the space at both ends.
QString trimmed(const QString& s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// A leading double quote goes; then a double quote that is the first one left and the last
// character goes too. A value with an inner quote keeps its trailing one.
QString unquoted(QString value) {
    if (value.startsWith(QLatin1Char('"'))) value.remove(0, 1);
    const qsizetype quote = value.indexOf(QLatin1Char('"'));
    if (quote >= 0 && quote == value.size() - 1) value.chop(1);
    return value;
}

// Lines end at CR LF, LF or a lone CR.
QStringList lines(const QString& text) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// The path as the disk spells it: each folder and the file found in any letter case, the
// lower-cased name of an item having lost theirs. The path as given when something is missing.
QString existingCase(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QDir dir = absolute ? QDir::root() : QDir::current();
    QString found = absolute ? QStringLiteral("/") : QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString match;
        if (part == QLatin1String(".") || part == QLatin1String("..") || dir.exists(part)) {
            match = part;
        } else {
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
        }
        if (match.isEmpty()) return path;
        found += (found.isEmpty() || found.endsWith(QLatin1Char('/')) ? QString()
                                                                      : QStringLiteral("/")) +
                 match;
        if (i + 1 < parts.size() && !dir.cd(match)) return path;
    }
    return found;
}

} // namespace

std::vector<ReportsListItem> parseReportsList(const QString& text) {
    std::vector<ReportsListItem> items;
    for (const QString& raw : lines(text)) {
        QString line = trimmed(raw);
        const qsizetype comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0) line.truncate(comment);
        if (line.isEmpty()) continue;
        ReportsListItem item;
        for (const QString& rawField : line.split(QLatin1Char(';'))) {
            const QString field = trimmed(rawField);
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            const QString name = trimmed(eq < 0 ? field : field.left(eq));
            const QString value = eq < 0 ? QString() : unquoted(trimmed(field.mid(eq + 1)));
            if (name.compare(QLatin1String("caption"), Qt::CaseInsensitive) == 0)
                item.caption = value;
            else if (name.compare(QLatin1String("document"), Qt::CaseInsensitive) == 0)
                item.document = value;
            else if (name.compare(QLatin1String("shortcut"), Qt::CaseInsensitive) == 0)
                item.shortcut = value;
        }
        items.push_back(item);
    }
    return items;
}

std::vector<ReportsListItem> readReportsList(const QString& startPath) {
    QFile file(QDir(startPath).filePath(kReportsListFile));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseReportsList(sys::fromCp1251(file.readAll()));
}

QString documentName(const QString& document) {
    return document.toLower();
}

std::optional<QString> documentFile(const QString& document, const QString& reportPath) {
    const QString name = documentName(document);
    const QString extension = QStringLiteral("fr3");
    const qsizetype at = name.indexOf(extension);
    if (at < 0 || at != name.size() - extension.size()) return std::nullopt;
    // Files written for the other system name folders with "\"; here "/" separates them.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.contains(QLatin1Char('/'))) path = QDir(reportPath).filePath(path);
    return existingCase(path);
}

} // namespace printing

/*
 * Each public call reads the whole file anew through readLines (byte-order mark dropped, decoded
 * from Windows-1251, line ends made LF) and works on the list of lines. findSection gives the line
 * range of a section and findKey the line of a key within it, both matching names without regard
 * to case. Writes edit that list in memory and hand all of it to writeLines, which ends every line
 * in CR LF. Nothing but the file name is kept between calls, so each call sees the file as it is
 * at that moment.
 */
#include "IniFile.h"

#include "CodePage.h"

#include <QFile>

#include <optional>

namespace sys {

namespace {

// Where a line stands in the file's structure.
std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    // A header is a trimmed line that begins with "[" and holds a "]"; the name is what lies
    // between them, trimmed, so "[ Main ] ; note" gives "Main". A "[" with no "]" is not a header.
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    if (end < 0) return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

// Only ";" marks a comment here; any other line that holds "=" is read as a key.
bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';'));
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyLine(const QString& line) {
    if (isComment(line)) return std::nullopt;
    // The split is at the first "=", so a value may hold more of them: "a = b=c" gives key "a" and
    // value "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    QString value = line.mid(eq + 1).trimmed();
    // Quotes go only when both ends hold the same mark and there are at least two characters:
    // "'x'" gives x, while a lone quote or "\"x'" stays as written.
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
            value = value.mid(1, value.size() - 2);
    }
    return KeyLine{line.left(eq).trimmed(), value};
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines [first, last) that belong to the section (after its header), or nothing.
struct Range {
    qsizetype header = -1, first = -1, last = -1;
};

// The first header with a matching name wins, and its range ends at the next header of any name.
// For "[A]", "k=1", "[B]" and section A this gives header 0, first 1, last 2. A section that is
// not found keeps all three at -1, so the loops over [first, last) do nothing.
Range findSection(const QStringList& lines, const QString& section) {
    Range r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name) continue;
        if (r.header >= 0) {
            r.last = i;
            return r;
        }
        if (same(*name, section)) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.header >= 0) r.last = lines.size();
    return r;
}

// Only the first matching key in the range counts, for reads and for writes alike.
qsizetype findKey(const QStringList& lines, const Range& r, const QString& key) {
    for (qsizetype i = r.first; i < r.last; ++i) {
        const auto kl = keyLine(lines[i]);
        if (kl && same(kl->key, key)) return i;
    }
    return -1;
}

// "$1F" and "0x1F" both give 31. Empty text fails to convert, so a missing key falls back to the
// default.
std::optional<int> parseInteger(const QString& text) {
    QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // The check is made on the 64-bit value, so "3000000000" gives the default rather than a
    // wrapped int.
    if (!ok || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

// A missing or unreadable file gives no lines and so reads as empty.
QStringList IniFile::readLines() const {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) // a byte-order mark some editors add
        bytes.remove(0, 3);
    QString text = fromCp1251(bytes);
    // CR LF must go first: turning every CR into LF first would split each CR LF into two lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text that ends in a line break leaves an empty last piece; dropping it keeps writeLines
    // from adding one more blank line at the end on every rewrite.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void IniFile::writeLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toCp1251(line);
        bytes += "\r\n";
    }
    writeFile(fileName_, bytes);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    if (r.header < 0) return def;
    const qsizetype i = findKey(lines, r, key);
    return i < 0 ? def : keyLine(lines[i])->value;
}

// Passing an empty default means a missing key fails to parse and gives def.
int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString text = readString(section, key, QString());
    return parseInteger(text).value_or(def);
}

// "2" gives true; "abc" gives def.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(readLines(), section).header >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    return r.header >= 0 && findKey(lines, r, key) >= 0;
}

// Every header is listed in file order, duplicates included, as written apart from trimming.
QStringList IniFile::sections() const {
    QStringList out;
    for (const QString& line : readLines())
        if (const auto name = sectionName(line)) out.append(*name);
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    QStringList out;
    // Lines with an empty key, such as "=x", are skipped.
    for (qsizetype i = r.first; r.header >= 0 && i < r.last; ++i)
        if (const auto kl = keyLine(lines[i]); kl && !kl->key.isEmpty()) out.append(kl->key);
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A file that is there but cannot be read is not rewritten from nothing.
    if (QFile::exists(fileName_) && !QFile(fileName_).open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Не вдалося прочитати файл \"%1\"").arg(fileName_));
    QStringList lines = readLines();
    // A value is one line: a pasted line break would start a key or a section of its own.
    QString flat = value;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + flat;
    const Range r = findSection(lines, section);
    if (r.header < 0) {
        // A new section goes at the end of the file, set off by a blank line unless the file is
        // empty or already ends in one.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    } else if (const qsizetype i = findKey(lines, r, key); i >= 0) {
        // The whole line is replaced, so the caller's spelling of the key replaces the file's, and
        // the old quoting and spacing are lost.
        lines[i] = entry;
    } else {
        // After the section's last entry, before the blank lines that separate it from the next.
        qsizetype at = r.last;
        // With "[A]", "k=1", "", "[B]" the range is 1 to 3; the blank line at 2 is stepped back
        // over and the entry goes in at 2. An empty section gets its entry right after the header.
        while (at > r.first && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }
    writeLines(lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    QStringList lines = readLines();
    const Range r = findSection(lines, section);
    if (r.header < 0) return;
    const qsizetype i = findKey(lines, r, key);
    // Nothing is written when the section or the key is missing.
    if (i < 0) return;
    lines.removeAt(i);
    writeLines(lines);
}

void IniFile::eraseSection(const QString& section) {
    QStringList lines = readLines();
    const Range r = findSection(lines, section);
    if (r.header < 0) return;
    // The header and everything up to the next header go, blank lines included.
    lines.remove(r.header, r.last - r.header);
    writeLines(lines);
}

} // namespace sys

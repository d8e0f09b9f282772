#pragma once
// An INI text file in Windows-1251, read anew for every read and written at once for every write.

#include "FileWrite.h"

#include <QString>
#include <QStringList>

namespace sys {

// Section and key names are matched without regard to case (Cyrillic included); values are
// trimmed, and a value wrapped in matching quotes loses them. Lines end in CR LF when written;
// CR LF and LF are both read. A missing file reads as empty and is created by the first write.
class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString& fileName() const { return fileName_; }

    // A missing key gives the default; a key present with an empty value gives the empty text.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A missing, empty or non-integer value gives the default. Decimal, or hexadecimal written
    // "$1F" or "0x1F".
    int readInteger(const QString& section, const QString& key, int def) const;
    // True for any whole number but 0; otherwise as readInteger with the default as 1 or 0.
    bool readBool(const QString& section, const QString& key, bool def) const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Writes throw sys::FileError when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

private:
    QStringList readLines() const;
    void writeLines(const QStringList& lines);

    QString fileName_;
};

} // namespace sys

/*
 * Keeps the registry calls in one IniFile: the root and the key path, joined, name a section, and
 * the value name is the key within it. registryFile decides the file on every call, so
 * setRegistryFile or NOREL_REGISTRY take effect at the next read or write.
 */
#include "Registry.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sys {

namespace {

QString& overridePath() {
    static QString path;
    return path;
}

// "HKEY_LOCAL_MACHINE" and "\SOFTWARE\norel2" become the section
// "HKEY_LOCAL_MACHINE\SOFTWARE\norel2".
QString sectionOf(const QString& root, const QString& key) {
    // Backslashes are trimmed at both ends, so an empty key gives the root alone as the section.
    QString path = key.trimmed();
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path.isEmpty() ? root : root + QLatin1Char('\\') + path;
}

} // namespace

QString registryFile() {
    if (!overridePath().isEmpty()) return overridePath();
    const QByteArray env = qgetenv("NOREL_REGISTRY");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/norel/registry.ini");
}

void setRegistryFile(const QString& path) {
    overridePath() = path;
}

QString RegReadStr(const QString& root, const QString& key, const QString& name,
                   const QString& def) {
    return IniFile(registryFile()).readString(sectionOf(root, key), name, def);
}

bool RegWriteStr(const QString& root, const QString& key, const QString& name,
                 const QString& value) {
    const QString file = registryFile();
    // The folder is made first. A failure there, or a FileError from the write, gives false
    // instead of an exception.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    try {
        IniFile(file).writeString(sectionOf(root, key), name, value);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

} // namespace sys

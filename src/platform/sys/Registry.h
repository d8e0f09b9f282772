#pragma once
// The registry values the program keeps (its work folder, the language choice), held in a per-user
// store file in place of the Windows registry. Root keys and key paths stay names inside it.

#include <QString>

namespace sys {

inline const QString HKEY_LOCAL_MACHINE = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString HKEY_CURRENT_USER = QStringLiteral("HKEY_CURRENT_USER");

// The value's text; the default when the key or the value does not exist.
QString RegReadStr(const QString& root, const QString& key, const QString& name,
                   const QString& def);
// Writes the value, creating the key when missing; false when the store cannot be written.
bool RegWriteStr(const QString& root, const QString& key, const QString& name,
                 const QString& value);

// The store file: NOREL_REGISTRY when set, else "norel/registry.ini" in the user's configuration
// folder. Tests point it elsewhere.
QString registryFile();
void setRegistryFile(const QString& path);

} // namespace sys

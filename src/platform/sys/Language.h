#pragma once
// Window captions from a language file: an INI file with one section a window, keys named after
// the window's components.

#include <QString>

class QWidget;

namespace sys {

// The registry key that holds "Language" (1 Ukrainian, any other positive number Russian, else
// none) and "PathWorkFiles" (the folder of the language files).
inline const QString kLanguageKey = QStringLiteral("\\SOFTWARE\\norel2");

// The language file chosen by the registry values, or empty when none applies or it is missing.
QString languageFile();

// Translates the top-level window of that object name from the language file, if any.
void ApplyLanguage(const QString& formName);
// Translates the given window from the given language file (what ApplyLanguage does once it has
// found both).
void applyLanguageFile(QWidget* form, const QString& fileName);

} // namespace sys

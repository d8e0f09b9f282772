#pragma once
// Names of files the program proposes from the user's data: a document's name may hold anything
// an estimate number or a menu caption holds, and must still name one file in the folder chosen.

#include <QString>

namespace sys {

// The text as a file name of its own: every character a file name cannot hold on this system or
// on the firm's Windows machines ("/", "\", ":", "*", "?", quotes, "<", ">", "|", control
// characters) becomes "-"; leading dots and blanks go (no hidden file, no "..") and so do trailing
// ones (Windows drops them); an overlong text is cut. The fallback when nothing is left.
QString safeFileName(const QString& text, const QString& fallback);

// The path itself when nothing is there yet, otherwise the first free "name (2).ext",
// "name (3).ext", ... in the same folder, so that nothing already there is overwritten.
QString unusedFileName(const QString& path);

} // namespace sys

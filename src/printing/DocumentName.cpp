/*
 * Builds an estimate document's window title and proposed file name from a menu caption and a
 * number: mnemonic marks and extra blanks go, an empty caption falls back to a default word, and
 * the first letter is capitalised.
 */
#include "DocumentName.h"

#include "platform/sys/FileNames.h"

namespace printing {

namespace {

const QString kNoCaption = QStringLiteral("Документ");

// "&&" is a literal "&" in a menu caption; a single "&" only marks the mnemonic.
QString withoutMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    // A lone "&" is dropped and a doubled one is kept once, so "Save && &Print" gives "Save &
    // Print".
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        }
    }
    return out;
}

} // namespace

DocumentName documentNameOf(const QString& caption, const QString& number) {
    QString name = withoutMnemonic(caption).simplified();
    if (name.isEmpty()) name = kNoCaption;
    // The fallback above means name is never empty here, so its first character exists.
    name[0] = name[0].toUpper();
    const QString no = number.simplified();
    DocumentName out;
    out.title = no.isEmpty() ? name : name + QStringLiteral(" № ") + no;
    out.fileName =
        sys::safeFileName(no.isEmpty() ? name : name + QLatin1Char(' ') + no, kNoCaption);
    return out;
}

} // namespace printing

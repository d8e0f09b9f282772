#pragma once
// The name a printed document goes by in its windows and in the files proposed for it: what the
// user picked in the print menu and the number of the estimate it prints.

#include <QString>

namespace printing {

struct DocumentName {
    // "Кошторис № 1/2026": the preview's and the designer's window titles.
    QString title;
    // "Кошторис 1-2026": proposed when the document is saved or exported, without an extension;
    // always a plain file name, whatever the caption or the number hold.
    QString fileName;
};

// The caption as a menu shows it (its "&" mnemonic dropped, the first letter capitalised,
// "Документ" when empty) and the estimate's number (none when empty).
DocumentName documentNameOf(const QString& caption, const QString& number);

} // namespace printing

#include "printing/DocumentName.h"

#include <gtest/gtest.h>

// What the user picked in the print menu and the estimate's number name the document in its
// windows and in the file proposed for it; the file name holds nothing a folder or the disk would
// take for something else, whatever the caption or the number hold.
TEST(DocumentName, TitleAndProposedFileNameFromCaptionAndNumber) {
    const struct Case {
        const char* caption;
        const char* number;
        const char* title;
        const char* fileName;
    } cases[] = {
        {"кошторис", "1/2026", "Кошторис № 1/2026", "Кошторис 1-2026"},
        {"кошторис (форма 2)", "12/2026", "Кошторис (форма 2) № 12/2026",
         "Кошторис (форма 2) 12-2026"},
        {"Кошторис", "", "Кошторис", "Кошторис"},
        {"рахунок", "  ", "Рахунок", "Рахунок"},
        {"&Акт", " 7 ", "Акт № 7", "Акт 7"},
        {"Акт && рахунок", "3", "Акт & рахунок № 3", "Акт & рахунок 3"},
        {"", "5/2026", "Документ № 5/2026", "Документ 5-2026"},
        {"договір", "1\\2:3*4?5\"6<7>8|9", "Договір № 1\\2:3*4?5\"6<7>8|9",
         "Договір 1-2-3-4-5-6-7-8-9"},
        {"договір", "1\t2\n3\x01", "Договір № 1 2 3\x01", "Договір 1 2 3-"},
        // Nothing from the data leads out of the folder or hides the file.
        {"../../etc/passwd", "", "../../etc/passwd", "-..-etc-passwd"},
        {".кошторис", "1/2026", ".кошторис № 1/2026", "кошторис 1-2026"},
        {"...", "", "...", "Документ"},
        {"Кошторис", "1/2026.", "Кошторис № 1/2026.", "Кошторис 1-2026"},
    };
    for (const Case& c : cases) {
        const printing::DocumentName name =
            printing::documentNameOf(QString::fromUtf8(c.caption), QString::fromUtf8(c.number));
        EXPECT_EQ(name.title, QString::fromUtf8(c.title)) << c.caption << " " << c.number;
        EXPECT_EQ(name.fileName, QString::fromUtf8(c.fileName)) << c.caption << " " << c.number;
    }
}

// A caption of any length still gives a file name the disk takes.
TEST(DocumentName, AnOverlongNameIsCut) {
    const printing::DocumentName name =
        printing::documentNameOf(QString(300, QChar(0x0416)), QStringLiteral("1/2026"));
    EXPECT_EQ(name.title.size(), 300 + 9);
    EXPECT_EQ(name.fileName, QString(100, QChar(0x0416)));
    // A character of two code units where the cut falls is left out whole, not halved.
    const QString pin = QString::fromUcs4(U"\U0001F4CC");
    const printing::DocumentName cutAtTwoUnits =
        printing::documentNameOf(QString(99, QChar(0x0416)) + pin + pin, QString());
    EXPECT_EQ(cutAtTwoUnits.fileName, QString(99, QChar(0x0416)));
}

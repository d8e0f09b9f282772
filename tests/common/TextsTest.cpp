/*
 * Checks the common text helpers by tables of inputs and expected results. The helpers covered are
 * path trimming, splitting at a delimiter, doubling of single quotes, stepping one part of a
 * slash-separated code, incrementing a code's trailing number and shortening a full name to
 * initials. Only the code-part test pins the comma format through PinnedFormatSettings.
 */
#include "PinnedFormat.h"

#include "common/QirFunctions.h"
#include "platform/sys/ConversionError.h"

#include <gtest/gtest.h>

using namespace common;
using namespace sys;

namespace {

// Reads the literal as UTF-8 so the Cyrillic rows compare correctly.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// TrimPathDelimiter trims blanks and then at most one trailing separator, so a doubled backslash
// keeps one.
TEST(Texts, PathsSplittingAndQuoting) {
    EXPECT_EQ(TrimPathDelimiter(u8("C:\\Work\\ ")), u8("C:\\Work"));
    EXPECT_EQ(TrimPathDelimiter(u8("C:\\Work\\\\")), u8("C:\\Work\\"));
    EXPECT_EQ(TrimPathDelimiter(u8(" /home/estimator/work/")), u8("/home/estimator/work"));
    EXPECT_EQ(TrimPathDelimiter(u8("/home/estimator")), u8("/home/estimator"));

    using Pair = std::pair<QString, QString>;
    // SplitFirstToken splits at the first delimiter only and trims both halves. Without a
    // delimiter it returns the text untouched and an empty second half.
    EXPECT_EQ(SplitFirstToken(u8("01.01.2026 - 31.01.2026"), u'-'),
              Pair(u8("01.01.2026"), u8("31.01.2026")));
    EXPECT_EQ(SplitFirstToken(u8(" 01.01.2026 "), u'-'), Pair(u8(" 01.01.2026 "), QString()));
    EXPECT_EQ(SplitFirstToken(u8("a-b-c"), u'-'), Pair(u8("a"), u8("b-c")));
    EXPECT_EQ(SplitFirstToken(u8("a -"), u'-'), Pair(u8("a"), QString()));

    // SplitToArray trims each item and keeps the empty item after a trailing delimiter, yet an
    // all-blank text yields an empty list.
    EXPECT_EQ(SplitToArray(u8("a; b ;c"), u';'), QStringList({"a", "b", "c"}));
    EXPECT_EQ(SplitToArray(u8("a;"), u';'), QStringList({"a", ""}));
    EXPECT_EQ(SplitToArray(u8(" caption=Акт ; document = akt.fr3"), u';'),
              QStringList({u8("caption=Акт"), u8("document = akt.fr3")}));
    EXPECT_EQ(SplitToArray(u8(" \t "), u';'), QStringList());

    // Each single quote is doubled; double quotes are left as they are.
    EXPECT_EQ(DoubleQuotes(u8("O'Neil")), u8("O''Neil"));
    EXPECT_EQ(DoubleQuotes(u8("''")), u8("''''"));
    EXPECT_EQ(DoubleQuotes(u8("\"п'ять\"")), u8("\"п''ять\""));
}

// IncrementCodePart adds one to the part chosen by element and puts the replacement into a third
// part when the code has one; a non-numeric part counts as 0. A code without a third part gets
// none added, and an empty replacement leaves the third part as it was. Element 3 only stamps, and
// a trailing empty part is dropped.
TEST(Codes, IncrementCodePartCountsOnePartAndStampsTheThird) {
    PinnedFormatSettings pinned(formatWith(u','));
    const struct {
        const char* text;
        const char* replacement;
        int element;
        const char* expected;
    } cases[] = {
        {"15/ЗК/01.12.2026", "13.12.2026", 1, "16/ЗК/13.12.2026"},
        {"15/2026", "13.12.2026", 1, "16/2026"},
        {"15/ЗК", "13.12.2026", 1, "16/ЗК"},
        {"15/ЗК/01.12.2026/x", "", 1, "16/ЗК/01.12.2026/x"},
        {"5/7/x", "r", 2, "5/8/r"},
        {"5/7/x", "r", 3, "5/7/r"}, // the stamp wins over the count
        {"15/", "", 1, "16"},
        {"abc/2026", "", 1, "1/2026"},
        {"15/2026", "", 3, "15/2026"},
        {"", "13.12.2026", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncrementCodePart(u8(c.text), u'/', u8(c.replacement), c.element), u8(c.expected))
            << c.text;
}

// The trailing digits are incremented and padded to their old width, growing only on carry; "AB"
// gives "01". Numbers up to the int64 maximum work, even after a long run of zeros. An empty text,
// a longer number, or one already at the maximum throws ConversionError.
TEST(Codes, NextNumberedCodeKeepsTheWidthOfTheTrailingNumber) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"007", "008"},
        {"099", "100"},
        {"99", "100"},
        {"A-9", "A-10"},
        {"2026/015", "2026/016"},
        {"0", "1"},
        {"AB", "01"},
        {"12A", "101"},
        {"A", "01"},
        {"Кошторис 1", "Кошторис 2"},
        {"00000000000000000000009", "00000000000000000000010"},
        {"9223372036854775806", "9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextNumberedCode(u8(c.text)), u8(c.expected)) << c.text;

    for (const char* text : {"", "99999999999999999999", "X-9223372036854775807"})
        EXPECT_THROW(NextNumberedCode(u8(text)), ConversionError) << text;
    // The message for an empty text shows the empty text between the quotes.
    try {
        NextNumberedCode(QString());
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(), u8("'' не є цілим числом"));
    }
}

// ShortFamily takes the first word as the surname and the following words as initials, collapsing
// extra blanks. A lone surname, or a name that starts with initials, comes back unchanged.
TEST(Names, ShortFamilyPutsInitialsBeforeOrAfterTheSurname) {
    const struct {
        const char* name;
        const char* initialsFirst;
        const char* surnameFirst;
    } cases[] = {
        {"Петренко Іван Петрович", "І. П. Петренко", "Петренко І. П."},
        {"Петренко І.П.", "І. П. Петренко", "Петренко І. П."},
        {"Петренко Іван", "І. Петренко", "Петренко І."},
        {"Петренко  Іван   Петрович ", "І. П. Петренко", "Петренко І. П."},
        {"Петренко", "Петренко", "Петренко"},
        {"І.П. Петренко", "І.П. Петренко", "І.П. Петренко"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortFamily(u8(c.name), false), u8(c.initialsFirst)) << c.name;
        EXPECT_EQ(ShortFamily(u8(c.name), true), u8(c.surnameFirst)) << c.name;
    }
}

/*
 * Checks conversion between text and the Windows-1251 code page. It covers exact bytes for letters
 * that differ between Cyrillic code pages and a round trip of all 256 byte values. It also checks
 * that the modifier apostrophe is stored like the right single quote, and that characters the code
 * page lacks become question marks.
 */
#include "platform/sys/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, UkrainianLettersHaveTheirWindows1251Bytes) {
    // The letters that differ between the Cyrillic code pages are the ones that go wrong first.
    const QString text = QStringLiteral("Ґґ Єє Іі Її Ўў №АЯая");
    const QByteArray expected("\xA5\xB4\x20\xAA\xBA\x20\xB2\xB3\x20\xAF\xBF\x20\xA1\xA2\x20\xB9"
                              "\xC0\xDF\xE0\xFF");
    EXPECT_EQ(sys::toCp1251(text), expected);
    EXPECT_EQ(sys::fromCp1251(expected), text);
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = sys::fromCp1251(all);
    // Each byte decodes to exactly one character, so no byte is dropped or merged.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(sys::toCp1251(text), all);
    EXPECT_TRUE(sys::fitsCp1251(text));
}

TEST(CodePage, TheModifierApostropheIsStoredAsTheCodePagesApostrophe) {
    EXPECT_EQ(sys::toCp1251(QStringLiteral("В\u02BCячеслав")),
              sys::toCp1251(QStringLiteral("В\u2019ячеслав")));
    EXPECT_TRUE(sys::fitsCp1251(QStringLiteral("м\u02BCята")));
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const QString text = QStringLiteral("a\u4E2Db\U0001F600");
    EXPECT_FALSE(sys::fitsCp1251(text));
    EXPECT_EQ(sys::toCp1251(text), QByteArray("a?b??")); // the emoji is two UTF-16 units
    // Each unstorable character is listed once, in order of first appearance and separated by a
    // blank, even when the text repeats it.
    EXPECT_EQ(sys::unstorableCharacters(text + text), QStringLiteral("\u4E2D \U0001F600"));
    // The modifier apostrophe counts as storable because it is written as the code page's
    // apostrophe.
    EXPECT_TRUE(sys::unstorableCharacters(QStringLiteral("В\u02BCячеслав")).isEmpty());
}

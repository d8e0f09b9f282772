#include "data/cipher/Notes.h"
#include "data/cipher/Idea.h"

#include "platform/sys/CodePage.h"

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("ключ 2026");

// A stored note is read as lines whatever ends them; one line end after the last line makes no
// empty line, a second one does.
TEST(Notes, StoredLineEndsOfEveryKindGiveTheSameLines) {
    const struct {
        const char* stored;
        const char* text;
    } cases[] = {
        {"", ""},
        {"один", "один"},
        {"один\r\nдва\r\nтри", "один\nдва\nтри"},
        {"один\rдва\rтри", "один\nдва\nтри"},
        {"один\nдва\nтри", "один\nдва\nтри"},
        {"один\r\nдва\nтри\rчотири", "один\nдва\nтри\nчотири"},
        {"один\r\nдва\r\n", "один\nдва"},
        {"один\r", "один"},
        {"один\r\n\r\n", "один\n"},
        {"\r\nпісля порожнього", "\nпісля порожнього"},
    };
    for (const auto& c : cases) {
        QByteArray blob = sys::toCp1251(QString::fromUtf8(c.stored));
        EXPECT_EQ(cipher::LoadNote(blob, QString()), QString::fromUtf8(c.text)) << c.stored;
        ASSERT_TRUE(cipher::EncryptStream(blob, key));
        EXPECT_EQ(cipher::LoadNote(blob, key), QString::fromUtf8(c.text)) << c.stored;
    }
}

// A note is stored with CR LF line ends in the code page, enciphered; read back with the same key
// it has the same lines.
TEST(Notes, AStoredNoteIsEncipheredAndComesBack) {
    const QString texts[] = {
        QStringLiteral("Ціни наведено в гривнях без ПДВ."),
        QStringLiteral("перший рядок\nдругий\n\nчетвертий після порожнього"),
        QStringLiteral("<html><body>\n<p>Графа <b>А</b> — польові роботи, м’яка «лапка» № 5 "
                       "€</p>\n</body></html>"),
        QStringLiteral("\n\nдва порожні на початку"),
        QStringLiteral("коротко"), // shorter than a block: stays as it is
    };
    for (const QString& text : texts) {
        QString crlf = text;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        EXPECT_EQ(cipher::StoreNote(text, QString()), sys::toCp1251(crlf));
        const QByteArray stored = cipher::StoreNote(text, key);
        EXPECT_EQ(stored.size(), sys::toCp1251(crlf).size());
        if (stored.size() >= 8) {
            EXPECT_NE(stored, sys::toCp1251(crlf)) << text.toStdString();
        }
        EXPECT_EQ(cipher::LoadNote(stored, key), text) << text.toStdString();
    }
    EXPECT_TRUE(cipher::StoreNote(QString(), key).isEmpty());
}

} // namespace

#include "data/cipher/Idea.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace cipher;

namespace {

// A published vector is written with every 16-bit word high byte first; the note cipher takes
// words low byte first, so the two bytes of every word change places.
QByteArray swappedWords(const char* hex) {
    QByteArray bytes = QByteArray::fromHex(hex);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

IdeaKey keyOf(const char* hex) {
    const QByteArray bytes = swappedWords(hex);
    IdeaKey::KeyBytes key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return IdeaKey::fromKeyBytes(key);
}

QByteArray encrypted(QByteArray data, const QString& password) {
    EXPECT_TRUE(EncryptStream(data, password));
    return data;
}

const QString password = QStringLiteral("Нотатки 2026");

} // namespace

TEST(Cipher, BlockMatchesThePublishedVectorWithWordsLowByteFirst) {
    const IdeaKey key = keyOf("00010002000300040005000600070008");
    QByteArray block = swappedWords("0000000100020003");
    key.EncipherBlock(reinterpret_cast<std::uint8_t*>(block.data()));
    EXPECT_EQ(block, swappedWords("11fbed2b01986de5"));
    key.DecipherBlock(reinterpret_cast<std::uint8_t*>(block.data()));
    EXPECT_EQ(block, swappedWords("0000000100020003"));
}

TEST(Cipher, EveryLengthComesBackAndOnlyWholeBlocksChange) {
    for (int length = 0; length <= 40; ++length) {
        QByteArray plain;
        for (int i = 0; i < length; ++i)
            plain.append(char('a' + i % 26));
        QByteArray data = plain;
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        ASSERT_TRUE(EncryptStream(buffer, password, length));
        const int whole = length / 8 * 8;
        EXPECT_EQ(buffer.pos(), whole) << length;
        EXPECT_EQ(data.size(), length);
        EXPECT_EQ(data.mid(whole), plain.mid(whole)) << length;
        for (int block = 0; block < whole; block += 8)
            EXPECT_NE(data.mid(block, 8), plain.mid(block, 8)) << length;

        buffer.seek(0);
        ASSERT_TRUE(DecryptStream(buffer, password, length));
        EXPECT_EQ(data, plain) << length;
    }
}

TEST(Cipher, BlocksAreEncipheredAlone) {
    // 21 bytes: two blocks, each as if it stood alone, and a plain tail of five.
    const QByteArray plain("twenty-one bytes long");
    ASSERT_EQ(plain.size(), 21);
    const QByteArray data = encrypted(plain, password);
    EXPECT_EQ(data.left(8), encrypted(plain.left(8), password));
    EXPECT_EQ(data.mid(8, 8), encrypted(plain.mid(8, 8), password));
    EXPECT_EQ(data.right(5), plain.right(5));

    const QByteArray twice = encrypted(QByteArray("ABCDEFGHABCDEFGH"), password);
    EXPECT_EQ(twice.left(8), twice.right(8));
}

TEST(Cipher, EmptyPasswordOnlyMovesThePosition) {
    QByteArray data("plain note text");
    const QByteArray plain = data;
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    buffer.seek(3);
    EXPECT_TRUE(EncryptStream(buffer, QString(), 10));
    EXPECT_EQ(buffer.pos(), 13);
    EXPECT_TRUE(DecryptStream(buffer, QString(), -13));
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_TRUE(EncryptStream(data, QString()));
    EXPECT_EQ(data, plain);

    // A short count under a password changes nothing and moves nothing.
    for (int count = 0; count < 8; ++count) {
        buffer.seek(2);
        EXPECT_TRUE(EncryptStream(buffer, password, count));
        EXPECT_EQ(buffer.pos(), 2);
        EXPECT_EQ(data, plain);
    }
}

TEST(Cipher, PasswordIsFoldedIntoThirtyTwoCharacterRounds) {
    const QByteArray plain("sixteen bytes!!!");
    const QString p32 = QStringLiteral("0123456789abcdefGHIJKLMNOPQRSTUV");
    const QString p33 = p32 + u'W';
    ASSERT_EQ(p32.size(), 32);
    // Thirty-two characters are used as they are, and only the first sixteen make the key.
    EXPECT_EQ(encrypted(plain, p32), encrypted(plain, p32.left(16) + QString(16, u'x')));
    EXPECT_NE(encrypted(plain, p32), encrypted(plain, QString(16, u'x') + p32.mid(16)));
    // Thirty-three are repeated to sixty-four, and the second round changes the key.
    EXPECT_EQ(encrypted(plain, p33), encrypted(plain, p33 + p33.left(31)));
    EXPECT_NE(encrypted(plain, p33), encrypted(plain, p32));
    // A short password is repeated: "ab" and "abab" fold to the same key.
    EXPECT_EQ(encrypted(plain, QStringLiteral("ab")), encrypted(plain, QStringLiteral("abab")));
}

TEST(Cipher, StreamsThatCannotBeReadOrWrittenGiveFalse) {
    QByteArray data("0123456789abcdef");
    const QByteArray plain = data;
    QBuffer readOnly(&data);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(EncryptStream(readOnly, password, data.size()));
    EXPECT_EQ(data, plain);

    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // More than the stream holds: its two blocks are done, a third cannot be read.
    EXPECT_FALSE(EncryptStream(buffer, password, 24));
    EXPECT_EQ(data.size(), plain.size());
    buffer.seek(0);
    EXPECT_FALSE(EncryptStream(buffer, QString(), 17));
    EXPECT_FALSE(EncryptStream(buffer, QString(), qint64(1) << 32));
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(data.size(), plain.size());
}

#pragma once
// The cipher of the catalogue's note texts: IDEA on whole 8-byte blocks, each alone, with
// 16-bit words taken low byte first and a key folded from a password. An empty password leaves
// the data as it is, so notes written without one are stored as plain text.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>

namespace cipher {

// Enciphers, in place, the whole 8-byte blocks among the next `count` bytes of the stream from
// its position (which must be open for reading and writing); a shorter tail stays plain and the
// position is left after the last block. With an empty password the position only moves by
// `count`. False when the stream cannot be read, written or moved (blocks done so far stay).
bool EncryptStream(QIODevice& stream, const QString& password, qint64 count);
bool DecryptStream(QIODevice& stream, const QString& password, qint64 count);

// The same over a whole byte buffer.
bool EncryptStream(QByteArray& data, const QString& password);
bool DecryptStream(QByteArray& data, const QString& password);

// The block cipher under one key: both subkey tables, built once.
class IdeaKey {
public:
    using KeyBytes = std::array<std::uint8_t, 16>;

    // Eight 16-bit key words, each low byte first.
    static IdeaKey fromKeyBytes(const KeyBytes& key);
    // The key folded from a password (its bytes in the stored code page).
    static IdeaKey fromPassword(const QByteArray& password);
    static KeyBytes DeriveKey(const QByteArray& password);

    void EncipherBlock(std::uint8_t* block) const;
    void DecipherBlock(std::uint8_t* block) const;

private:
    using Subkeys = std::array<std::uint16_t, 52>;
    Subkeys encryption_{};
    Subkeys decryption_{};
};

} // namespace cipher

/*
 * Enciphers and deciphers data in place, 8-byte blocks at a time, with eight rounds that mix
 * multiplication modulo 65537, addition modulo 65536 and XOR. The password is turned into CP1251
 * bytes. DeriveKey folds these into 16 key bytes, and fromKeyBytes expands them into 52
 * enciphering subkeys and the 52 matching deciphering ones. cipherStream applies one set through
 * CipherBlock to each whole block from the device's current position, and the public functions
 * only pick the direction and the device.
 */
#include "data/cipher/Idea.h"

#include "platform/sys/CodePage.h"

#include <QBuffer>

#include <limits>

namespace cipher {

namespace {

constexpr int Rounds = 8;
constexpr int KeyBufferLength = 32;

std::uint32_t RotateLeft(std::uint32_t value, std::uint32_t count) {
    count %= 32;
    // A count of 0 is returned as is because shifting a 32-bit value right by 32 is undefined.
    return count == 0 ? value : (value << count) | (value >> (32 - count));
}

// Multiplication modulo 65537, the word 0 standing for 65536.
std::uint16_t MulMod(std::uint16_t a, std::uint16_t b) {
    // Word 0 stands for 65536, which is -1 modulo 65537, so the product is -b, and 65537 - b wraps
    // to 1 - b in 16 bits.
    if (a == 0) return static_cast<std::uint16_t>(1 - b);
    if (b == 0) return static_cast<std::uint16_t>(1 - a);
    const std::uint32_t product = std::uint32_t(a) * b;
    const std::uint16_t low = product & 0xFFFF;
    const std::uint16_t high = product >> 16;
    // Since 65536 ≡ -1, the product is low - high modulo 65537, and a borrow adds 65537, which
    // wraps to +1. Example: 256 × 256 = 65536 gives low 0 and high 1, so the result is 0, which
    // stands for 65536.
    return static_cast<std::uint16_t>(low - high + (low < high ? 1 : 0));
}

// The inverse modulo 65537; 0 and 1 are their own.
std::uint16_t MulInverse(std::uint16_t x) {
    if (x <= 1) return x;
    std::int64_t r0 = 65537, r1 = x, t0 = 0, t1 = 1;
    // Extended Euclid on 65537 and x keeps only the coefficient of x. For x = 2 it ends at 32769,
    // since 2 × 32769 = 65538 ≡ 1.
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::int64_t next = r0 - q * r1;
        r0 = r1;
        r1 = next;
        next = t0 - q * t1;
        t0 = t1;
        t1 = next;
    }
    if (t0 < 0) t0 += 65537;
    return static_cast<std::uint16_t>(t0);
}

std::uint16_t negate(std::uint16_t x) {
    return static_cast<std::uint16_t>(0x10000 - x);
}

void CipherBlock(std::uint8_t* block, const std::array<std::uint16_t, 52>& z) {
    auto word = [block](int i) -> std::uint16_t { return block[2 * i] | (block[2 * i + 1] << 8); };
    std::uint16_t x1 = word(0), x2 = word(1), x3 = word(2), x4 = word(3);
    const std::uint16_t* k = z.data();
    for (int round = 0; round < Rounds; ++round, k += 6) {
        x1 = MulMod(x1, k[0]);
        x2 = static_cast<std::uint16_t>(x2 + k[1]);
        x3 = static_cast<std::uint16_t>(x3 + k[2]);
        x4 = MulMod(x4, k[3]);
        std::uint16_t t2 = MulMod(x1 ^ x3, k[4]);
        const std::uint16_t t1 = MulMod(static_cast<std::uint16_t>(t2 + (x2 ^ x4)), k[5]);
        t2 = static_cast<std::uint16_t>(t2 + t1);
        x1 ^= t1;
        x4 ^= t2;
        // The middle words swap at the end of every round. The output step takes x3 and x2 in
        // crossed order to undo the last swap.
        const std::uint16_t newX2 = x3 ^ t1;
        x3 = x2 ^ t2;
        x2 = newX2;
    }
    const std::uint16_t out[4] = {MulMod(x1, k[0]), static_cast<std::uint16_t>(x3 + k[1]),
                                  static_cast<std::uint16_t>(x2 + k[2]), MulMod(x4, k[3])};
    for (int i = 0; i < 4; ++i) {
        block[2 * i] = out[i] & 0xFF;
        block[2 * i + 1] = out[i] >> 8;
    }
}

bool cipherStream(QIODevice& stream, const QString& password, qint64 count, bool encrypt) {
    // An empty password ciphers nothing and only moves the position by count. It fails when the
    // move would leave the stream.
    if (password.isEmpty()) {
        // The move is a 32-bit one, and it stays inside the stream: moving past the end would
        // make a writable buffer grow.
        if (count < std::numeric_limits<std::int32_t>::min() ||
            count > std::numeric_limits<std::int32_t>::max())
            return false;
        const qint64 target = stream.pos() + count;
        return target >= 0 && target <= stream.size() && stream.seek(target);
    }
    const IdeaKey key = IdeaKey::fromPassword(sys::toCp1251(password));
    // Only whole blocks are processed. With count 20, two blocks change, the last 4 bytes stay as
    // they are and the position ends after byte 16. A failure midway returns false with the
    // earlier blocks already rewritten.
    for (qint64 left = count; left >= 8; left -= 8) {
        std::uint8_t block[8];
        if (stream.read(reinterpret_cast<char*>(block), 8) != 8) return false;
        if (encrypt)
            key.EncipherBlock(block);
        else
            key.DecipherBlock(block);
        if (!stream.seek(stream.pos() - 8) ||
            stream.write(reinterpret_cast<const char*>(block), 8) != 8)
            return false;
    }
    return true;
}

bool cipherBuffer(QByteArray& data, const QString& password, bool encrypt) {
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadWrite)) return false;
    return cipherStream(buffer, password, data.size(), encrypt);
}

} // namespace

IdeaKey::KeyBytes IdeaKey::DeriveKey(const QByteArray& password) {
    // The password repeated up to the next multiple of the key-buffer length.
    QByteArray s = password;
    // The 3-byte "abc" becomes abcabc… of 32 bytes, while a password already a multiple of 32 long
    // stays as it is.
    for (qsizetype next = 0; s.size() % KeyBufferLength != 0; ++next)
        s.append(s[next]);
    std::uint32_t buffer[KeyBufferLength / 4] = {};
    // Each 4-byte little-endian word c rotates its slot left by c mod 32 and is then XORed in.
    // Words wrap over the eight slots, so a 64-byte input touches each slot twice.
    for (qsizetype k = 0; 4 * k + 1 < s.size(); ++k) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.constData()) + 4 * k;
        const std::uint32_t c =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24);
        std::uint32_t& b = buffer[k % 8];
        b = RotateLeft(b, c) ^ c;
    }
    // Only the first 16 bytes of the buffer make the key.
    KeyBytes key{};
    for (int i = 0; i < 16; ++i)
        key[i] = (buffer[i / 4] >> (8 * (i % 4))) & 0xFF;
    return key;
}

IdeaKey IdeaKey::fromPassword(const QByteArray& password) {
    return fromKeyBytes(DeriveKey(password));
}

IdeaKey IdeaKey::fromKeyBytes(const KeyBytes& key) {
    IdeaKey result;
    Subkeys& z = result.encryption_;
    // Each group of eight subkeys is the previous 128 key bits rotated left by 25.
    for (int i = 0; i < 8; ++i)
        z[i] = key[2 * i] | (key[2 * i + 1] << 8);
    for (int n = 8; n < 52; ++n) {
        // For n = 8 this takes z[1] << 9 and z[2] >> 7, which gives the bits of the 128-bit key
        // rotated left by 25. Each later group does the same with the group before it.
        const int group = n / 8 * 8 - 8;
        const int i = n % 8;
        z[n] = static_cast<std::uint16_t>((z[group + (i + 1) % 8] << 9) |
                                          (z[group + (i + 2) % 8] >> 7));
    }
    // Deciphering runs the rounds backwards with inverted keys; the additive keys of the inner
    // rounds trade places because every round but the output one swaps the middle words.
    Subkeys& d = result.decryption_;
    for (int round = 0; round <= Rounds; ++round) {
        // Round 0 takes the output keys z[48] … z[51] with the last round's multiply-add keys
        // z[46] and z[47]. Round 8 ends on z[0] … z[3] with no multiply-add keys, filling d up to
        // d[51].
        const int e = 6 * (Rounds - round); // the matching group of the enciphering keys
        const bool outer = round == 0 || round == Rounds;
        d[6 * round] = MulInverse(z[e]);
        d[6 * round + 1] = negate(z[e + (outer ? 1 : 2)]);
        d[6 * round + 2] = negate(z[e + (outer ? 2 : 1)]);
        d[6 * round + 3] = MulInverse(z[e + 3]);
        if (round < Rounds) {
            d[6 * round + 4] = z[e - 2];
            d[6 * round + 5] = z[e - 1];
        }
    }
    return result;
}

void IdeaKey::EncipherBlock(std::uint8_t* block) const {
    CipherBlock(block, encryption_);
}

void IdeaKey::DecipherBlock(std::uint8_t* block) const {
    CipherBlock(block, decryption_);
}

bool EncryptStream(QIODevice& stream, const QString& password, qint64 count) {
    return cipherStream(stream, password, count, true);
}

bool DecryptStream(QIODevice& stream, const QString& password, qint64 count) {
    return cipherStream(stream, password, count, false);
}

bool EncryptStream(QByteArray& data, const QString& password) {
    return cipherBuffer(data, password, true);
}

bool DecryptStream(QByteArray& data, const QString& password) {
    return cipherBuffer(data, password, false);
}

} // namespace cipher

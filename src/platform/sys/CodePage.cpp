#include "CodePage.h"

#include <QStringList>

#include <array>

namespace sys {
namespace {

// Characters of the bytes 0x80..0xFF. The one byte the code page leaves undefined (0x98) maps to
// the control character of the same number, so that any byte string survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte of each character the code page has above 0x7F, 0 for the others: looked up for every
// character of every text written to the database.
const std::array<unsigned char, 0x10000>& reverseTable() {
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> t{};
        for (int i = 0; i < 128; ++i)
            t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

bool encodeChar(char16_t c, char& out) {
    // The Ukrainian apostrophe is often typed as the modifier letter, which the code page lacks:
    // it is stored as the right single quote, the apostrophe the code page has.
    if (c == 0x02BC) c = 0x2019;
    if (c < 0x80) {
        out = static_cast<char>(c);
        return true;
    }
    const unsigned char b = reverseTable()[c];
    if (b == 0) return false;
    out = static_cast<char>(b);
    return true;
}

} // namespace

QString fromCp1251(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]);
    }
    return text;
}

QString fromCp1251(const QByteArray& bytes) {
    return fromCp1251(bytes.constData(), bytes.size());
}

void toCp1251(QStringView text, char* out) {
    for (const QChar c : text) {
        char b;
        *out++ = encodeChar(c.unicode(), b) ? b : '?';
    }
}

QByteArray toCp1251(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    toCp1251(text, bytes.data());
    return bytes;
}

bool keepsCp1251(const QString& text) {
    char b;
    for (const QChar c : text)
        if (c.unicode() == 0x02BC || !encodeChar(c.unicode(), b)) return false;
    return true;
}

bool fitsCp1251(QStringView text) {
    // Checked for every text a row posts: the common Latin letters and digits cost no look-up.
    char b;
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !encodeChar(c.unicode(), b)) return false;
    return true;
}

QString unstorableCharacters(QStringView text) {
    if (fitsCp1251(text)) return {};
    QStringList lacking;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first 65536 (an emoji) is two units and is named whole.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QStringView character = text.mid(i, length);
        i += length - 1;
        if (!fitsCp1251(character) && !lacking.contains(character)) lacking << character.toString();
    }
    return lacking.join(u' ');
}

QString unstorableTextRefusal(const QString& field, QStringView text) {
    const QString lacking = unstorableCharacters(text);
    if (lacking.isEmpty()) return {};
    return QStringLiteral("Поле «%1» містить символи, яких не можна зберегти: %2. Замініть або "
                          "вилучіть їх.")
        .arg(field, lacking);
}

} // namespace sys

/*
 * Splits an expression or declaration text into tokens one at a time. The constructor reads the
 * first token, and each next() replaces the current token, its text, its value and its 1-based
 * start position. Blanks and three comment forms are skipped between tokens. It recognises
 * numbers, '$' hex numbers, quoted strings joined with '#' character codes, identifiers and the
 * six word operators; with bracketNames, a [bracketed] name is also an identifier. Every error
 * throws a compile-kind script::Error that carries the source, so the message can give line and
 * column.
 */
#include "Lexer.h"

#include "Error.h"

#include <charconv>
#include <cmath>
#include <string>

namespace script::detail {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// isLetter accepts any Unicode letter, so Cyrillic names are identifiers.
bool isIdentifierStart(QChar c) {
    return c == QLatin1Char('_') || c.isLetter();
}

bool isIdentifierPart(QChar c) {
    return isIdentifierStart(c) || isDigit(c);
}

struct Keyword {
    const char* name;
    Token token;
};

// Every keyword has three letters or fewer, and readIdentifier checks only names of that length; a
// longer keyword would need that limit raised.
constexpr Keyword keywords[] = {
    {"DIV", Token::Div}, {"MOD", Token::Mod}, {"AND", Token::And},
    {"OR", Token::Or},   {"XOR", Token::Xor}, {"NOT", Token::Not},
};

} // namespace

// Reading the first token here makes token() valid as soon as the lexer exists.
Lexer::Lexer(const QString& text, bool bracketNames) : source_(text), bracketNames_(bracketNames) {
    next();
}

// Past the end this returns a null QChar, which matches none of the characters tested, so
// lookahead needs no separate bounds check.
QChar Lexer::peek(qsizetype offset) const {
    const qsizetype i = pos_ + offset;
    return i < source_.size() ? source_.at(i) : QChar();
}

void Lexer::error(const QString& cause, int position) const {
    throw Error(Error::Kind::Compile, cause, position, source_);
}

// The loop repeats because a comment may be followed by blanks and further comments.
void Lexer::skipBlanksAndComments() {
    for (;;) {
        while (pos_ < source_.size() &&
               (source_.at(pos_).unicode() <= ' ' || source_.at(pos_).isSpace()))
            ++pos_;
        const QChar c = peek();
        if (c == QLatin1Char('{')) {
            // Braces do not nest: in "{ a { b } c }" the first '}' closes the comment, and "c }"
            // is read as code.
            const qsizetype end = source_.indexOf(QLatin1Char('}'), pos_ + 1);
            // An unclosed comment is reported at its opening; error throws, so pos_ is never set
            // from a failed search.
            if (end < 0) error(QStringLiteral("Незакритий коментар"), int(pos_ + 1));
            pos_ = end + 1;
        } else if (c == QLatin1Char('(') && peek(1) == QLatin1Char('*')) {
            const qsizetype end = source_.indexOf(QLatin1String("*)"), pos_ + 2);
            if (end < 0) error(QStringLiteral("Незакритий коментар"), int(pos_ + 1));
            pos_ = end + 2;
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            // The newline is left in place and skipped as a blank on the next pass; a comment at
            // the end of the text simply runs to the end.
            while (pos_ < source_.size() && source_.at(pos_) != QLatin1Char('\n'))
                ++pos_;
        } else {
            return;
        }
    }
}

void Lexer::next() {
    skipBlanksAndComments();
    // 1-based offset of the token's first character; error messages and tokenText_ slicing depend
    // on it.
    position_ = int(pos_ + 1);
    tokenText_.clear();
    // Reset so that identifiers and operators carry a Null value.
    value_ = Value();
    if (pos_ >= source_.size()) {
        token_ = Token::End;
        return;
    }
    const QChar c = source_.at(pos_);
    // A number starts only with a digit; "1." reads as the number 1 followed by a Dot, since a
    // fraction needs a digit after the point.
    if (isDigit(c)) return readNumber();
    if (c == QLatin1Char('$')) return readHexNumber();
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) return readString();
    if (isIdentifierStart(c)) return readIdentifier();
    // Only when bracket names are on. The text between the brackets is trimmed, so "[ Sum ]" gives
    // "Sum". The first ']' closes the name.
    if (c == QLatin1Char('[') && bracketNames_) {
        const qsizetype end = source_.indexOf(QLatin1Char(']'), pos_ + 1);
        if (end < 0) error(QStringLiteral("Незакрита дужка '['"), position_);
        tokenText_ = source_.mid(pos_ + 1, end - pos_ - 1).trimmed();
        if (tokenText_.isEmpty()) error(QStringLiteral("Порожня назва в дужках"), position_);
        token_ = Token::Identifier;
        pos_ = end + 1;
        return;
    }
    // Read before pos_ advances, so n is the character just after c, used for the two-character
    // operators.
    const QChar n = peek(1);
    ++pos_;
    switch (c.unicode()) {
    case '+':
        token_ = Token::Plus;
        return;
    case '-':
        token_ = Token::Minus;
        return;
    case '*':
        token_ = Token::Star;
        return;
    case '/':
        token_ = Token::Slash;
        return;
    case '=':
        token_ = Token::Equal;
        return;
    case '<':
        if (n == QLatin1Char('>')) {
            ++pos_;
            token_ = Token::NotEqual;
        } else if (n == QLatin1Char('=')) {
            ++pos_;
            token_ = Token::LessEqual;
        } else {
            token_ = Token::Less;
        }
        return;
    case '>':
        if (n == QLatin1Char('=')) {
            ++pos_;
            token_ = Token::GreaterEqual;
        } else {
            token_ = Token::Greater;
        }
        return;
    case '(':
        token_ = Token::LeftParen;
        return;
    case ')':
        token_ = Token::RightParen;
        return;
    case ',':
        token_ = Token::Comma;
        return;
    case ';':
        token_ = Token::Semicolon;
        return;
    case ':':
        token_ = Token::Colon;
        return;
    case '.':
        token_ = Token::Dot;
        return;
    default:
        break;
    }
    // Any character not handled above is refused at its position.
    error(QStringLiteral("Недопустимий символ '%1'").arg(c), position_);
}

// Collects the ASCII digits, point and exponent into a std::string for std::from_chars, which
// takes char. Every character copied is ASCII, so the cast to char loses nothing.
void Lexer::readNumber() {
    std::string latin;
    auto takeDigits = [&] {
        while (pos_ < source_.size() && isDigit(source_.at(pos_)))
            latin.push_back(char(source_.at(pos_++).unicode()));
    };
    takeDigits();
    bool real = false;
    if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
        real = true;
        latin.push_back(char(source_.at(pos_++).unicode()));
        takeDigits();
    }
    // An exponent needs a digit after the optional sign: "2e" and "2e+" fail, while "2e+3" is the
    // real 2000.
    if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
        real = true;
        latin.push_back('e');
        ++pos_;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            latin.push_back(char(source_.at(pos_++).unicode()));
        if (!isDigit(peek())) error(QStringLiteral("Неправильне число"), position_);
        takeDigits();
    }
    // A number run directly into a letter or '_', as in "12abc", is refused rather than split into
    // two tokens.
    if (isIdentifierStart(peek())) error(QStringLiteral("Неправильне число"), position_);
    token_ = Token::Number;
    // position_ - 1 is the start index, so the token text is exactly the number as written.
    tokenText_ = source_.mid(position_ - 1, pos_ - (position_ - 1));
    const char* first = latin.data();
    const char* last = latin.data() + latin.size();
    // Without a point or exponent the text is read as qint64 first. "9223372036854775808" (2^63)
    // is out of range there and falls through to become a real.
    if (!real) {
        qint64 i = 0;
        const auto res = std::from_chars(first, last, i);
        if (res.ec == std::errc()) {
            value_ = i;
            return;
        }
        // Integers past 64 bits are written as reals, as a report formula means them.
    }
    double d = 0;
    const auto res = std::from_chars(first, last, d);
    // from_chars reports out-of-range for a value such as "1e400", which is refused here.
    if (res.ec != std::errc() || !std::isfinite(d))
        error(QStringLiteral("Число поза допустимими межами"), position_);
    value_ = d;
}

// Skips the '$' and requires at least one hex digit: "$" alone and "$1G" are refused.
void Lexer::readHexNumber() {
    ++pos_;
    qsizetype start = pos_;
    while (pos_ < source_.size() && isHexDigit(source_.at(pos_)))
        ++pos_;
    if (pos_ == start || isIdentifierStart(peek()))
        error(QStringLiteral("Неправильне число"), position_);
    bool ok = false;
    // toULongLong fails past 16 hex digits, which is reported as out of range.
    const qulonglong u = source_.mid(start, pos_ - start).toULongLong(&ok, 16);
    if (!ok) error(QStringLiteral("Число поза допустимими межами"), position_);
    token_ = Token::Number;
    tokenText_ = source_.mid(position_ - 1, pos_ - (position_ - 1));
    value_ = qint64(u); // $FFFFFFFFFFFFFFFF is -1, as in Pascal
}

// Adjacent pieces join into one string while no blank separates them: 'ab'#13#10'cd' is one token.
// Inside quotes, a doubled quote is one quote, so 'it''s' reads as it's.
void Lexer::readString() {
    QString out;
    for (;;) {
        const QChar c = peek();
        if (c == QLatin1Char('\'')) {
            const int open = int(pos_ + 1);
            ++pos_;
            for (;;) {
                // An unclosed string is reported at its opening quote, not at the end of the text.
                if (pos_ >= source_.size()) error(QStringLiteral("Незакритий рядок"), open);
                const QChar s = source_.at(pos_++);
                if (s == QLatin1Char('\'')) {
                    if (peek() != QLatin1Char('\'')) break;
                    ++pos_;
                }
                out += s;
            }
        } else if (c == QLatin1Char('#')) {
            const int at = int(pos_ + 1);
            ++pos_;
            // "#$41" gives the code in hex and "#65" in decimal.
            const bool hex = peek() == QLatin1Char('$');
            if (hex) ++pos_;
            const qsizetype start = pos_;
            while (pos_ < source_.size() &&
                   (hex ? isHexDigit(source_.at(pos_)) : isDigit(source_.at(pos_))))
                ++pos_;
            bool ok = false;
            const uint code = source_.mid(start, pos_ - start).toUInt(&ok, hex ? 16 : 10);
            // A '#' with no digits is refused, as is a code above 0xFFFF, since each code becomes
            // a single UTF-16 unit.
            if (pos_ == start || !ok || code > 0xFFFF)
                error(QStringLiteral("Неправильний код символу"), at);
            out += QChar(char16_t(code));
        } else {
            break;
        }
    }
    token_ = Token::String;
    value_ = out;
}

// Keywords match in any letter case, so "Div" and "div" both give Token::Div; any other name stays
// an identifier with its text as written.
void Lexer::readIdentifier() {
    const qsizetype start = pos_;
    while (pos_ < source_.size() && isIdentifierPart(source_.at(pos_)))
        ++pos_;
    tokenText_ = source_.mid(start, pos_ - start);
    token_ = Token::Identifier;
    if (tokenText_.size() <= 3) {
        const QString upper = tokenText_.toUpper();
        for (const Keyword& k : keywords) {
            if (upper == QLatin1String(k.name)) {
                token_ = k.token;
                return;
            }
        }
    }
}

// Names tokens for messages such as the parser's "Очікується ...".
QString tokenName(Token t) {
    switch (t) {
    case Token::End:
        return QStringLiteral("кінець тексту");
    case Token::Number:
        return QStringLiteral("число");
    case Token::String:
        return QStringLiteral("рядок");
    case Token::Identifier:
        return QStringLiteral("назва");
    case Token::Plus:
        return QStringLiteral("'+'");
    case Token::Minus:
        return QStringLiteral("'-'");
    case Token::Star:
        return QStringLiteral("'*'");
    case Token::Slash:
        return QStringLiteral("'/'");
    case Token::Equal:
        return QStringLiteral("'='");
    case Token::NotEqual:
        return QStringLiteral("'<>'");
    case Token::Less:
        return QStringLiteral("'<'");
    case Token::Greater:
        return QStringLiteral("'>'");
    case Token::LessEqual:
        return QStringLiteral("'<='");
    case Token::GreaterEqual:
        return QStringLiteral("'>='");
    case Token::LeftParen:
        return QStringLiteral("'('");
    case Token::RightParen:
        return QStringLiteral("')'");
    case Token::Comma:
        return QStringLiteral("','");
    case Token::Semicolon:
        return QStringLiteral("';'");
    case Token::Colon:
        return QStringLiteral("':'");
    case Token::Dot:
        return QStringLiteral("'.'");
    case Token::Div:
        return QStringLiteral("'div'");
    case Token::Mod:
        return QStringLiteral("'mod'");
    case Token::And:
        return QStringLiteral("'and'");
    case Token::Or:
        return QStringLiteral("'or'");
    case Token::Xor:
        return QStringLiteral("'xor'");
    case Token::Not:
        return QStringLiteral("'not'");
    }
    // Reached only for a value outside the enumerators listed, which gives an empty name.
    return {};
}

} // namespace script::detail

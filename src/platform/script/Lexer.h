#pragma once
// Cuts an expression or declaration text into tokens (used by the parsers only).

#include "Value.h"

#include <QString>

namespace script::detail {

enum class Token {
    End,
    Number,     // value holds an integer or a real
    String,     // value holds the text, quotes and #codes resolved
    Identifier, // text as written; a [bracketed name] of a filter also comes as one
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    LeftParen,
    RightParen,
    Comma,
    Semicolon,
    Colon,
    Dot,
    Div,
    Mod,
    And,
    Or,
    Xor,
    Not,
};

class Lexer {
public:
    // bracketNames: "[Field Name]" is read as one identifier (dataset filters).
    Lexer(const QString& text, bool bracketNames);

    // Moves to the next token; raises a compile error (script::Error) on text it cannot read.
    void next();

    Token token() const { return token_; }
    // 1-based position of the current token's first character.
    int position() const { return position_; }
    const QString& text() const { return tokenText_; }
    const Value& value() const { return value_; }
    const QString& source() const { return source_; }

    [[noreturn]] void error(const QString& cause, int position) const;

private:
    void skipBlanksAndComments();
    void readNumber();
    void readHexNumber();
    void readString();
    void readIdentifier();
    QChar peek(qsizetype offset = 0) const;

    QString source_;
    bool bracketNames_;
    qsizetype pos_ = 0;
    Token token_ = Token::End;
    int position_ = 1;
    QString tokenText_;
    Value value_;
};

// The spelling of a token kind in messages ("')'", "кінець тексту").
QString tokenName(Token t);

} // namespace script::detail

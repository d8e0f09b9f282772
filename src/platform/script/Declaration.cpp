/*
 * Parses function and procedure declarations into FunctionInfo with a small recursive-descent
 * parser over the expression lexer, and converts call arguments to declared parameter types.
 * DeclarationParser reads the kind word and the name, then optional bracketed parameter groups
 * separated by semicolons, then the result type. Each type name is mapped through the typeNames
 * table. The lexer throws compile-kind errors, which parseDeclaration rethrows as declaration
 * errors with the same cause and position. convertTo hands each ParamType to the matching
 * conversion in Convert.
 */
#include "Function.h"

#include "Convert.h"
#include "Error.h"
#include "Lexer.h"

namespace script {

namespace {

using detail::Lexer;
using detail::Token;

// One row of the type table: an upper-case name and the kind it comes down to.
struct TypeName {
    const char* name;
    ParamType type;
};

// typeOf compares upper-cased names against these entries, so each entry must be written in upper
// case. Several names share one ParamType, and the spelling as declared is kept in
// Parameter::typeName.
constexpr TypeName typeNames[] = {
    {"BYTE", ParamType::Integer},      {"WORD", ParamType::Integer},
    {"SHORTINT", ParamType::Integer},  {"SMALLINT", ParamType::Integer},
    {"INTEGER", ParamType::Integer},   {"LONGINT", ParamType::Integer},
    {"CARDINAL", ParamType::Integer},  {"LONGWORD", ParamType::Integer},
    {"INT64", ParamType::Integer},     {"TCOLOR", ParamType::Integer},
    {"REAL", ParamType::Real},         {"SINGLE", ParamType::Real},
    {"DOUBLE", ParamType::Real},       {"EXTENDED", ParamType::Real},
    {"CURRENCY", ParamType::Real},     {"TDATE", ParamType::DateTime},
    {"TTIME", ParamType::DateTime},    {"TDATETIME", ParamType::DateTime},
    {"BOOLEAN", ParamType::Boolean},   {"CHAR", ParamType::String},
    {"STRING", ParamType::String},     {"ANSISTRING", ParamType::String},
    {"WIDESTRING", ParamType::String}, {"VARIANT", ParamType::Variant},
    {"POINTER", ParamType::Variant},
};

class DeclarationParser {
public:
    // bracketNames is false, so '[' is an invalid character in a declaration. The Lexer
    // constructor has already read the first token, so parse can inspect lex_.token() at once.
    explicit DeclarationParser(const QString& text) : lex_(text, false) {}

    // Reads the parts in a fixed order: kind word, name, optional parameter list, result type,
    // optional ';', end of text. Each check throws through lex_.error, so a FunctionInfo is
    // returned only for a declaration read in full.
    FunctionInfo parse() {
        FunctionInfo info;
        // The whole declaration text is kept as given.
        info.declaration = lex_.source();
        // "function" and "procedure" are not lexer keywords, so the kind is read as an identifier;
        // identifier() sets start_, so a wrong word is reported at its own position.
        const QString kind = identifier(QStringLiteral("function або procedure")).toUpper();
        if (kind == QLatin1String("PROCEDURE"))
            info.procedure = true;
        else if (kind != QLatin1String("FUNCTION"))
            lex_.error(QStringLiteral("Очікується function або procedure"), start_);
        info.name = identifier(QStringLiteral("назва функції"));
        if (lex_.token() == Token::LeftParen) {
            lex_.next();
            // "()" is accepted and gives no parameters.
            if (lex_.token() != Token::RightParen) {
                group(info);
                while (lex_.token() == Token::Semicolon) {
                    lex_.next();
                    group(info);
                }
            }
            expect(Token::RightParen);
        }
        // A procedure with a ':' is refused, and so is a function without one.
        if (lex_.token() == Token::Colon) {
            if (info.procedure)
                lex_.error(QStringLiteral("Процедура не має типу результату"), lex_.position());
            lex_.next();
            info.resultTypeName = identifier(QStringLiteral("тип результату"));
            info.resultType = typeOf(info.resultTypeName, start_);
        } else if (!info.procedure) {
            lex_.error(QStringLiteral("Очікується тип результату"), lex_.position());
        }
        // The trailing ';' is optional. A "//" comment after it is skipped by the lexer, so End
        // follows.
        if (lex_.token() == Token::Semicolon) lex_.next();
        if (lex_.token() != Token::End)
            lex_.error(QStringLiteral("Зайвий текст після оголошення"), lex_.position());
        // The default description is the name; Engine::registerFunction overrides it when a
        // description is given.
        info.description = info.name;
        return info;
    }

private:
    // [const|var|out] a, b: Type
    void group(FunctionInfo& info) {
        // The modifier word is dropped only when another identifier follows it. So "var x:
        // Integer" names x, while "Var: Integer" declares a parameter called Var.
        QString first = identifier(QStringLiteral("назва параметра"));
        const QString upper = first.toUpper();
        if ((upper == QLatin1String("CONST") || upper == QLatin1String("VAR") ||
             upper == QLatin1String("OUT")) &&
            lex_.token() == Token::Identifier)
            first = identifier(QStringLiteral("назва параметра"));
        // The names before one ':' share a type: "a, b: Integer" adds two parameters, each with
        // type name "Integer".
        QStringList names{first};
        while (lex_.token() == Token::Comma) {
            lex_.next();
            names << identifier(QStringLiteral("назва параметра"));
        }
        expect(Token::Colon);
        const QString typeName = identifier(QStringLiteral("тип параметра"));
        // start_ was set by identifier() to where the type name began, so an unknown type is
        // reported there.
        const ParamType type = typeOf(typeName, start_);
        for (const QString& name : names)
            info.parameters.push_back({name, type, typeName});
    }

    // The position is taken before next(), since afterwards lex_.position() belongs to the
    // following token.
    QString identifier(const QString& what) {
        if (lex_.token() != Token::Identifier)
            lex_.error(QStringLiteral("Очікується %1").arg(what), lex_.position());
        start_ = lex_.position();
        const QString text = lex_.text();
        lex_.next();
        return text;
    }

    void expect(Token t) {
        if (lex_.token() != t)
            lex_.error(QStringLiteral("Очікується %1").arg(detail::tokenName(t)), lex_.position());
        lex_.next();
    }

    // A linear search of the table; lex_.error throws, so control never reaches the end of the
    // function without a return.
    ParamType typeOf(const QString& name, int position) const {
        const QString upper = name.toUpper();
        for (const TypeName& t : typeNames)
            if (upper == QLatin1String(t.name)) return t.type;
        lex_.error(QStringLiteral("Невідомий тип: %1").arg(name), position);
    }

    Lexer lex_;
    // Start position of the last identifier read, used by error reports that point back at it.
    int start_ = 0;
};

} // namespace

// The message is composed again with the declaration as the text, so the line and column it names
// point into the declaration.
FunctionInfo parseDeclaration(const QString& declaration) {
    try {
        return DeclarationParser(declaration).parse();
    } catch (const Error& e) {
        throw Error(Error::Kind::Declaration, e.cause(), e.position(), declaration);
    }
}

// Variant returns the value unchanged, Null included. Each other type goes through its Convert
// function, which raises the conversion error when the value does not fit.
Value convertTo(const Value& v, ParamType type) {
    switch (type) {
    case ParamType::Variant:
        return v;
    case ParamType::Integer:
        return toInteger(v);
    case ParamType::Real:
        return toDouble(v);
    case ParamType::Boolean:
        return toBoolean(v);
    case ParamType::String:
        return toText(v);
    case ParamType::DateTime:
        return toDateTime(v);
    }
    return v;
}

} // namespace script

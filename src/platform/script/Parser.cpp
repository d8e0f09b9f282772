/*
 * Turns an expression text into a Compiled tree by recursive descent, looking one token ahead
 * through the Lexer. The Syntax picks the grammar: Pascal puts and at the level of '*' and or/xor
 * at the level of '+', with the single comparison on top. A filter instead stacks or/xor, then
 * and, then not above the comparison. Calls and constants are settled against Symbols at compile
 * time, and every other name is collected once for the resolver. Limits on nesting and on tree
 * depth stop over-deep texts, and every fault is raised through the Lexer with its position.
 */
#include "Parser.h"

#include "Error.h"
#include "Lexer.h"

#include <QSet>

namespace script::detail {

namespace {

// Deeper texts than this are not formulas but attempts to overrun the stack.
constexpr int maxNesting = 200;
// A chain such as 1+1+...+1 is parsed by a loop and does not raise nesting_, yet each operator
// adds a node over the ones before it, so the depth of each new node is checked on its own in
// make.
constexpr int maxDepth = 400;

// Both grammars share the same six relations; a token that is none of them ends the comparison.
std::optional<Op> relation(Token t) {
    switch (t) {
    case Token::Equal:
        return Op::Equal;
    case Token::NotEqual:
        return Op::NotEqual;
    case Token::Less:
        return Op::Less;
    case Token::Greater:
        return Op::Greater;
    case Token::LessEqual:
        return Op::LessEqual;
    case Token::GreaterEqual:
        return Op::GreaterEqual;
    default:
        return std::nullopt;
    }
}

// In Pascal, and binds as tightly as '*', so 'a = 1 and b = 2' reads as a = (1 and b) = 2 and
// fails as two comparisons; the comparisons need brackets. In a filter this gives nullopt and
// conjunction takes the and.
std::optional<Op> multiplying(Token t, Syntax syntax) {
    switch (t) {
    case Token::Star:
        return Op::Multiply;
    case Token::Slash:
        return Op::Divide;
    case Token::Div:
        return Op::IntDivide;
    case Token::Mod:
        return Op::Modulo;
    case Token::And:
        return syntax == Syntax::Pascal ? std::optional(Op::And) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// As with and, or and xor sit at the level of '+' only in Pascal; in a filter disjunction handles
// them.
std::optional<Op> adding(Token t, Syntax syntax) {
    switch (t) {
    case Token::Plus:
        return Op::Add;
    case Token::Minus:
        return Op::Subtract;
    case Token::Or:
        return syntax == Syntax::Pascal ? std::optional(Op::Or) : std::nullopt;
    case Token::Xor:
        return syntax == Syntax::Pascal ? std::optional(Op::Xor) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// Used once per text: the constructor primes nothing, the Lexer starts at the text, and run walks
// it to the end.
class Parser {
public:
    Parser(const QString& text, Syntax syntax, const Symbols& symbols)
        : lex_(text, syntax == Syntax::Filter), syntax_(syntax), symbols_(symbols) {}

    std::shared_ptr<Compiled> run() {
        auto compiled = std::make_shared<Compiled>();
        compiled->text = lex_.source();
        compiled->syntax = syntax_;
        // The Syntax chosen here decides which chain of levels expression descends.
        compiled->root = expression();
        // The text stands on the right of "Result := ...;", so one ';' may close it.
        if (lex_.token() == Token::Semicolon) lex_.next();
        // Any token left over, such as the second number in '1 2', is reported as an unexpected
        // token where the end was expected.
        if (lex_.token() != Token::End) unexpected(QStringLiteral("кінець виразу"));
        compiled->names = names_;
        return compiled;
    }

private:
    // Counts levels of bracket, argument and unary-operator recursion; the destructor undoes the
    // count on a normal return, and past maxNesting levels, such as 201 nested '(', the text
    // fails.
    struct Nesting {
        Parser& p;
        explicit Nesting(Parser& parser) : p(parser) {
            if (++p.nesting_ > maxNesting)
                p.lex_.error(QStringLiteral("Вираз надто складний"), p.lex_.position());
        }
        ~Nesting() { --p.nesting_; }
    };

    [[noreturn]] void unexpected(const QString& expected) {
        // An identifier or number is shown as written, in quotes; other tokens are shown by their
        // spelling from tokenName.
        const QString found = lex_.token() == Token::Identifier || lex_.token() == Token::Number
                                  ? QStringLiteral("'%1'").arg(lex_.text())
                                  : tokenName(lex_.token());
        lex_.error(QStringLiteral("Очікується %1, а знайдено %2").arg(expected, found),
                   lex_.position());
    }

    // Every node is built here so that the depth limit applies to all node kinds.
    template <class N, class... Args> NodePtr make(int position, Args&&... args) {
        auto node = std::make_unique<N>(position, std::forward<Args>(args)...);
        if (node->depth() > maxDepth) lex_.error(QStringLiteral("Вираз надто складний"), position);
        return node;
    }

    NodePtr binary(Op op, int position, NodePtr left, NodePtr right) {
        return make<BinaryNode>(position, op, std::move(left), std::move(right));
    }

    // Entry for the whole text, for each bracketed part and for each argument, which is why it
    // holds the nesting guard.
    NodePtr expression() {
        Nesting guard(*this);
        return syntax_ == Syntax::Pascal ? comparison() : disjunction();
    }

    // simple [relop simple]; a second comparison needs brackets in both grammars.
    NodePtr comparison() {
        NodePtr left = additive();
        if (const auto op = relation(lex_.token())) {
            const int at = lex_.position();
            lex_.next();
            left = binary(*op, at, std::move(left), additive());
            // A relation right after the first comparison is an error, so '1 < 2 < 3' fails
            // instead of comparing a Boolean with 3.
            if (relation(lex_.token()))
                lex_.error(QStringLiteral("Два порівняння підряд: візьміть кожне в дужки"),
                           lex_.position());
        }
        return left;
    }

    NodePtr additive() {
        NodePtr left = multiplicative();
        while (const auto op = adding(lex_.token(), syntax_)) {
            // The operator's own position goes into the node, so that run-time errors such as
            // division by zero point at the operator; the loop builds a left-leaning tree, so 8 -
            // 3 - 2 gives 3.
            const int at = lex_.position();
            lex_.next();
            left = binary(*op, at, std::move(left), multiplicative());
        }
        return left;
    }

    NodePtr multiplicative() {
        NodePtr left = factor();
        while (const auto op = multiplying(lex_.token(), syntax_)) {
            const int at = lex_.position();
            lex_.next();
            left = binary(*op, at, std::move(left), factor());
        }
        return left;
    }

    // Filter grammar above comparisons: or/xor, then and, then not.
    NodePtr disjunction() {
        NodePtr left = conjunction();
        while (lex_.token() == Token::Or || lex_.token() == Token::Xor) {
            const Op op = lex_.token() == Token::Or ? Op::Or : Op::Xor;
            const int at = lex_.position();
            lex_.next();
            left = binary(op, at, std::move(left), conjunction());
        }
        return left;
    }

    NodePtr conjunction() {
        NodePtr left = negation();
        while (lex_.token() == Token::And) {
            const int at = lex_.position();
            lex_.next();
            left = binary(Op::And, at, std::move(left), negation());
        }
        return left;
    }

    // In a filter, not binds more loosely than a comparison, so 'not A = 1' means not (A = 1); it
    // recurses for 'not not A'.
    NodePtr negation() {
        if (lex_.token() != Token::Not) return comparison();
        Nesting guard(*this);
        const int at = lex_.position();
        lex_.next();
        return make<UnaryNode>(at, Op::Not, negation());
    }

    // Signs and (in Pascal) not bind tightest, and may follow any operator: "0.05*-2.5".
    NodePtr factor() {
        std::optional<Op> op;
        if (lex_.token() == Token::Minus)
            op = Op::Negate;
        else if (lex_.token() == Token::Plus)
            op = Op::Plus;
        else if (lex_.token() == Token::Not && syntax_ == Syntax::Pascal)
            op = Op::Not;
        if (!op) return primary();
        Nesting guard(*this);
        const int at = lex_.position();
        lex_.next();
        // The recursion allows stacked signs such as '--2'. In Pascal, not is read here, so 'not A
        // = 1' means (not A) = 1.
        return make<UnaryNode>(at, *op, factor());
    }

    NodePtr primary() {
        const int at = lex_.position();
        switch (lex_.token()) {
        case Token::Number:
        case Token::String: {
            Value v = lex_.value();
            lex_.next();
            // Numbers and strings become constants with the value the Lexer has already worked
            // out.
            return make<ConstantNode>(at, std::move(v));
        }
        case Token::LeftParen: {
            lex_.next();
            NodePtr inner = expression();
            expect(Token::RightParen);
            // Brackets leave no node of their own; the inner tree is returned as it is.
            return inner;
        }
        case Token::Identifier:
            return name();
        default:
            // Any other token, such as ')' or the end of the text, fails where an operand was
            // expected.
            unexpected(QStringLiteral("вираз"));
        }
    }

    // Checks the current token and steps past it; callers use it for the closing ')'.
    void expect(Token t) {
        if (lex_.token() != t) unexpected(tokenName(t));
        lex_.next();
    }

    NodePtr name() {
        const int at = lex_.position();
        QString name = lex_.text();
        lex_.next();
        // Qualified names ("frxCost.Cost_Number") go to the resolver whole.
        while (lex_.token() == Token::Dot) {
            lex_.next();
            if (lex_.token() != Token::Identifier) unexpected(QStringLiteral("назва"));
            name += QLatin1Char('.') + lex_.text();
            lex_.next();
        }
        // Symbols keys are upper-case, so the lookup ignores case: 'abs(x)' finds ABS. Order of
        // lookup: a name followed by '(' must be a function, then constants, then (in Pascal) a
        // function called bare, and only then a name for the resolver.
        const QString key = name.toUpper();
        if (lex_.token() == Token::LeftParen) {
            const auto fn = symbols_.functions.value(key);
            // The error points at the start of the name, not at the bracket.
            if (!fn) lex_.error(QStringLiteral("Невідома функція: %1").arg(name), at);
            return call(at, fn, arguments());
        }
        if (const auto c = symbols_.constants.constFind(key); c != symbols_.constants.cend())
            return make<ConstantNode>(at, *c);
        // Pascal calls a function without arguments by its bare name ("Date"); a filter's bare
        // names are fields.
        if (syntax_ == Syntax::Pascal) {
            if (const auto fn = symbols_.functions.value(key)) return call(at, fn, {});
        }
        // Names are kept once each regardless of case, in order of first use and with their first
        // spelling: 'Cost' and then 'COST' leave the single entry 'Cost'.
        if (!seen_.contains(key)) {
            seen_.insert(key);
            names_ << name;
        }
        return make<NameNode>(at, name);
    }

    std::vector<NodePtr> arguments() {
        Nesting guard(*this);
        std::vector<NodePtr> args;
        // Entered with '(' as the current token, which name has checked; 'F()' gives an empty
        // list.
        lex_.next(); // '('
        if (lex_.token() != Token::RightParen) {
            args.push_back(expression());
            while (lex_.token() == Token::Comma) {
                lex_.next();
                args.push_back(expression());
            }
        }
        expect(Token::RightParen);
        return args;
    }

    NodePtr call(int at, const std::shared_ptr<const FunctionEntry>& fn,
                 std::vector<NodePtr> args) {
        // The number of arguments must match the declared parameter count exactly: 'Abs(1, 2)'
        // fails, expecting 1 and given 2.
        const size_t expected = fn->info.parameters.size();
        if (args.size() != expected)
            lex_.error(QStringLiteral("Неправильна кількість аргументів функції %1: "
                                      "очікується %2, задано %3")
                           .arg(fn->info.name)
                           .arg(expected)
                           .arg(args.size()),
                       at);
        return make<CallNode>(at, fn, std::move(args));
    }

    Lexer lex_;
    Syntax syntax_;
    const Symbols& symbols_;
    QStringList names_;
    QSet<QString> seen_;
    // Current depth of the guarded recursion, kept by Nesting.
    int nesting_ = 0;
};

} // namespace

std::shared_ptr<Compiled> compile(const QString& text, Syntax syntax, const Symbols& symbols) {
    // A fresh Parser for each call, so the collected names and the counters never carry over
    // between texts.
    return Parser(text, syntax, symbols).run();
}

} // namespace script::detail

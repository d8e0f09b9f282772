/*
 * Evaluates a compiled expression. An Expression shares a Compiled tree, and evaluation starts at
 * its root node. Each node evaluates its children and applies its operator, constant, name lookup
 * or function call. Names are looked up through the Context's resolver. FunctionEntry converts
 * arguments and results to the declared types and reports failures at the position of the call.
 * Node constructors call below() on each child, so every node knows its subtree height.
 */
#include "Tree.h"

#include "Convert.h"
#include "Error.h"
#include "platform/sys/ConversionError.h"

#include <QVarLengthArray>

#include <cmath>

namespace script::detail {

// The conversion's cause is kept, and the parameter and function names are added, so a bad
// argument is reported with the call's position.
Value FunctionEntry::convertArgument(qsizetype i, const Value& v, int position) const {
    try {
        return convertTo(v, info.parameters[size_t(i)].type);
    } catch (const Error& e) {
        fail(QStringLiteral("%1 (параметр %2 функції %3)")
                 .arg(e.cause(), info.parameters[size_t(i)].name, info.name),
             position);
    }
}

Value FunctionEntry::call(std::span<const Value> args, int position) const {
    QVarLengthArray<Value, 4> converted;
    // Arguments are converted left to right, and the first one that fails stops the call before
    // the callable runs.
    for (qsizetype i = 0; i < qsizetype(args.size()); ++i)
        converted.append(convertArgument(i, args[size_t(i)], position));
    Value result;
    try {
        result = callable(Arguments(converted.data(), size_t(converted.size())));
    } catch (const Error& e) {
        // A runtime error raised with no position (0) is given the position of the call; every
        // other Error propagates unchanged.
        if (e.kind() == Error::Kind::Runtime && e.position() == 0) fail(e.cause(), position);
        throw;
    } catch (const sys::ConversionError& e) {
        // The platform's conversion error of the number routines, raised inside a function
        // (StrToFloat, TxtToFloat), reaches the caller as the language's own error.
        fail(e.message(), position);
    }
    // A procedure yields Null whatever the callable returned.
    if (info.procedure) return {};
    // Null passes whatever the declared type: a function may have nothing to give.
    if (result.isNull() || info.resultType == ParamType::Variant) {
        if (result.type() == Value::Type::Real && !std::isfinite(result.real()))
            fail(QStringLiteral("Переповнення при обчисленні"), position);
        return result;
    }
    try {
        result = convertTo(result, info.resultType);
    } catch (const Error& e) {
        fail(QStringLiteral("%1 (результат функції %2)").arg(e.cause(), info.name), position);
    }
    // Checked again after conversion, since the converted result may itself be a non-finite real.
    if (result.type() == Value::Type::Real && !std::isfinite(result.real()))
        fail(QStringLiteral("Переповнення при обчисленні"), position);
    return result;
}

Value NameNode::eval(const Context& ctx) const {
    if (ctx.resolver) {
        // A resolver that is empty or returns no value leads to the unknown-name error.
        if (std::optional<Value> v = ctx.resolver(name_)) return std::move(*v);
    }
    fail(QStringLiteral("Невідома назва: %1").arg(name_), position());
}

UnaryNode::UnaryNode(int position, Op op, NodePtr operand)
    : Node(position), op_(op), operand_(std::move(operand)) {
    // depth becomes the operand's depth plus one.
    below(*operand_);
}

Value UnaryNode::eval(const Context& ctx) const {
    return unary(op_, operand_->eval(ctx), position());
}

BinaryNode::BinaryNode(int position, Op op, NodePtr left, NodePtr right)
    : Node(position), op_(op), left_(std::move(left)), right_(std::move(right)) {
    below(*left_);
    below(*right_);
}

Value BinaryNode::eval(const Context& ctx) const {
    Value a = left_->eval(ctx);
    // For And and Or, when shortCircuits judges the left value decisive, that value is the result
    // itself and the right operand is never evaluated, so errors inside it never surface.
    if ((op_ == Op::And || op_ == Op::Or) && shortCircuits(op_, a)) return a;
    return binary(op_, a, right_->eval(ctx), position());
}

CallNode::CallNode(int position, std::shared_ptr<const FunctionEntry> function,
                   std::vector<NodePtr> args)
    : Node(position), function_(std::move(function)), args_(std::move(args)) {
    for (const NodePtr& a : args_)
        below(*a);
}

Value CallNode::eval(const Context& ctx) const {
    // Only argument 0 is converted through the parameter type, and only the chosen branch is
    // evaluated; the branch value bypasses call(), so no result conversion is applied to it.
    if (function_->conditional) {
        const bool condition =
            function_->convertArgument(0, args_[0]->eval(ctx), position()).boolean();
        return args_[condition ? 1 : 2]->eval(ctx);
    }
    // Every argument is evaluated, left to right, before the function runs.
    QVarLengthArray<Value, 4> values;
    for (const NodePtr& a : args_)
        values.append(a->eval(ctx));
    return function_->call(std::span<const Value>(values.data(), size_t(values.size())),
                           position());
}

} // namespace script::detail

namespace script {

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

Expression::Expression(std::shared_ptr<const detail::Compiled> compiled)
    : compiled_(std::move(compiled)) {}

Value Expression::evaluate(const Resolver& names) const {
    // A default-constructed or empty expression evaluates to Null.
    if (!compiled_ || !compiled_->root) return {};
    const detail::Context ctx{names};
    return compiled_->root->eval(ctx);
}

bool Expression::matches(const Resolver& names) const {
    const Value v = evaluate(names);
    // A Null condition does not match; any other non-Boolean result is an error naming the kind it
    // gave.
    if (v.isNull()) return false;
    if (v.type() != Value::Type::Boolean)
        fail(QStringLiteral("Умова має давати логічне значення, а дає %1").arg(typeName(v.type())));
    return v.boolean();
}

const QString& Expression::text() const {
    // The static empty object gives a lasting reference when nothing is compiled.
    static const QString empty;
    return compiled_ ? compiled_->text : empty;
}

Syntax Expression::syntax() const {
    return compiled_ ? compiled_->syntax : Syntax::Pascal;
}

const QStringList& Expression::names() const {
    static const QStringList empty;
    return compiled_ ? compiled_->names : empty;
}

} // namespace script

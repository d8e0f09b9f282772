#pragma once
// The compiled form of an expression: a tree of nodes that evaluate themselves (internal).

#include "Expression.h"
#include "Function.h"
#include "Operators.h"

#include <memory>
#include <vector>

namespace script::detail {

// A registered function with the code that runs it.
struct FunctionEntry {
    FunctionInfo info;
    Callable callable;
    // IIF: only the branch it returns is evaluated, so IIF(x <> 0, 1 / x, 0) is safe.
    bool conditional = false;

    // Converts argument i to its declared type; a value that does not fit raises the
    // conversion error naming the parameter and the function.
    Value convertArgument(qsizetype i, const Value& v, int position) const;
    // Converts the arguments, runs the function and converts its result.
    Value call(std::span<const Value> args, int position) const;
};

struct Context {
    const Resolver& resolver;
};

class Node {
public:
    explicit Node(int position) : position_(position) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual Value eval(const Context& ctx) const = 0;
    int position() const { return position_; }
    // Height of the subtree; the parser keeps it bounded so that evaluation cannot overrun
    // the stack.
    int depth() const { return depth_; }

protected:
    void below(const Node& child) { depth_ = std::max(depth_, child.depth_ + 1); }

private:
    int position_;
    int depth_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

class ConstantNode : public Node {
public:
    ConstantNode(int position, Value value) : Node(position), value_(std::move(value)) {}
    Value eval(const Context&) const override { return value_; }

private:
    Value value_;
};

class NameNode : public Node {
public:
    NameNode(int position, QString name) : Node(position), name_(std::move(name)) {}
    Value eval(const Context& ctx) const override;

private:
    QString name_;
};

class UnaryNode : public Node {
public:
    UnaryNode(int position, Op op, NodePtr operand);
    Value eval(const Context& ctx) const override;

private:
    Op op_;
    NodePtr operand_;
};

class BinaryNode : public Node {
public:
    BinaryNode(int position, Op op, NodePtr left, NodePtr right);
    Value eval(const Context& ctx) const override;

private:
    Op op_;
    NodePtr left_;
    NodePtr right_;
};

class CallNode : public Node {
public:
    CallNode(int position, std::shared_ptr<const FunctionEntry> function,
             std::vector<NodePtr> args);
    Value eval(const Context& ctx) const override;

private:
    std::shared_ptr<const FunctionEntry> function_;
    std::vector<NodePtr> args_;
};

struct Compiled {
    QString text;
    Syntax syntax = Syntax::Pascal;
    NodePtr root;
    QStringList names;
};

} // namespace script::detail

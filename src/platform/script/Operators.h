#pragma once
// What each operator of the language does with the kinds of its operands (used by the evaluator).

#include "Value.h"

namespace script::detail {

enum class Op {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Negate,
    Plus,
    Not,
};

// The operator as written in the text, for messages.
QString opText(Op op);

// A binary operator on two evaluated operands; position is where run-time errors point to.
Value binary(Op op, const Value& a, const Value& b, int position);
Value unary(Op op, const Value& a, int position);

// True when `and`/`or` is decided by its left operand alone (False and ..., True or ...).
bool shortCircuits(Op op, const Value& left);

} // namespace script::detail

#pragma once
// A function offered to expressions: its declaration, parsed, and the C++ code that runs it.

#include "Value.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace script {

// The kinds a declaration's types come down to; arguments are converted to them before a call.
enum class ParamType { Variant, Integer, Real, Boolean, String, DateTime };

struct Parameter {
    QString name;
    ParamType type = ParamType::Variant;
    QString typeName; // as declared ("Extended")
};

struct FunctionInfo {
    QString name; // as declared ("SumWrite")
    QString declaration;
    QString category;
    QString description; // the name when none was given
    std::vector<Parameter> parameters;
    bool procedure = false;
    ParamType resultType = ParamType::Variant;
    QString resultTypeName;
};

// The arguments of one call, already converted to the declared parameter types.
using Arguments = std::span<const Value>;
using Callable = std::function<Value(Arguments)>;

// Reads "function SumWrite(Summ: Extended; ShowCent: Boolean): String" or
// "procedure SetValue(DataBaseName, FieldName: String; Value: Variant)"; a "//" comment after
// it is allowed. Raises script::Error (kind Declaration) on a text it cannot read or a type it
// does not know. Known types: Byte, Word, ShortInt, SmallInt, Integer, Longint, Cardinal,
// LongWord, Int64, TColor (integer); Real, Single, Double, Extended, Currency (real); TDate,
// TTime, TDateTime (date-time); Boolean; Char, String, AnsiString, WideString (string);
// Variant, Pointer (any value).
FunctionInfo parseDeclaration(const QString& declaration);

// Converts a value to a parameter type, raising the conversion error when it does not fit.
// Variant keeps every value, Null included.
Value convertTo(const Value& v, ParamType type);

} // namespace script

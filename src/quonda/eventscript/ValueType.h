#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {

// The kinds of built-in value that scripts name as types.
enum class ValueTypeKind { Int, Float, Bool, String, Array, StringMap, IntMap };

// The class value scripts receive under a built-in type's name ("Int", "StringMap"...):
// "Std" tests values against it by their kind, since built-in values carry no class
// record, and the kinds that can be made (strings, arrays, the two maps) are made by `new`.
// No object of this class itself is ever made.
template <ValueTypeKind K>
class ValueType final : public rt::RefObj {
    RT_CLASS(ValueType)
public:
    // Whether v is a value of this kind.
    static bool holds(const rt::Dynamic& v);

private:
    ValueType() = default;
};

using IntType = ValueType<ValueTypeKind::Int>;
using FloatType = ValueType<ValueTypeKind::Float>;
using BoolType = ValueType<ValueTypeKind::Bool>;
using StringType = ValueType<ValueTypeKind::String>;
using ArrayType = ValueType<ValueTypeKind::Array>;
using StringMapType = ValueType<ValueTypeKind::StringMap>;
using IntMapType = ValueType<ValueTypeKind::IntMap>;

// Registers the seven classes.
void registerValueTypes();

}  // namespace quonda::eventscript

#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Whether code is a Unicode scalar value: 0 to U+10FFFF, surrogates excluded. Codes come
// from scripts as any Int; each caller says what becomes of the others.
bool isScalarValue(int32_t code);

// Appends the UTF-8 form of a scalar value (isScalarValue) to out.
void appendCodePoint(std::string& out, int32_t code);

}  // namespace rt

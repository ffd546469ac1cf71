#pragma once

// Reading numbers out of attribute and parameter texts, the way font descriptions and
// inline element parameters are written: the leading number of the text, the rest ignored.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace platform {
class Xml;
}

namespace quonda::common {

// The leading decimal integer (sign allowed), or hexadecimal after "0x"/"0X"; ok is false
// when the text starts with neither. Decimal values beyond 32 bits clamp; hexadecimal ones
// are a 32-bit pattern, clamped to 0xFFFFFFFF.
int32_t leadingInt(std::string_view s, bool* ok = nullptr);
// The leading decimal floating-point number; ok is false when there is none.
double leadingFloat(std::string_view s, bool* ok = nullptr);

// floor(v + 0.5) as a 32-bit integer, clamped into its range; 0 for not a number.
int32_t roundInt(double v);

// Attribute value as text ("" when missing).
std::string attrString(const platform::Xml* e, const char* name);
// Attribute values as numbers; missing or not a number reads as 0.
int32_t intAttr(const platform::Xml* e, const char* name);
double floatAttr(const platform::Xml* e, const char* name);
// The first direct child element of that name, or null.
rt::Ref<platform::Xml> firstChild(const platform::Xml* parent, const char* name);
// Every direct child element of that name, in document order.
void forEachChild(const platform::Xml* parent, const char* name,
                  const std::function<void(const rt::Ref<platform::Xml>&)>& fn);

}  // namespace quonda::common

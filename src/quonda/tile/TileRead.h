#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace quonda::tile {

// Literal attribute values of the tile data elements: none of them is a script.
namespace read {

// A leading decimal integer with an optional sign, or a hexadecimal one after "0x"; 0 for
// null and for text without a leading number.
int32_t intText(const rt::String& text);
// A leading number; 0 for null and for text that does not start with one.
double numberText(const rt::String& text);
// The attribute of a plain element as text (null when absent).
rt::String attr(const platform::Xml& element, const char* name);
// The values an element iterator (hasNext, next) or a list yields.
std::vector<rt::Dynamic> drain(const rt::Dynamic& iterator);
// A number stored in a field by name read as a float: anything but a number reads as 0.
inline double num(const rt::Dynamic& v) {
    return v.isNumber() ? v.asNumber() : 0.0;
}
// Whether the text is there and exactly equal to the word.
bool isExactly(const rt::String& text, std::string_view word);
// Writes a message of the tile classes to the trace output.
void trace(const std::string& text, const char* className, const char* method);
// The element an iterator yielded: a plain element, or the element of a view of one.
rt::Ref<platform::Xml> element(const rt::Dynamic& item);
// The resolved path of name in folder, through the engine's resource resolver.
rt::String resource(const rt::String& folder, const rt::String& name);

}  // namespace read

}  // namespace quonda::tile

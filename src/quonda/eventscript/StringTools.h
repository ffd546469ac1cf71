#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {

// The string functions scripts receive as "StringTools". Positions and lengths count
// bytes, as the strings' own members do. A null text where a text is worked on is the
// script error "Null Object Reference"; texts a call builds are checked against the
// run's memory before they are made, and every search is linear in the text's length.
class StringTools : public rt::RefObj {
    RT_CLASS(StringTools)
public:
    static bool startsWith(const rt::String& s, const rt::String& start);
    static bool endsWith(const rt::String& s, const rt::String& end);
    static bool contains(const rt::String& s, const rt::String& value);
    // Blanks are the bytes 9 to 13 and 32.
    static bool isSpace(const rt::String& s, int32_t pos);
    static rt::String ltrim(const rt::String& s);
    static rt::String rtrim(const rt::String& s);
    static rt::String trim(const rt::String& s);
    // c put before (after) s as often as it takes to reach at least length l; an empty c
    // leaves s as it is.
    static rt::String lpad(const rt::String& s, const rt::String& c, int32_t l);
    static rt::String rpad(const rt::String& s, const rt::String& c, int32_t l);
    // Every occurrence of sub, from left to right without overlap, replaced by by; an empty
    // sub puts by between every two bytes.
    static rt::String replace(const rt::String& s, const rt::String& sub, const rt::String& by);
    // The upper-case hexadecimal text of n's 32 bits, with leading zeros to digits places
    // when digits is given.
    static rt::String hex(int32_t n, const rt::Dynamic& digits);
    static rt::String htmlEscape(const rt::String& s, bool quotes);
    static rt::String htmlUnescape(const rt::String& s);
    // Every byte but letters, digits and -_.~ as %XX; the reverse also reads + as a blank.
    static rt::String urlEncode(const rt::String& s);
    static rt::String urlDecode(const rt::String& s);

    // The UTF-8 bytes of one code point appended to out; nothing for a number that names
    // none (negative, a surrogate half, past the last plane).
    static void appendCodePoint(std::string& out, int32_t code);
    // The first place of needle in text at or after from, or npos: linear in their sizes
    // whatever they hold.
    static size_t find(std::string_view text, std::string_view needle, size_t from);

private:
    StringTools() = default;
};

}  // namespace quonda::eventscript

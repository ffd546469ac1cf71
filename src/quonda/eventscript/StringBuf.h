#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/Footprint.h"

namespace quonda::eventscript {

// The string builder scripts receive as "StringBuf": texts added one after another into
// one buffer, so that building a long text costs its length rather than a copy per piece.
// The buffer is charged to the run's memory as it grows.
class StringBuf : public rt::RefObj {
    RT_CLASS(StringBuf)
public:
    StringBuf() = default;

    // Bytes added so far.
    int32_t get_length() const;
    // The text form of any value, as "+" would write it.
    void add(const rt::Dynamic& x);
    // The UTF-8 bytes of a code point (nothing for a number that names none).
    void addChar(int32_t c);
    // len bytes of s from pos (to its end when len is null); a negative pos counts from
    // the end; the part outside s is left out.
    void addSub(const rt::String& s, int32_t pos, const rt::Dynamic& len);
    rt::String toString() const;

private:
    void append(std::string_view piece);

    std::string text_;
    rt::Footprint footprint_;
};

}  // namespace quonda::eventscript

/*
 * Builds a text piece by piece: the three adding methods turn their input into bytes and pass
 * through append, the one place that grows the buffer and its memory charge together.
 */
#include "quonda/eventscript/StringBuf.h"

#include <algorithm>

#include "quonda/eventscript/StringTools.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

int32_t StringBuf::get_length() const {
    // A buffer past INT32_MAX bytes reports INT32_MAX rather than wrapping to a negative length.
    return static_cast<int32_t>(std::min<size_t>(text_.size(), INT32_MAX));
}

void StringBuf::append(std::string_view piece) {
    // The new size is charged before the text grows to it.
    footprint_.reserve(text_, text_.size() + piece.size());
    text_.append(piece);
}

void StringBuf::add(const rt::Dynamic& x) {
    if (x.isString()) return append(x.stringView());
    append(rt::toText(x).view());
}

void StringBuf::addChar(int32_t c) {
    std::string one;
    StringTools::appendCodePoint(one, c);
    append(one);
}

void StringBuf::addSub(const rt::String& s, int32_t pos, const rt::Dynamic& len) {
    if (s.isNull()) rt::nullObjectReference();
    const std::string_view v = s.view();
    const int64_t size = static_cast<int64_t>(v.size());
    // For "hello" with pos -3 and len 10, from is 5 - 3 = 2 and count is cut from 10 to 3, which
    // adds "llo"; a negative len adds nothing.
    int64_t from = pos < 0 ? std::max<int64_t>(0, size + pos) : std::min<int64_t>(pos, size);
    int64_t count = len.isNull() ? size - from : std::clamp<int64_t>(rt::toInt(len), 0, size - from);
    append(v.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

rt::String StringBuf::toString() const {
    return rt::String(text_);
}

void StringBuf::reflect(rt::ClassBuilder<StringBuf>& c) {
    c.name("StringBuf")
        .property("length", &StringBuf::get_length)
        .method("add", &StringBuf::add)
        .method("addChar", &StringBuf::addChar)
        .method("addSub", &StringBuf::addSub)
        .method("toString", &StringBuf::toString);
}

}  // namespace quonda::eventscript

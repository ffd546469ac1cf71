#include "quonda/common/StringTokenizer.h"

#include <algorithm>
#include <bitset>

#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace {
const rt::String kWhiteDelims(" \t\n\r");
}

StringTokenizer::StringTokenizer(const rt::String& s, const rt::Dynamic& d, int32_t len)
    : str(s), delims(d.isNull() ? kWhiteDelims : rt::argToString(d)) {
    length = len < 0 ? static_cast<int32_t>(str.size()) : len;
}

int32_t StringTokenizer::codeAt(int64_t i) const {
    return i >= 0 && i < static_cast<int64_t>(str.size()) ? str.byteAt(static_cast<size_t>(i)) : 0;
}

bool StringTokenizer::isDelim(int32_t code, const rt::String& d) const {
    for (char c : d.view())
        if (static_cast<unsigned char>(c) == code) return true;
    return false;
}

namespace {

// The delimiter set as a table, so a scan costs the text plus the set, not their product.
std::bitset<256> delimTable(const rt::String& d) {
    std::bitset<256> table;
    for (char c : d.view()) table.set(static_cast<unsigned char>(c));
    return table;
}

}  // namespace

// Past the end of str every code is 0, so the scan stops there and answers for the rest of
// the range at once: a huge length costs nothing more than the text itself.
int32_t StringTokenizer::scan(int32_t start, const rt::String& d, bool wantDelim) const {
    const std::bitset<256> table = delimTable(d);
    const int64_t end = std::min<int64_t>(length, static_cast<int64_t>(str.size()));
    int64_t i = std::max<int64_t>(start, 0);
    for (; i < end; ++i)
        if (table.test(static_cast<size_t>(codeAt(i))) == wantDelim) return static_cast<int32_t>(i);
    if (i < length && table.test(0) == wantDelim) return static_cast<int32_t>(i);
    return -1;
}

int32_t StringTokenizer::nextDelim(int32_t start, const rt::String& d) const {
    const int32_t at = scan(start, d, true);
    return at < 0 ? length : at;
}

int32_t StringTokenizer::nextNonDelim(int32_t start, const rt::String& d) const {
    return scan(start, d, false);
}

bool StringTokenizer::next(const rt::Dynamic& d) {
    const rt::String set = d.isNull() ? delims : rt::argToString(d);
    // token_end is writable by name; the step past it must not overflow.
    const int64_t from = static_cast<int64_t>(token_end) + 1;
    token_start = from > INT32_MAX ? -1 : nextNonDelim(static_cast<int32_t>(from), set);
    if (token_start != -1) token_end = nextDelim(token_start + 1, set);
    return token_start != -1;
}

rt::String StringTokenizer::getToken() const {
    const int64_t size = static_cast<int64_t>(str.size());
    const int64_t a = std::clamp<int64_t>(token_start, 0, size);
    const int64_t b = std::clamp<int64_t>(token_end, 0, size);
    const auto lo = static_cast<size_t>(std::min(a, b));
    const auto hi = static_cast<size_t>(std::max(a, b));
    return rt::String(str.view().substr(lo, hi - lo));
}

void StringTokenizer::reflect(rt::ClassBuilder<StringTokenizer>& c) {
    c.name("com.brellwick.quonda.common.StringTokenizer")
        .ctor<rt::String, rt::Dynamic, int32_t>(rt::Defaults{{rt::Dynamic(), rt::Dynamic(-1)}})
        .field("token_start", &StringTokenizer::token_start)
        .field("token_end", &StringTokenizer::token_end)
        .field("str", &StringTokenizer::str)
        .field("delims", &StringTokenizer::delims)
        .field("length", &StringTokenizer::length)
        .method("next", &StringTokenizer::next)
        .method("getToken", &StringTokenizer::getToken)
        .method("isDelim", &StringTokenizer::isDelim)
        .method("nextDelim", &StringTokenizer::nextDelim)
        .method("nextNonDelim", &StringTokenizer::nextNonDelim);
}

}  // namespace quonda::common

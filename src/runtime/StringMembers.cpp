// Members of strings that scripts reach by name. Positions and lengths count bytes.

#include <algorithm>
#include <cctype>

#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ScriptMemory.h"
#include "runtime/TextSearch.h"
#include "runtime/Values.h"

namespace rt {

namespace {

using Size = std::string_view::size_type;

// Signed, so that a negative index from a script compares as negative instead of turning into a
// huge unsigned one.
int32_t len(std::string_view s) {
    return static_cast<int32_t>(s.size());
}

// The needle of indexOf/split: a text argument, null reading as "null" like any text form.
String textArg(Args a, size_t i) {
    return toText(argOr(a, i));
}

Dynamic length(const Dynamic& self, Args) {
    return Dynamic(len(self.stringView()));
}

Dynamic charAt(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    int32_t i = toInt(argOr(a, 0));
    // For "abc", 0 to 2 give a one-byte string; -1 and 3 give an empty string, not null.
    if (i < 0 || i >= len(s)) return Dynamic(String(""));
    return Dynamic(s.substr(static_cast<Size>(i), 1));
}

Dynamic charCodeAt(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    int32_t i = toInt(argOr(a, 0));
    // Out of range is null here, unlike charAt, since every number from 0 to 255 can be a real
    // byte.
    if (i < 0 || i >= len(s)) return Dynamic();
    // Through unsigned char first, so byte 0xC3 reads as 195 even where char is signed.
    return Dynamic(static_cast<int32_t>(static_cast<unsigned char>(s[static_cast<Size>(i)])));
}

Dynamic indexOf(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    String needle = textArg(a, 0);
    // A null start means 0, and a negative one is raised to 0.
    int32_t start = argOr(a, 1).isNull() ? 0 : std::max(0, toInt(argOr(a, 1)));
    // A start equal to the length still goes to the search; only one beyond it ends here.
    if (start > len(s)) return Dynamic(-1);
    Size at = TextSearch(needle.view()).first(s, static_cast<Size>(start));
    return Dynamic(at == std::string_view::npos ? -1 : static_cast<int32_t>(at));
}

Dynamic lastIndexOf(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    String needle = textArg(a, 0);
    // A null start means the end of the string. A negative one is not clamped as in indexOf but
    // finds nothing, and must return before the cast to unsigned below.
    int32_t start = argOr(a, 1).isNull() ? len(s) : toInt(argOr(a, 1));
    if (start < 0) return Dynamic(-1);
    Size at = TextSearch(needle.view()).last(s, static_cast<Size>(start));
    return Dynamic(at == std::string_view::npos ? -1 : static_cast<int32_t>(at));
}

Dynamic split(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    String delim = textArg(a, 0);
    std::string_view d = delim.view();
    auto out = makeArray();
    // An empty delimiter gives one piece per byte, so an empty string gives an empty array.
    if (d.empty()) {
        for (char c : s) out->items.emplace_back(std::string_view(&c, 1));
        return Dynamic(out);
    }
    const TextSearch search(d);
    Size pos = 0;
    for (;;) {
        Size at = search.first(s, pos);
        if (at == std::string_view::npos) break;
        out->items.emplace_back(s.substr(pos, at - pos));
        // Continues after the delimiter, so neighbours leave an empty piece: "a,,b" by "," gives
        // "a", "" and "b".
        pos = at + d.size();
    }
    // The rest after the last delimiter is added even when empty: "a," gives "a" and "", and a
    // string without the delimiter comes back whole.
    out->items.emplace_back(s.substr(pos));
    return Dynamic(out);
}

Dynamic substr(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    int32_t n = len(s);
    int32_t pos = toInt(argOr(a, 0));
    // Negative positions count from the end: with 5 bytes, -2 starts at 3 and -9 is held at 0.
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    int32_t count = argOr(a, 1).isNull() ? n - pos : toInt(argOr(a, 1));
    if (count <= 0) return Dynamic(String(""));
    // Compared with the bytes left instead of adding count to pos, which could overflow for a very
    // large count.
    count = std::min(count, n - pos);
    return Dynamic(s.substr(static_cast<Size>(pos), static_cast<Size>(count)));
}

Dynamic substring(const Dynamic& self, Args a) {
    std::string_view s = self.stringView();
    int32_t n = len(s);
    int32_t start = std::clamp(toInt(argOr(a, 0)), 0, n);
    int32_t end = argOr(a, 1).isNull() ? n : std::clamp(toInt(argOr(a, 1)), 0, n);
    // Bounds given in reverse are exchanged after clamping: "hello" with 4 and 1 gives bytes 1 to
    // 3, "ell". It also keeps end - start from going negative.
    if (start > end) std::swap(start, end);
    return Dynamic(s.substr(static_cast<Size>(start), static_cast<Size>(end - start)));
}

Dynamic mapBytes(const Dynamic& self, int (*f)(int)) {
    // The std::string below is not charged to the script's account, so room for it is tested
    // before the copy is made.
    ScriptMemory::check(self.stringView().size());
    std::string s(self.stringView());
    for (char& c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u < 128) c = static_cast<char>(f(u));  // ASCII only; UTF-8 sequences stay intact
    }
    return Dynamic(String(s));
}

Dynamic toLowerCase(const Dynamic& self, Args) {
    return mapBytes(self, [](int c) { return std::tolower(c); });
}

Dynamic toUpperCase(const Dynamic& self, Args) {
    return mapBytes(self, [](int c) { return std::toupper(c); });
}

Dynamic toString(const Dynamic& self, Args) {
    return self;
}

}  // namespace

const BuiltinTable& stringMembers() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid.
    static const BuiltinTable table{
        {"length", true, 0, length},
        {"charAt", false, 1, charAt},
        {"charCodeAt", false, 1, charCodeAt},
        {"indexOf", false, 2, indexOf},
        {"lastIndexOf", false, 2, lastIndexOf},
        {"split", false, 1, split},
        {"substr", false, 2, substr},
        {"substring", false, 2, substring},
        {"toLowerCase", false, 0, toLowerCase},
        {"toUpperCase", false, 0, toUpperCase},
        {"toString", false, 0, toString},
    };
    return table;
}

}  // namespace rt

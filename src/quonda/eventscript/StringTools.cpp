/*
 * Searches, trims, pads, replaces and escapes byte strings for scripts. The script-facing
 * functions read their texts through a null-checking helper and work on views; where nothing
 * changes, trimming, padding and replacing hand back the string they were given. Functions that
 * know their result's size check it against script memory first, while the escaping ones are
 * charged as they append. No state is kept between calls, and the search and code point helpers
 * also serve C++ callers.
 */
#include "quonda/eventscript/StringTools.h"

#include <algorithm>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/CodePoint.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

namespace {

using Size = std::string_view::size_type;
constexpr Size npos = std::string_view::npos;

std::string_view text(const rt::String& s) {
    if (s.isNull()) rt::nullObjectReference();
    return s.view();
}

bool blank(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Matches of a needle found with a table of its borders, so that no text makes a search
// step back: a long needle of one repeated byte over a text of the same byte would
// otherwise compare most of the needle at every place.
class Matcher {
public:
    // border_[n] is the length of the longest proper prefix of the needle's first n bytes that
    // also ends them: "aab" gives 0, 0, 1, 0. The needle is kept as a view, so its bytes must
    // outlive the matcher.
    explicit Matcher(std::string_view needle) : needle_(needle), border_(needle.size() + 1, 0) {
        uint32_t k = 0;
        for (Size i = 1; i < needle.size(); ++i) {
            while (k > 0 && needle[i] != needle[k]) k = border_[k];
            if (needle[i] == needle[k]) ++k;
            border_[i + 1] = k;
        }
    }
    // The first match at or after from; the needle must not be empty.
    Size find(std::string_view text, Size from) const {
        // k is how many needle bytes match just before i. A mismatch shortens k through the
        // borders and i never goes back: "aab" in "aaab" has k = 2 at i = 2, drops to 1, grows to
        // 2 again, and completes at i = 3, returning 3 + 1 - 3 = 1.
        uint32_t k = 0;
        for (Size i = from; i < text.size(); ++i) {
            while (k > 0 && text[i] != needle_[k]) k = border_[k];
            if (text[i] == needle_[k]) ++k;
            if (k == needle_.size()) return i + 1 - k;
        }
        return npos;
    }

private:
    std::string_view needle_;
    std::vector<uint32_t> border_;
};

rt::String made(std::string&& s) {
    return rt::String(std::string_view(s));
}

// Whole copies of c are added and never cut, so the result can pass l: "7" padded with "ab" to 4
// lacks 3 bytes, takes (3 + 2 - 1) / 2 = 2 copies and ends up 5 bytes long. A zero or negative l
// returns s.
rt::String pad(const rt::String& s, const rt::String& c, int32_t l, bool left) {
    const std::string_view v = text(s);
    const std::string_view with = text(c);
    const Size want = l > 0 ? static_cast<Size>(l) : 0;
    if (with.empty() || v.size() >= want) return s;
    const Size times = (want - v.size() + with.size() - 1) / with.size();
    rt::ScriptMemory::check(v.size() + times * with.size());
    std::string out;
    out.reserve(v.size() + times * with.size());
    if (!left) out += v;
    for (Size i = 0; i < times; ++i) out += with;
    if (left) out += v;
    return made(std::move(out));
}

// The value of a hexadecimal digit in either case, or -1, which urlDecode uses to recognise a
// broken escape.
int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

size_t StringTools::find(std::string_view text, std::string_view needle, size_t from) {
    // A start equal to the text's length is still valid: an empty needle is found there, and any
    // other gives npos.
    if (from > text.size()) return npos;
    // Answered here because Matcher reads the needle's first byte without checking that there is
    // one.
    if (needle.empty()) return from;
    return Matcher(needle).find(text, from);
}

void StringTools::appendCodePoint(std::string& out, int32_t code) {
    // The check comes first, so a number that is no code point leaves out untouched.
    if (rt::isScalarValue(code)) rt::appendCodePoint(out, code);
}

bool StringTools::startsWith(const rt::String& s, const rt::String& start) {
    return text(s).starts_with(text(start));
}

bool StringTools::endsWith(const rt::String& s, const rt::String& end) {
    return text(s).ends_with(text(end));
}

bool StringTools::contains(const rt::String& s, const rt::String& value) {
    // An empty value is found at place 0, so every text contains it.
    return find(text(s), text(value), 0) != npos;
}

// A position outside the text, negative ones included, answers false; a null text fails whatever
// the position.
bool StringTools::isSpace(const rt::String& s, int32_t pos) {
    const std::string_view v = text(s);
    return pos >= 0 && static_cast<Size>(pos) < v.size() && blank(static_cast<unsigned char>(v[pos]));
}

rt::String StringTools::ltrim(const rt::String& s) {
    std::string_view v = text(s);
    while (!v.empty() && blank(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    // Bytes only ever leave the front, so equal sizes mean nothing was trimmed and s itself can be
    // returned without building a new string.
    return v.size() == s.size() ? s : rt::String(v);
}

rt::String StringTools::rtrim(const rt::String& s) {
    std::string_view v = text(s);
    while (!v.empty() && blank(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v.size() == s.size() ? s : rt::String(v);
}

rt::String StringTools::trim(const rt::String& s) {
    // A text of blanks alone is already empty after rtrim, so ltrim then has nothing to do.
    return ltrim(rtrim(s));
}

rt::String StringTools::lpad(const rt::String& s, const rt::String& c, int32_t l) {
    return pad(s, c, l, true);
}

rt::String StringTools::rpad(const rt::String& s, const rt::String& c, int32_t l) {
    return pad(s, c, l, false);
}

rt::String StringTools::replace(const rt::String& s, const rt::String& sub, const rt::String& by) {
    const std::string_view v = text(s);
    const std::string_view what = text(sub);
    const std::string_view with = text(by);
    // Two walks over the matches, one to size the result before it is made and one to make
    // it, rather than a list of places as long as the text.
    const Matcher m(what);
    // Calls at with each place to replace, in rising order. Both walks go through it, so the
    // counted size and the built text agree.
    auto each = [&](auto&& at) {
        if (what.empty()) {
            // Starting at 1 keeps by away from both ends: "abc" with "-" becomes "a-b-c", and a
            // text of fewer than two bytes has no place at all.
            for (Size i = 1; i < v.size(); ++i) at(i);
            return;
        }
        // The search resumes after the whole match, so "aaa" holds "aa" once, at 0.
        for (Size p = m.find(v, 0); p != npos; p = m.find(v, p + what.size())) at(p);
    };
    Size count = 0;
    each([&](Size) { ++count; });
    if (count == 0) return s;
    // Matches don't overlap, so the subtraction can't go below zero: "a.b.c" with "." replaced by
    // "--" gives 5 - 2 + 4 = 7.
    const Size size = v.size() - count * what.size() + count * with.size();
    rt::ScriptMemory::check(size);
    std::string out;
    out.reserve(size);
    // from is the first byte of v not yet copied; each match copies the stretch before it, and the
    // rest follows after the last one.
    Size from = 0;
    each([&](Size p) {
        out.append(v.substr(from, p - from));
        out.append(with);
        from = p + what.size();
    });
    out.append(v.substr(from));
    return made(std::move(out));
}

rt::String StringTools::hex(int32_t n, const rt::Dynamic& digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so the shift brings in zeros and the loop ends for negative numbers too: -1 gives
    // FFFFFFFF.
    auto u = static_cast<uint32_t>(n);
    // The body runs before the test so that 0 gives "0" and not an empty text.
    do {
        out.insert(out.begin(), kDigits[u & 15]);
        u >>= 4;
    } while (u != 0);
    const int32_t want = digits.isNull() ? 0 : rt::toInt(digits);
    // Digits only widen: 255 with 4 gives "00FF", with 1 it stays "FF".
    if (want > 0 && static_cast<Size>(want) > out.size()) {
        rt::ScriptMemory::check(static_cast<Size>(want));
        out.insert(0, static_cast<Size>(want) - out.size(), '0');
    }
    return made(std::move(out));
}

rt::String StringTools::htmlEscape(const rt::String& s, bool quotes) {
    std::string out;
    // Each source byte is looked at once and the output is never read again, so the ampersands of
    // inserted entities aren't escaped a second time. With quotes off, both quote characters pass
    // through as they are.
    for (char c : text(s)) {
        switch (c) {
        case '&': rt::ScriptMemory::append(out, "&amp;"); break;
        case '<': rt::ScriptMemory::append(out, "&lt;"); break;
        case '>': rt::ScriptMemory::append(out, "&gt;"); break;
        case '"': rt::ScriptMemory::append(out, quotes ? "&quot;" : "\""); break;
        case '\'': rt::ScriptMemory::append(out, quotes ? "&#039;" : "'"); break;
        default: rt::ScriptMemory::append(out, std::string_view(&c, 1));
        }
    }
    return made(std::move(out));
}

// Decodes one level only: after an entity is replaced, reading goes on behind it, so "&amp;lt;"
// gives "&lt;" and not "<". An ampersand that starts none of the five entities is copied as it is.
rt::String StringTools::htmlUnescape(const rt::String& s) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&gt;", '>'}, {"&lt;", '<'}, {"&quot;", '"'}, {"&#039;", '\''}, {"&amp;", '&'}};
    const std::string_view v = text(s);
    std::string out;
    // An entity is longer than the character it stands for, so the result never outgrows the
    // input.
    out.reserve(v.size());
    for (Size i = 0; i < v.size();) {
        bool done = false;
        if (v[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (v.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    done = true;
                    break;
                }
            }
        }
        if (!done) out += v[i++];
    }
    return made(std::move(out));
}

rt::String StringTools::urlEncode(const rt::String& s) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text(s)) {
        // Unsigned, so that bytes from 128 up give a table index of 0 to 15 when shifted; the two
        // UTF-8 bytes C3 A9 become "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
            u == '.' || u == '~') {
            rt::ScriptMemory::append(out, std::string_view(&c, 1));
        } else {
            const char code[3] = {'%', kDigits[u >> 4], kDigits[u & 15]};
            rt::ScriptMemory::append(out, std::string_view(code, 3));
        }
    }
    return made(std::move(out));
}

rt::String StringTools::urlDecode(const rt::String& s) {
    const std::string_view v = text(s);
    std::string out;
    out.reserve(v.size());
    for (Size i = 0; i < v.size(); ++i) {
        const auto c = static_cast<unsigned char>(v[i]);
        // An escape counts only when both digits lie inside the text and are valid; otherwise the
        // percent sign is copied and the bytes after it are read as ordinary ones, so "%4" and
        // "%zz" stay as they are.
        const int hi = c == '%' && i + 2 < v.size() ? hexDigit(static_cast<unsigned char>(v[i + 1])) : -1;
        const int lo = hi >= 0 ? hexDigit(static_cast<unsigned char>(v[i + 2])) : -1;
        if (lo >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Skipping the two digits here means a
            // decoded "%2B" stays a plus and isn't read again as a blank.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c == '+' ? ' ' : static_cast<char>(c);
        }
    }
    return made(std::move(out));
}

// The helpers find and appendCodePoint are left out of the registration, so they are for C++
// callers only.
void StringTools::reflect(rt::ClassBuilder<StringTools>& c) {
    c.name("StringTools")
        .noCtor()
        .staticMethod("startsWith", &StringTools::startsWith)
        .staticMethod("endsWith", &StringTools::endsWith)
        .staticMethod("contains", &StringTools::contains)
        .staticMethod("isSpace", &StringTools::isSpace)
        .staticMethod("ltrim", &StringTools::ltrim)
        .staticMethod("rtrim", &StringTools::rtrim)
        .staticMethod("trim", &StringTools::trim)
        .staticMethod("lpad", &StringTools::lpad)
        .staticMethod("rpad", &StringTools::rpad)
        .staticMethod("replace", &StringTools::replace)
        .staticMethod("hex", &StringTools::hex)
        .staticMethod("htmlEscape", &StringTools::htmlEscape)
        .staticMethod("htmlUnescape", &StringTools::htmlUnescape)
        .staticMethod("urlEncode", &StringTools::urlEncode)
        .staticMethod("urlDecode", &StringTools::urlDecode);
}

}  // namespace quonda::eventscript

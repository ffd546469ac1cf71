#include "quonda/console/LogItem.h"

#include <string>
#include <string_view>

#include "runtime/ClassBuilder.h"

namespace quonda::console {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Characters are counted as code points, so a cut never splits one.
size_t charCount(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string firstChars(std::string_view s, size_t chars) {
    size_t seen = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == chars) break;
    }
    return std::string(s.substr(0, i));
}

}  // namespace

LogItem::LogItem(const rt::String& text, int32_t c) {
    add(text, true);
    color = secondColor = c;
}

void LogItem::add(const rt::String& text, bool first) {
    if (!lines) lines = rt::makeArray();
    std::string_view rest = text.view();
    while (true) {
        const size_t cut = rest.find('\n');
        const std::string_view piece = trimmed(rest.substr(0, cut));
        const size_t n = charCount(piece);
        const bool bracketed = !piece.empty() && piece.front() == '[' && piece.back() == ']';
        std::string line(piece);
        // The first piece takes the flag even when it is dropped as empty.
        if (first)
            first = false;
        else
            line = "    " + line;
        if (n >= 1) {
            if (n > static_cast<size_t>(kMaxLineChars) && !bracketed) line = firstChars(line, kMaxLineChars);
            lines->items.push_back(rt::Dynamic(rt::String(line)));
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

void LogItem::reflect(rt::ClassBuilder<LogItem>& c) {
    c.name("com.brellwick.quonda.LogItem")
        .ctor<rt::String, int32_t>({rt::Dynamic(""), rt::Dynamic(static_cast<int32_t>(0xFFFFFFFFu))})
        .field("lines", &LogItem::lines)
        .field("color", &LogItem::color)
        .field("secondColor", &LogItem::secondColor)
        .method("add", &LogItem::add, {rt::Dynamic(false)})
        .method("getLineCount", &LogItem::getLineCount);
}

}  // namespace quonda::console

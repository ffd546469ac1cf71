#include "runtime/TextSearch.h"

#include <algorithm>

#include "runtime/ScriptMemory.h"

namespace rt {

namespace {

// The byte at i of s, read forwards or from the end.
char at(std::string_view s, size_t i, bool backwards) {
    return backwards ? s[s.size() - 1 - i] : s[i];
}

}  // namespace

TextSearch::TextSearch(std::string_view needle) : needle_(needle) {}

size_t TextSearch::first(std::string_view text, size_t from) const {
    if (from > text.size()) return npos;
    if (needle_.size() <= kShortNeedle) return text.find(needle_, from);
    return scan(text, from, false);
}

size_t TextSearch::last(std::string_view text, size_t from) const {
    if (needle_.size() > text.size()) return npos;
    const size_t latest = std::min(from, text.size() - needle_.size());
    if (needle_.size() <= kShortNeedle) return text.rfind(needle_, latest);
    // The last start at or before `latest` is the first one at or after its mirror in the
    // text and needle read backwards.
    const size_t mirrored = scan(text, text.size() - needle_.size() - latest, true);
    return mirrored == npos ? npos : text.size() - needle_.size() - mirrored;
}

size_t TextSearch::scan(std::string_view text, size_t from, bool backwards) const {
    const std::vector<uint32_t>& border = borders(backwards);
    const size_t m = needle_.size();
    size_t k = 0;  // the needle's bytes matched so far, ending at the text's byte before i
    for (size_t i = from; i < text.size(); ++i) {
        const char c = at(text, i, backwards);
        while (k > 0 && c != at(needle_, k, backwards)) k = border[k - 1];
        if (c == at(needle_, k, backwards)) ++k;
        if (k == m) return i + 1 - m;
    }
    return npos;
}

const std::vector<uint32_t>& TextSearch::borders(bool backwards) const {
    std::vector<uint32_t>& border = backwards ? backwards_ : forwards_;
    if (!border.empty()) return border;
    ScriptMemory::check(needle_.size() * sizeof(uint32_t));
    border.assign(needle_.size(), 0);
    uint32_t k = 0;
    for (size_t i = 1; i < needle_.size(); ++i) {
        const char c = at(needle_, i, backwards);
        while (k > 0 && c != at(needle_, k, backwards)) k = border[k - 1];
        if (c == at(needle_, k, backwards)) ++k;
        border[i] = k;
    }
    return border;
}

}  // namespace rt

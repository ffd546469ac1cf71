#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

// Finds a needle in a text in time linear in the two lengths, whatever their content.
// Scripts hand both over: the standard search compares the needle again at every start, so
// a long needle that almost matches everywhere over a long text ("aaa...ab" in "aaa...a")
// costs the product of the lengths, minutes in one native call that no script clock reads.
// A needle longer than kShortNeedle is searched by its borders (each byte of the text is
// compared a bounded number of times); a shorter one keeps the standard search, whose
// work is then at most kShortNeedle times the text.
class TextSearch {
public:
    static constexpr size_t kShortNeedle = 64;
    static constexpr size_t npos = std::string_view::npos;

    // The needle must outlive the search. The border table of a long needle is checked
    // against the script's memory bound before it is made.
    explicit TextSearch(std::string_view needle);

    // The first start at or after `from` where the needle lies in the text, or npos.
    size_t first(std::string_view text, size_t from = 0) const;
    // The last start at or before `from` where the needle lies in the text, or npos.
    size_t last(std::string_view text, size_t from = npos) const;

private:
    // Where the needle read forwards (or backwards) lies first in text read the same way,
    // at or after `from`.
    size_t scan(std::string_view text, size_t from, bool backwards) const;
    const std::vector<uint32_t>& borders(bool backwards) const;

    std::string_view needle_;
    // For each prefix of the needle (of its reverse), the length of its longest border:
    // made on first use, as most searches only go one way.
    mutable std::vector<uint32_t> forwards_;
    mutable std::vector<uint32_t> backwards_;
};

}  // namespace rt

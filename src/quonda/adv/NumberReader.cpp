/*
 * Reads a number from the start of a text in one forward pass and ignores what follows it. Whole
 * numbers are accumulated by hand so that values too large are clamped; for floating point the
 * scan only finds where the number ends and strtod converts that piece.
 */
#include "quonda/adv/NumberReader.h"

#include <cmath>
#include <limits>
#include <string>

namespace quonda::adv {

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Stops at the first character that is not a hexadecimal digit, so "1G" gives 1. The range check
// after each digit keeps the 64-bit value from overflowing; "FFFFFFFF" still passes and becomes -1
// as a signed number.
int32_t readHex(std::string_view digits) {
    uint64_t value = 0;
    for (char ch : digits) {
        const int d = hexDigit(ch);
        if (d < 0) break;
        value = value * 16 + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull) return -1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

std::optional<int32_t> NumberReader::readInt(std::string_view text) {
    // The prefix counts only at the very start: " 0x10" and "-0x10" take the decimal path and give
    // 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return readHex(text.substr(2));
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    bool any = false;
    // Past the 32-bit range the value only needs to stay past it: it is clamped below.
    constexpr int64_t kCap = int64_t{1} << 40;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        if (value < kCap) value = value * 10 + (text[i] - '0');
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    // "3000000000" ends up as 2147483647.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double NumberReader::readFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    }
    // A lone sign or point has no digit and ends here, while "5." and ".5" pass.
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    // An exponent counts only with at least one digit after its sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            // Moves past the exponent only when it is complete, so "2e+" reads as 2.
            i = j;
        }
    }
    // strtod needs a terminated string, which a view does not guarantee, hence the copy.
    return std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

}  // namespace quonda::adv

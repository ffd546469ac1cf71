#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quonda::adv {

// How the application base reads numbers out of texts (script globals, slot ids): a
// leading part is read and the rest ignored, as players and modders type them.
class NumberReader {
public:
    NumberReader() = delete;

    // "0x"/"0X" and hexadecimal digits, taken as 32 unsigned bits (more than 32 bits give
    // -1; "0x" alone gives 0); otherwise optional white space, an optional sign and
    // decimal digits, clamped to the 32-bit range. Nothing when no digit was read.
    static std::optional<int32_t> readInt(std::string_view text);
    // Optional white space, an optional sign, digits with an optional point and exponent;
    // NaN when no number was read.
    static double readFloat(std::string_view text);
};

}  // namespace quonda::adv

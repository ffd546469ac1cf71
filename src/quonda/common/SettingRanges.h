#pragma once

#include <span>
#include <string_view>

namespace quonda::common {

// The range the options page offers for the number settings of the volumes and the view
// (field of view, brightness, contrast). The settings file is outside input (edited by
// hand, or written by another version): a number read from it outside its range, or not a
// number at all, would reach the sound mixer or the camera as it stands. Readers bring it
// inside with clamp.
class SettingRanges {
public:
    struct Range {
        std::string_view key;
        double low;
        double high;
        // The value of a setting that is not a number (NaN).
        double fallback;
    };

    // Every ranged setting, in the options page's order.
    static std::span<const Range> all();
    // The range of key, or null when it has none.
    static const Range* find(std::string_view key);
    // value inside the key's range (NaN gives its fallback); a key without a range keeps
    // value as it stands.
    static double clamp(std::string_view key, double value);
};

}  // namespace quonda::common

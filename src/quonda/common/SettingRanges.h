#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quonda::common {

class Storage;

// The range the options page offers for each number setting: the volumes, the view (field
// of view, brightness, contrast) and the look (mouse and stick sensitivity, camera
// smoothing). The settings file is outside input (edited by hand, or written by another
// version): a number read from it outside its range, or not a finite number at all, would
// reach the sound mixer or the camera as it stands. Readers bring it inside with clamp, and
// the game's record is brought inside when it is read and before it is written, so that the
// options page shows what the game uses and the file gets only numbers it may hold.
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
    // value inside the key's range (NaN or an infinity gives its fallback); a key without a
    // range keeps value as it stands.
    static double clamp(std::string_view key, double value);
    // Every ranged number entry (Float) of the record inside its range; when warn, one line
    // for each entry that was not, naming it, what it held and what it holds now. The
    // number of entries changed.
    static int32_t bringInside(Storage& record, bool warn);
};

}  // namespace quonda::common

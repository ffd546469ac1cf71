#pragma once

#include <string_view>

#include "quonda/controls/AbstractKey.h"

namespace quonda::controls {

// One direction of a gamepad axis (4 and 5 positive: the triggers). Both directions of an
// axis hash alike and differ by `positive`.
class AxisKey : public AbstractKey {
    RT_CLASS(AxisKey)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.controls.AxisKey";
    int32_t axis = 0;
    bool positive = false;
    int32_t key_x = 0, key_y = 0;  // the glyph cell, kept by setAxis
    int32_t dir = 0;               // the arrow: 1 right, -1 left, 2 up... 0 none
    rt::Dynamic arrow_displayable;

    explicit AxisKey(int32_t axis = 0, bool positive = false) { setAxis(axis, positive); }
    explicit AxisKey(rt::EmptyInit);

    void setAxis(int32_t axis, bool positive);
    void drawArrow(const rt::Dynamic& builder);

    int32_t getKeyX() override { return key_x; }
    int32_t getKeyY() override { return key_y; }
    void save(common::BytesOutput& output) override;
    void load(common::BytesInput& input) override;
    int32_t hashCode() override { return static_cast<int32_t>(static_cast<uint32_t>(axis) + 100u); }
    bool equals(const rt::Dynamic& other) override;
    // 0: the glyph with its arrow; any other type: without.
    rt::Dynamic createDisplay(int32_t type = 0) override;

protected:
    void drawExtra(const rt::Dynamic& builder) override { drawArrow(builder); }
};

}  // namespace quonda::controls

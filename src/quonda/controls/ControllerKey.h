#pragma once

#include <string_view>

#include "quonda/controls/AbstractKey.h"

namespace quonda::controls {

// A gamepad button by the platform's button index (12 to 15 the d-pad).
class ControllerKey : public AbstractKey {
    RT_CLASS(ControllerKey)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.controls.ControllerKey";
    int32_t key = 0;
    int32_t key_x = 0, key_y = 0;  // the glyph cell, kept by setKey

    explicit ControllerKey(int32_t key = 0) { setKey(key); }
    explicit ControllerKey(rt::EmptyInit);

    void setKey(int32_t button);

    int32_t getKeyX() override { return key_x; }
    int32_t getKeyY() override { return key_y; }
    void save(common::BytesOutput& output) override;
    void load(common::BytesInput& input) override;
    int32_t hashCode() override { return key; }
    bool equals(const rt::Dynamic& other) override;
};

}  // namespace quonda::controls

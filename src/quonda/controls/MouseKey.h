/*
 * Represents a mouse button as a key whose whole state is one number, which drawing, saving,
 * hashing and comparing all read.
 */
#pragma once

#include <string_view>

#include "quonda/controls/AbstractKey.h"

namespace quonda::controls {

// A mouse button: LEFT 0, MIDDLE 1, RIGHT 2.
class MouseKey : public AbstractKey {
    RT_CLASS(MouseKey)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.controls.MouseKey";
    // save() writes these numbers, so renumbering them changes what stored keys mean.
    static constexpr int32_t LEFT = 0;
    static constexpr int32_t MIDDLE = 1;
    static constexpr int32_t RIGHT = 2;

    int32_t button = 0;

    explicit MouseKey(int32_t button = 0) : button(button) {}
    explicit MouseKey(rt::EmptyInit);

    void draw(const rt::Dynamic& builder) override;
    void drawButton(const rt::Dynamic& builder, double x, double y);
    void save(common::BytesOutput& output) override;
    void load(common::BytesInput& input) override;
    // Must agree with equals(): keys with equal buttons need equal hashes.
    int32_t hashCode() override { return button; }
    bool equals(const rt::Dynamic& other) override;
};

}  // namespace quonda::controls

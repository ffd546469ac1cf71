#pragma once

#include <string_view>

#include "quonda/controls/AbstractKey.h"

namespace quonda::common {
class MutableKey;
}

namespace quonda::controls {

// A keyboard key by its platform key code (-1: none), with the shared observable layout key
// of its name, which labels its glyph.
class KeyboardKey : public AbstractKey {
    RT_CLASS(KeyboardKey)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.controls.KeyboardKey";
    // The colour of every keyboard label (0xRRGGBB); glyphs built later use a new value.
    static int32_t COLOR;

    int32_t key = -1;
    rt::Dynamic mutable_;  // the MutableKey of getKeyName(key), or null

    explicit KeyboardKey(int32_t key = 0);
    explicit KeyboardKey(rt::EmptyInit);

    void setKey(int32_t code);
    // The layout's name of a key code, "??" for codes the table lacks.
    static rt::String getKeyName(int32_t code);

    int32_t getKeyX() override;
    int32_t getKeyY() override { return 0; }
    void draw(const rt::Dynamic& builder) override;
    void save(common::BytesOutput& output) override;
    void load(common::BytesInput& input) override;
    int32_t hashCode() override { return key; }
    bool equals(const rt::Dynamic& other) override;

    // Adds the centred label of the observable text to the builder; nothing for null.
    static void drawText(const rt::Dynamic& builder, const rt::Dynamic& text);

private:
    // The layout key this key's label and cap come from, or null.
    rt::Dynamic layoutKey();
};

}  // namespace quonda::controls

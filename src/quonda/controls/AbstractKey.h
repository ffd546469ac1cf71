#pragma once

#include <cstdint>

#include "quonda/controls/Key.h"

namespace rt {
struct EmptyInit;
}

namespace quonda::controls {

// The base of the four key kinds: the glyph cache and the shared key sheet, whose cells
// the kinds draw (5 columns of square cells cut from "data/ui/keys.png").
class AbstractKey : public Key {
    RT_CLASS(AbstractKey)
public:
    // The tile sheet every glyph is cut from; the application installs it at start-up.
    static rt::Dynamic& key_bitmap();

    // The glyph built by the first createDisplay, kept for the key's lifetime.
    rt::Dynamic displayable;

    virtual int32_t getKeyX() { return 0; }
    virtual int32_t getKeyY() { return 0; }
    void draw(const rt::Dynamic& builder) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    void save(common::BytesOutput&) override {}
    void load(common::BytesInput&) override {}
    int32_t hashCode() override { return 0; }
    bool equals(const rt::Dynamic&) override { return false; }
    rt::Dynamic createDisplay(int32_t type = 0) override;

    // Cell (keyX, keyY) centred on (x, y).
    static void drawKey(const rt::Dynamic& builder, double x, double y, int32_t keyX, int32_t keyY);
    // The same cell turned by rotation (radians) and mirrored left-right when flip is set,
    // about its centre when x = y = 0, as one drawable of its own.
    static void drawKeyExt(const rt::Dynamic& builder, double x, double y, int32_t keyX, int32_t keyY, bool flip,
                           double rotation);
    static int32_t getKeyW();
    static int32_t getKeyH();

    // The glyph of draw(), built now.
    rt::Dynamic buildDisplay(bool withArrow);

    // By-name stream access for scripts: null streams raise the null-object error.
    void saveTo(const rt::Ref<common::BytesOutput>& output);
    void loadFrom(const rt::Ref<common::BytesInput>& input);

protected:
    // Extra parts drawn after draw() in the arrow glyph (stick keys).
    virtual void drawExtra(const rt::Dynamic&) {}
};

// Signed 16-bit little-endian integers over the byte streams.
void writeInt16(common::BytesOutput& output, int32_t value);
int32_t readInt16(common::BytesInput& input);

}  // namespace quonda::controls

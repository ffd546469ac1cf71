#pragma once

#include <cstdint>

#include "platform/Xml.h"
#include "runtime/Class.h"

namespace quonda::renderer {
class Color;
}

namespace world {

class Billboard;
class Icon;

// How a billboard of an object definition looks, read from a "billboard" element: its tile
// or tile animation, size, rate, tint, place relative to the object and render type. It
// makes one icon, shared by every billboard made from it.
class BillboardInfo : public rt::RefObj {
    RT_CLASS(BillboardInfo)
public:
    rt::String tile;
    rt::String animation;
    double scale = 0.6;
    double fps = 10;
    rt::Ref<quonda::renderer::Color> color;  // shared with the icon
    double offsetX = 0, offsetY = 0, offsetZ = 0;
    int32_t type = 0;  // 0 normal, 1 emissive, 2 transparent, 3 indicator
    rt::Ref<Icon> icon_;

    explicit BillboardInfo(const rt::Ref<platform::Xml>& element = nullptr);

    // Builds the icon again and keeps it.
    void makeIcon();
    // The kept icon, made on first use.
    rt::Ref<Icon> getIcon();
    // A new billboard carried by parent at this definition's offset; null when the icon has
    // no sheet (its tile is missing).
    rt::Ref<Billboard> create(const rt::Dynamic& parent);
};

}  // namespace world

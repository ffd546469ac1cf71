#pragma once

#include <cstdint>

#include "world/info/BaseInfo.h"

namespace quonda::renderer {
class Color;
}

namespace world {

class Action;
class Area;
class Icon;
class Item;

// The definition of an item kind (kind "item"): its look, name, stacking, tool action,
// priority and cost, what collecting it runs, and the stacks and drops made of it.
class ItemInfo : public BaseInfo {
    RT_CLASS(ItemInfo)
public:
    rt::String tile;
    rt::Ref<quonda::eventscript::IXml> renderer;
    rt::String name;
    rt::Ref<Action> action;
    rt::String model;
    rt::Ref<quonda::renderer::Color> modelTint;
    rt::String tile_options;
    bool stackable = true;
    rt::Ref<quonda::renderer::Color> tint;
    double priority = 0;
    int32_t cost = 0;
    rt::Ref<Icon> icon_;

    explicit ItemInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    void makeIcon();
    rt::Ref<Icon> getIcon();
    rt::Dynamic getName();
    rt::String getDisplay(const rt::String& text = rt::String());
    rt::Ref<Item> create(int32_t count = 1);
    void onCollect(const rt::Dynamic& handler, Item* item, const rt::Dynamic& object);

    static rt::Ref<ItemInfo> get(const rt::String& id);
    static void spawn(const rt::String& id, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t z);
    // The render type of a display type text: 1 "emissive", 2 "transparent", 3 "indicator",
    // else 0.
    static int32_t parseType(const rt::String& text);
    // The colour of an RRGGBB text (its leading hexadecimal digits; none reads black).
    static int32_t parseHexColor(const rt::String& text);
};

}  // namespace world

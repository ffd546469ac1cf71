// Main: the markup of the formatted text's "item" and "material" tags, and the icon render
// targets that a data reset frees.

#include <string>
#include <string_view>
#include <vector>

#include "game/Main.h"
#include "platform/Image.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/info/BaseInfo.h"
#include "world/items/ItemInfo.h"
#include "world/info/MaterialInfo.h"

namespace game {

namespace {

// A tag value is "<id>" or "<id> default=<shown>"; split like a text split, every
// separator counts.
std::vector<std::string_view> tagParts(std::string_view value) {
    static constexpr std::string_view kSeparator = " default=";
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = value.find(kSeparator); at != std::string_view::npos; at = value.find(kSeparator, start)) {
        parts.push_back(value.substr(start, at - start));
        start = at + kSeparator.size();
    }
    parts.push_back(value.substr(start));
    return parts;
}

// An id goes into a script literal of the markup; only these characters can neither end
// the literal nor the tag.
bool splicableId(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The material's shown name, worked out once and kept in its params.
rt::Dynamic materialName(world::MaterialInfo& info) {
    const rt::Dynamic params = info.params;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    rt::Dynamic name = rt::readMember(params, "name", false);
    if (!name.isNull()) return name;
    const rt::String attribute = info.xml ? info.xml->get(rt::String("name")) : rt::String();
    if (!attribute.isNull()) {
        name = rt::Dynamic(attribute);
    } else {
        const rt::String itemId = info.xml ? info.xml->get(rt::String("item")) : rt::String();
        rt::Ref<world::BaseInfo> item = world::BaseInfo::get(rt::String("item"), itemId);
        auto* itemInfo = dynamic_cast<world::ItemInfo*>(item.get());
        // A reference to the material's own text among the localised texts.
        name = itemInfo ? rt::Dynamic(itemInfo->name) : rt::Dynamic(rt::String("material>" + info.id.str()));
    }
    // By name: params is the definition's anonymous object, which data and scripts fill.
    rt::writeMember(params, "name", name, false);
    return name;
}

}  // namespace

rt::Dynamic Main::getItemDisplay(const rt::String& value) {
    const std::vector<std::string_view> parts = tagParts(value.view());
    rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("item"), rt::String(parts[0]));
    if (!found) return rt::Dynamic();
    auto* item = dynamic_cast<world::ItemInfo*>(found.get());
    if (!item) rt::invalidCast();
    return rt::Dynamic(item->getDisplay(parts.size() > 1 ? rt::String(parts[1]) : rt::String()));
}

rt::Dynamic Main::getMaterialDisplay(const rt::String& value) {
    const std::vector<std::string_view> parts = tagParts(value.view());
    if (!splicableId(parts[0])) {
        traceLine("Material id not shown: " + std::string(parts[0]), "getMaterialDisplay", __LINE__);
        return rt::Dynamic();
    }
    rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("material"), rt::String(parts[0]));
    if (!found) return rt::Dynamic();
    auto* material = dynamic_cast<world::MaterialInfo*>(found.get());
    if (!material) rt::invalidCast();
    const rt::Dynamic name = materialName(*material);
    std::string markup = "[image=makeMaterialIcon(MaterialInfo.get('" + std::string(parts[0]) +
                         "')) scale=0.25 height=30][nbsp][color=ff2222]";
    if (parts.size() == 1)
        markup += "[text=" + rt::toText(name).str() + "]";
    else
        markup += parts[1];
    markup += "[/color]";
    return rt::Dynamic(rt::String(markup));
}

rt::Ref<platform::Image> Main::makeIcon(int32_t width, int32_t height) {
    rt::Ref<platform::Image> image = platform::Image::createRenderTarget(width, height);
    if (!icons) icons = rt::make<rt::ArrayObj>();
    icons->items.emplace_back(image);
    return image;
}

bool Main::removeIcon(const rt::Ref<platform::Image>& image) {
    if (!image || !icons) return false;
    auto& items = icons->items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->as<platform::Image>() != image.get()) continue;
        items.erase(it);
        image->unload();
        return true;
    }
    return false;
}

void Main::reflectDisplays(rt::ClassBuilder<Main>& c) {
    c.staticMethod("getItemDisplay", &Main::getItemDisplay)
        .staticMethod("getMaterialDisplay", &Main::getMaterialDisplay)
        .staticMethod("makeIcon", &Main::makeIcon)
        .staticMethod("removeIcon", &Main::removeIcon);
}

}  // namespace game

/*
 * Turns an item's XML node into a definition and serves what is made from it: icon, display text,
 * stacks and drops. init fills the fields from the attributes, and makeIcon later reads the tile
 * and tint it left, so init has to run first. The icon is built on the first getIcon and then
 * kept. create wraps the definition in a stack, which spawn uses to throw a single item into an
 * area.
 */
#include "world/items/ItemInfo.h"

#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/info/Icon.h"
#include "world/items/Item.h"
#include "world/info/ScriptScope.h"
#include "world/base/UniformRandom.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::renderer::Color;

// The node is needed for its id before the base exists, so a null node already fails here.
ItemInfo::ItemInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("item"), xml_) {}

namespace {

rt::String itemAttr(quonda::eventscript::IXml& x, const char* name) {
    return x.get(rt::String(name));
}

// Splits 0xRRGGBB into channels of 0 to 1 with full alpha: 0xFF8000 gives 1.0, 128/255 (about
// 0.502) and 0.0.
rt::Ref<Color> colorOf(int32_t c) {
    return rt::make<Color>(((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, 1.0);
}

}  // namespace

int32_t ItemInfo::parseHexColor(const rt::String& text) {
    uint32_t v = 0;
    for (char ch : text.view()) {
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        // The first other character ends the number: "12G4" reads as 0x12, and a leading "#" gives
        // 0.
        if (digit < 0) break;
        v = v * 16u + uint32_t(digit);
    }
    // Unsigned arithmetic may wrap on long texts; the mask keeps the last six digits read, so
    // "11223344" gives 0x223344.
    return int32_t(v & 0xFFFFFFu);
}

int32_t ItemInfo::parseType(const rt::String& text) {
    if (text == rt::String("emissive")) return 1;
    if (text == rt::String("transparent")) return 2;
    if (text == rt::String("indicator")) return 3;
    return 0;
}

void ItemInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    // Held here: the action's init and the attribute scripts may replace the field meanwhile.
    const rt::Ref<quonda::eventscript::IXml> view = xml;
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    tile = itemAttr(x, "tile");
    // Without a name attribute the id makes the text key: "axe" becomes "items.axe".
    name = x.exists(rt::String("name")) ? itemAttr(x, "name") : rt::String("items.") + id;
    const std::vector<rt::Ref<quonda::eventscript::IXml>> renderers = XmlRead::childViews(x, "renderer");
    renderer = renderers.empty() ? nullptr : renderers.front();
    action = Action::get(itemAttr(x, "action"));
    if (action) {
        // At this point tile, name and renderer are read from the node, but stacking, tint,
        // priority and cost are not.
        action->initItem(rt::Ref<ItemInfo>(this), vars, locals);
        // The action was handed the same locals, so "this" is set to the definition before the
        // evaluations below use them.
        if (locals) ScriptScope::setLocal(locals.get(), "this", rt::Dynamic(rt::Ref<ItemInfo>(this)));
    }
    BaseInfo::init(vars, locals);
    // The default starts with a space because getDisplay puts the options directly behind the tile
    // name.
    tile_options = x.exists(rt::String("tile_options")) ? itemAttr(x, "tile_options") : rt::String(" scale=0.25");
    if (tile_options.isNull()) tile_options = rt::String("");
    stackable = !XmlRead::is(x, "stackable", "false");
    int32_t c = 0xFFFFFF;
    if (x.exists(rt::String("color"))) {
        const rt::String text = itemAttr(x, "color");
        c = parseHexColor(text);
        // The colour is used twice: as a number for the tint and as the unparsed text in the tile
        // options.
        tile_options = tile_options + " color=" + text;
    }
    double s = 1;
    if (x.exists(rt::String("colorScale"))) {
        const rt::String text = itemAttr(x, "colorScale");
        s = quonda::eventscript::EventHandler::parseFloat(text);
        tile_options = tile_options + " colorScale=" + text;
    }
    tint = colorOf(c);
    // The scale changes red, green and blue but not alpha, and no limit is applied here: 0xFF8000
    // at 0.5 gives about 0.5, 0.251 and 0.
    tint->r *= s;
    tint->g *= s;
    tint->b *= s;
    model = itemAttr(x, "model");
    // Without its own attribute the model shares the tint object, colorScale included; with one,
    // colorScale does not apply to it.
    modelTint = x.exists(rt::String("modelTint")) ? colorOf(parseHexColor(itemAttr(x, "modelTint"))) : tint;
    priority = quonda::eventscript::EventHandler::evalFloatI(&x, rt::String("priority"), vars, locals);
    cost = quonda::eventscript::EventHandler::evalIntI(&x, rt::String("cost"), vars, locals);
}

void ItemInfo::makeIcon() {
    quonda::eventscript::IXml& x = *rt::checkNotNull(xml.get());
    rt::Ref<quonda::tile::Tile> def = tile.isNull() ? nullptr : quonda::tile::Tile::find(tile);
    // Only a tile that was named but not found is reported; an item without a tile gets its empty
    // icon silently.
    if (!tile.isNull() && !def) WorldTrace::say("No Tile found: " + tile.str(), "ItemInfo", "makeIcon", __LINE__);
    // A tile without a base layer draws nothing, as one that is missing.
    if (!def || !def->base) {
        // The empty icon is stored too, so getIcon does not repeat the lookup on each call.
        icon_ = rt::make<Icon>();
        return;
    }
    double scale = 0.6;
    // The attribute multiplies the base size instead of replacing it: scale 2 gives 1.2.
    if (x.exists(rt::String("scale"))) scale *= quonda::eventscript::EventHandler::parseFloat(itemAttr(x, "scale"));
    const int32_t type = parseType(itemAttr(x, "display_type"));
    const double fps =
        x.exists(rt::String("fps")) ? quonda::eventscript::EventHandler::parseFloat(itemAttr(x, "fps")) : 10.0;
    icon_ = Icon::fromTile(rt::Dynamic(def), type, scale, itemAttr(x, "animation"), fps);
    icon_->color = tint;
}

rt::Ref<Icon> ItemInfo::getIcon() {
    // Later calls return the same icon, so a new tile or tint object shows only once makeIcon runs
    // again.
    if (!icon_) makeIcon();
    return icon_;
}

rt::Dynamic ItemInfo::getName() {
    rt::Dynamic text = quonda::common::Lang::getTextFromTitle(name, rt::Dynamic());
    if (!text.isNull()) return text;
    return quonda::common::Lang::getText(rt::String("common"), rt::String("unknown"));
}

rt::String ItemInfo::getDisplay(const rt::String& text_) {
    rt::String text = text_;
    // Only null asks for the item's name; an empty text is kept as it is. The name's Mutable is
    // read once, so later changes to it do not reach the returned text.
    if (text.isNull()) {
        const rt::Dynamic shown = getName();
        rt::Dynamic current;
        if (auto* m = shown.as<quonda::common::mutable_::Mutable>()) current = m->get();
        text = rt::toText(current);
    }
    // With the default options, tile "axe" and text "Axe" this gives "[tile=axe scale=0.25
    // ignoreHeight][nbsp][color=ff2222]Axe[/color]".
    return "[tile=" + rt::toText(rt::Dynamic(tile)) + rt::toText(rt::Dynamic(tile_options)) +
           " ignoreHeight][nbsp][color=ff2222]" + text + "[/color]";
}

rt::Ref<Item> ItemInfo::create(int32_t count) {
    return rt::make<Item>(rt::Ref<ItemInfo>(this), count);
}

void ItemInfo::onCollect(const rt::Dynamic& handler, Item* item, const rt::Dynamic& object) {
    rt::checkNotNull(item);
    if (action) action->onCollect(handler, item, object);
    // Tested after the action, which may have emptied the stack: without a definition the event is
    // not run. Nor is it when the node has no onCollect child.
    if (!item->info_ || !xml || XmlRead::children(*xml, "onCollect").empty()) return;
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("object", object);
    quonda::adv::AdvApp::runEvent(handler, rt::String("onCollect"), xml, rt::Dynamic(rt::Ref<ItemInfo>(this)),
                                  rt::Dynamic(), vars, rt::String("item"), rt::Dynamic(rt::Ref<Item>(item)));
}

rt::Ref<ItemInfo> ItemInfo::get(const rt::String& id) {
    return BaseInfo::getAs<ItemInfo>(rt::String("item"), id);
}

void ItemInfo::spawn(const rt::String& id, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t z) {
    rt::Ref<ItemInfo> def = get(id);
    if (!def) return;
    rt::Ref<Item> item = def->create(1);
    // dy is drawn before dx, so swapping the lines would change the throw that a given random
    // sequence yields. The z part is 1 before scaling, which makes the throw lean towards +z: dx
    // 0.5 and dy 0 give a length of about 1.118 and a direction of about (0.447, 0, 0.894).
    const double dy = UniformRandom::next() - 0.5;
    const double dx = UniformRandom::next() - 0.5;
    const double length = std::sqrt(dx * dx + dy * dy + 1.0);
    auto direction = rt::make<quonda::renderer::Point>(dx / length, dy / length, 1.0 / length, 1.0);
    AreaItems* items = rt::checkNotNull(area.get())->items.get();
    if (!items) return;
    // Half a unit is added to reach the middle of the cell: x 3 drops at 3.5.
    items->dropItem(rt::Dynamic(item), rt::Dynamic(area), rt::Dynamic(), x + 0.5, y + 0.5, z + 0.5,
                    rt::Dynamic(direction), 0.1);
}

// Scripts cannot construct a definition. The defaults of getDisplay and create repeat those in the
// class declaration and have to change with them.
void ItemInfo::reflect(rt::ClassBuilder<ItemInfo>& c) {
    c.name("world.ItemInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("tile", &ItemInfo::tile)
        .field("renderer", &ItemInfo::renderer)
        .field("name", &ItemInfo::name)
        .field("action", &ItemInfo::action)
        .field("model", &ItemInfo::model)
        .field("modelTint", &ItemInfo::modelTint)
        .field("tile_options", &ItemInfo::tile_options)
        .field("stackable", &ItemInfo::stackable)
        .field("tint", &ItemInfo::tint)
        .field("priority", &ItemInfo::priority)
        .field("cost", &ItemInfo::cost)
        .field("__icon", &ItemInfo::icon_)
        .method("init", &ItemInfo::init)
        .method("makeIcon", &ItemInfo::makeIcon)
        .method("getIcon", &ItemInfo::getIcon)
        .method("getName", &ItemInfo::getName)
        .method("getDisplay", &ItemInfo::getDisplay, rt::Defaults{rt::Dynamic()})
        .method("create", &ItemInfo::create, rt::Defaults{rt::Dynamic(1)})
        .method("onCollect", &ItemInfo::onCollect)
        .staticMethod("get", &ItemInfo::get)
        .staticMethod("spawn", &ItemInfo::spawn);
}

}  // namespace world

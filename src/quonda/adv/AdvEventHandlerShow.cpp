// Sprites that event scripts show: the show element and the placing of sprites and windows.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/Transform.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/ParticleSystem.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/Tooltip.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::XmlPath;

namespace {

using nodes::has;

// The tracks of a "lerp" keyframe animation entry, or null (the data layer logs a missing id).
rt::Ref<lerp::AnimationTracks> keyframeAnimation(const platform::Xml& e) {
    // Each call loads a new set of tracks, so two sprites using the same entry do not share one.
    if (!has(e, "lerp")) return nullptr;
    const rt::Dynamic entry = ModHandler::getData(rt::String("lerp"), nodes::text(e, "lerp"), true);
    if (entry.isNull()) return nullptr;
    auto tracks = rt::make<lerp::AnimationTracks>();
    // By name: a data entry is whatever its kind's loader made.
    tracks->load(rt::readMember(entry, "xml", false));
    return tracks;
}

// Wraps a drawable in an object that the keyframes can move. A drawable that is no Displayable
// leaves the wrapper with nothing to draw.
rt::Ref<lerp::AnimatedObject> animatedWith(const rt::Dynamic& drawable, const rt::Ref<lerp::AnimationTracks>& tracks) {
    auto animated = rt::make<lerp::AnimatedObject>();
    animated->set_displayable(drawable.as<display::Displayable>());
    animated->setTracks(tracks.get(), false);
    return animated;
}

// The leading decimal number of a text, not-a-number without one.
double leadingNumber(const rt::String& text) {
    const std::string s(text.view());
    const char* begin = s.c_str();
    char* end = nullptr;
    // Text after the number is ignored, so 12fps reads as 12. If strtod consumes nothing, end
    // stays at the start, which tells a text without a number apart from a real 0.
    const double v = std::strtod(begin, &end);
    return end == begin ? std::nan("") : v;
}

// The layout path of an element of the event file now running, for the layout readers.
rt::Dynamic layoutPath(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    return rt::Dynamic(rt::make<XmlPath>(element, path));
}

// Puts a shown sprite at its place with its scale.
void placeShown(display::DisplayObject& sprite, double px, double py, double sx, double sy) {
    sprite.set_x(px);
    sprite.set_y(py);
    sprite.transform->set_scaleX(sx);
    sprite.transform->set_scaleY(sy);
}

}  // namespace

// Completion callback for animations that show once. A sprite with no parent has already been
// taken off, and a value that is no display object is ignored.
void AdvEventHandler::removeOnComplete(const rt::Dynamic& animation) {
    if (auto* sprite = animation.as<display::DisplayObject>())
        if (sprite->parent) sprite->remove();
}

// Puts a finished sprite on display. The into script may name a container to hold it; a result
// that is no container falls back to the handler's own region, as if the attribute were absent.
void AdvEventHandler::showSprite(const rt::Dynamic& sprite, const rt::Ref<platform::Xml>& node) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const bool behind = nodes::textIs(e, "behind", "true");
    const rt::Dynamic into = has(e, "into") ? execute(node, rt::String("into")) : rt::Dynamic();
    if (auto* target = into.as<display::DisplayObjectContainer>()) {
        auto* shown = rt::checkNotNull(sprite.as<display::DisplayObject>());
        // Index 0 places it beneath the children already there; addChild places it after them.
        if (behind)
            target->addChildAt(shown, 0);
        else
            target->addChild(shown);
        return;
    }
    auto* region = container.as<ui::Container>();
    // Without a ui::Container to show in, the sprite is simply not displayed. Callers still return
    // it to the script.
    if (!region) return;
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    // Layer 0 stands in while there is no app instance to ask for its UI layer.
    region->addDisplay(sprite, app ? app->getUILayer() : 0, behind);
}

// Picks what to show from the first attribute found, in the order tile, solid, particles, tooltip,
// text. An element with both tile and text therefore shows the tile. The result is the new sprite,
// or null when no attribute matches or the named resource is not found.
rt::Dynamic AdvEventHandler::evalShow(const rt::Ref<platform::Xml>& node) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    // Taken before any attribute script runs and passed along, so the layout readers get the path
    // of the file this element was read from.
    const rt::String path = getCurrentPath();
    // Evaluated before the kind is known, so the scripts of x and y run even when nothing ends up
    // being shown.
    const double x = shownNumber(node, "x");
    const double y = shownNumber(node, "y");
    if (has(e, "tile")) return showTile(node, path, x, y);
    if (has(e, "solid")) return showSolid(node, path, x, y);
    if (has(e, "particles")) return showParticles(node, path, x, y);
    if (has(e, "tooltip")) return showTooltip(node, path, x, y);
    if (has(e, "text")) return showText(node, path, x, y);
    return rt::Dynamic();
}

// Supplies no default of its own: callers that want one, such as shownScales with 1.0, test for
// the attribute first.
double AdvEventHandler::shownNumber(const rt::Ref<platform::Xml>& node, const char* name) {
    return evalFloat(node, rt::String(name), vars, locals);
}

void AdvEventHandler::shownScales(const rt::Ref<platform::Xml>& node, double& sx, double& sy) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    // The common factor goes into both axes and the single ones multiply it. A scale of 2 with a
    // scaleX of 0.5 gives 1 across and 2 down.
    sx = sy = has(e, "scale") ? shownNumber(node, "scale") : 1.0;
    if (has(e, "scaleX")) sx *= shownNumber(node, "scaleX");
    if (has(e, "scaleY")) sy *= shownNumber(node, "scaleY");
}

// Applies the element's remaining layout attributes to the sprite. The tile, solid and particle
// kinds pass true for colors; the text and tooltip kinds pass false.
void AdvEventHandler::formatShown(const rt::Ref<platform::Xml>& element, const rt::String& path,
                                  const rt::Dynamic& sprite, bool colors) {
    ui::XMLWindow::applyFormat(layoutPath(element, path), sprite, vars, locals, colors);
}

// Makes the tile's sprite, places it, sets its pivot, formats it, adds the child tiles and shows
// it last, so it does not appear half set up. An unknown tile id gives null and shows nothing.
rt::Dynamic AdvEventHandler::showTile(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y) {
    const rt::String tileId = evalString(node, rt::String("tile"), vars, locals);
    const rt::Ref<tile::Tile> shownTile = tile::Tile::get(tileId);
    if (!shownTile) return rt::Dynamic();
    // The layouts' replaceable factory of tile drawable makers.
    const rt::Dynamic factory = ui::XMLWindow::createTileDisplay;
    // If the factory is no function the maker stays null, and makeTileSprite falls back to the
    // tile's own createDisplay.
    const rt::Dynamic maker = rt::isFunctionValue(factory)
                                  ? rt::call(factory, {layoutPath(node, path), rt::Dynamic(vars), rt::Dynamic(locals)})
                                  : rt::Dynamic();
    double sx = 1;
    double sy = 1;
    shownScales(node, sx, sy);
    // Filled in by makeTileSprite when a keyframe animation wraps the drawable, and left null
    // otherwise.
    rt::Ref<display::DisplayObject> pivot;
    const rt::Dynamic sprite = makeTileSprite(node, shownTile, maker, pivot);
    if (sprite.isNull()) return rt::Dynamic();
    auto& shown = *rt::checkNotNull(sprite.as<display::DisplayObject>());
    placeShown(shown, x, y, sx, sy);
    // Without a wrapper, the offsets act on the shown sprite itself.
    if (!pivot) pivot = rt::Ref<display::DisplayObject>(&shown);
    const double offsetX = shownNumber(node, "offsetX");
    const double offsetY = shownNumber(node, "offsetY");
    // Offsets are fractions of the tile's size. For a tile 64 wide, an offsetX of 0.5 gives a
    // center of -32.
    pivot->transform->set_center_x(-offsetX * shownTile->getWidth());
    pivot->transform->set_center_y(-offsetY * shownTile->getHeight());
    formatShown(node, path, sprite, true);
    addChildTiles(node, path, sprite);
    showSprite(sprite, node);
    return sprite;
}

// Builds either an animation player or a plain sprite. A lerp entry adds an inner object that
// plays the keyframes and is returned through pivot, while the outer sprite stays free for the
// placing and tweens that scripts apply to it.
rt::Dynamic AdvEventHandler::makeTileSprite(const rt::Ref<platform::Xml>& node, const rt::Ref<tile::Tile>& shownTile,
                                            const rt::Dynamic& maker, rt::Ref<display::DisplayObject>& pivot) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const rt::Dynamic tile(shownTile);
    auto drawableOf = [&](const rt::Dynamic& t) {
        if (!maker.isNull()) return rt::call(maker, {t, rt::Dynamic(0), rt::Dynamic(0)});
        return shownTile->createDisplay(0, 0);
    };
    rt::Dynamic sprite;
    if (has(e, "animation")) {
        const double fps = has(e, "fps") ? leadingNumber(nodes::text(e, "fps")) : 10.0;
        // Without removeOnComplete the player gets no callback, and nothing here takes the sprite
        // away when the animation ends.
        const rt::Dynamic onComplete = nodes::textIs(e, "removeOnComplete", "true")
                                           ? rt::Dynamic(rt::makeFunction(
                                                 [](rt::Args a) {
                                                     removeOnComplete(rt::argOr(a, 0));
                                                     return rt::Dynamic();
                                                 },
                                                 1))
                                           : rt::Dynamic();
        auto player = rt::make<tile::render::StaticPlayAnimation>(shownTile, nodes::text(e, "animation"), fps,
                                                                   onComplete, 0, 0, maker);
        sprite = rt::Dynamic(player);
        if (rt::Ref<lerp::AnimationTracks> tracks = keyframeAnimation(e)) {
            // The keyframes move the animation's drawable inside the player.
            rt::Ref<lerp::AnimatedObject> animated = animatedWith(player->displayable.toValue(), tracks);
            // The drawable now belongs to the wrapper, so the player has to let go of it;
            // otherwise it would be drawn twice, once without the keyframes.
            player->set_displayable(nullptr);
            player->addChild(animated.get());
            pivot = animated;
        }
    } else {
        const rt::Dynamic drawable = drawableOf(tile);
        auto plain = rt::make<lerp::LerpSprite>();
        if (has(e, "lerp")) {
            if (rt::Ref<lerp::AnimationTracks> tracks = keyframeAnimation(e)) {
                rt::Ref<lerp::AnimatedObject> animated = animatedWith(drawable, tracks);
                plain->addChild(animated.get());
                pivot = animated;
            } else {
                // A lerp id with no data entry still shows the tile, just without the keyframe
                // movement.
                plain->set_displayable(drawable.as<display::Displayable>());
            }
        } else {
            plain->set_displayable(drawable.as<display::Displayable>());
        }
        sprite = rt::Dynamic(plain);
    }
    return sprite;
}

// Adds the nested tile elements to the shown sprite, so their positions are relative to it and
// they move and scale with it. These tiles use createDisplay directly and not the replaceable
// factory.
void AdvEventHandler::addChildTiles(const rt::Ref<platform::Xml>& node, const rt::String& path,
                                    const rt::Dynamic& sprite) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const rt::Dynamic childrenList = e.elementsNamed(rt::String("tile"));
    if (auto* children = childrenList.as<rt::ArrayObj>()) {
        const std::vector<rt::Dynamic> list = children->items;
        for (const rt::Dynamic& item : list) {
            rt::Ref<platform::Xml> c = item.asRef<platform::Xml>();
            if (c->exists(rt::String("if")) && !conditionMet(c)) continue;
            const rt::Ref<tile::Tile> childTile = tile::Tile::get(evalString(c, rt::String("id"), vars, locals));
            // An unknown id skips this child only; its siblings are still added.
            if (!childTile) continue;
            const rt::Dynamic drawable = childTile->createDisplay(0, 0);
            rt::Ref<display::DisplayObject> child;
            if (rt::Ref<lerp::AnimationTracks> tracks = keyframeAnimation(*c))
                child = animatedWith(drawable, tracks);
            else {
                child = rt::make<display::DisplayObject>();
                child->set_displayable(drawable.as<display::Displayable>());
            }
            formatShown(c, path, rt::Dynamic(child), true);
            // Set after the formatting, so the element's x and y have the last word on the child's
            // position.
            child->set_x(evalFloat(c, rt::String("x"), vars, locals));
            child->set_y(evalFloat(c, rt::String("y"), vars, locals));
            rt::checkNotNull(sprite.as<display::DisplayObjectContainer>())->addChild(child.get());
        }
    }
}

rt::Dynamic AdvEventHandler::showSolid(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y) {
    // Forces the top byte to full, so 0x3366CC becomes 0xFF3366CC. The OR is done unsigned because
    // 0xFF000000 does not fit a signed 32-bit integer.
    const int32_t color =
        static_cast<int32_t>(static_cast<uint32_t>(evalColor(node, rt::String("solid"), vars, locals)) | 0xFF000000u);
    // The position goes into the rectangle and not into the sprite, whose own x and y are not set
    // here. A script that later sets the sprite's x shifts the rectangle from x, instead of moving
    // it to that value.
    auto bounds = rt::make<display::Rectangle2D>(x, y, shownNumber(node, "width"), shownNumber(node, "height"));
    auto sprite = rt::make<lerp::LerpSprite>(rt::make<display::RectangleDisplayable>(color, bounds.get()).get());
    formatShown(node, path, rt::Dynamic(sprite), true);
    showSprite(rt::Dynamic(sprite), node);
    return rt::Dynamic(sprite);
}

// A particle id that is null, empty or unknown gives null. The scales are evaluated before the
// lookup, so their scripts run in that case too.
rt::Dynamic AdvEventHandler::showParticles(const rt::Ref<platform::Xml>& node, const rt::String& path, double x,
                                           double y) {
    double sx = 1;
    double sy = 1;
    shownScales(node, sx, sy);
    const rt::String id = evalString(node, rt::String("particles"), vars, locals);
    const rt::Dynamic info = id.isNull() || id.empty() ? rt::Dynamic() : rt::Dynamic(particles::ParticleInfo::get(id));
    if (info.isNull()) return rt::Dynamic();
    auto system = rt::make<particles::ParticleSystem>(info.asRef<particles::ParticleInfo>());
    const rt::Dynamic sprite(system);
    placeShown(*system, x, y, sx, sy);
    formatShown(node, path, sprite, true);
    showSprite(sprite, node);
    return sprite;
}

// Makes a popup or a tooltip. showSprite is not called: the region is handed to the constructors
// instead, so into and behind are not read for this kind.
rt::Dynamic AdvEventHandler::showTooltip(const rt::Ref<platform::Xml>& node, const rt::String& path, double x,
                                         double y) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    double px = x;
    double py = y;
    const rt::Ref<ui::Container> region(container.as<ui::Container>());
    // Positions are fractions of the region unless absolute is true: in a region 800 wide, an x of
    // 0.25 becomes 200. Without a region there is no size to multiply by, and the numbers stay as
    // written.
    if (region && !nodes::textIs(e, "absolute", "true")) {
        px *= region->getWidth();
        py *= region->getHeight();
    }
    const int32_t color = has(e, "color") ? evalColor(node, rt::String("color"), vars, locals) : 0xFFFFFF;
    const int32_t align = text::CharacterPlacer::parse(evalString(node, rt::String("align"), vars, locals));
    const rt::Ref<common::mutable_::Mutable> text =
        ui::XMLWindow::parseText(layoutPath(node, path), vars, locals).asRef<common::mutable_::Mutable>();
    const bool formatted = nodes::textIs(e, "formatted", "true");
    rt::Dynamic sprite;
    // The attribute that selected this method also chooses the kind: the text popup gives a Popup,
    // anything else a Tooltip.
    if (nodes::textIs(e, "tooltip", "popup")) {
        // Each of the three phases lasts 20 when its attribute is missing.
        auto frames = [&](const char* name) { return has(e, name) ? shownNumber(node, name) : 20.0; };
        sprite = rt::Dynamic(rt::make<ui::Popup>(region, px, py, shownNumber(node, "dy"), text, color, frames("fadeIn"),
                                                 frames("hold"), frames("fadeOut"), nullptr, formatted, false, align));
    } else {
        sprite = rt::Dynamic(rt::make<ui::Tooltip>(region, px, py, text, color, nullptr, formatted, false, align));
    }
    formatShown(node, path, sprite, false);
    return sprite;
}

// Wraps the text in a LerpSprite so that scripts can tween it like the other shown sprites.
rt::Dynamic AdvEventHandler::showText(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    auto sprite = rt::make<lerp::LerpSprite>();
    const rt::Dynamic layout = layoutPath(node, path);
    if (nodes::textIs(e, "formatted", "true")) {
        const rt::Dynamic text = ui::XMLWindow::makeFormattedText(layout, vars, locals);
        // Formatted text comes as a display object and becomes a child; plain text is a
        // displayable and is drawn by the sprite itself. If the result is of neither fitting type,
        // the sprite is shown empty.
        if (auto* child = text.as<display::DisplayObject>()) sprite->addChild(child);
    } else {
        const rt::Dynamic text = ui::XMLWindow::makeTextDisplayable(layout, vars, locals);
        sprite->set_displayable(text.as<display::Displayable>());
    }
    sprite->set_x(x);
    sprite->set_y(y);
    formatShown(node, path, rt::Dynamic(sprite), false);
    showSprite(rt::Dynamic(sprite), node);
    return rt::Dynamic(sprite);
}

}  // namespace quonda::adv

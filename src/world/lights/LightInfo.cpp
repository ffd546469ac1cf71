/*
 * Turns a light element into a definition and makes point or spot lights from it. init reads the
 * attributes into the fields, and turnBasis builds an orientation only when an angle is given;
 * create then picks the kind of light, fills in what both kinds share and places it. Each light
 * made keeps a reference to its definition in `info`.
 */
#include "world/lights/LightInfo.h"

#include <cmath>

#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/Tile.h"
#include "render/PointLight.h"
#include "render/SpotLight.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

namespace {

// Degrees to radians: 90 becomes about 1.5708.
constexpr double kDegrees = 3.14159265358979323846 / 180;

// For switches that stay on unless the attribute holds exactly the word that turns them off.
bool isNot(quonda::eventscript::IXml& x, const char* name, const char* text) {
    return !XmlRead::is(x, name, text);
}

}  // namespace

// The id is read while the base is being built, so a null element fails here, before there is an
// object.
LightInfo::LightInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("light"), xml_) {}

void LightInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    // Without an element the fields keep the defaults of their declarations.
    if (!xml) return;
    quonda::eventscript::IXml& x = *xml;
    // Only the word "spot" makes a spot; another or misspelt type gives a point light.
    pointLight = isNot(x, "type", "spot");
    renderDust = isNot(x, "dust", "false");
    // Null, not an empty text, marks a missing tile: makeSpot tests for null before it looks one
    // up.
    tile = x.exists(rt::String("tile")) ? x.get(rt::String("tile")) : rt::String();
    directLight = isNot(x, "direct_light", "false");
    indirectLight = isNot(x, "indirect_light", "false");
    r = XmlRead::floatAttr(x, "r");
    g = XmlRead::floatAttr(x, "g");
    b = XmlRead::floatAttr(x, "b");
    fade = XmlRead::floatAttr(x, "fade");
    spread = XmlRead::floatAttr(x, "spread");
    offsetX = XmlRead::floatAttr(x, "offsetX");
    offsetY = XmlRead::floatAttr(x, "offsetY");
    offsetZ = XmlRead::floatAttr(x, "offsetZ");
    // One angle is enough to build the basis. With none it stays null, and makeSpot leaves the
    // beam direction the spot was made with.
    if (x.exists(rt::String("pan")) || x.exists(rt::String("tilt")) || x.exists(rt::String("roll"))) turnBasis();
}

// Roll, then tilt, then pan; an angle of 0, or one that is not a finite number, turns nothing.
void LightInfo::turnBasis() {
    basis = rt::make<quonda::renderer::Basis>();
    quonda::eventscript::IXml& x = *xml;
    const double roll = XmlRead::floatAttr(x, "roll"), tilt = XmlRead::floatAttr(x, "tilt"),
                 pan = XmlRead::floatAttr(x, "pan");
    // The three turns do not commute, so changing their order would change the direction of
    // definitions that give more than one angle.
    if (roll != 0 && std::isfinite(roll)) basis->roll(roll * kDegrees);
    if (tilt != 0 && std::isfinite(tilt)) basis->tilt(tilt * kDegrees);
    if (pan != 0 && std::isfinite(pan)) basis->pan(pan * kDegrees);
}

rt::Ref<render::Light> LightInfo::makeSpot() {
    // Stays null, for a beam without a picture, when no tile is named, it is not found, it has no
    // base or direct light is off.
    rt::Dynamic picture;
    if (!tile.isNull()) {
        rt::Ref<quonda::tile::Tile> found = quonda::tile::Tile::find(tile);
        if (!found) WorldTrace::say("No Tile found: " + tile.str(), "LightInfo", "create", __LINE__);
        // The spot projects the tile's base layer; a tile without one projects nothing.
        if (found && directLight && found->base) picture = rt::Dynamic(found->base);
    }
    auto spot = rt::make<render::SpotLight>(picture, r, g, b, spread);
    spot->fadePower = fade;
    quonda::eventscript::IXml& x = *rt::checkNotNull(xml.get());  // a script may have cleared the definition's view
    // The weights add up to 1, so white light (1, 1, 1) gives a radius equal to dust_power. With r
    // 1, g 0.5, b 0 and dust_power 2 the sum is 0.5925, its root about 0.77 and the radius about
    // 1.54. Zero, negative or non-finite values leave the spot's own radius.
    const double dustPower = XmlRead::floatAttr(x, "dust_power");
    if (dustPower > 0 && std::isfinite(dustPower))
        spot->dust_radius = dustPower * std::sqrt(0.299 * r + 0.587 * g + 0.114 * b);
    // A factor on the spot's own power, not a replacement: 2 doubles it.
    const double directPower = XmlRead::floatAttr(x, "direct_power");
    if (directPower > 0 && std::isfinite(directPower)) spot->directPower *= directPower;
    // The beam points down the carrier's -y, turned by the definition's basis.
    if (basis) {
        // The y parts of the three basis vectors, negated: vectors lying along the axes give a
        // beam of (0, -1, 0).
        rt::Ref<quonda::renderer::Point> u = basis->getU();
        spot->beamX = -u->y, spot->beamY = -rt::checkNotNull(basis->v.get())->y,
        spot->beamZ = -rt::checkNotNull(basis->w.get())->y;
    }
    return spot;
}

rt::Ref<render::Light> LightInfo::create(const rt::Ref<physics::Transform>& transform) {
    rt::Ref<render::Light> light;
    if (pointLight) {
        auto point = rt::make<render::PointLight>(r, g, b, fade);
        point->directLight = directLight;
        light = point;
    } else {
        light = makeSpot();
    }
    // What follows applies to both kinds; directLight does not, since for a spot it has already
    // decided whether a picture is projected.
    light->indirectLight = indirectLight;
    light->renderDust = renderDust;
    light->info = rt::Dynamic(rt::Ref<LightInfo>(this));
    light->placeX = offsetX, light->placeY = offsetY, light->placeZ = offsetZ;
    light->setPosition(transform);
    return light;
}

// The kind must be the same word that the constructor hands to BaseInfo.
rt::Ref<LightInfo> LightInfo::get(const rt::String& id) {
    return BaseInfo::getAs<LightInfo>(rt::String("light"), id);
}

void LightInfo::reflect(rt::ClassBuilder<LightInfo>& c) {
    using L = LightInfo;
    // Registered without a constructor: scripts reach definitions through get and make lights with
    // create.
    c.name("world.LightInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("pointLight", &L::pointLight)
        .field("tile", &L::tile)
        .field("directLight", &L::directLight)
        .field("indirectLight", &L::indirectLight)
        .field("renderDust", &L::renderDust)
        .field("r", &L::r)
        .field("g", &L::g)
        .field("b", &L::b)
        .field("fade", &L::fade)
        .field("spread", &L::spread)
        .field("offsetX", &L::offsetX)
        .field("offsetY", &L::offsetY)
        .field("offsetZ", &L::offsetZ)
        .field("basis", &L::basis)
        .method("create", &L::create)
        .staticMethod("get", &L::get);
}

}  // namespace world

/*
 * Reads an area's data element into its definition. The constructor takes the id from the element,
 * and init then reads the sizes, sky, default ground, gravity and water look. Sizes are given in
 * cells, checked while still in cells, and stored as chunks. The size checks only write warnings,
 * so an area with an unusual size still loads. Lookups by id go through the registry in BaseInfo,
 * under the same kind the constructor passes on.
 */
#include "world/info/AreaInfo.h"

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "quonda/eventscript/EventHandler.h"
#include "render/AtmosphereOptions.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/info/GroundInfo.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::renderer::Color;
using quonda::renderer::Point;

namespace {

constexpr int32_t kChunkEdge = 16;

// Cells to chunks, rounded up, at least one.
int32_t chunksOf(int32_t cells) {
    // 256 cells give 16 chunks and 250 give 15 + 1 = 16. Zero and negative sizes end up as 1.
    const int32_t n = cells / kChunkEdge + (cells % kChunkEdge > 0 ? 1 : 0);
    return n < 1 ? 1 : n;
}

}  // namespace

// The element must not be null, as the id is read from it before anything else is set.
AreaInfo::AreaInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("area"), xml_),
      shadow_z(-std::numeric_limits<double>::infinity()),
      infinite_water_z(std::numeric_limits<double>::infinity()) {}

void AreaInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    const rt::Ref<quonda::eventscript::IXml> view = xml;  // scripts may replace the field meanwhile
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    const int32_t w = XmlRead::intAttr(x, "width");
    const int32_t h = XmlRead::intAttr(x, "height");
    const int32_t d = XmlRead::intAttr(x, "depth");
    checkBounds(w);
    checkBounds(h);
    checkBounds(d);
    BaseInfo::init(vars, locals);
    width = chunksOf(w);
    height = chunksOf(h);
    depth = chunksOf(d);
    // The record's chunk count has 10 usable bits; a larger grid cannot be saved whole.
    const int64_t chunks = int64_t(width) * height * depth;
    // The product is formed in 64 bits, so large sizes do not overflow before this test. An area
    // of 256 x 256 x 64 cells has 16 x 16 x 4 = 1024 chunks, one more than fits, and is reported
    // but still kept.
    if (chunks > MAX_SAVED_CHUNKS)
        WorldTrace::say("WARNING: Area " + id.str() + " has " + std::to_string(chunks) +
                            " chunks; a save holds at most " + std::to_string(MAX_SAVED_CHUNKS),
                        "AreaInfo", "init", __LINE__);
    // Scripts can call init again, so both heights return to their unset values here as well as in
    // the constructor.
    shadow_z = -std::numeric_limits<double>::infinity();
    infinite_water_z = std::numeric_limits<double>::infinity();

    const std::vector<rt::Ref<quonda::eventscript::IXml>> atmospheres = XmlRead::childViews(x, "atmosphere");
    // Only the first atmosphere counts. With none in the view the field keeps what it held.
    if (!atmospheres.empty()) atmosphere = rt::make<render::AtmosphereOptions>(atmospheres.front());
    const rt::String ground = x.get(rt::String("ground"));
    // No attribute means no default ground, without a report. An id that is not registered is
    // logged by the lookup and also leaves null, so the ground has to be loaded before the area.
    groundInfo = ground.isNull() ? nullptr : BaseInfo::getAs<GroundInfo>(rt::String("ground"), ground);
    gravity = XmlRead::floatAttr(x, "gravity", -1);
    belt_power = XmlRead::floatAttr(x, "belt_power", 0.05);
    int32_t c = 0;
    const rt::String emit = x.get(rt::String("break_emit"));
    // The attribute is bare hex digits, hence the added prefix. "ff8000" splits into 255, 128 and
    // 0, giving 1, about 0.5 and 0. Without the attribute the colour is black, and bits above the
    // lower 24 are ignored.
    if (!emit.isNull()) c = quonda::eventscript::EventHandler::parseInt(rt::String("0x" + emit.str()));
    const uint32_t u = static_cast<uint32_t>(c);
    break_emit = rt::make<Color>(((u >> 16) & 255) / 255.0, ((u >> 8) & 255) / 255.0, (u & 255) / 255.0, 1);
    waterColor = rt::make<Color>(0, 0.5, 0.75, 0.2);
    waveScale = rt::make<Point>(0.06, 0.4, 0.05, 0.05);
    waveSpeed = rt::make<Point>(-0.0002, 0.002, 0.0007, -0.0007);
    // The fallback applies only when the attribute is absent. One that is present but empty is
    // kept as it is.
    const auto imageId = [&x](const char* name, const char* fallback) {
        const rt::String v = x.get(rt::String(name));
        return v.isNull() ? rt::String(fallback) : v;
    };
    waves = imageId("waves", "waves");
    bubbles = imageId("bubbles", "dust");
    dust = imageId("dust", "dust");
    has_oxygen = !XmlRead::is(x, "has_oxygen", "false");
    waterSurface = rt::make<Color>(0.05, 0.0825, 0.0975, 1.5);
    bubble_size = 2.0;
    bubble_strength = 0.25;
}

rt::Ref<AreaInfo> AreaInfo::get(const rt::String& id) {
    return BaseInfo::getAs<AreaInfo>(rt::String("area"), id);
}

// Gives at most one warning for each size, testing the multiple of 16 first, then the power of
// two, then the upper limit.
void AreaInfo::checkBounds(int32_t size) {
    const uint32_t s = static_cast<uint32_t>(size);
    const uint32_t chunks = s / kChunkEdge + (s % kChunkEdge > 0 ? 1 : 0);
    // The smallest power of two at or above the size, 1 for a size of 0, as the bit
    // spreading of size - 1 gives it.
    uint32_t spread = s - 1;
    // Copies the highest set bit into all lower ones. For 100 the start is 99, which spreads to
    // 127, seven set bits, so the power is 128.
    spread |= spread >> 1;
    spread |= spread >> 2;
    spread |= spread >> 4;
    spread |= spread >> 8;
    spread |= spread >> 16;
    // A size of 0 wraps to 32 set bits, and shifting a 32-bit value by 32 is undefined. The
    // remainder turns that into a shift by 0.
    const uint32_t pow2 = uint32_t(1) << (std::popcount(spread) % 32);
    // 100 fails here because seven chunks make 112, 48 passes here but is no power of two, 512
    // reaches the last test, and 256 gives no warning.
    if (s != chunks * kChunkEdge)
        WorldTrace::say("WARNING: Area size must be a multiple of " + std::to_string(kChunkEdge), "AreaInfo",
                        "checkBounds", __LINE__);
    else if (s != pow2)
        WorldTrace::say("WARNING: Non-power of 2 area sizes are not always supported", "AreaInfo", "checkBounds",
                        __LINE__);
    else if (size > 256)
        WorldTrace::say("WARNING: Area sizes greater than 256 are not always supported", "AreaInfo", "checkBounds",
                        __LINE__);
}

void AreaInfo::reflect(rt::ClassBuilder<AreaInfo>& c) {
    using A = AreaInfo;
    // Scripts see width, height and depth in chunks, while checkBounds expects cells.
    c.name("world.AreaInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("width", &A::width)
        .field("height", &A::height)
        .field("depth", &A::depth)
        .field("atmosphere", &A::atmosphere)
        .field("belt_power", &A::belt_power)
        .field("gravity", &A::gravity)
        .field("break_emit", &A::break_emit)
        .field("groundInfo", &A::groundInfo)
        .field("waterColor", &A::waterColor)
        .field("waveScale", &A::waveScale)
        .field("waveSpeed", &A::waveSpeed)
        .field("waves", &A::waves)
        .field("bubbles", &A::bubbles)
        .field("dust", &A::dust)
        .field("has_oxygen", &A::has_oxygen)
        .field("waterSurface", &A::waterSurface)
        .field("shadow_z", &A::shadow_z)
        .field("infinite_water_z", &A::infinite_water_z)
        .field("bubble_size", &A::bubble_size)
        .field("bubble_strength", &A::bubble_strength)
        .method("init", &A::init)
        .staticMethod("get", &A::get)
        .staticMethod("checkBounds", &A::checkBounds);
}

}  // namespace world

/*
 * Turns a ground definition's XML into a table of 26 sheet rectangles and a set of sizes, which
 * the ladder builder reads. init fills the table in passes that depend on their order: rectangles
 * named in the XML, then edge strips cut from belt, splitter and drain, then empty rectangles for
 * what is still null. The ladder model is cached in ladderModel, and unload or the static clear
 * drops it so that the next request builds a new one.
 */
#include "world/info/GroundInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

namespace {

using quonda::display::Rectangle2D;

// The index of a name is its slot, so this order has to match the constants in the header:
// "belt_right" stands at 7, as BELT_RIGHT does. An array with too few names still compiles and
// ends in null pointers, which getGroundType would then compare against.
constexpr const char* kPieceNames[GroundInfo::TOTAL] = {"belt",
                                                        "cable_side",
                                                        "cable_top",
                                                        "cable_center",
                                                        "cable_center_top",
                                                        "splitter",
                                                        "belt_lip",
                                                        "belt_right",
                                                        "belt_up",
                                                        "belt_left",
                                                        "belt_down",
                                                        "ladder_bar_front",
                                                        "ladder_bar_side",
                                                        "ladder_rung_front",
                                                        "ladder_rung_top",
                                                        "ladder_rung_bottom",
                                                        "ladder_cap",
                                                        "splitter_right",
                                                        "splitter_up",
                                                        "splitter_left",
                                                        "splitter_down",
                                                        "drain",
                                                        "drain_right",
                                                        "drain_up",
                                                        "drain_left",
                                                        "drain_down"};

double rectNumber(const rt::Dynamic& v) {
    return v.isNumber() ? v.asNumber() : 0;
}

}  // namespace

// The sheet lists start empty, but ground_tiles stays null until init, which is why generateSides
// and getLadderModel test it. The id is read while the base is being built, so a null xml is
// stopped here.
GroundInfo::GroundInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("ground"), xml_),
      textures(rt::make<rt::ArrayObj>()),
      normals(rt::make<rt::ArrayObj>()),
      emissions(rt::make<rt::ArrayObj>()) {}

void GroundInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    // Held here: the pieces' scripts may replace the field while it is read.
    const rt::Ref<quonda::eventscript::IXml> held = xml;
    quonda::eventscript::IXml& view = *rt::checkNotNull(held.get());
    ground_tiles = rt::makeArray(std::vector<rt::Dynamic>(TOTAL));
    fps = XmlRead::floatAttr(view, "fps", 10);
    for (const rt::Ref<platform::Xml>& piece : XmlRead::children(view, "ground")) {
        const rt::String type = XmlRead::attr(*piece, "type");
        if (type.isNull()) {
            // Without a type the piece names no slot; a null text would stop the whole load.
            WorldTrace::say("Ground piece without type in " + id.str(), "GroundInfo", "init", __LINE__);
            continue;
        }
        const std::string names = type.str();
        // One piece may name several slots: "belt,belt_lip" sets slots 0 and 6. Names are compared
        // exactly, so a space after the comma makes the name unknown. On the last name comma is
        // npos, and the oversized length makes substr take the rest of the text.
        for (size_t start = 0;;) {
            const size_t comma = names.find(',', start);
            const int32_t slot = getGroundType(rt::String(names.substr(start, comma - start)));
            // Unknown names are skipped without a message, and a later piece for the same slot
            // replaces an earlier one.
            if (slot != -1) ground_tiles->set(slot, quonda::ui::XMLWindow::makeRect(piece, 1, vars, nullptr));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    beltDepth = XmlRead::floatAttr(view, "beltDepth", 0);
    generateSides(BELT, BELT_RIGHT);
    generateSides(SPLITTER, SPLITTER_RIGHT);
    generateSides(DRAIN, DRAIN_RIGHT);
    // Runs after the strips: generateSides fills null slots only, so placing these empty
    // rectangles earlier would block every generated side.
    for (int32_t i = 0; i < TOTAL; ++i)
        if (ground_tiles->get(i).isNull()) ground_tiles->set(i, rt::Dynamic(rt::make<Rectangle2D>(0, 0, 0, 0)));
    cableWidth = XmlRead::floatAttr(view, "cableWidth", 0.125);
    cableHeight = XmlRead::floatAttr(view, "cableHeight", 0.125);
    ladderThickness = XmlRead::floatAttr(view, "ladderThickness", 0.125);
    ladderOverhang = XmlRead::floatAttr(view, "ladderOverhang", 0);
    mipmapTextures = !XmlRead::is(view, "mipmap", "false");
    beltOffset = XmlRead::floatAttr(view, "beltOffset", 0);
}

// Explicit sides win over cut ones, since only null targets are written. With beltDepth 0.125 and
// a base of (0, 0, 64, 64), d is 8 and the strips are (0, 0, 8, 64), (0, 56, 64, 8), (56, 0, 8,
// 64) and (0, 0, 64, 8), for right, up, left and down.
void GroundInfo::generateSides(int32_t from, int32_t to) {
    if (!ground_tiles || from < 0 || from >= TOTAL || to < 0 || to + 3 >= TOTAL) return;
    auto* r = ground_tiles->get(from).as<Rectangle2D>();
    if (!r) return;
    const double x = rectNumber(r->x), y = rectNumber(r->y), w = rectNumber(r->width), h = rectNumber(r->height);
    const double ceiled = std::ceil(beltDepth * w);
    // Converting a double outside the int64 range is undefined, so the value is clamped first;
    // infinity and NaN give 0. The thickness comes from the width for all four strips and is
    // rounded up, so 0.1 of 64 gives 7.
    const double d = std::isfinite(ceiled) ? double(int64_t(std::clamp(ceiled, -1e15, 1e15))) : 0;
    const double strips[4][4] = {{x, y, d, h}, {x, y + h - d, w, d}, {x + w - d, y, d, h}, {x, y, w, d}};
    for (int32_t i = 0; i < 4; ++i)
        if (ground_tiles->get(to + i).isNull())
            ground_tiles->set(
                to + i, rt::Dynamic(rt::make<Rectangle2D>(strips[i][0], strips[i][1], strips[i][2], strips[i][3])));
}

void GroundInfo::unload() {
    if (ladderModel.isNull()) return;
    // The mesh's buffers go with it.
    // By name: a script may have put any model in "__ladder".
    if (rt::hasReadableMember(ladderModel, "dispose")) rt::callMethod(ladderModel, "dispose", rt::Args());
    // Clearing the field makes a second unload do nothing and lets getLadderModel build again with
    // the current sizes.
    ladderModel = rt::Dynamic();
}

int32_t GroundInfo::getGroundType(const rt::String& name) {
    if (name.isNull()) return -1;
    for (int32_t i = 0; i < TOTAL; ++i)
        if (name.view() == kPieceNames[i]) return i;
    return -1;
}

rt::Ref<GroundInfo> GroundInfo::get(const rt::String& id) {
    return BaseInfo::getAs<GroundInfo>(rt::String("ground"), id);
}

void GroundInfo::clear() {
    rt::Ref<rt::StringMap> grounds = getInfo(rt::String("ground"), false);
    if (!grounds) return;
    // The definitions stay registered and just lose their cached model; an entry of another type
    // is passed over.
    for (const rt::String& key : grounds->keys())
        if (auto* g = grounds->get(key).as<GroundInfo>()) g->unload();
}

void GroundInfo::reflect(rt::ClassBuilder<GroundInfo>& c) {
    c.name("world.GroundInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("cableWidth", &GroundInfo::cableWidth)
        .field("cableHeight", &GroundInfo::cableHeight)
        .field("ladderThickness", &GroundInfo::ladderThickness)
        .field("beltDepth", &GroundInfo::beltDepth)
        .field("beltOffset", &GroundInfo::beltOffset)
        .field("ladderOverhang", &GroundInfo::ladderOverhang)
        .field("fps", &GroundInfo::fps)
        .field("__ground_tiles", &GroundInfo::ground_tiles)
        .field("mipmapTextures", &GroundInfo::mipmapTextures)
        .field("textures", &GroundInfo::textures)
        .field("normals", &GroundInfo::normals)
        .field("emissions", &GroundInfo::emissions)
        .field("__ladder", &GroundInfo::ladderModel)
        .method("init", &GroundInfo::init)
        .method("unload", &GroundInfo::unload)
        .method("generateSides", &GroundInfo::generateSides)
        .method("getLadderModel", &GroundInfo::getLadderModel)
        .staticMethod("addCube", &GroundInfo::addCube)
        .staticMethod("get", &GroundInfo::get)
        .staticMethod("clear", &GroundInfo::clear)
        .staticMethod("getGroundType", &GroundInfo::getGroundType);
}

}  // namespace world

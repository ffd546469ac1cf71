/*
 * Reads a block material from its XML element and hands out engine material indices for it. init
 * fills the face textures and the flag word, which the other methods build on. getIndex combines
 * them with a ramp and an overlay, registers the result in the engine's material list and
 * remembers the index in index_map, so a repeated request is only a lookup. An overlay is another
 * MaterialInfo, found by id, whose textures are packed into the upper half of the face words.
 * onDig stands apart: it spawns the dug item and runs the dig scripts.
 */
#include "world/info/MaterialInfo.h"

#include <cctype>
#include <string>

#include "quonda/adv/AdvApp.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/BaseObjectInfo.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Object.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

// The leading integer of a text ("12abc" is 12); 0 when it begins with no digit.
int32_t materialLeadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // The digits add up in an unsigned word, so a number too long for 32 bits wraps instead of
    // overflowing a signed one. " -12abc" skips the space, notes the sign, collects 12 and returns
    // -12.
    uint32_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) v = v * 10u + uint32_t(s[i] - '0');
    return int32_t(negative ? 0u - v : v);
}

// The opaque flags of one face word of the `opaque` attribute.
int32_t opaqueFaceFlags(std::string_view word) {
    struct Face {
        const char* name;
        int32_t flags;
    };
    // Each face has one bit, 0x4 shifted by the face number: bottom 0, top 1, left 2, right 3,
    // back 4, front 5. "sides" is the last four together, 0xF0, and "all" is the six, 0xFC.
    static constexpr Face faces[] = {{"all", 0xFC},  {"sides", 0xF0}, {"bottom", 0x4}, {"top", 0x8},
                                     {"left", 0x10}, {"right", 0x20}, {"back", 0x40},  {"front", 0x80}};
    for (const Face& f : faces)
        if (word == f.name) return f.flags;
    // An unknown word adds no flag. Words must match exactly, so in "top, left" the second one,
    // with its leading space, counts for nothing.
    return 0;
}

}  // namespace

// The id is read before the base class is built, so the XML must not be null.
MaterialInfo::MaterialInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("material"), xml_) {}

void MaterialInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    quonda::eventscript::IXml& x = *rt::checkNotNull(xml.get());
    auto has = [&](const char* n) { return x.exists(rt::String(n)); };
    auto text = [&](const char* n) { return x.get(rt::String(n)); };
    auto is = [&](const char* n, std::string_view v) { return has(n) && text(n).view() == v; };

    // Without the attribute the power needed is 9999; with one that holds no leading number it is
    // 0.
    mine_power = has("mine_power") ? materialLeadingInt(text("mine_power").view()) : 9999;

    std::vector<rt::Dynamic> faces(6, rt::Dynamic(int32_t(0)));
    int32_t faceMask = 0;
    // Later attributes name fewer faces and win over earlier ones.
    struct FaceAttr {
        const char* name;
        int32_t first, last, mask;
    };
    // The order of the rows matters. With "texture" and "top" given, the first row fills faces 0
    // to 5 and the top row then replaces face 1 alone. With only "top" given, the mask is 0x8 and
    // the other five faces keep texture 0.
    static constexpr FaceAttr attrs[] = {{"texture", 0, 5, 0xFC}, {"sides", 2, 5, 0xF0}, {"bottom", 0, 0, 0x4},
                                         {"top", 1, 1, 0x8},      {"left", 2, 2, 0x10},  {"right", 3, 3, 0x20},
                                         {"back", 4, 4, 0x40},    {"front", 5, 5, 0x80}};
    for (const FaceAttr& a : attrs) {
        if (!has(a.name)) continue;
        const int32_t tex = Materials::getNamedTexture(text(a.name));
        for (int32_t f = a.first; f <= a.last; ++f) faces[size_t(f)] = rt::Dynamic(tex);
        faceMask |= a.mask;
    }
    textures_ = rt::makeArray(std::move(faces));

    flags = 0;
    if (!is("blocking", "false")) flags |= Material::FLAG_BLOCK;
    if (!has("opaque") || is("opaque", "true")) {
        // Fully opaque here means the faces that were given a texture; a face left without one
        // gets no opaque flag.
        flags |= faceMask;
    } else {
        const std::string list = text("opaque").str();
        size_t start = 0;
        while (true) {
            const size_t comma = list.find(',', start);
            // For the last word comma is npos, and substr cuts the oversized length at the end of
            // the text. "top,left" gives 0x8 | 0x10 = 0x18, while "false" is no face word and
            // gives 0.
            flags |= opaqueFaceFlags(std::string_view(list).substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (!is("visible", "false")) flags |= Material::FLAG_VISIBLE;
    // Without its own attribute, water follows the blocking flag, so that flag must be settled
    // above. An attribute with a value other than "true" turns it off even for a blocking
    // material.
    if (has("block_water") ? is("block_water", "true") : (flags & Material::FLAG_BLOCK) != 0) flags |= FLAG_BLOCK_WATER;
    ramp = is("ramp", "true");
    // The fallback reads ramp and the opaque bits, so it has to come after both. It blocks light
    // only for a material that is no ramp and has the whole FLAG_OPAQUE mask set.
    if (has("block_light") ? is("block_light", "true")
                           : (!ramp && (flags & Material::FLAG_OPAQUE) == Material::FLAG_OPAQUE))
        flags |= FLAG_BLOCK_LIGHT;
    // Indices made before this reading belong to the old textures and flags, so the map starts
    // empty again.
    index_map = rt::make<rt::StringMap>();
}

int32_t MaterialInfo::getTextureForFace(int32_t face) const {
    if (face < 0 || face > 5 || !textures_) return -1;
    const rt::Dynamic v = textures_->get(face);
    // An entry that is no number counts as texture 0, unlike a face out of range, which gives -1.
    return v.isNumber() ? rt::doubleToInt(v.asNumber()) : 0;
}

rt::String MaterialInfo::variantKey(int32_t r, const rt::String& overlay) {
    std::string key = overlay.str();
    // Overlay "moss" with ramp 69 gives "moss.69", and with ramp 0 just "moss".
    if (r != 0) key += "." + std::to_string(r);
    return rt::String(key);
}

int32_t MaterialInfo::getIndex(int32_t r, const rt::String& overlay) {
    // A material without ramps turns each shape into 0, so all requests with one overlay share one
    // index. A ramp material turns 0 into 69, so asking for 0 or for 69 finds the same entry.
    r = !ramp ? 0 : (r == 0 ? DEFAULT_RAMP : r);
    if (!index_map) index_map = rt::make<rt::StringMap>();
    const rt::String key = variantKey(r, overlay);
    const rt::Dynamic known = index_map->get(key);
    if (known.isInt()) return known.asInt();

    rt::Ref<rt::ArrayObj> faces = textures_ ? textures_ : rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(0)));
    if (!overlay.isNull()) {
        rt::Ref<MaterialInfo> over = get(overlay);
        if (over) {
            // Worked on as a new array, because the sets below would otherwise write the overlay
            // into this definition's own textures_.
            faces = rt::makeArray(faces->items);
            for (int32_t f = 0; f < 6; ++f) {
                // Only faces the overlay marks as opaque are covered: face 1 tests 0x8, the top
                // bit.
                if (!(over->flags & (0x4 << f))) continue;
                const uint32_t word =
                    uint32_t(faces->get(f).isNumber() ? rt::doubleToInt(faces->get(f).asNumber()) : 0);
                // The overlay's texture is stored plus one, so that texture 0 differs from no
                // overlay. Base texture 5 under overlay texture 2 gives (3 << 16) | 5 = 196613. An
                // overlay without textures returns -1, which becomes 0 here and leaves the word as
                // it was.
                const uint32_t top = (uint32_t(over->getTextureForFace(f)) + 1u) << 16;
                faces->set(f, rt::Dynamic(int32_t(word | top)));
            }
        }
    }
    auto material = rt::make<Material>(faces, flags, r);
    // The engine material points back to this definition, so code that holds a cell's material can
    // reach it.
    material->info = rt::Dynamic(rt::Ref<MaterialInfo>(this));
    material->data = overlay.isNull() ? rt::Dynamic() : rt::Dynamic(overlay);
    const int32_t index = Materials::get_materials()->addMaterial(material.get());
    index_map->set(key, rt::Dynamic(index));
    return index;
}

void MaterialInfo::onDig(const rt::Dynamic& screen, const rt::Ref<Area>& area, const rt::Dynamic& object, int32_t x,
                         int32_t y, int32_t z, bool drop) {
    // The yield first, so that the dig scripts already find it lying in the area.
    if (drop && xml) ItemInfo::spawn(xml->get(rt::String("item")), area, x, y, z);
    auto record = rt::make<rt::AnonObj>();
    record->set("material", rt::Dynamic(rt::Ref<MaterialInfo>(this)));
    record->set("x", rt::Dynamic(x));
    record->set("y", rt::Dynamic(y));
    record->set("z", rt::Dynamic(z));
    record->set("object", object);
    record->set("area", rt::Dynamic(area));
    // Both events below get this same record, the material's first and the digger's second.
    const rt::Dynamic dig(record);
    quonda::adv::AdvApp::runEvent(screen, rt::String("onDig"), xml, rt::Dynamic(rt::Ref<MaterialInfo>(this)),
                                  rt::Dynamic(), nullptr, rt::String("dig"), dig);
    auto* digger = object.as<Object>();
    // The digger may be null or some other kind of object; then only the material's event has run.
    if (!digger || !digger->info || !digger->info->xml) return;
    // Checked first so that a digger whose definition has no onDig child starts no event.
    if (XmlRead::childViews(*digger->info->xml, "onDig").empty()) return;
    quonda::adv::AdvApp::runEvent(screen, rt::String("onDig"), digger->info->xml, object, rt::Dynamic(), digger->vars,
                                  rt::String("dig"), dig);
}

rt::Ref<MaterialInfo> MaterialInfo::get(const rt::String& id) {
    return BaseInfo::getAs<MaterialInfo>(rt::String("material"), id);
}

void MaterialInfo::reflect(rt::ClassBuilder<MaterialInfo>& c) {
    c.name("world.MaterialInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("index_map", &MaterialInfo::index_map)
        .field("mine_power", &MaterialInfo::mine_power)
        .field("__textures", &MaterialInfo::textures_)
        .field("flags", &MaterialInfo::flags)
        .field("ramp", &MaterialInfo::ramp)
        .method("init", &MaterialInfo::init)
        .method("onDig", &MaterialInfo::onDig, {rt::Dynamic(true)})
        .method("getIndex", &MaterialInfo::getIndex)
        .method("getTextureForFace", &MaterialInfo::getTextureForFace)
        .staticFieldReadOnly("DIG_POWER", &MaterialInfo::DIG_POWER)
        .staticFieldReadOnly("FLAG_BLOCK_WATER", &MaterialInfo::FLAG_BLOCK_WATER)
        .staticFieldReadOnly("FLAG_BLOCK_LIGHT", &MaterialInfo::FLAG_BLOCK_LIGHT)
        .staticMethod("get", &MaterialInfo::get);
}

}  // namespace world

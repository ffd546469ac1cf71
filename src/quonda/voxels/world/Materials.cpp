/*
 * Keeps the list of materials that scripts look up by id, and turns pairs of colour and normal
 * images into two texture arrays for the block faces. A named texture gets an index at once and
 * two image loads; when both have arrived, setTexture stores the pair and raises updateTextures. A
 * later updateTexture call then builds both arrays, but not while loadingTextures is above zero.
 * The layer size, the table, the names and the pending count are static, shared by the load
 * callbacks and the rebuild, and reset drops the textures together with the current material list.
 */
#include "quonda/voxels/world/Materials.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Pair.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/TraceLine.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

// Next index for a new name. Overwriting a name does not advance it, and neither does setTexture
// with an index of the caller's choice.
int32_t Materials::texture_count = 0;
bool Materials::updateTextures = false;
int32_t Materials::tex_width = -1;
int32_t Materials::tex_height = -1;
// Counts textures, not images: a named texture adds 1 for its two loads together.
int32_t Materials::loadingTextures = 0;

namespace {

rt::Ref<Materials>& registry() {
    static rt::Ref<Materials> r;
    return r;
}

}  // namespace

rt::Ref<renderer::Vec2>& Materials::texScale() {
    static rt::Ref<renderer::Vec2> v = rt::make<renderer::Vec2>(1, 1);
    return v;
}

rt::Ref<rt::IntMap>& Materials::textures() {
    static rt::Ref<rt::IntMap> m = rt::make<rt::IntMap>();
    return m;
}

rt::Dynamic& Materials::color() {
    static rt::Dynamic v;
    return v;
}

rt::Dynamic& Materials::normal() {
    static rt::Dynamic v;
    return v;
}

rt::Ref<rt::StringMap>& Materials::texture_names() {
    static rt::Ref<rt::StringMap> m;
    return m;
}

// Slot 0 is filled from the start, so the first addMaterial on a new list returns 1 and get has an
// entry to fall back on.
Materials::Materials() : array(rt::makeArray({rt::Dynamic(Material::createEmpty())})) {}

// The registry handle owns the result. After set_materials(nullptr) the next call makes a new list
// that holds just the empty material.
Materials* Materials::get_materials() {
    rt::Ref<Materials>& r = registry();
    if (!r) r = rt::make<Materials>();
    return r.get();
}

void Materials::set_materials(Materials* m) {
    registry() = m;
}

int32_t Materials::length() const {
    return array ? array->length() : 0;
}

Material* Materials::get(int32_t id) const {
    if (id < 0 || !array || array->items.empty()) return nullptr;
    // With 3 materials, id 2 reads slot 2, while ids 3 and 500 both read slot 0.
    const size_t i = static_cast<size_t>(id) < array->items.size() ? static_cast<size_t>(id) : 0;
    // The list is script-writable: a slot that holds no material reads as none. This sits
    // in the mesher's inner loop, so the exact class is recognised before any cast.
    rt::RefObj* o = array->items[i].asObject();
    if (!o) return nullptr;
    // Equal class info proves the exact type, which makes the static_cast valid; the second test
    // keeps two null infos from passing as a match. A subclass of Material takes the dynamic_cast
    // below, which gives null for unrelated objects.
    if (o->classInfo() == Material::staticClassInfo() && o->classInfo()) return static_cast<Material*>(o);
    return dynamic_cast<Material*>(o);
}

rt::Dynamic Materials::iterator() {
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(array.get())), false));
}

int32_t Materials::addMaterial(Material* material) {
    rt::ArrayObj* a = rt::checkNotNull(array.get());
    // The length before the push is the position the new entry takes. There is no search for
    // duplicates, so adding one material twice gives two ids.
    const int32_t id = a->length();
    a->items.push_back(rt::Dynamic(material));
    return id;
}

rt::Dynamic Materials::getColorTexture() {
    return color();
}

rt::Dynamic Materials::getNormalTexture() {
    return normal();
}

// An unknown name or a value that is not an integer gives 0, which is also the index of the first
// named texture.
int32_t Materials::getNamedTexture(const rt::String& name) {
    const rt::Ref<rt::StringMap>& names = texture_names();
    if (!names || !names->exists(name)) return 0;
    const rt::Dynamic v = names->get(name);
    return v.isInt() ? v.asInt() : 0;
}

// ---- Block textures ----

namespace {

constexpr const char* kTooMany = "Error: Cannot have more than 64 textures!";

void say(const std::string& text, const char* method, int32_t line) {
    traceLine(text, "Materials", method, line);
}

platform::Image* imageIn(const rt::Dynamic& v) {
    return v.as<platform::Image>();
}

// Takes the handle by reference, so the static itself ends up null and a second call finds nothing
// to unload.
void unloadArray(rt::Dynamic& array) {
    if (platform::Image* i = imageIn(array)) i->unload();
    array = rt::Dynamic();
}

// Indices of named textures given up since their image could not be loaded; their layers
// show a stand-in rather than another texture's picture.
std::set<int32_t>& brokenTextures() {
    static std::set<int32_t> broken;
    return broken;
}

// The two loads of one named texture: whichever reports last completes it.
struct PendingTexture {
    rt::String name;
    int32_t index = 0;
    rt::Ref<platform::Image> colour, normal;
    bool released = false;

    // The pending count drops once per texture, at completion or the first failure.
    void release() {
        // If both images fail, release runs twice. Without this test a count of 1 would go to 0
        // and then to -1, and updateTexture, which waits for exactly 0, would stay blocked.
        if (released) return;
        released = true;
        --Materials::loadingTextures;
    }
};

// Makes the function that receives one finished load. Both functions of a texture share the record
// p, which lives as long as either of them does. No argument, or one that is not an image, counts
// as a failed load.
rt::Dynamic loadCallback(const std::shared_ptr<PendingTexture>& p, const rt::String& path, bool colour) {
    return rt::makeFunction(
        [p, path, colour](rt::Args a) {
            auto* image = a.empty() ? nullptr : a[0].as<platform::Image>();
            if (!image) {
                say("Unable to load image '" + path.str() + "', skipping texture '" + p->name.str() + "'",
                    "setNamedTexture", __LINE__);
                // Must come before release(), which sets the flag tested here. Once the texture is
                // completed or given up, a further failure leaves the set alone.
                if (!p->released) brokenTextures().insert(p->index);
                p->release();
                return rt::Dynamic();
            }
            (colour ? p->colour : p->normal) = rt::Ref<platform::Image>(image);
            // True at the second arrival, whichever image that is. After a failure released is
            // set, so the other image is stored but not passed on.
            if (p->colour && p->normal && !p->released) {
                Materials::setTexture(p->index, rt::Dynamic(p->colour), rt::Dynamic(p->normal));
                // Comes after setTexture, so the pair is in the table before the count can reach
                // 0. It also runs when setTexture turns the images down, so a refused pair does
                // not hold up later rebuilds.
                p->release();
            }
            return rt::Dynamic();
        },
        1);
}

void markReadable(const rt::String& path) {
    rt::Dynamic& flags = common::Assets::readableImages;
    if (!flags.as<rt::MapObj>()) flags = rt::Dynamic(rt::make<rt::StringMap>());
    flags.as<rt::MapObj>()->mapSet(rt::Dynamic(path), rt::Dynamic(true));
}

// A layer that plainly shows a missing picture without passing for any material: a checker
// of mid-grey and magenta squares, an eighth of the side each, or, for the normal array, a
// flat normal without specular.
rt::Ref<platform::Image> standIn(bool colour) {
    const int32_t w = Materials::tex_width, h = Materials::tex_height;
    auto image = platform::Image::create(w, h);
    const std::span<uint8_t> texels = image->lock();
    // A 256x128 layer gets squares of 32 texels. The lower limit of 1 avoids a division by zero
    // when the longer side is under 8.
    const int32_t cell = std::max(std::max(w, h) / 8, 1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Four bytes per texel, row after row: at width 16, texel (3, 2) starts at byte (2 *
            // 16 + 3) * 4 = 140.
            uint8_t* t = &texels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            // With squares of 8 texels, (0, 0) is grey, (8, 0) magenta and (8, 8) grey again.
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 1;
            const uint8_t rgba[4] = {
                uint8_t(colour && magenta ? 255 : 128), uint8_t(colour && magenta ? 0 : 128),
                uint8_t(colour ? (magenta ? 255 : 128) : 255), uint8_t(colour ? 255 : 0)};
            std::copy(rgba, rgba + 4, t);
        }
    image->setReadable(true);
    return image;
}

// One layer list of a rebuild: images of the recorded size at their index, the layers of
// textures that failed to load the stand-in, other gaps and images of another size the
// fallback (the last fitting image met).
std::vector<rt::Ref<platform::Image>> layerList(std::vector<rt::Ref<platform::Image>> byIndex, const char* which,
                                                bool colour) {
    rt::Ref<platform::Image> missing;
    const bool sized = Materials::tex_width > 0 && Materials::tex_height > 0;
    for (int32_t index : brokenTextures()) {
        const size_t i = static_cast<size_t>(index);
        // An index that still has an image keeps it, as when overwriting a working texture failed
        // and the table still holds the earlier pair.
        if (!sized || (i < byIndex.size() && byIndex[i])) continue;
        // A failed index can lie past the last loaded one: index 5 in a list of 3 extends it to 6,
        // and slots 3 and 4 stay empty for the fallback.
        if (byIndex.size() <= i) byIndex.resize(i + 1);
        if (!missing) missing = standIn(colour);
        byIndex[i] = missing;
    }
    rt::Ref<platform::Image> fallback;
    std::vector<rt::Ref<platform::Image>> out(byIndex.size());
    for (size_t i = 0; i < byIndex.size(); ++i) {
        const rt::Ref<platform::Image>& img = byIndex[i];
        if (!img) continue;
        if (img->get_width() != Materials::tex_width || img->get_height() != Materials::tex_height) {
            say(std::string("Warning: ") + which + " image of texture " + std::to_string(i) + " is " +
                    std::to_string(img->get_width()) + "x" + std::to_string(img->get_height()) + ", not " +
                    std::to_string(Materials::tex_width) + "x" + std::to_string(Materials::tex_height) +
                    "; a fallback takes its place",
                "updateTexture", __LINE__);
            // Leaves out[i] empty, so the last loop fills this layer like a gap.
            continue;
        }
        out[i] = img;
        if (img != missing) fallback = img;
    }
    if (!fallback) return {};
    for (rt::Ref<platform::Image>& img : out)
        if (!img) img = fallback;
    return out;
}

}  // namespace

void Materials::setTextureSize(int32_t width, int32_t height) {
    if (width > MAX_SIZE || height > MAX_SIZE) {
        say("Warning: Max texture size " + std::to_string(MAX_SIZE) + "x" + std::to_string(MAX_SIZE) + "!",
            "setTextureSize", __LINE__);
        // Each side is limited by itself: 512x128 becomes 256x128.
        width = std::min(width, MAX_SIZE);
        height = std::min(height, MAX_SIZE);
    }
    // The same size again keeps the built arrays. A new size drops both, since their layers have
    // the old one.
    if (width == tex_width && height == tex_height) return;
    tex_width = width;
    tex_height = height;
    unloadArray(color());
    unloadArray(normal());
}

void Materials::setTexture(int32_t index, const rt::Dynamic& colour, const rt::Dynamic& normalImage) {
    // A negative index has no layer either.
    if (index < 0 || index >= MAX_TEXTURES) {
        say(kTooMany, "setTexture", __LINE__);
        return;
    }
    platform::Image* c = imageIn(colour);
    platform::Image* n = imageIn(normalImage);
    // A pair is taken or refused as a whole, so the table gets no half-filled entry from here.
    if (!c || !n || !c->isReadable() || !n->isReadable()) {
        say("Error: Material textures must be readable!", "setTexture", __LINE__);
        return;
    }
    // Placed after the checks, so a refused pair cannot fix the layer size. The colour image
    // decides; a normal image of another size is replaced at the rebuild.
    if (tex_width == -1) setTextureSize(c->get_width(), c->get_height());
    rt::Ref<rt::IntMap>& table = textures();
    if (!table) table = rt::make<rt::IntMap>();
    table->set(index, rt::Dynamic(rt::make<common::Pair>(colour, normalImage)));
    brokenTextures().erase(index);
    updateTextures = true;
}

void Materials::updateTexture() {
    // While loads are pending the flag stays raised, so the rebuild is put off and not lost, and
    // textures that load together share one rebuild.
    if (!updateTextures || loadingTextures != 0) return;
    updateTextures = false;
    unloadArray(color());
    unloadArray(normal());
    std::vector<rt::Ref<platform::Image>> colours, normals;
    if (rt::IntMap* table = textures().get()) {
        for (int32_t index : table->keys()) {
            // Only the 64 layers exist; other keys that scripts wrote are no textures.
            if (index < 0 || index >= MAX_TEXTURES) continue;
            auto* pair = table->get(index).as<common::Pair>();
            if (!pair) continue;
            const size_t i = static_cast<size_t>(index);
            // Keys need not come in order, so both lists grow to the highest index met and slot i
            // stays with texture i.
            if (colours.size() <= i) colours.resize(i + 1);
            if (normals.size() <= i) normals.resize(i + 1);
            colours[i] = rt::Ref<platform::Image>(imageIn(pair->first));
            normals[i] = rt::Ref<platform::Image>(imageIn(pair->second));
        }
    }
    // The lists are filled separately, so a layer can have its own colour image and a fallback
    // normal. Where neither is empty they have equal length, and an index means the same layer in
    // both arrays.
    const std::vector<rt::Ref<platform::Image>> c = layerList(std::move(colours), "colour", true);
    const std::vector<rt::Ref<platform::Image>> n = layerList(std::move(normals), "normal", false);
    // Without a single usable image there is no array to build: it stays null.
    if (!c.empty()) color() = rt::Dynamic(platform::Image::createArray(c));
    if (!n.empty()) normal() = rt::Dynamic(platform::Image::createArray(n));
}

void Materials::setNamedTexture(const rt::String& name, const rt::String& colourPath, const rt::String& normalPath) {
    rt::Ref<rt::StringMap>& names = texture_names();
    int32_t index;
    if (names && names->exists(name)) {
        say("Overwrite Texture: " + name.str(), "setNamedTexture", __LINE__);
        // Keeping the index lets materials that already carry it show the new picture.
        index = getNamedTexture(name);
    } else if (texture_count >= MAX_TEXTURES) {
        // The limit stops new names; with all 64 in use an existing name can still be overwritten.
        say(kTooMany, "setNamedTexture", __LINE__);
        return;
    } else {
        index = texture_count++;
    }
    markReadable(colourPath);
    markReadable(normalPath);
    // Raised before the loads are requested, so that a callback run at once would find the count
    // already including this texture.
    ++loadingTextures;
    auto pending = std::make_shared<PendingTexture>();
    pending->name = name;
    pending->index = index;
    common::Assets::loadImageCached(colourPath, loadCallback(pending, colourPath, true));
    common::Assets::loadImageCached(normalPath, loadCallback(pending, normalPath, false));
    // names refers to the static handle itself, so this assignment creates the shared map.
    if (!names) names = rt::make<rt::StringMap>();
    // Recorded without waiting for the images, so getNamedTexture can already supply the index to
    // new materials.
    names->set(name, rt::Dynamic(index));
}

void Materials::reset() {
    // A new table instead of an emptied one: whoever holds the old one keeps its content.
    textures() = rt::make<rt::IntMap>();
    brokenTextures().clear();
    texture_count = 0;
    set_materials(nullptr);
    texture_names() = nullptr;
    tex_width = -1;
    tex_height = -1;
    unloadArray(color());
    unloadArray(normal());
}

void Materials::reflect(rt::ClassBuilder<Materials>& c) {
    // The object-valued statics are bound by address, so a script can replace or null the very
    // handles used above; hence the null tests before the tables are used.
    c.name("com.brellwick.quonda.voxels.world.Materials")
        .field("array", &Materials::array)
        .method("get", &Materials::get)
        .method("length", &Materials::length)
        .method("iterator", &Materials::iterator)
        .method("addMaterial", &Materials::addMaterial)
        .staticField("texScale", &texScale())
        .staticProperty("materials", &Materials::get_materials, &Materials::set_materials)
        .staticField("textures", &textures())
        .staticField("texture_count", &Materials::texture_count)
        .staticField("texture_names", &texture_names())
        .staticField("tex_width", &Materials::tex_width)
        .staticField("tex_height", &Materials::tex_height)
        .staticField("color", &color())
        .staticField("normal", &normal())
        .staticField("__updateTextures", &Materials::updateTextures)
        .staticField("__loadingTextures", &Materials::loadingTextures)
        .staticMethod("get_materials", &Materials::get_materials)
        .staticMethod("setTextureSize", &Materials::setTextureSize)
        .staticMethod("setTexture", &Materials::setTexture)
        .staticMethod("updateTexture", &Materials::updateTexture)
        .staticMethod("getColorTexture", &Materials::getColorTexture)
        .staticMethod("getNormalTexture", &Materials::getNormalTexture)
        .staticMethod("getNamedTexture", &Materials::getNamedTexture)
        .staticMethod("setNamedTexture", &Materials::setNamedTexture)
        .staticMethod("reset", &Materials::reset)
        .constant("MAX_SIZE", rt::Dynamic(MAX_SIZE));
}

}  // namespace quonda::voxels::world

#include "quonda/voxels/world/Materials.h"

#include "quonda/voxels/renderer/Vec2.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

int32_t Materials::texture_count = 0;
bool Materials::__updateTextures = false;
int32_t Materials::tex_width = -1;
int32_t Materials::tex_height = -1;
int32_t Materials::__loadingTextures = 0;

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

Materials::Materials() : array(rt::makeArray({rt::Dynamic(Material::createEmpty())})) {}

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
    const size_t i = static_cast<size_t>(id) < array->items.size() ? static_cast<size_t>(id) : 0;
    // The list is script-writable: a slot that holds no material reads as none.
    return array->items[i].as<Material>();
}

rt::Dynamic Materials::iterator() {
    return rt::callMethod(rt::Dynamic(rt::checkNotNull(array.get())), "iterator", rt::Args());
}

int32_t Materials::addMaterial(Material* material) {
    rt::ArrayObj* a = rt::checkNotNull(array.get());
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

int32_t Materials::getNamedTexture(const rt::String& name) {
    const rt::Ref<rt::StringMap>& names = texture_names();
    if (!names || !names->exists(name)) return 0;
    const rt::Dynamic v = names->get(name);
    return v.isInt() ? v.asInt() : 0;
}

void Materials::setTextureSize(int32_t, int32_t) {}
void Materials::setTexture(int32_t, const rt::Dynamic&, const rt::Dynamic&) {}
void Materials::updateTexture() {}
void Materials::setNamedTexture(const rt::String&, const rt::String&, const rt::String&) {}
void Materials::reset() {}

void Materials::reflect(rt::ClassBuilder<Materials>& c) {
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
        .staticField("__updateTextures", &Materials::__updateTextures)
        .staticField("__loadingTextures", &Materials::__loadingTextures)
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

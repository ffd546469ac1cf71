/*
 * Ties a shared mesh to a list of images that are addressed by texture unit name. The position of
 * a name in NAMES is its slot in the textures list, so get and set both resolve the name through
 * slotOf first. Drawing is passed on to the mesh's renderable and uses neither the images nor the
 * crop.
 */
#include "quonda/voxels/world/TexturedObject.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

rt::Ref<rt::ArrayObj> TexturedObject::NAMES;

// A given texture list is held, not copied, so objects built with the same list share its images.
// The crop starts as 0, 0, 1, 1.
TexturedObject::TexturedObject(rt::Ref<ObjectRenderable> r, rt::Ref<rt::ArrayObj> t, bool mipmap)
    : renderable(std::move(r)),
      textures(t ? std::move(t) : rt::makeArray()),
      texCrop(rt::make<quonda::renderer::Point>(0, 0, 1, 1)),
      mipmapTextures(mipmap) {}

rt::ArrayObj& TexturedObject::names() {
    if (!NAMES)
        NAMES =
            rt::makeArray({rt::Dynamic("colorTexture"), rt::Dynamic("normalTexture"), rt::Dynamic("emissionTexture")});
    return *NAMES;
}

int32_t TexturedObject::slotOf(const rt::String& name) {
    const rt::ArrayObj& list = names();
    for (size_t i = 0; i < list.items.size(); ++i)
        if (rt::dynamicEquals(list.items[i], rt::Dynamic(name))) return static_cast<int32_t>(i);
    return -1;
}

rt::Ref<platform::Image> TexturedObject::get(const rt::String& name) const {
    const int32_t i = slotOf(name);
    const rt::ArrayObj& list = *rt::checkNotNull(textures.get());
    // The list may be shorter than NAMES, as a new object's is empty, so a known name without an
    // entry gives null just like an unknown one.
    if (i < 0 || i >= list.length()) return nullptr;
    return list.items[static_cast<size_t>(i)].asRef<platform::Image>();
}

rt::Ref<platform::Image> TexturedObject::set(const rt::String& name, rt::Ref<platform::Image> image) {
    const int32_t i = slotOf(name);
    // An unknown name stores nothing and answers null, while a successful call returns the image
    // it was given.
    if (i < 0) return nullptr;
    rt::checkNotNull(textures.get())->set(i, rt::Dynamic(image));
    return image;
}

void TexturedObject::render(platform::graphics4::Graphics* g) {
    rt::checkNotNull(rt::checkNotNull(renderable.get())->renderable.get())->render(g);
}

// The copy shares the mesh and the images but gets its own list and its own crop point, so
// replacing an image in one leaves the other alone.
rt::Ref<TexturedObject> TexturedObject::clone() const {
    rt::Ref<TexturedObject> c =
        rt::make<TexturedObject>(renderable, rt::makeArray(rt::checkNotNull(textures.get())->items), mipmapTextures);
    // Without a crop here, the copy keeps the 0, 0, 1, 1 from its constructor.
    if (texCrop) c->texCrop->set(texCrop->x, texCrop->y, texCrop->z, texCrop->w);
    return c;
}

void TexturedObject::reflect(rt::ClassBuilder<TexturedObject>& c) {
    c.name("com.brellwick.quonda.voxels.world.TexturedObject")
        .ctor<rt::Ref<ObjectRenderable>, rt::Ref<rt::ArrayObj>, bool>()
        .field("renderable", &TexturedObject::renderable)
        .field("textures", &TexturedObject::textures)
        .field("texCrop", &TexturedObject::texCrop)
        .field("mipmapTextures", &TexturedObject::mipmapTextures)
        .method("get", &TexturedObject::get)
        .method("set", &TexturedObject::set)
        .method("render", &TexturedObject::render)
        .method("clone", &TexturedObject::clone)
        .staticField("NAMES", &NAMES);
}

}  // namespace quonda::voxels::world

/*
 * Reads the hook table anew on each call and goes through the pointer it finds, so a field the
 * root reassigns is seen by the next call. Each hook is tested on its own, so a partly filled
 * table works for what it has.
 */
#include "render/RenderHost.h"

#include <cstdio>
#include <set>
#include <string>

#include "render/DeferredRenderer.h"
#include "render/MainShader.h"

namespace render {

// The images pointer stands for the whole table: hooks installed without it read as not installed.
bool RenderHost::installed() {
    return hooks().images != nullptr;
}

// Null means either no hook or a root field that is empty now. The raw pointer holds no reference
// of its own.
rt::StringMap* RenderHost::images() {
    return hooks().images ? hooks().images->get() : nullptr;
}

rt::StringMap* RenderHost::models() {
    return hooks().models ? hooks().models->get() : nullptr;
}

rt::Ref<MainShader> RenderHost::sharedShaders() {
    // Points at the root's own field, so a set stored through it is what shaders() returns
    // afterwards.
    rt::Ref<MainShader>* slot = hooks().shaders;
    if (!slot) return rt::make<MainShader>();
    if (!*slot) *slot = rt::make<MainShader>();
    return *slot;
}

rt::Ref<MainShader> RenderHost::shaders() {
    return hooks().shaders ? *hooks().shaders : nullptr;
}

rt::Ref<DeferredRenderer> RenderHost::deferred() {
    return hooks().deferred ? *hooks().deferred : nullptr;
}

rt::Ref<platform::Image> RenderHost::builtinImage(const rt::String& name) {
    return hooks().builtinImage ? hooks().builtinImage(name) : nullptr;
}

void RenderHost::update() {
    if (hooks().update) hooks().update(rt::Dynamic());
}

rt::Dynamic RenderHost::getPrimitive(const rt::String& name) {
    return hooks().getPrimitive ? hooks().getPrimitive(name) : rt::Dynamic();
}

rt::Dynamic RenderHost::makeTexturedObject(const rt::Dynamic& model, const rt::Ref<platform::Image>& color,
                                           const rt::Ref<platform::Image>& normal,
                                           const rt::Ref<platform::Image>& emission, bool mipmap) {
    return hooks().makeTexturedObject ? hooks().makeTexturedObject(model, color, normal, emission, mipmap)
                                      : rt::Dynamic();
}

platform::Image* RenderHost::frameImage(const rt::Dynamic& name) {
    if (!name.isString()) return nullptr;
    rt::StringMap* table = images();
    if (!table) return nullptr;  // no game root: nothing was meant to be loaded
    auto* image = table->get(name.asString()).as<platform::Image>();
    // An image of width 0 counts as not loaded, like a missing name or an entry of another type.
    if (image && image->get_width() > 0) return image;
    // Kept between calls, so a name asked for in each frame prints one line in all.
    static std::set<std::string> warned;
    if (warned.insert(name.asString().str()).second)
        std::printf("WARNING: image '%s' is not loaded; the frame is drawn without it\n",
                    name.asString().str().c_str());
    return nullptr;
}

}  // namespace render

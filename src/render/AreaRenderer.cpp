#include "render/AreaRenderer.h"

#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace render {

rt::Ref<rt::ArrayObj>& AreaRenderer::packed = *new rt::Ref<rt::ArrayObj>(rt::make<rt::ArrayObj>());

void AreaRenderer::packSpecular(const rt::Ref<platform::Image>& normal, const rt::Ref<platform::Image>& specular,
                                double scale) {
    rt::checkNotNull(normal.get());
    if (!packed) packed = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& p : packed->items)
        if (auto* r = p.as<rt::AnonObj>(); r && r->get("normal").as<platform::Image>() == normal.get()) return;
    packed->items.push_back(
        rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"normal", rt::Dynamic(normal)}, {"specular", rt::Dynamic(specular)}, {"scale", rt::Dynamic(scale)}})));
}

void AreaRenderer::reflect(rt::ClassBuilder<AreaRenderer>& c) {
    c.name("render.AreaRenderer")
        .noCtor()
        .staticField("packed", &AreaRenderer::packed)
        .staticMethod("packSpecular", &AreaRenderer::packSpecular);
}

}  // namespace render

#include "world/Mask.h"

#include "runtime/ClassBuilder.h"

namespace world {

Mask::Mask(rt::Ref<quonda::voxels::world::Model> mask_, rt::Ref<rt::ArrayObj> models_)
    : mask(std::move(mask_)), models(models_ ? std::move(models_) : rt::make<rt::ArrayObj>()) {}

void Mask::step(double dt) {
    rt::Ref<Mask> keep(this);
    if (mask && mask->animation) mask->animation->step(dt);
    // Held: an animation's script may replace the list; by index, as it may change it.
    const rt::Ref<rt::ArrayObj> list = models;
    if (!list) return;
    for (size_t i = 0; i < list->items.size(); ++i) {
        auto* m = list->items[i].as<quonda::voxels::world::Model>();
        if (m && m->animation) m->animation->step(dt);
    }
}

void Mask::reflect(rt::ClassBuilder<Mask>& c) {
    c.name("world.Mask")
        .ctor<rt::Ref<quonda::voxels::world::Model>, rt::Ref<rt::ArrayObj>>()
        .field("mask", &Mask::mask)
        .field("models", &Mask::models)
        .method("step", &Mask::step);
}

}  // namespace world

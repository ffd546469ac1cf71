#include "world/lights/Mask.h"

#include "runtime/ClassBuilder.h"

namespace world {

Mask::Mask(rt::Ref<quonda::voxels::world::Model> mask_, rt::Ref<rt::ArrayObj> models_)
    : mask(std::move(mask_)), models(models_ ? std::move(models_) : rt::make<rt::ArrayObj>()) {}

void Mask::step(double dt) {
    rt::Ref<Mask> keep(this);
    // Held: an animation's script may replace the mask, the list, its models or their
    // animations; by index, as it may change the list.
    if (const rt::Ref<quonda::voxels::world::Model> m = mask; m && m->animation) rt::Ref(m->animation)->step(dt);
    const rt::Ref<rt::ArrayObj> list = models;
    if (!list) return;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const rt::Ref<quonda::voxels::world::Model> m(list->items[i].as<quonda::voxels::world::Model>());
        if (m && m->animation) rt::Ref(m->animation)->step(dt);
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

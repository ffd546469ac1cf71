#include "world/Mask.h"

#include "runtime/ClassBuilder.h"

namespace world {

Mask::Mask(rt::Ref<quonda::voxels::world::Model> mask_, rt::Ref<rt::ArrayObj> models_)
    : mask(std::move(mask_)), models(models_ ? std::move(models_) : rt::make<rt::ArrayObj>()) {}

void Mask::reflect(rt::ClassBuilder<Mask>& c) {
    c.name("world.Mask")
        .ctor<rt::Ref<quonda::voxels::world::Model>, rt::Ref<rt::ArrayObj>>()
        .field("mask", &Mask::mask)
        .field("models", &Mask::models);
}

}  // namespace world

#pragma once

#include "quonda/voxels/world/Model.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

// A world mask of an object: the main model that shapes it and the models it shows.
class Mask : public rt::RefObj {
    RT_CLASS(Mask)
public:
    rt::Ref<quonda::voxels::world::Model> mask;
    rt::Ref<rt::ArrayObj> models;  // of Model

    Mask(rt::Ref<quonda::voxels::world::Model> mask = nullptr, rt::Ref<rt::ArrayObj> models = nullptr);

    // Advances the animation of the mask model, then of each masked model, by dt; models
    // without an animation are left alone.
    void step(double dt);
};

}  // namespace world

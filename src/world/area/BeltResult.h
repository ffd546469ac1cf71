#pragma once

#include "quonda/common/Node3D.h"
#include "runtime/Class.h"

namespace world {

class BaseObject;
class ItemParticle;

// One find of a belt search: the loose item or the object found, and the search node of
// its tile, whose parents lead back to where the search started.
class BeltResult : public rt::RefObj {
    RT_CLASS(BeltResult)
public:
    rt::Ref<ItemParticle> item;
    rt::Ref<BaseObject> object;
    rt::Ref<quonda::common::Node3D> node;

    BeltResult(rt::Ref<ItemParticle> item = nullptr, rt::Ref<BaseObject> object = nullptr,
               rt::Ref<quonda::common::Node3D> node = nullptr);
};

}  // namespace world

#pragma once

#include "runtime/Dynamic.h"

namespace quonda::common {
class Storage;
}

namespace render {

// What the renderer reads of a world object (world::Object, above this layer, implements
// it): the store whose "visibleN" flags decide what its player's view shows. A particle
// system's carrier and the chunk renderer's viewer are such objects; any other value is none.
class RenderedObject {
public:
    virtual ~RenderedObject() = default;

    // The object's store, or null.
    virtual quonda::common::Storage* renderedStorage() = 0;

    // The world object a value holds, or null.
    static RenderedObject* of(const rt::Dynamic& value);
};

}  // namespace render

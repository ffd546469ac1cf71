#pragma once

#include <cstdint>

#include "quonda/display/DisplayObject.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::tile::render {

// Shows the tile whose id is the current value of an observable, following its changes
// while on a stage.
class MutableTile : public display::DisplayObject {
    RT_CLASS(MutableTile)
public:
    ~MutableTile() override;
    rt::Ref<common::mutable_::Mutable> value;
    int32_t offX = 0;
    int32_t offY = 0;

    MutableTile(rt::Ref<common::mutable_::Mutable> value, int32_t offX, int32_t offY);

    void init(const rt::Dynamic& event = {});
    void destroy(const rt::Dynamic& event = {});
    void update(const rt::Dynamic& event = {});
};

}  // namespace quonda::tile::render
